#!/usr/bin/env python3
"""The floor check passes on the tree and fails on each kind of upward include
and on each circle between subsystems, however long."""
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
CHECK = os.path.join(ROOT, "scripts", "check-layers.py")

# (file to change, line added, what the check must say)
BREAKS = [
    ("registers/RegisterStore.cpp", '#include "shell/Pictures.h"', "never includes the shell"),
    ("registers/ClassesWindow.cpp", '#include "shell/MainWindow.h"', "never includes the shell"),
    ("data/Connection.cpp", '#include "common/DataSchema.h"', "points up a floor"),
    ("data/LoadedRow.cpp", '#include "services/Prompt.h"', "points up a floor"),
    ("services/Services.h", '#include "reports/ReportRunner.h"', "points up a floor"),
    ("base/Money.cpp", '#include "data/Database.h"', "points up a floor"),
    ("common/TextRules.cpp", '#include "widgets/EntryFields.h"', "points up a floor"),
    ("registers/RegisterStore.cpp", "#include <QLineEdit>", "widget header"),
    ("fees/OverdueBlocking.cpp", '#include "registers/SupplierWindow.h"', "open it by name"),
    ("data/Database.h", '#include "services/QtPrompt.h"', "rule code includes window code"),
    # Circles, named from the alphabetically first subsystem in them.
    ("cashbook/CashBook.cpp", '#include "sales/Sales.h"', "a circle between subsystems: cashbook -> sales -> cashbook"),
    ("registers/RegisterStore.cpp", '#include "training/CardStore.h"',
     "a circle between subsystems: members -> registers -> training -> members"),
    ("registers/ClassesWindow.cpp", '#include "fees/OverdueBlocking.h"',
     "a circle between subsystems: fees -> registers -> fees"),
    # A header reached without naming its folder is seen all the same.
    ("fees/OverdueBlocking.cpp", '#include "../members/MemberWindow.h"', "names no folder from src/"),
    ("fees/OverdueBlocking.cpp", '#include "./../shell/MainWindow.h"', "names no folder from src/"),
    ("members/MemberStore.cpp", '#include "MemberWindow.h"', "names no folder from src/"),
    ("fees/OverdueBlocking.cpp", '#include "members/../shell/MainWindow.h"', "names no folder from src/"),
    # The compiler finds a header of src/ in angle brackets too, and with no
    # space after "include": each form is read as the quoted one.
    ("data/Connection.cpp", "#include <common/DataSchema.h>", "points up a floor"),
    ("base/Money.cpp", "#  include<data/Database.h>", "points up a floor"),
    ("data/LoadedRow.cpp", '#include"services/Prompt.h"', "points up a floor"),
    ("registers/RegisterStore.cpp", "#include <shell/Pictures.h>", "never includes the shell"),
    ("fees/OverdueBlocking.cpp", "#include <registers/SupplierWindow.h>", "open it by name"),
    ("data/Database.h", "#include <services/QtPrompt.h>", "rule code includes window code"),
    ("members/MemberStore.cpp", "#include <MemberWindow.h>", "names no folder from src/"),
    ("fees/OverdueBlocking.cpp", "#include <../members/MemberWindow.h>", "names no folder from src/"),
    ("cashbook/CashBook.cpp", "#include <sales/Sales.h>", "a circle between subsystems: cashbook -> sales -> cashbook"),
    ("registers/ClassesWindow.cpp", "#include<fees/OverdueBlocking.h>",
     "a circle between subsystems: fees -> registers -> fees"),
]


def run(src):
    return subprocess.run([sys.executable, CHECK, src], capture_output=True, text=True)


def main():
    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "src")
        shutil.copytree(os.path.join(ROOT, "src"), src)
        clean = run(src)
        if clean.returncode != 0:
            failures.append("the tree as it is fails:\n" + clean.stdout)
        for rel, line, said in BREAKS:
            path = os.path.join(src, rel)
            with open(path, encoding="utf-8") as f:
                original = f.read()
            with open(path, "w", encoding="utf-8") as f:
                f.write(line + "\n" + original)
            result = run(src)
            if result.returncode == 0 or said not in result.stdout or rel not in result.stdout:
                failures.append(f"{rel} with {line}: expected a failure saying '{said}', got:\n{result.stdout}")
            with open(path, "w", encoding="utf-8") as f:
                f.write(original)
        # Window code may include widgets; rule code of another subsystem may be
        # used, by window and rule code alike, when nothing leads back.
        for rel in ("agenda/AgendaWindow.cpp", "agenda/AppointmentBook.cpp"):
            allowed = os.path.join(src, rel)
            with open(allowed, encoding="utf-8") as f:
                original = f.read()
            extra = '#include <QLineEdit>\n' if "Window" in rel else ""
            with open(allowed, "w", encoding="utf-8") as f:
                f.write(extra + '#include "fees/OverdueBlocking.h"\n' + original)
            result = run(src)
            if result.returncode != 0:
                failures.append(f"{rel} including another subsystem's rule header was refused:\n{result.stdout}")
            with open(allowed, "w", encoding="utf-8") as f:
                f.write(original)
    for f in failures:
        print("FAILED: " + f)
    print("layer check: %d problem(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
