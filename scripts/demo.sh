#!/usr/bin/env bash
# A station without a board: builds what is missing, starts the board
# simulator on a new pseudo-terminal and the program with that port in its
# port box, in a scratch folder (its own settings and DATA/, removed at the
# end). Press APRI PORTA, then REGISTRA to record. Closing the program stops
# the simulator. Extra arguments go to the simulator (boardsim --help).
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
cd "$repo"
bash scripts/install-deps.sh
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DTERRAVIGIL_TESTS=OFF >/dev/null
cmake --build build-release -j2 --target terravigil boardsim

scratch="$(mktemp -d -t terravigil-demo.XXXXXX)"
sim=""
cleanup() {
    [ -n "$sim" ] && kill "$sim" 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT

# The simulator prints its port on its first line.
"$repo/build-release/tools/boardsim" --freq 10 --freq2 50 --signal-rate 2048 "$@" >"$scratch/port" &
sim=$!
for _ in $(seq 50); do
    [ -s "$scratch/port" ] && break
    sleep 0.1
done
port="$(head -n 1 "$scratch/port")"
[ -n "$port" ] || { echo "demo: the simulator did not start" >&2; exit 1; }
echo "Simulatore della scheda su $port: premere APRI PORTA."

mkdir -p "$scratch/config/Terravigil"
printf '[Arduino]\nTCOM=%s\n' "$port" >"$scratch/config/Terravigil/Terravigil.conf"
cd "$scratch"
XDG_CONFIG_HOME="$scratch/config" "$repo/build-release/src/terravigil"
