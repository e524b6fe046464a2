#!/usr/bin/env python3
"""Checks that every include of src/ points down a floor.

Floors, bottom up:
  base       value types and pure helpers; includes nothing of the project
  data       the data files: folder, database, units of work, pages, loaded rows
  services   prompts, clock, locale, mail, camera, printing, shell, window service
  reports    report templates, their model, runner and renderer
  common     the records and rules the subsystems share: the data files'
             definition and the report templates laid with them, the gym's
             record, the pick-list files, the attendance record, the
             receivables ledger and its listings, member status, text rules
  widgets    the widget kit every window is built from
  subsystems shell, registers, members, cashbook, fees, access, training,
             sales, payables, agenda; one may use another's rule headers,
             never its windows (opened by name) and never the shell
  app, setup the program and the set-up tool, which wire everything

No two subsystems use each other, directly or through a chain of others: a
circle means neither can be read, built or tested without the other.

An include is read in every form the compiler takes: in quotes or angle
brackets, with or without a space after "include", and with "." or ".."
steps, which name no folder from src/ and are refused.

Window code is a file whose name starts with "Qt" or holds "Window" or
"Dialog", and everything in widgets/ (the CMake files split the libraries by
the same rule). Rule code includes no widget header, of Qt or of the project.

Usage: check-layers.py [SOURCE_ROOT]   (default: the src/ beside this script)
Exits 1 and names each offending line when a rule is broken.
"""
import os
import re
import subprocess
import sys

FLOORS = {"base": 0, "data": 1, "services": 2, "reports": 3, "common": 4, "widgets": 5}
SUBSYSTEM_FLOOR = 6
TOP_FLOOR = 7
SUBSYSTEMS = {"shell", "registers", "members", "cashbook", "fees", "access",
              "training", "sales", "payables", "agenda"}
TOP = {"app", "setup"}
WINDOW_NAME = re.compile(r"^Qt|Window|Dialog")
# Any include, in quotes or angle brackets: the compiler finds a header of
# src/ either way, so both are read as the project's when they name one.
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
# Qt's generated moc text is the one quoted include that names no folder.
GENERATED = re.compile(r"^[A-Za-z_0-9]+\.moc$")
WIDGET_MODULES = ("QtWidgets", "QtPrintSupport")


def floor_of(folder):
    if folder in FLOORS:
        return FLOORS[folder]
    if folder in SUBSYSTEMS:
        return SUBSYSTEM_FLOOR
    if folder in TOP:
        return TOP_FLOOR
    return None


def headers_of(src_root):
    """Every header path under src/, and every header's own name."""
    paths, names = set(), set()
    for dirpath, _, files in os.walk(src_root):
        for name in files:
            rel = os.path.relpath(os.path.join(dirpath, name), src_root).replace(os.sep, "/")
            paths.add(rel)
            names.add(name)
    return paths, names


def read_include(line, headers):
    """What an include line reaches: None for a line that is no include;
    ("project", folder, header) for a header of src/ named from src/;
    ("unnamed", None, None) for one reached another way (a "." or ".." step,
    a path from its own folder); ("system", path, None) for any other."""
    m = INCLUDE.match(line)
    if not m:
        return None
    bracket, path = m.group(1), m.group(2).strip().replace("\\", "/")
    parts = path.split("/")
    steps = any(p in (".", "..", "") for p in parts)
    if bracket == '"' and GENERATED.match(path):
        return ("system", path, None)
    if not steps and len(parts) > 1 and (floor_of(parts[0]) is not None or bracket == '"'):
        return ("project", parts[0], parts[-1])
    paths, names = headers
    if bracket == '"' or path in paths or parts[-1] in names:
        return ("unnamed", None, None)
    return ("system", path, None)


def is_window_code(folder, name):
    return folder == "widgets" or bool(WINDOW_NAME.search(name))


def qt_widget_headers():
    """The class headers of Qt's widget modules (<QWidget>, <QPrinter>, ...)."""
    roots = []
    try:
        out = subprocess.run(["qtpaths6", "--query", "QT_INSTALL_HEADERS"],
                             capture_output=True, text=True, check=False)
        if out.returncode == 0 and out.stdout.strip():
            roots.append(out.stdout.strip())
    except OSError:
        pass
    roots += ["/usr/include/x86_64-linux-gnu/qt6", "/usr/include/aarch64-linux-gnu/qt6", "/usr/include/qt6"]
    names = set()
    for root in roots:
        for module in WIDGET_MODULES:
            d = os.path.join(root, module)
            if os.path.isdir(d):
                names.update(n for n in os.listdir(d) if not n.endswith(".h"))
        if names:
            break
    return names


def subsystem_cycles(uses):
    """The circles of the subsystem graph, each a chain that starts and ends
    at its alphabetically first subsystem. uses: {subsystem: {other: the
    first line that includes it}}."""
    index, low, stack, on_stack, groups = {}, {}, [], set(), []

    def visit(node):
        index[node] = low[node] = len(index)
        stack.append(node)
        on_stack.add(node)
        for other in sorted(uses.get(node, {})):
            if other not in index:
                visit(other)
                low[node] = min(low[node], low[other])
            elif other in on_stack:
                low[node] = min(low[node], index[other])
        if low[node] == index[node]:
            group = set()
            while True:
                top = stack.pop()
                on_stack.discard(top)
                group.add(top)
                if top == node:
                    break
            if len(group) > 1:
                groups.append(group)

    for node in sorted(uses):
        if node not in index:
            visit(node)

    def shortest(start, goal, group):
        paths = {start: [start]}
        queue = [start]
        while queue:
            node = queue.pop(0)
            if node == goal:
                return paths[node]
            for other in sorted(uses.get(node, {})):
                if other in group and other not in paths:
                    paths[other] = paths[node] + [other]
                    queue.append(other)
        return None

    # Groups of subsystems that all reach one another (Tarjan) hold every
    # circle; each use inside a group is named once with its shortest way back,
    # so the message shows each include that must go.
    cycles, seen = [], set()
    for group in groups:
        for node in sorted(group):
            for other in sorted(uses.get(node, {})):
                if other not in group:
                    continue
                chain = [node] + shortest(other, node, group)
                ring = chain[:-1]
                turn = ring.index(min(ring))
                key = tuple(ring[turn:] + ring[:turn])
                if key not in seen:
                    seen.add(key)
                    cycles.append(list(key) + [key[0]])
    return cycles


def check(src_root):
    widget_headers = qt_widget_headers()
    headers = headers_of(src_root)
    problems = []
    uses = {}
    for folder in sorted(os.listdir(src_root)):
        path = os.path.join(src_root, folder)
        if not os.path.isdir(path):
            continue
        here = floor_of(folder)
        if here is None:
            problems.append(f"{folder}/: a folder of no floor (add it to scripts/check-layers.py)")
            continue
        for dirpath, _, files in os.walk(path):
            for name in sorted(files):
                if not name.endswith((".h", ".cpp")):
                    continue
                file_path = os.path.join(dirpath, name)
                rel = os.path.relpath(file_path, src_root)
                rule_code = here < TOP_FLOOR and not is_window_code(folder, name)
                with open(file_path, encoding="utf-8") as f:
                    for number, line in enumerate(f, 1):
                        where = f"{rel}:{number}: {line.strip()}"
                        include = read_include(line, headers)
                        if include is None:
                            continue
                        kind, target, header = include
                        if kind == "unnamed":
                            problems.append(f"{where}  -> names no folder from src/: write \"folder/Header.h\"")
                        elif kind == "project":
                            there = floor_of(target)
                            if there is None:
                                problems.append(f"{where}  -> includes a folder of no floor")
                            elif target == folder:
                                pass
                            elif there > here:
                                problems.append(f"{where}  -> points up a floor")
                            elif target in TOP:
                                problems.append(f"{where}  -> points into the program")
                            elif there == SUBSYSTEM_FLOOR and here == SUBSYSTEM_FLOOR:
                                if target == "shell":
                                    problems.append(f"{where}  -> a subsystem never includes the shell")
                                elif is_window_code(target, header):
                                    problems.append(f"{where}  -> another subsystem's window: open it by name")
                                uses.setdefault(folder, {}).setdefault(target, where)
                            if rule_code and there is not None and is_window_code(target, header):
                                problems.append(f"{where}  -> rule code includes window code")
                        elif rule_code:
                            module = target.split("/")[0]
                            if module in WIDGET_MODULES or target in widget_headers:
                                problems.append(f"{where}  -> rule code includes a widget header")
    for chain in subsystem_cycles(uses):
        steps = [uses[a][b] for a, b in zip(chain, chain[1:])]
        problems.append("a circle between subsystems: " + " -> ".join(chain)
                        + "".join(f"\n      {step}" for step in steps))
    return problems


def main():
    default = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src")
    src_root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else default)
    problems = check(src_root)
    if problems:
        print("Includes that break the floors:")
        for p in problems:
            print("  " + p)
        return 1
    print("Floors: every include points down, and no subsystems use each other in a circle.")
    return 0


if __name__ == "__main__":
    sys.exit(main())
