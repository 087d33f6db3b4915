#!/bin/sh
# Builds the backup reader's fuzz target with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs it for SECONDS on the corpus in fuzz/corpus.
# Exits non-zero when the target crashes or a sanitizer reports a fault.
#   fuzz/run-fuzz.sh [SECONDS]            (default 60)
# Needs clang and its runtime (Debian: clang, libclang-rt-14-dev) and Qt 6 Core.
# New inputs go to a working corpus in the build folder (FUZZ_BUILD, default build-fuzz),
# so the committed seed corpus stays as it is.
set -eu
seconds=${1:-60}
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(dirname "$here")
out=${FUZZ_BUILD:-"$source_dir/build-fuzz"}
mkdir -p "$out/corpus"
CXX=${CXX_FUZZ:-clang++}
# shellcheck disable=SC2046
$CXX -std=c++17 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -I"$source_dir" $(pkg-config --cflags Qt6Core) \
    "$here/fuzz_backupreader.cpp" "$source_dir/backup/backupreader.cpp" "$source_dir/backup/backupformat.cpp" \
    $(pkg-config --libs Qt6Core) -o "$out/fuzz_backupreader"
ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1} UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1} \
    "$out/fuzz_backupreader" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$out/" "$out/corpus" "$here/corpus"
