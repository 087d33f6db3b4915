#!/usr/bin/env bash
# Checks that each library folder includes headers only from itself and the layers below it (the
# link checks catch calls that run back up, but not a header read for its types or fields alone).
#   tests/layer-includes.sh
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
declare -A allowed=(
    [platform]="platform"
    [core]="core platform"
    [seatmap]="seatmap core platform"
    [masterdata]="masterdata core platform"
    [backup]="backup core platform"
    [about]="about core platform"
    [reports]="reports core platform"
    [salesim]="salesim core platform"
    [app]="app seatmap masterdata backup reports about core platform"
)
status=0
cd "$top"
for folder in "${!allowed[@]}"; do
    for file in "$folder"/*.cpp "$folder"/*.h; do
        [ -e "$file" ] || continue
        while read -r header; do
            layer="${header%%/*}"
            case " ${allowed[$folder]} " in *" $layer "*) continue ;; esac
            echo "layer-includes: $file includes $header, a layer it may not use" >&2
            status=1
        done < <(sed -n 's/^#include "\([a-z]*\/[^"]*\)".*/\1/p' "$file")
    done
done
[ "$status" -eq 0 ] && echo "layer-includes: every folder includes only itself and the layers below"
exit "$status"
