#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need.
# Nothing is downloaded when every package is already there.
set -euo pipefail
packages=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-multimedia-dev qt6-translations-l10n libqt6sql6-sqlite libqt6sql6-mysql libgl1-mesa-dev
  libsqlite3-dev sqlite3 libshp-dev libcurl4-openssl-dev
  libgtest-dev libbenchmark-dev
  unixodbc unixodbc-dev odbc-mariadb mariadb-server python3-aiosmtpd openssl poppler-utils xvfb xauth cups-client
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update
  $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
