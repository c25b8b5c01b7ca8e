#!/usr/bin/env bash
# The widget-free logic (day-file layer, overview summary, data check, FFT,
# decoder, settings store) and its tests, built twice more than the main
# build: with clang 14 under AddressSanitizer and UndefinedBehaviorSanitizer
# (build-clang/), and with gcc under ThreadSanitizer (build-tsan/). Only the
# core-only targets are built (TERRAVIGIL_CORE_ONLY), so it takes minutes.
# The fuzz targets' seed corpora run as tests in both.
set -euo pipefail
cd "$(dirname "$0")/.."
run() {
  local dir=$1
  shift
  cmake -S . -B "$dir" -DTERRAVIGIL_CORE_ONLY=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$dir" -j2
  ctest --test-dir "$dir" --output-on-failure -j2
}
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export ASAN_OPTIONS=detect_leaks=1
run build-clang -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DTERRAVIGIL_SANITIZE=address,undefined
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
run build-tsan -DTERRAVIGIL_SANITIZE=thread
