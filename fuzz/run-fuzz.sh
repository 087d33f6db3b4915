#!/bin/sh
# Builds the restore's fuzz target with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer over the whole program) and runs it for SECONDS on the corpus in
# fuzz/corpus. Each input is restored into a real SQLite database through the ODBC driver.
# Exits non-zero when the target crashes, a sanitizer reports a fault, or a rule of the backup
# format breaks (the target stops with "BROKEN RULE").
#   fuzz/run-fuzz.sh [SECONDS] [more libFuzzer options, e.g. -runs=10000000]   (default 60 s)
# Needs clang and its runtime (Debian: clang, libclang-rt-14-dev), Qt 6 and the SQLite3 ODBC
# driver. The build folder (FUZZ_BUILD, default build-fuzz) is a clang build with KR_SANITIZE=ON;
# the test command shares it with its sanitizer pass of the unit tests. New inputs go to a working
# corpus in that folder, so the committed seed corpus stays as it is.
set -eu
seconds=${1:-60}
[ $# -gt 0 ] && shift
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(dirname "$here")
out=${FUZZ_BUILD:-"$source_dir/build-fuzz"}
mkdir -p "$out/corpus"
cmake -S "$source_dir" -B "$out" -DKR_SANITIZE=ON -DCMAKE_CXX_COMPILER="${CXX_FUZZ:-clang++}" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$out" --target fuzz_restore -j"$(nproc)" >/dev/null
ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0} UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1} \
    "$out/fuzz_restore" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 -max_len=65536 \
    -artifact_prefix="$out/" "$@" "$out/corpus" "$here/corpus"
