#!/usr/bin/env bash
# Installs what running the console needs and is missing (scripts/install-deps.sh run; build.sh adds
# the build dependencies), builds, and starts the console through the same launcher the installed
# program uses: on the first run it prepares the default database, its data source and the
# demonstration cinema; the console opens with its login window.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/install-deps.sh" run
"$top/scripts/build.sh"
KRADMIN_BINDIR="$top/build" KRADMIN_DATADIR="$top" exec "$top/packaging/kradmin-start" "$@"
