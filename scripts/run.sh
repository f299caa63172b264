#!/usr/bin/env bash
# Sets up and builds the program, creates a demo database beside it when there is none, and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
if ! ls build/ 2>/dev/null | grep -qi '^sv_zakaz\.dbf$'; then
  ./build/make_database --demo build
fi
exec ./build/invoices "$@"
