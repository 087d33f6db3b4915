#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test. Ends non-zero on any failure.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/install-deps.sh"
"$top/scripts/build.sh" "$top/build"
# The database-facing tests run once more (the *_pg tests) on a throw-away PostgreSQL server in a
# temporary folder, stopped and removed when this script ends.
pg_exports="$("$top/tests/pg-server.sh" start)"
eval "$pg_exports"
trap '"$top/tests/pg-server.sh" stop "$KR_PG_DIR"' EXIT
cd "$top/build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2
# A short run of the backup reader's fuzz target (libFuzzer with sanitizers) on its corpus.
FUZZ_BUILD="$top/build/fuzz" "$top/fuzz/run-fuzz.sh" "${KR_FUZZ_SECONDS:-30}"
