#!/usr/bin/env bash
# Installs the build dependencies that are missing (scripts/install-deps.sh build), then configures
# and builds everything into build/ (or the folder given as $1); further arguments go to the
# configuration (e.g. -DKR_WERROR=ON, -DKR_SANITIZE=ON -DCMAKE_CXX_COMPILER=clang++).
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/install-deps.sh" build
build="${1:-$top/build}"
[ "$#" -gt 0 ] && shift
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$build" -j"$(nproc)"
