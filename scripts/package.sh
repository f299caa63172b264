#!/usr/bin/env bash
# Builds the program and its Debian package with CPack into build/package/ (or the folder given) and prints the package's path.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
out="${1:-build/package}"
mkdir -p "$out"
out="$(cd "$out" && pwd)"
(cd build && cpack -G DEB -B "$out" >/dev/null)
ls "$out"/invoices_*.deb
