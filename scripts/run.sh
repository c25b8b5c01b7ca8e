#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it in the folder
# the script was run from: day files go to DATA/ under that folder.
set -euo pipefail
here="$PWD"
repo="$(cd "$(dirname "$0")/.." && pwd)"
cd "$repo"
bash scripts/install-deps.sh
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DTERRAVIGIL_TESTS=OFF >/dev/null
# The program, the board simulator, the day generator and the day overview's
# command line: everything README's examples use.
cmake --build build-release -j2 --target terravigil boardsim daygen terravigil-giornata
cd "$here"
exec "$repo/build-release/src/terravigil" "$@"
