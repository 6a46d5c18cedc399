#!/usr/bin/env bash
# Installs the Debian packages the build needs; quick when they are all present.
set -euo pipefail
packages=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev qt6-svg-dev
  libsqlite3-dev libxlsxwriter-dev libexpat1-dev zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  mmseqs2-examples fonts-dejavu-core
  openms-common libxml2-utils
  mustang-testdata pymol-data
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
