#!/usr/bin/env bash
# Installs the Debian 12 packages the build and the tests need, and nothing else.
# Idempotent: packages already present are left alone.
set -euo pipefail
pkgs=(cmake g++ make pkg-config
      qt6-base-dev qt6-base-dev-tools qt6-serialport-dev libqt6serialport6 qt6-qpa-plugins
      libgl-dev libgtest-dev libgmock-dev libbenchmark-dev
      libxlsxwriter-dev libsqlite3-dev libasound2-dev libfftw3-dev fonts-dejavu-core tzdata unzip
      desktop-file-utils dpkg-dev libmseed-dev mseed2sac
      clang-14 libclang-rt-14-dev)  # the clang, sanitizer and fuzz builds
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
