#!/usr/bin/env bash
# Sets up and builds the program, then runs every test: the data and window tests three times over.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cd build
# The table engine's and the windows' tests (label "repeated") must pass three runs in a row,
# so that a test that passes only under some timings shows here; the others run once.
ctest --output-on-failure --timeout 180 -j "$(nproc)" -L repeated --repeat until-fail:3
ctest --output-on-failure --timeout 180 -j "$(nproc)" -LE repeated
