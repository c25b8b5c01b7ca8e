#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DTERRAVIGIL_TESTS=OFF >/dev/null
cmake --build build-release -j2 --target terravigil boardsim
# Day files go to DATA/ under the folder the program is started from.
exec ./build-release/src/terravigil "$@"
