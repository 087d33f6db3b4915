#!/usr/bin/env bash
# Checks that the command-line tools load no window library: `ldd` of each built tool lists no
# libQt6Widgets. Names every tool that does (and the tools it cannot find) and fails then.
#   tests/tools-no-widgets.sh BUILD-FOLDER TOOL...
set -euo pipefail
build="$1"
shift
status=0
for tool in "$@"; do
    program="$build/$tool"
    if [ ! -x "$program" ]; then
        echo "tools-no-widgets: $tool is not built in $build" >&2
        status=1
        continue
    fi
    if ! libraries="$(ldd "$program")"; then
        echo "tools-no-widgets: ldd cannot read $tool" >&2
        status=1
        continue
    fi
    if grep -q 'libQt6Widgets' <<<"$libraries"; then
        echo "tools-no-widgets: $tool loads $(grep -o 'libQt6Widgets[^ ]*' <<<"$libraries" | head -n 1)" >&2
        status=1
    fi
done
[ "$status" -eq 0 ] && echo "tools-no-widgets: none of $* loads Qt Widgets"
exit "$status"
