#!/usr/bin/env bash
# Installs what is missing, builds, prepares the default database on the first run and starts the
# console, which opens with its login window.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/install-deps.sh"
"$top/scripts/build.sh"
build="$top/build"

# The default database lives in the user's application data folder. It is made only when the
# configuration store names no data source yet; an existing setup is never touched.
data="${XDG_DATA_HOME:-$HOME/.local/share}/Karcisa/KRAdmin"
db="$data/karcisa.db"
if "$build/kradmin-setup" --needed; then
    mkdir -p "$data"
    fresh=0
    if [ ! -e "$db" ]; then
        "$build/kradmin-createdb" "$db"
        fresh=1
    fi
    "$build/kradmin-setup" --dsn Karcisa --database "$db"
    # A new database gets the demonstration cinema, so that the first start shows a working one.
    if [ "$fresh" = 1 ] && [ -x "$build/kradmin-backup" ] && [ -f "$top/demo/demo.dat" ]; then
        "$build/kradmin-backup" restore --dsn Karcisa "$top/demo/demo.dat"
    fi
fi
exec "$build/kradmin" "$@"
