#!/usr/bin/env bash
# Installs what is missing, checks the format, builds everything and runs every test. Ends non-zero
# on any failure.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/install-deps.sh"

# Every C++ source git knows of is formatted as .clang-format says, whatever folder it is in.
(cd "$top" && git ls-files -z -- '*.cpp' '*.h' | xargs -0 -r clang-format --dry-run --Werror)

# Configures and builds with a preset of CMakePresets.json.
build_preset() {
    (cd "$top" && cmake --preset "$1" >/dev/null && cmake --build --preset "$1" -j"$(nproc)")
}

# Warnings are errors (in build/).
build_preset werror
# The database-facing tests run once more (the *_pg tests) on a throw-away PostgreSQL server in a
# temporary folder, stopped and removed when this script ends.
pg_exports="$("$top/tests/pg-server.sh" start)"
eval "$pg_exports"
trap '"$top/tests/pg-server.sh" stop "$KR_PG_DIR"' EXIT
(cd "$top" && ctest --preset werror)

# The unit tests once more (on SQLite) under AddressSanitizer and UndefinedBehaviorSanitizer, in a
# clang build that also holds the restore's fuzz target. Leaks are not reported: the libraries the
# programs load (fontconfig, the ODBC drivers) keep memory until the end. tests/asan.supp names the
# faults of loaded libraries that we cannot mend (each with its reason).
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0:suppressions=$top/tests/asan.supp}" UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
sanitize="$top/build/sanitize"
build_preset sanitize
(cd "$top" && ctest --preset sanitize)
# A short run of the restore's fuzz target (libFuzzer with sanitizers) on its corpus, the way the
# console restores a SQLite data source (the engine's own library beside the ODBC connection), then a
# shorter one with every step on the ODBC connection.
FUZZ_BUILD="$sanitize" "$top/fuzz/run-fuzz.sh" "${KR_FUZZ_SECONDS:-30}"
FUZZ_BUILD="$sanitize" "$top/fuzz/run-fuzz.sh" --odbc "${KR_FUZZ_ODBC_SECONDS:-5}"
