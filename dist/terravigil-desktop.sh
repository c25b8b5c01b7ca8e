#!/bin/sh
# Starts Terravigil from the desktop menu in the user's data folder, so that
# day files go to $HOME/Terravigil/DATA. The program lies beside this script.
set -e
data="${HOME:?}/Terravigil"
mkdir -p "$data"
cd "$data"
exec "$(dirname "$0")/terravigil" "$@"
