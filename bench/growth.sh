#!/usr/bin/env bash
# Lays the filled gyms once and runs every benchmark on each of them in one
# go, then prints the tables of bench/README.md as markdown: the desk beside
# its raw floors on the middle gym, how each cost grows from the smallest gym
# to the largest (first run and warm, with peak memory), and the sweep of
# every window on each gym.
#
#   bench/growth.sh            (about an hour once the gyms are laid; the sweeps most of it)
#
# Environment:
#   FILLS   where the filled gyms are kept (default: /work/fills); each size in
#           a folder of its own (10k, 50k, 100k), laid by korvanel-fill with
#           --today 12/12/2026 the first time, under a lock, then brought to
#           today's schema by the set-up tool's upgrade before each run (its
#           indexes; the rows untouched): the benches that write work on copies.
#   SIZES   the gyms (default: "10k 50k 100k"), every bench run on each; MAIN:
#           the one whose figures make the desk table (default: 50k).
#   BENCHES the benches run (default: all of them: window receipt scale startup
#           checkin generation lookup sweep).
#   BUILD   the Release build with -DKORVANEL_BENCH=ON (default: build-rel)
#   RUNS    warm runs of each window case (default: 3)
#   OUT     where each bench's output is kept (default: a new temporary folder)
#   README  a page whose tables are rewritten in place (bench/README.md): the
#           tables go between its markers "<!-- desk table -->" and
#           "<!-- growth table -->" and the "<!-- end -->" after each.
#
# The tables alone again from a run's outputs: bench/growth_tables.py OUT 50k 10k 50k 100k
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$here/build-rel}
fills=${FILLS:-/work/fills}
sizes=${SIZES:-10k 50k 100k}
main=${MAIN:-50k}
runs=${RUNS:-3}
out=${OUT:-$(mktemp -d -t bench-growth.XXXXXX)}
mkdir -p "$out" "$fills"

benches=${BENCHES:-window receipt scale startup checkin generation lookup sweep}
for exe in korvanel-fill korvanel-window-bench korvanel-scale-bench korvanel-startup-bench korvanel-bench-checkin \
    korvanel-generation-bench korvanel-receipt-bench korvanel-bench korvanel-sweep-bench; do
    [ -x "$build/bench/$exe" ] || { echo "missing $build/bench/$exe (configure with -DKORVANEL_BENCH=ON)" >&2; exit 2; }
done

# A gym laid once: into a folder of its own beside the final one, moved in
# place when whole, so that a folder by the size's name is always complete.
lay() {
    local size=$1 dir=$fills/$1 members=$((${1%k} * 1000))
    flock "$fills/.lock" bash -c '
        set -e
        [ -f "$1/ALU.Mdb" ] && exit 0
        rm -rf "$1.laying"
        echo "laying $1 ($2 members) ..." >&2
        "$3" "$1.laying" --members "$2" --today 12/12/2026 >&2
        chmod a-w "$1.laying"/*
        mv "$1.laying" "$1"' lay "$dir" "$members" "$build/bench/korvanel-fill"
}
# A gym laid by an older build lacks today's indexes, and the program refuses
# a file whose index it names: the set-up tool upgrades it, as it would a
# gym's own folder.
upgrade() {
    flock "$fills/.lock" bash -c '
        set -e
        chmod u+w "$1"/*
        "$2" "$1" >/dev/null
        chmod a-w "$1"/*' upgrade "$fills/$1" "$build/src/setup/korvanel-setup"
}
[ -x "$build/src/setup/korvanel-setup" ] || { echo "missing $build/src/setup/korvanel-setup" >&2; exit 2; }
for s in $sizes; do lay "$s"; upgrade "$s"; done

export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-/tmp/xdg-$(id -u)}
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

# One bench on one gym; its output and its process's peak memory kept.
run() {
    local size=$1 bench=$2
    shift 2
    echo "== $bench on $size ($(date +%T))" >&2
    /usr/bin/time -f "PEAK_KB %M" -o "$out/$size.$bench.peak" "$@" >"$out/$size.$bench.txt" 2>"$out/$size.$bench.err" || true
}
started=$(date +%s)
for s in $sizes; do
    gym=$fills/$s
    for b in $benches; do
        case $b in
        window) run "$s" window "$build/bench/korvanel-window-bench" --gym "$gym" --runs "$runs" --cold --rows ;;
        receipt) run "$s" receipt "$build/bench/korvanel-receipt-bench" --gym "$gym" ;;
        scale) run "$s" scale "$build/bench/korvanel-scale-bench" --gym "$gym" ;;
        startup) run "$s" startup "$build/bench/korvanel-startup-bench" --gym "$gym" ;;
        checkin) run "$s" checkin "$build/bench/korvanel-bench-checkin" --gym "$gym" ;;
        generation) run "$s" generation "$build/bench/korvanel-generation-bench" --gym "$gym" ;;
        lookup) run "$s" lookup "$build/bench/korvanel-bench" --gym "$gym" ;;
        sweep) run "$s" sweep "$build/bench/korvanel-sweep-bench" --gym "$gym" ;;
        *) echo "unknown bench $b" >&2; exit 2 ;;
        esac
    done
done
echo "outputs kept in $out; $(( $(date +%s) - started )) s" >&2

if [ -n "${README:-}" ]; then
    python3 "$here/bench/growth_tables.py" --readme "$README" "$out" "$main" $sizes
else
    python3 "$here/bench/growth_tables.py" "$out" "$main" $sizes
fi
