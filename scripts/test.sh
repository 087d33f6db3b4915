#!/usr/bin/env bash
# Installs what is missing, checks the format, builds everything and runs every test. Ends non-zero
# on any failure.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/install-deps.sh"

# The C++ sources are formatted as .clang-format says.
(cd "$top" && find platform core seatmap masterdata backup about salesim app tools bench fuzz tests \
    -name '*.cpp' -o -name '*.h' | sort | xargs clang-format --dry-run --Werror)

# Warnings are errors.
"$top/scripts/build.sh" "$top/build" -DKR_WERROR=ON
# The database-facing tests run once more (the *_pg tests) on a throw-away PostgreSQL server in a
# temporary folder, stopped and removed when this script ends.
pg_exports="$("$top/tests/pg-server.sh" start)"
eval "$pg_exports"
trap '"$top/tests/pg-server.sh" stop "$KR_PG_DIR"' EXIT
(cd "$top/build" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2)

# The unit tests once more (on SQLite) under AddressSanitizer and UndefinedBehaviorSanitizer, in a
# clang build that also holds the restore's fuzz target. Leaks are not reported: the libraries the
# programs load (fontconfig, the ODBC drivers) keep memory until the end. tests/asan.supp names the
# faults of loaded libraries that we cannot mend (each with its reason).
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0:suppressions=$top/tests/asan.supp}" UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
sanitize="$top/build/sanitize"
"$top/scripts/build.sh" "$sanitize" -DKR_SANITIZE=ON -DCMAKE_CXX_COMPILER=clang++
(cd "$sanitize" && QT_QPA_PLATFORM=offscreen ctest -L unit --output-on-failure -j2)
# A short run of the backup reader's fuzz target (libFuzzer with sanitizers) on its corpus.
FUZZ_BUILD="$sanitize" "$top/fuzz/run-fuzz.sh" "${KR_FUZZ_SECONDS:-30}"
