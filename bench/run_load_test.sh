#!/usr/bin/env bash
# Runs the load test: COPIES copies of the program (8 by default), each a process, writing
# invoices for DURATION seconds (60 by default) on a database of a private PostgreSQL server in
# WORK_DIR (a Unix socket, no TCP port), then one copy on a folder of table files for as long,
# as the baseline. Both databases are made afresh with the demo data. The server is stopped
# when the script ends, also when it fails. The exit status is load_server's: 1 when a check
# failed.
#
#   bash bench/run_load_test.sh [BUILD_DIR] [WORK_DIR]      COPIES=8 DURATION=60 by default
set -euo pipefail

BUILD=$(realpath "${1:-build}")
WORK=${2:-/var/tmp/invoices-load-test}
COPIES=${COPIES:-8}
DURATION=${DURATION:-60}
HERE=$(dirname "$(realpath "$0")")
LOAD=$BUILD/bench/load_server
MAKE=$BUILD/make_database
[ -x "$LOAD" ] && [ -x "$MAKE" ] || { echo "no $LOAD or $MAKE: build first (cmake --build $BUILD)" >&2; exit 2; }

mkdir -p "$WORK"
WORK=$(realpath "$WORK")
PG=$WORK/pg
trap 'bash "$HERE/../scripts/private_pg_server.sh" stop "$PG"' EXIT
bash "$HERE/../scripts/private_pg_server.sh" start "$PG"
CONN="host=$PG dbname=postgres user=invoices"
"$MAKE" --demo "$CONN" >/dev/null

FOLDER=$WORK/folder
rm -rf "$FOLDER"
mkdir -p "$FOLDER"
"$MAKE" --demo "$FOLDER" >/dev/null

"$LOAD" --copies "$COPIES" --duration "$DURATION" "$CONN" "$FOLDER"
