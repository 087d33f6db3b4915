#!/bin/sh
# Makes the demonstration cinema's backup set again: demo.dat with demo.gb1 ... demo.gb4 in this
# folder (floor plans drawn by the program: BMP, JPG and two GIFs; seats, shows, operators,
# preferences and a few sales). The set is kept in the repository; run this only to change it.
#   demo/make-demo.sh [BUILD-FOLDER] [PREVIEW-FOLDER]
# PREVIEW-FOLDER, when given, receives the four floor plans as PNG files to look at.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(dirname "$here")
build=${1:-"$source_dir/build"}
cmake -S "$source_dir" -B "$build" >/dev/null
make -C "$build" kradmin-makedemo >/dev/null
if [ $# -ge 2 ]; then
    "$build/kradmin-makedemo" "$here" "$2"
else
    "$build/kradmin-makedemo" "$here"
fi
"$build/kradmin-backup" check "$here/demo.dat" >/dev/null 2>&1 || {
    make -C "$build" kradmin-backup >/dev/null
    "$build/kradmin-backup" check "$here/demo.dat"
}
echo "demo set written to $here"
