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
# Written into an empty folder, so that the set names its pictures demo.gb1 ... demo.gb4 (a set
# written over an older one of its name numbers them apart), then put in place of the old set.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ $# -ge 2 ]; then
    "$build/kradmin-makedemo" "$work" "$2"
else
    "$build/kradmin-makedemo" "$work"
fi
for f in demo.dat demo.gb1 demo.gb2 demo.gb3 demo.gb4; do
    [ -f "$work/$f" ] || { echo "make-demo.sh: $f was not written" >&2; exit 1; }
done
for f in demo.dat demo.gb1 demo.gb2 demo.gb3 demo.gb4; do
    cp "$work/$f" "$here/$f.new"
    chmod 644 "$here/$f.new"
    mv "$here/$f.new" "$here/$f"
done
"$build/kradmin-backup" check "$here/demo.dat" >/dev/null 2>&1 || {
    make -C "$build" kradmin-backup >/dev/null
    "$build/kradmin-backup" check "$here/demo.dat"
}
echo "demo set written to $here"
