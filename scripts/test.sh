#!/usr/bin/env bash
# Installs what is missing, checks the format, builds everything and runs every test. Ends non-zero
# on any failure.
#   scripts/test.sh                 every stage
#   scripts/test.sh --stage NAME    one stage: format, build, test, sanitize-build, sanitize-test,
#                                   fuzz (a stage that tests needs its build stage run before)
# Every stage together takes 10 to 12 minutes on a 2-core machine whose packages are in place, from a
# clean clone (the README gives the last measure): the sanitized build runs beside the first build
# and its tests.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
stage=all
if [ "$#" -gt 0 ]; then
    [ "$1" = --stage ] && [ "$#" -eq 2 ] || {
        echo "Usage: scripts/test.sh [--stage format|build|test|sanitize-build|sanitize-test|fuzz]" >&2
        exit 2
    }
    stage="$2"
fi
"$top/scripts/install-deps.sh" build run test

# The tests' databases, backup sets and servers live on a memory file system where there is one:
# the engines' syncs to disk cost nothing there, and no test depends on the disk itself.
# A small one (a container's 64 MiB) is passed over: the servers, databases and sets need room (a
# gigabyte is asked for).
scratch_parent=/dev/shm
if ! [ -d "$scratch_parent" ] || ! [ -w "$scratch_parent" ] ||
    [ "$(df -Pk "$scratch_parent" 2>/dev/null | awk 'NR == 2 { print $4 }')" -lt 1048576 ] 2>/dev/null; then
    scratch_parent="${TMPDIR:-/tmp}"
fi
# A short name: the theater tests type a floor plan's path into a box of 50 characters.
scratch="$(mktemp -d "$scratch_parent/kr.XXXXXX")"
# The throw-away servers' folders inside are made for their own user (postgres, when this runs as
# root), who must be able to pass through.
chmod 711 "$scratch"
pg_dir=
sanitize_pid=
cleanup() {
    # The sanitized build's whole group: its compilers too.
    [ -z "$sanitize_pid" ] || kill -- -"$sanitize_pid" 2>/dev/null || kill -- "$sanitize_pid" 2>/dev/null || true
    [ -z "$pg_dir" ] || "$top/tests/pg-server.sh" stop "$pg_dir"
    rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
export TMPDIR="$scratch"

# Leaks are not reported: the libraries the programs load (fontconfig, the ODBC drivers) keep memory
# until the end. tests/asan.supp names the faults of loaded libraries that we cannot mend (each with
# its reason).
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0:suppressions=$top/tests/asan.supp}" UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"

# Every C++ source git knows of is formatted as .clang-format says, whatever folder it is in.
stage_format() {
    (cd "$top" && git ls-files -z -- '*.cpp' '*.h' | xargs -0 -r clang-format --dry-run --Werror)
}

# Configures and builds with a preset of CMakePresets.json.
build_preset() {
    (cd "$top" && cmake --preset "$1" >/dev/null && cmake --build --preset "$1" -j"$(nproc)")
}

# Warnings are errors (in build/).
stage_build() { build_preset werror; }

# Every test of build/. The database-facing tests run once more (the *_pg tests) on a throw-away
# PostgreSQL server, stopped and removed when this script ends.
stage_test() {
    local exports
    # The server's own folder is made where its user (postgres, when this runs as root) may enter.
    exports="$(TMPDIR="$scratch_parent" "$top/tests/pg-server.sh" start)"
    eval "$exports"
    pg_dir="$KR_PG_DIR"
    (cd "$top" && ctest --preset werror)
}

# A clang build with AddressSanitizer and UndefinedBehaviorSanitizer (build/sanitize/) of what the
# unit tests run and of the restore's fuzz target.
stage_sanitize_build() { build_preset sanitize; }

# The unit tests once more (on SQLite) under the sanitizers.
stage_sanitize_test() { (cd "$top" && ctest --preset sanitize); }

# A short run of the restore's fuzz target on its corpus, the way the console restores a SQLite data
# source (the engine's own library beside the ODBC connection), then a shorter one with every step on
# the ODBC connection.
stage_fuzz() {
    FUZZ_BUILD="$top/build/sanitize" "$top/fuzz/run-fuzz.sh" "${KR_FUZZ_SECONDS:-30}"
    FUZZ_BUILD="$top/build/sanitize" "$top/fuzz/run-fuzz.sh" --odbc "${KR_FUZZ_ODBC_SECONDS:-5}"
}

case "$stage" in
format) stage_format ;;
build) stage_build ;;
test) stage_test ;;
sanitize-build) stage_sanitize_build ;;
sanitize-test) stage_sanitize_test ;;
fuzz) stage_fuzz ;;
all)
    stage_format
    # The sanitized build runs beside the build of build/ and its tests, at a lower priority: that
    # build leaves a core idle while it generates, links and waits for its last files, and the tests
    # spend most of their time waiting on databases and windows. Its output is shown when it fails.
    # It runs in a process group of its own, which goes whole when this script ends early (a failed
    # build).
    sanitize_log="$scratch/sanitize-build.log"
    setsid -w nice -n 10 "$0" --stage sanitize-build >"$sanitize_log" 2>&1 &
    sanitize_pid=$!
    stage_build
    test_status=0
    stage_test || test_status=$?
    sanitize_status=0
    wait "$sanitize_pid" || sanitize_status=$?
    sanitize_pid=
    if [ "$sanitize_status" -ne 0 ]; then
        cat "$sanitize_log" >&2
        echo "test.sh: the sanitized build failed" >&2
    fi
    [ "$test_status" -eq 0 ] && [ "$sanitize_status" -eq 0 ] || exit 1
    stage_sanitize_test
    stage_fuzz
    ;;
*)
    echo "test.sh: no stage $stage" >&2
    exit 2
    ;;
esac
