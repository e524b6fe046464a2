#!/usr/bin/env python3
"""korvanel-fill fills only on a folder and known options: a request for help,
an unknown option or a missing value prints the usage and writes nothing."""
import os
import subprocess
import sys
import tempfile

FILL = sys.argv[1]

# (arguments, exit code, where the usage goes). "--members 1" comes first so
# that a tool taking a stray word for the folder fills it quickly and fails.
CASES = [
    (["--members", "1", "--help"], 0, "stdout"),
    (["--members", "1", "-h"], 0, "stdout"),
    (["--members", "1", "--bogus", "gym"], 2, "stderr"),
    (["--members", "1", "gym", "--today"], 2, "stderr"),
    (["--members", "1", "gym", "--members"], 2, "stderr"),
    (["--members", "abc", "gym"], 2, "stderr"),
    (["--members", "0", "gym"], 2, "stderr"),
    (["--members", "1", "--today", "31/02/2026", "gym"], 2, "stderr"),
    (["--members", "1", "gym", "other"], 2, "stderr"),
    (["--members", "1"], 2, "stderr"),
]


def main():
    failures = []
    for args, code, channel in CASES:
        with tempfile.TemporaryDirectory() as here:
            try:
                r = subprocess.run([FILL] + args, cwd=here, capture_output=True, text=True, timeout=120)
            except subprocess.TimeoutExpired:
                failures.append(f"{args}: still running after 120 s")
                continue
            said = r.stdout if channel == "stdout" else r.stderr
            left = os.listdir(here)
            if r.returncode != code or "uso: korvanel-fill" not in said or left:
                failures.append(f"{args}: exit {r.returncode} (expected {code}), {channel}: {said!r}, left {left}")
    # The ordinary request still fills.
    with tempfile.TemporaryDirectory() as here:
        r = subprocess.run([FILL, "gym", "--members", "2", "--today", "12/12/2026"], cwd=here,
                           capture_output=True, text=True, timeout=120)
        if r.returncode != 0 or not os.path.exists(os.path.join(here, "gym", "ALU.Mdb")) \
                or not r.stdout.startswith("2 alunos"):
            failures.append(f"a fill of 2 members: exit {r.returncode}, {r.stdout!r} {r.stderr!r}")
    for f in failures:
        print("FAIL", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
