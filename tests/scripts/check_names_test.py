#!/usr/bin/env python3
"""The name check passes on the tree and refuses each kind of name it stands
against, added to a copy of the tree; strings and comments may hold old names."""
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
CHECK = os.path.join(ROOT, "scripts", "check-names.py")

# (line added to a window file, whether the check must refuse it)
LINES = [
    ("void GravaRecibo();", True),
    ("static void limpaTela();", True),
    ("int rr7_ = 0;", True),
    ("int DIA_ = 0;", True),
    ("int tt_ = 0;", True),
    ("int grid3_ = 0;", True),
    # A verb in the infinitive, a word of the domain, an abbreviation as a member.
    ("void apagarControle();", True),
    ("bool baixarTitulo();", True),
    ("QString txt_;", True),
    ("QString ob_;", True),
    ("QStringConverter* decoder_ = nullptr;", False),
    ("void saveReceipt();  // GravaRecibo", False),
    ('const char* key = "ALUNO"; const char* box = "rr7";', False),
    ("int grid_ = 0; int books_ = 0;", False),
]


def run(src):
    return subprocess.run([sys.executable, CHECK, src], capture_output=True, text=True)


def main():
    failures = []
    whole = run(os.path.join(ROOT, "src"))
    if whole.returncode != 0:
        failures.append("the tree itself: " + whole.stdout)
    for line, refused in LINES:
        with tempfile.TemporaryDirectory() as tmp:
            src = os.path.join(tmp, "src")
            shutil.copytree(os.path.join(ROOT, "src"), src)
            with open(os.path.join(src, "fees", "ReceiptWindow.cpp"), "a", encoding="utf-8") as f:
                f.write("\n" + line + "\n")
            out = run(src)
            if (out.returncode != 0) != refused:
                failures.append(f"{line!r}: {'passed' if refused else 'refused'}: {out.stdout.strip()}")
    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
