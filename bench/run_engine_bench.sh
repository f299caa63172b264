#!/usr/bin/env bash
# Times the table engine as whole processes on a generated database of a firm's ten years
# (1,000,000 invoice lines in cp866, 100,000 goods), each operation beside its floor in the
# same run: cat of the file it reads, cp of the file it writes. Every figure is the median of
# RUNS pairs (A, then its floor, in turn, after one pair not counted), and the ratio is taken
# pair by pair. The files are read in from the disk before the runs (dropped from the cache
# first, so that they are not just-written pages). The whole table is taken once on all
# cores and once pinned to two (taskset -c 0,1). Then the memory of the open line table and
# the program's own figures (start-up, "Удалить фактуру") from bench_ui.
#
#   bash bench/run_engine_bench.sh [BUILD_DIR] [WORK_DIR]      RUNS=7 by default
set -euo pipefail
export LC_ALL=C   # a point in EPOCHREALTIME and in the figures

BUILD=$(realpath "${1:-build}")
WORK=${2:-/var/tmp/invoices-engine-bench}
RUNS=${RUNS:-7}
OPS=$BUILD/bench/dbf_ops
DB=$WORK/db
LINES=zakaz.DBF
GOODS=TOVAR.DBF
LOG=$WORK/ops.log
[ -x "$OPS" ] || { echo "no $OPS: build first (cmake --build $BUILD)" >&2; exit 2; }

mkdir -p "$WORK"
: >"$LOG"
if [ ! -f "$DB/$LINES" ] || [ ! -f "$DB/.complete" ]; then
    rm -rf "$DB"
    "$OPS" generate "$DB"
    touch "$DB/.complete"
fi
# The pack's input: the lines with every tenth deleted.
if [ ! -f "$WORK/tenth/$LINES" ] || [ "$WORK/tenth/$LINES" -ot "$DB/.complete" ]; then
    mkdir -p "$WORK/tenth"
    cp "$DB/$LINES" "$WORK/tenth/$LINES"
    "$OPS" delete-tenth "$WORK/tenth" >>"$LOG"
fi
mkdir -p "$WORK/rw" "$WORK/pk" "$WORK/rm" "$WORK/cp"

# Drops a file's pages from the cache (after writing them out) and reads it in again.
read_in() {
    local f
    for f in "$@"; do
        sync "$f"
        dd if="$f" iflag=nocache count=0 status=none
        cat "$f" >/dev/null
    done
}

now_us() { local t=$EPOCHREALTIME; echo "${t/./}"; }

# Runs a command string, its output to the log; prints its wall time in microseconds.
timed() {
    local t0 t1
    t0=$(now_us)
    eval "$1" >>"$LOG" 2>&1
    t1=$(now_us)
    echo $((t1 - t0))
}

median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# measure LABEL FLOOR PREP_A CMD_A PREP_B CMD_B: RUNS pairs after one warm-up pair.
measure() {
    local label=$1 floor=$2 prep_a=$3 cmd_a=$4 prep_b=$5 cmd_b=$6
    local a b i as=() bs=() rs=()
    for ((i = 0; i <= RUNS; i++)); do
        eval "$prep_a"
        a=$(timed "$PIN $cmd_a")
        eval "$prep_b"
        b=$(timed "$PIN $cmd_b")
        if ((i > 0)); then
            as+=("$a")
            bs+=("$b")
            rs+=("$(awk -v a="$a" -v b="$b" 'BEGIN { printf "%.4f", a / b }')")
        fi
    done
    local ma mb mr lo hi
    ma=$(median "${as[@]}")
    mb=$(median "${bs[@]}")
    mr=$(median "${rs[@]}")
    lo=$(printf '%s\n' "${rs[@]}" | sort -g | head -1)
    hi=$(printf '%s\n' "${rs[@]}" | sort -g | tail -1)
    awk -v l="$label" -v f="$floor" -v a="$ma" -v b="$mb" -v r="$mr" -v lo="$lo" -v hi="$hi" 'BEGIN {
        printf "%7.2fx  (%6.2f-%6.2f)  %8.3f s  %-9s %7.3f s   %s\n", r, lo, hi, a / 1e6, f, b / 1e6, l }'
}

table() {
    echo
    echo "$1 (median of $RUNS, ratio pair by pair)"
    printf '%8s  %-15s  %10s  %-9s %9s   %s\n' ratio "(min-max)" time floor time operation
    read_in "$DB/$LINES" "$DB/$GOODS"
    measure "read every field of every line" "cat" : "'$OPS' read '$DB'" : "cat '$DB/$LINES' >/dev/null"
    measure "open the lines with the ЗАКАЗ order" "cat" : "'$OPS' open '$DB'" : "cat '$DB/$LINES' >/dev/null"
    measure "order goods by ОПИСАНИЕ, 100,000 seeks" "cat goods" : "'$OPS' seek '$DB'" : "cat '$DB/$GOODS' >/dev/null"
    measure "rewrite one numeric field of every line" "cp" \
        "cp '$DB/$LINES' '$WORK/rw/$LINES'; read_in '$WORK/rw/$LINES'" "'$OPS' rewrite '$WORK/rw'" \
        "rm -f '$WORK/cp/$LINES'" "cp '$DB/$LINES' '$WORK/cp/$LINES'"
    measure "pack the lines with a tenth deleted" "cp" \
        "cp '$WORK/tenth/$LINES' '$WORK/pk/$LINES'; read_in '$WORK/pk/$LINES'" "'$OPS' pack '$WORK/pk'" \
        "rm -f '$WORK/cp/$LINES'" "cp '$DB/$LINES' '$WORK/cp/$LINES'"
    # What a pack cannot help paying when its process ends: the system freeing the replaced
    # file's blocks (on a file system mounted with discard, these are discarded there and then).
    measure "free a replaced file of the lines (rm)" "cp" \
        "cp '$WORK/tenth/$LINES' '$WORK/rm/$LINES'; read_in '$WORK/rm/$LINES'" "rm '$WORK/rm/$LINES'" \
        "rm -f '$WORK/cp/$LINES'" "cp '$DB/$LINES' '$WORK/cp/$LINES'"
}

echo "$(nproc) cores; $(du -m "$DB/$LINES" | cut -f1) MB of lines; $(uname -r)"
PIN=""
table "All cores"
PIN="taskset -c 0,1"
table "Pinned to two cores"
PIN=""

# The results must not change with the engine: what was read, and the files written.
echo
echo "Results (the same for every build of the engine):"
grep -E '^(read|open|seek|rewrite|pack):' "$LOG" | sort -u
echo "rewritten lines: $(md5sum <"$WORK/rw/$LINES" | cut -c1-32)"
echo "packed lines:    $(md5sum <"$WORK/pk/$LINES" | cut -c1-32)"

echo
echo "Memory of the open line table with the ЗАКАЗ and ТОВАР orders"
read_in "$DB/$LINES"
peak_kb=$(/usr/bin/time -f %M "$OPS" memory "$DB" 2>&1 >>"$LOG" | tail -1)
grep '^memory:' "$LOG" | tail -1
awk -v p="$peak_kb" -v f="$(stat -c %s "$DB/$LINES")" 'BEGIN {
    printf "peak resident memory of the whole process: %.1f MB, %.3fx the file\n", p * 1024 / 1e6, p * 1024 / f }'

if [ -x "$BUILD/bench/bench_ui" ]; then
    echo
    echo "The program (offscreen), on a database of the same size"
    QT_QPA_PLATFORM=offscreen "$BUILD/bench/bench_ui" \
        --benchmark_filter='StartUp|DeleteInvoice' --benchmark_repetitions=5 \
        --benchmark_report_aggregates_only=true 2>/dev/null | grep -E '_(median|mean)|^BM_'
fi
