#!/usr/bin/env bash
# Makes seatmap.png again, the AppStream screenshot: the console of the build folder on a fresh
# account under Xvfb, the Administrator logged in, theater 1 of the demonstration cinema shown.
# Needs xvfb, xdotool and imagemagick.   packaging/screenshots/make-screenshot.sh [BUILD-FOLDER]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
top="$(cd "$here/../.." && pwd)"
build="$(cd "${1:-$top/build}" && pwd)"
work="$(mktemp -d)"
display=:96
mkdir -p "$work/home" "$work/odbc"
cp /etc/odbcinst.ini "$work/odbc/"
Xvfb "$display" -screen 0 1280x900x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill "${app:-}" "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT
sleep 2
export DISPLAY="$display"
env HOME="$work/home" ODBCSYSINI="$work/odbc" ODBCINSTINI=odbcinst.ini ODBCINI="$work/home/.odbc.ini" \
    KRADMIN_BINDIR="$build" KRADMIN_DATADIR="$top" "$top/packaging/kradmin-start" >/dev/null 2>&1 &
app=$!
sleep 8
login="$(xdotool search --name "KRAdmin Login" | head -1)"
xdotool windowfocus --sync "$login"
xdotool type --delay 50 ADMIN
xdotool key Tab
xdotool type --delay 50 vqzrt
xdotool key Return
sleep 4
# Theater button 1 at the top left of the main window.
xdotool mousemove 21 41 click 1
sleep 3
import -window root "$work/root.png"
convert "$work/root.png" -crop 900x640+0+0 +repage "$here/seatmap.png"
echo "written: $here/seatmap.png"
