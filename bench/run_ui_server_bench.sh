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
trap 'bash "$HERE/../scripts/private_pg_server.sh" stop "$PG"' EXIT
bash "$HERE/../scripts/private_pg_server.sh" start "$PG"

INVOICES_BENCH_SERVER="host=$PG dbname=postgres user=invoices" "$BENCH" "$@"
