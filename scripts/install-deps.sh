#!/usr/bin/env bash
# Installs the Debian 12 packages of the named sets, those that are missing (through sudo when not
# run as root):
#   build       what building the programs and their man pages needs (scripts/build.sh)
#   run         what running the console needs: the Qt ODBC plugin, the ODBC drivers of SQLite and
#               PostgreSQL, the fonts, and sqlite3 for the commands of the README (scripts/start.sh)
#   test        the rest of the test command: git and clang-format for the format check, clang and
#               its sanitizer and fuzzer runtimes, a PostgreSQL server for the *_pg tests, and the
#               package's validators (dpkg-dev, lintian, desktop-file-utils, appstream)
#   screenshot  the virtual display and tools of packaging/make-screenshot.sh
#   scripts/install-deps.sh SET... [-- PACKAGE...]
set -euo pipefail

declare -A sets=(
    [build]="g++ make cmake pkg-config qt6-base-dev libgl-dev unixodbc-dev libsodium-dev libsqlite3-dev libpq-dev help2man"
    [run]="libqt6sql6-odbc unixodbc odbcinst libsqliteodbc odbc-postgresql sqlite3 fonts-dejavu-core fonts-comic-neue"
    [test]="git clang-format clang libclang-rt-14-dev postgresql dpkg-dev fakeroot file desktop-file-utils appstream lintian poppler-utils"
    [screenshot]="xvfb xdotool imagemagick"
)

usage() {
    echo "Usage: scripts/install-deps.sh build|run|test|screenshot... [-- PACKAGE...]" >&2
    exit 2
}
[ "$#" -gt 0 ] || usage
packages=()
while [ "$#" -gt 0 ]; do
    case "$1" in
    --)
        shift
        packages+=("$@")
        break
        ;;
    build | run | test | screenshot)
        read -r -a set <<<"${sets[$1]}"
        packages+=("${set[@]}")
        ;;
    *) usage ;;
    esac
    shift
done

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
sudo=""
if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
        if [ "${#missing[@]}" -gt 0 ]; then
            echo "install-deps: missing ${missing[*]}; install them as root (su -), or install sudo" >&2
            exit 1
        fi
    else
        sudo="sudo"
    fi
fi
if [ "${#missing[@]}" -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    $sudo apt-get update -qq
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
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
    if [ -n "$sudo" ] || [ "$(id -u)" -eq 0 ]; then
        $sudo sed -i -E '/^\[/ { h }; x; /^\[PostgreSQL/ { x; s/^([ \t]*CommLog[ \t]*=[ \t]*)[1-9][0-9]*/\10/; b }; x' "$ini"
    else
        echo "install-deps: cannot change $ini without root or sudo; set CommLog=0 in its PostgreSQL sections as root" >&2
    fi
fi
