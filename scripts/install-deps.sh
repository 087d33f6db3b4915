#!/usr/bin/env bash
# Installs the Debian packages the console and its tests need, when any is missing.
set -euo pipefail

packages=(
    g++ make cmake pkg-config
    qt6-base-dev libqt6sql6-odbc libgl-dev
    unixodbc unixodbc-dev odbcinst libsqliteodbc sqlite3
    odbc-postgresql postgresql
    libsodium-dev libsqlite3-dev libpq-dev
    fonts-dejavu-core fonts-comic-neue
    clang libclang-rt-14-dev clang-format
    help2man dpkg-dev fakeroot desktop-file-utils appstream
)
[ "$#" -gt 0 ] && packages+=("$@")

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[ "${#missing[@]}" -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
