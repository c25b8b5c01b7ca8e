#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite
# headless (offscreen Qt platform, no display or sound device needed).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# TERRAVIGIL_WERROR=ON (as CI sets it) makes every compiler warning an error.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTERRAVIGIL_WERROR="${TERRAVIGIL_WERROR:-OFF}" >/dev/null
cmake --build build -j2
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure -j2 "$@"
