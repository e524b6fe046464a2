#!/usr/bin/env python3
"""The tables of bench/README.md, as markdown, from the outputs bench/growth.sh kept.

    growth_tables.py [--readme FILE] OUT MAIN SIZE...
    growth_tables.py [--readme FILE] --sweep OUTPUT...

Printed; with --readme, also written into FILE between its markers
"<!-- desk table -->" / "<!-- growth table -->" / "<!-- sweep table -->" and
the "<!-- end -->" after each. With --sweep, the sweep's table alone from the
outputs of korvanel-sweep-bench (one or more, their lines in turn).
"""
import contextlib
import io
import os
import re
import sys

args = sys.argv[1:]
readme = None
if args[:1] == ["--readme"]:
    readme, args = args[1], args[2:]
sweep_only = args[:1] == ["--sweep"]
if sweep_only:
    sweep_files, out, main, sizes = args[1:], "", "", []
else:
    out, main, sizes = args[0], args[1], args[2:]
sections = {}


def text(size, bench, kind="txt"):
    path = os.path.join(out, f"{size}.{bench}.{kind}")
    return open(path, encoding="utf-8", errors="replace").read() if os.path.exists(path) else ""


def peak_mb(size, bench):
    m = re.search(r"PEAK_KB (\d+)", text(size, bench, "peak"))
    return int(m.group(1)) / 1024 if m else None


def ms(value):
    if value is None or value <= 0:
        return "-"
    if value >= 1000:
        return f"{value / 1000:.2f} s"
    return f"{value:.1f} ms" if value < 100 else f"{value:.0f} ms"


def mb(value):
    return "-" if value is None else f"{value:.0f} MB"


def number(token):
    m = re.match(r"^(-?[0-9.]+)(ms)?$", token)
    return float(m.group(1)) if m else None


def window_rows(size, bench="window"):
    rows = []
    for line in text(size, bench).splitlines():
        if line.startswith("ROW\t"):
            f = line.split("\t")
            rows.append(dict(key=f[1], what=f[2], first=float(f[3]), warm=float(f[4]), floor=float(f[5]),
                             peak=float(f[6]) or None, goal=f"{f[7]}: {f[8]}"))
    return rows


# A closing line of the other benches: "what  [first] warm floor ratio goal met".
def goal_lines(size, bench, tail, first_at, warm_at, floor_at):
    rows = []
    for line in text(size, bench).splitlines():
        line = line.rstrip().replace("2x raw", "2x-raw")
        if not line.endswith((" met", " MISSED")):
            continue
        tokens = line.split()
        if len(tokens) <= tail:
            continue
        values = tokens[-tail:]
        goal = values[-2].replace("2x-raw", "twice the floor").replace("ms", " ms")
        rows.append(dict(what=" ".join(tokens[:-tail]).replace(" members", " members"),
                         first=number(values[first_at]) if first_at is not None else None,
                         warm=number(values[warm_at]), floor=number(values[floor_at]) if floor_at is not None else None,
                         peak=peak_mb(size, bench), goal=f"{goal}: {values[-1]}"))
    return rows


def checkin_rows(size):
    m = re.search(r"wall: rules ([0-9.]+) ms, raw sqlite3 ([0-9.]+) ms, ratio [0-9.]+ -> (\w+)", text(size, "checkin"))
    if not m:
        return []
    return [dict(what="check-in, look-up and presence (on a copy)", first=None, warm=float(m.group(1)),
                 floor=float(m.group(2)), peak=peak_mb(size, "checkin"), goal=f"2 ms: {m.group(3)}")]


def startup_less(size):
    rows, on = [], False
    for line in text(size, "startup").splitlines():
        if line.startswith("less the process's own start"):
            on = True
            rows.append(dict(what=line.rstrip(":"), note=True))
            continue
        m = re.match(r"^(.*\S)\s+(-?[0-9.]+)ms\s+(-?[0-9.]+)ms\s+[0-9.]+$", line) if on else None
        if m:
            rows.append(dict(what=m.group(1) + ", less the process's own start", first=None,
                             warm=float(m.group(2)), floor=float(m.group(3)), peak=None, goal=""))
    return [r for r in rows if not r.get("note")]


def table(rows):
    print("| operation | first | warm | floor | ratio | peak | goal |")
    print("|---|---|---|---|---|---|---|")
    for r in rows:
        ratio = f"{r['warm'] / r['floor']:.2f}" if r.get("floor") and r["floor"] > 0 and r.get("warm") else "-"
        print(f"| {r['what']} | {ms(r.get('first'))} | {ms(r.get('warm'))} | {ms(r.get('floor'))} | {ratio} "
              f"| {mb(r.get('peak'))} | {r.get('goal', '')} |")


members = {"10k": "10,000", "20k": "20,000", "50k": "50,000", "100k": "100,000"}


def desk_table():
    print(f"### The desk beside its floors, {members.get(main, main)} members\n")
    rows = window_rows(main)
    rows += goal_lines(main, "startup", 6, 0, 1, 2) + startup_less(main)
    rows += goal_lines(main, "scale", 6, 0, 1, 2)
    rows += [dict(r, what=r["what"] + ", the rule alone") for r in goal_lines(main, "generation", 7, None, 0, 2)]
    rows += goal_lines(main, "receipt", 5, None, 0, 1)
    rows += checkin_rows(main)
    rows += window_rows(main, "lookup")
    table(rows)
    print("\n(first: the first run of a new process, the gym's files out of the page cache for the windows; warm: the "
          "median of the later runs for the windows and the generation, whose runs take turns with their floor's, the "
          "mean of the later runs elsewhere; floor: the raw sqlite3 C API doing the same statements on the same files; "
          "peak: the program's runs in the case's process for the windows, the whole bench process otherwise)")


def growth_table():
    print("### How each cost grows with the gym\n")
    print("| window / action | " + " | ".join(members.get(s, s) for s in sizes) + " |")
    print("|---|" + "---|" * len(sizes))
    order, cells = [], {}
    for s in sizes:
        for r in window_rows(s):
            what = re.sub(r"[0-9][0-9,]* members", "the gym's members", r["what"])
            what = re.sub(r" \([0-9]+ rows\)", "", what)
            if r["key"] not in cells:
                order.append((r["key"], what))
                cells[r["key"]] = {}
            rows_note = re.search(r"\(([0-9]+ rows)\)", r["what"])
            cells[r["key"]][s] = f"{ms(r['warm'])} ({ms(r['first'])}), {mb(r['peak'])}" + (
                f", {rows_note.group(1)}" if rows_note else "")
        others = [("receipt", r) for r in goal_lines(s, "receipt", 5, None, 0, 1)]
        others += [("startup", r) for r in goal_lines(s, "startup", 6, 0, 1, 2)]
        others += [("scale", r) for r in goal_lines(s, "scale", 6, 0, 1, 2)]
        others += [("generation", r) for r in goal_lines(s, "generation", 7, None, 0, 2)]
        others += [("checkin", r) for r in checkin_rows(s)]
        others += [("lookup", r) for r in window_rows(s, "lookup")]
        for bench, r in others:
            what = re.sub(r"[0-9][0-9,]* members", "the gym's members", r["what"])
            key = bench + ":" + what
            if key not in cells:
                order.append((key, what))
                cells[key] = {}
            floor = f", floor {ms(r['floor'])}" if r.get("floor") else ""
            cells[key][s] = ms(r["warm"]) + floor
    for key, what in order:
        print(f"| {what} | " + " | ".join(cells[key].get(s, "-") for s in sizes) + " |")
    largest = []
    for s in sizes:
        peaks = [r["peak"] for r in window_rows(s) if r["peak"]] + [p for p in [peak_mb(s, "receipt")] if p]
        largest.append(mb(max(peaks)) if peaks else "-")
    print("| peak memory, largest process | " + " | ".join(largest) + " |")
    print("\n(warm (first), peak: the median of the later runs, the first run of a new process with the gym's files out "
          "of the page cache, and the peak memory of the case's program runs)")


# The sweep's limits: the longest stall, the first rows from the disk and warm.
STALL, COLD_ROWS, WARM_ROWS = 300, 500, 100


def sweep_lines(texts):
    lines, swept = [], None
    for t in texts:
        for line in t.splitlines():
            f = line.split("\t")
            if f[0] == "SWEEP" and len(f) >= 9:
                lines.append(f[1:])
            elif f[0] == "SWEPT":
                swept = f[1:]
    return lines, swept


def sweep_table_of(texts):
    lines, swept = sweep_lines(texts)
    if swept:
        print(f"{swept[0]} windows swept of the {swept[1]} the registry holds; {swept[2]} actions over a limit "
              f"({swept[3]} s).\n")
    print("| window | command | longest stall, cold | first rows, cold | longest stall, warm | first rows, warm | peak | |")
    print("|---|---|---|---|---|---|---|---|")

    def cell(value, limit):
        if value in ("-", ""):
            return "-"
        v = float(value)
        if v < 0:
            return "-"
        return f"**{v:.0f} ms: OVER {limit}**" if v > limit else f"{v:.0f} ms"

    for window, command, cs, cr, ws, wr, peak, met, *note in lines:
        note = note[0] if note else ""
        if met == "-":
            print(f"| {window} | {command} | | | | | | {note} |")
            continue
        print(f"| {window} | {command} | {cell(cs, STALL)} | {cell(cr, COLD_ROWS)} | {cell(ws, STALL)} | "
              f"{cell(wr, WARM_ROWS)} | {peak} MB | {'' if met == 'met' else '**MISSED**'} {note} |")
    print(f"\n(longest stall: the longest the window's thread went without running a 5 ms timer's tick, from the press "
          f"until the desk was idle again, limit {STALL} ms; first rows: from the press to the first new rows a list "
          f"showed, limit {COLD_ROWS} ms cold (the gym's files out of the page cache) and {WARM_ROWS} ms warm; peak: "
          f"the process's peak memory during the action)")


def sweep_table():
    print(f"### Every window at {members.get(sizes[-1], sizes[-1])} members\n")
    sweep_table_of([text(sizes[-1], "sweep")])


makers = (("desk table", desk_table), ("growth table", growth_table), ("sweep table", sweep_table))
if sweep_only:
    makers = (("sweep table", lambda: sweep_table_of([open(f, encoding="utf-8", errors="replace").read()
                                                      for f in sweep_files])),)
for marker, make in makers:
    text_out = io.StringIO()
    with contextlib.redirect_stdout(text_out):
        make()
    sections[marker] = text_out.getvalue()
    print(sections[marker])

if readme:
    page = open(readme, encoding="utf-8").read()
    for marker, body in sections.items():
        begin, end = f"<!-- {marker} -->", "<!-- end -->"
        if begin not in page:
            continue
        at = page.index(begin) + len(begin)
        stop = page.index(end, at)
        page = page[:at] + "\n" + body + page[stop:]
    open(readme, "w", encoding="utf-8").write(page)
