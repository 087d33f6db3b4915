#!/usr/bin/env bash
# Makes packaging/screenshots/seatmap.png again, the AppStream screenshot, from the program itself:
# the console of the build folder on a throw-away account (its own HOME, XDG folders and ODBC lists)
# under a virtual display, started through the launcher so that the account gets the demonstration
# cinema; the Administrator logs in, theater 1 is opened (Alt+1), and the main window is cut out of
# the screen. Needs xvfb, xdotool and imagemagick (scripts/install-deps.sh screenshot).
#   packaging/make-screenshot.sh [BUILD-FOLDER]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
top="$(cd "$here/.." && pwd)"
build="$(cd "${1:-$top/build}" && pwd)"
for tool in Xvfb xdotool import convert; do
    command -v "$tool" >/dev/null || { echo "make-screenshot: $tool missing (scripts/install-deps.sh screenshot)" >&2; exit 1; }
done
[ -x "$build/kradmin" ] || { echo "make-screenshot: no console in $build (scripts/build.sh)" >&2; exit 1; }
work="$(mktemp -d "${TMPDIR:-/tmp}/kradmin-screenshot.XXXXXX")"
pids=()
stop() {
    for p in "${pids[@]}"; do
        kill "$p" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap stop EXIT
fail() {
    echo "make-screenshot: $*" >&2
    [ -f "$work/console.log" ] && cat "$work/console.log" >&2
    exit 1
}

# A free display number, chosen by the server itself.
Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
pids+=("$!")
for _ in $(seq 50); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || fail "the virtual display did not start"
display=":$(cat "$work/display")"

mkdir -p "$work/home/odbc"
cp /etc/odbcinst.ini "$work/home/odbc/"
env -i PATH=/usr/bin:/bin HOME="$work/home" XDG_DATA_HOME="$work/home/data" XDG_CONFIG_HOME="$work/home/config" \
    XDG_RUNTIME_DIR="$work/home" ODBCSYSINI="$work/home/odbc" ODBCINSTINI=odbcinst.ini ODBCINI="$work/home/.odbc.ini" \
    DISPLAY="$display" QT_QPA_PLATFORM=xcb LANG=C.UTF-8 \
    KRADMIN_BINDIR="$build" KRADMIN_DATADIR="$top" "$top/packaging/kradmin-start" </dev/null >"$work/console.log" 2>&1 &
pids+=("$!")
export DISPLAY="$display"

# Waits up to 30 seconds for a window with exactly this title; prints its id.
window() {
    for _ in $(seq 300); do
        id="$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1 || true)"
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.1
    done
    return 1
}
login="$(window "KRAdmin Login")" || fail "no login window"
xdotool windowfocus --sync "$login"
xdotool type --delay 30 ADMIN
xdotool key Tab
xdotool type --delay 30 vqzrt
xdotool key Return
# The login window goes away once the main window is up.
for _ in $(seq 300); do
    xdotool search --onlyvisible --name "^KRAdmin Login\$" >/dev/null 2>&1 || break
    sleep 0.1
done
main="$(window "KRAdmin.*")" || fail "no main window after the login"
xdotool windowfocus --sync "$main"
xdotool key --window "$main" alt+1
# The map is drawn once the theater's picture is read; give it time to settle.
sleep 3
eval "$(xdotool getwindowgeometry --shell "$main")"
import -window root "$work/root.png"
convert "$work/root.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage -strip "$here/screenshots/seatmap.png"
echo "written: $here/screenshots/seatmap.png (${WIDTH}x${HEIGHT})"
