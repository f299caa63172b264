#!/usr/bin/env bash
# Builds a Debug tree with AddressSanitizer and UndefinedBehaviorSanitizer into build-asan/ and runs every test in it: any report fails its test.
# It builds with clang, the normal pass with GCC: so CI also keeps the tree building with both.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

flags="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DINVOICES_WITH_BENCH=OFF -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" >/dev/null
cmake --build build-asan -j "$(nproc)"

# A report ends the test that made it with a failure. Leaks are reported too; the
# suppressions name only leaks inside system libraries, never our own code.
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan_suppressions.txt:print_suppressions=0"
cd build-asan
ctest --output-on-failure --timeout 300 -j "$(nproc)"
