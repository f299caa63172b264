#!/usr/bin/env bash
# Runs bench_ui_server: the program's windows on a private PostgreSQL server beside the same on the dBase folder, one generated database.
# The server lives in WORK_DIR on a Unix socket, started here and stopped on exit (a failure
# too); bench_ui_server copies its generated folder there and finds the server through
# INVOICES_BENCH_SERVER. Further arguments go to the benchmark (--benchmark_filter=…).
#
#   bash bench/run_ui_server_bench.sh [BUILD_DIR] [WORK_DIR] [benchmark options…]
set -euo pipefail

BUILD=$(realpath "${1:-build}")
WORK=${2:-/var/tmp/invoices-ui-server-bench}
shift $(( $# < 2 ? $# : 2 ))
HERE=$(dirname "$(realpath "$0")")
BENCH=$BUILD/bench/bench_ui_server
[ -x "$BENCH" ] || { echo "no $BENCH: build first (cmake --build $BUILD)" >&2; exit 2; }

mkdir -p "$WORK"
PG=$WORK/pg
# The generated folder goes into WORK_DIR too, so that a run cut short leaves nothing behind.
export TMPDIR=$WORK/tmp
trap 'bash "$HERE/../scripts/private_pg_server.sh" stop "$PG"; rm -rf "$TMPDIR"' EXIT
mkdir -p "$TMPDIR"
bash "$HERE/../scripts/private_pg_server.sh" start "$PG"

# The offscreen platform's notes on what it cannot do (raise a window…) are left out.
INVOICES_BENCH_SERVER="host=$PG dbname=postgres user=invoices" "$BENCH" "$@" \
    2> >(grep -v '^This plugin does not support' >&2)
