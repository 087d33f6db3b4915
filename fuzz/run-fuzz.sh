#!/bin/sh
# Builds the restore's fuzz target with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer over the whole program) and runs it for SECONDS on the corpus in
# fuzz/corpus. Each input is restored into a real SQLite database (a file on /dev/shm where there is
# one) the way the console restores a SQLite data source: through the engine's own library, beside
# the ODBC driver's shared connection. With --odbc every step runs on the ODBC connection instead
# (the way of other data sources, and of a SQLite value the library cannot hand over).
# Exits non-zero when the target crashes, a sanitizer reports a fault, or a rule of the backup
# format breaks (the target stops with "BROKEN RULE"). Prints libFuzzer's final figures (inputs run,
# coverage) at the end.
#   fuzz/run-fuzz.sh [--odbc] [SECONDS] [more libFuzzer options, e.g. -runs=1000000]   (default 60 s)
# Needs clang and its runtime (Debian: clang, libclang-rt-14-dev), Qt 6 and the SQLite3 ODBC
# driver. The build folder (FUZZ_BUILD, default build-fuzz) is a clang build with KR_SANITIZE=ON;
# the test command shares it with its sanitizer pass of the unit tests. New inputs go to a working
# corpus in that folder (one for each way), so the committed seed corpus stays as it is.
set -eu
corpus=corpus
if [ "${1:-}" = --odbc ]; then
    shift
    KR_BULK_PATH=odbc
    export KR_BULK_PATH
    corpus=corpus-odbc
fi
seconds=${1:-60}
[ $# -gt 0 ] && shift
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(dirname "$here")
out=${FUZZ_BUILD:-"$source_dir/build-fuzz"}
mkdir -p "$out/$corpus"
cmake -S "$source_dir" -B "$out" -DKR_SANITIZE=ON -DCMAKE_CXX_COMPILER="${CXX_FUZZ:-clang++}" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$out" --target fuzz_restore -j"$(nproc)" >/dev/null
ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0} UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1} \
    "$out/fuzz_restore" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 -max_len=65536 \
    -print_final_stats=1 -artifact_prefix="$out/" "$@" "$out/$corpus" "$here/corpus"
