#!/usr/bin/env bash
# Installs what is missing, builds Tessaly and runs every test:
# the whole suite, then the engine and pipeline tests (the tool and the mutation run among them)
# again under AddressSanitizer and UBSan. The windowed tests run in the plain build only.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
jobs=$(nproc)

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DTESSALY_SANITIZE=ON
cmake --build build-asan -j "$jobs" --target engine_tests pipeline_tests
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs" -L 'engine|pipeline' -LE gui
