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
    poppler-utils
)
[ "$#" -gt 0 ] && packages+=("$@")

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi
if [ "${#missing[@]}" -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Debian registers the PostgreSQL ODBC drivers with communication logging on (CommLog=1). The driver
# falls back to that driver-wide value when a process closes its last connection and then writes a
# psqlodbc_*.log file into /tmp, whatever the data source says; nothing per data source or per
# connection stops it. The registration is set to log nothing, in the PostgreSQL sections only, and
# only when one of them logs (so a second run changes nothing). A reinstall of odbc-postgresql may
# register the drivers anew; this step then sets it again.
ini=/etc/odbcinst.ini
if [ -f "$ini" ] && awk '/^\[/ { pg = ($0 ~ /^\[PostgreSQL/) } pg && /^[ \t]*CommLog[ \t]*=[ \t]*[1-9]/ { found = 1 }
        END { exit !found }' "$ini"; then
    echo "Turning off the PostgreSQL ODBC drivers' communication log in $ini"
    $sudo sed -i -E '/^\[/ { h }; x; /^\[PostgreSQL/ { x; s/^([ \t]*CommLog[ \t]*=[ \t]*)[1-9][0-9]*/\10/; b }; x' "$ini"
fi
