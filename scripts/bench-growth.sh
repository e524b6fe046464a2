#!/usr/bin/env bash
# Runs the scale benchmarks on gyms filled at several sizes and prints how each
# cost grows with the gym: a cost that grows with the ledgers' history where
# the rows shown do not is a fault to look at.
#
#   scripts/bench-growth.sh [FILL_DIR ...]
#
# FILL_DIR: folders korvanel-fill laid with --today 12/12/2026, smallest first
# (default: /work/fills/g10k /work/fills/g50k /work/fills/g100k). The folders
# are only read: the benches that write work on copies under $TMPDIR.
# Environment:
#   BUILD         the Release build with KORVANEL_BENCH=ON (default: build-rel)
#   BENCHES       which to run, of: window generation scale startup receipt
#                 (default: all of them)
#   WINDOW_CASES  the window bench's cases, space-separated (default: every case)
#   RUNS          warm runs of each window case (default: 3)
#   OUT           where each bench's output is kept (default: a new temporary folder)
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$here/build-rel}
benches=${BENCHES:-window generation scale startup receipt}
runs=${RUNS:-3}
out=${OUT:-$(mktemp -d -t bench-growth.XXXXXX)}
mkdir -p "$out"
if [ $# -gt 0 ]; then fills=("$@"); else fills=(/work/fills/g10k /work/fills/g50k /work/fills/g100k); fi

for f in "${fills[@]}"; do
    [ -f "$f/ALU.Mdb" ] || { echo "not a filled gym: $f" >&2; exit 2; }
done
for b in $benches; do
    case $b in
    window) exe=korvanel-window-bench ;;
    generation) exe=korvanel-generation-bench ;;
    scale) exe=korvanel-scale-bench ;;
    startup) exe=korvanel-startup-bench ;;
    receipt) exe=korvanel-receipt-bench ;;
    *) echo "unknown bench: $b" >&2; exit 2 ;;
    esac
    [ -x "$build/bench/$exe" ] || { echo "missing $build/bench/$exe (configure with -DKORVANEL_BENCH=ON)" >&2; exit 2; }
done

export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-/tmp/xdg-$(id -u)}
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

for f in "${fills[@]}"; do
    size=$(basename "$f")
    for b in $benches; do
        log="$out/$size.$b.txt"
        echo "== $b on $f" >&2
        case $b in
        window)
            if [ -n "${WINDOW_CASES:-}" ]; then
                : >"$log"
                for c in $WINDOW_CASES; do
                    "$build/bench/korvanel-window-bench" --gym "$f" --runs "$runs" --case "$c" >>"$log" 2>>"$log.err" || true
                done
            else
                "$build/bench/korvanel-window-bench" --gym "$f" --runs "$runs" >"$log" 2>"$log.err" || true
            fi
            ;;
        generation) "$build/bench/korvanel-generation-bench" --gym "$f" >"$log" 2>"$log.err" || true ;;
        scale) "$build/bench/korvanel-scale-bench" --gym "$f" >"$log" 2>"$log.err" || true ;;
        startup) "$build/bench/korvanel-startup-bench" --gym "$f" >"$log" 2>"$log.err" || true ;;
        receipt) "$build/bench/korvanel-receipt-bench" --gym "$f" >"$log" 2>"$log.err" || true ;;
        esac
    done
done

echo "outputs kept in $out" >&2
python3 - "$out" "${fills[@]}" <<'EOF'
import os, re, sys

out, fills = sys.argv[1], [os.path.basename(f) for f in sys.argv[2:]]
# Trailing columns of each bench's closing table, and which is the program's
# time (the warm one where first and warm are both told) and its peak memory.
layouts = {
    # window / action, first, warm, raw, ratio, peak, goal, met
    "window": dict(tail=7, time=1, peak=4),
    # operation, first, warm, raw, ratio, goal, met
    "scale": dict(tail=6, time=1, peak=None),
    "startup": dict(tail=6, time=1, peak=None),
    # operation, program, (cpu), raw, (cpu), ratio, goal, met
    "generation": dict(tail=7, time=0, peak=None),
    # operation, program, raw, ratio, goal, met
    "receipt": dict(tail=5, time=0, peak=None),
}

def number(token):
    m = re.match(r"^([0-9.]+)(ms|MB)$", token)
    return float(m.group(1)) if m else None

rows = {}  # (bench, operation) -> {size: (time, peak, met)}
order = []
for size in fills:
    for bench, layout in layouts.items():
        path = os.path.join(out, f"{size}.{bench}.txt")
        if not os.path.exists(path):
            continue
        for line in open(path, encoding="utf-8", errors="replace"):
            line = line.rstrip().replace("2x raw", "2x-raw")
            # A window case run alone (--case) tells: RESULT key first warm raw-first raw peak.
            if "RESULT\t" in line:
                fields = line[line.index("RESULT\t"):].split("\t")
                key = (bench, fields[1])
                if key not in rows:
                    rows[key] = {}
                    order.append(key)
                rows[key][size] = (float(fields[3]), float(fields[6]), "met")
                continue
            if not line.endswith((" met", " MISSED")):
                continue
            tokens = line.split()
            if len(tokens) <= layout["tail"]:
                continue
            name = " ".join(tokens[: -layout["tail"]])
            # The size in a case's name ("100,000 members") is the column's.
            name = re.sub(r",? [0-9][0-9,]* members", "", name)
            values = tokens[-layout["tail"]:]
            key = (bench, name)
            if key not in rows:
                rows[key] = {}
                order.append(key)
            peak = number(values[layout["peak"]]) if layout["peak"] is not None else None
            rows[key][size] = (number(values[layout["time"]]), peak, values[-1])

def cell(entry):
    if not entry or entry[0] is None:
        return "-"
    time, peak, met = entry
    text = f"{time:.1f}ms" if time < 100 else f"{time:.0f}ms"
    if peak is not None:
        text += f" {peak:.0f}MB"
    return text + ("" if met == "met" else " !")

width = 52
header = f"{'bench / case':<{width}}" + "".join(f"{s:>20}" for s in fills) + f"{'growth':>9}"
print()
print(header)
print("-" * len(header))
for key in order:
    entries = rows[key]
    line = f"{(key[0] + ': ' + key[1])[:width]:<{width}}" + "".join(f"{cell(entries.get(s)):>20}" for s in fills)
    first, last = entries.get(fills[0]), entries.get(fills[-1])
    if first and last and first[0] and last[0]:
        line += f"{last[0] / first[0]:>8.1f}x"
    print(line)
print(f"\n(the program's warm time; peak memory where told; \"!\": the goal missed; growth: {fills[-1]} over {fills[0]})")
EOF
