#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) in build-fuzz/ and runs each for the given
# seconds (default 60), one after the other. New inputs and any crash
# (crash-*, leak-*, timeout-*) go to build-fuzz/findings/<target>/; the
# seed corpus in fuzz/corpus/ is only read. Exit status 1 when a target
# failed: copy its crash file into fuzz/corpus/<target>/ and fix it.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
targets=(fuzz_dayfile fuzz_overview fuzz_decoder fuzz_settings)
cmake -S . -B build-fuzz -DTERRAVIGIL_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 >/dev/null
cmake --build build-fuzz -j2 --target "${targets[@]}"

failed=()
for t in "${targets[@]}"; do
  # Day files must be able to hold a line past the readers' 64 KiB limit.
  case $t in
    fuzz_dayfile | fuzz_overview) max_len=200000 ;;
    *) max_len=16384 ;;
  esac
  out=build-fuzz/findings/$t
  mkdir -p "$out/corpus"
  echo "== $t: ${seconds} s"
  if ! build-fuzz/fuzz/$t -max_total_time="$seconds" -max_len="$max_len" -timeout=30 \
      -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$out/" \
      "$out/corpus" "fuzz/corpus/$t" 2>"$out/log.txt"; then
    failed+=("$t")
    tail -n 30 "$out/log.txt"
  fi
  grep -E '^stat::(number_of_executed_units|new_units_added)' "$out/log.txt" || true
done
if ((${#failed[@]})); then
  echo "failed: ${failed[*]} (inputs in build-fuzz/findings/)"
  exit 1
fi
echo "no failure"
