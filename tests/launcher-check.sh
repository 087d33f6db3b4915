#!/usr/bin/env bash
# The launcher kradmin-start when the database its account is set up with is gone: it asks before it
# sets up again (on a terminal when there is one, else in a window), and changes nothing unless the
# answer is yes. Runs the launcher of the source folder with the build's programs on a temporary
# account (its own HOME, XDG folders and ODBC lists); the console and the window's question are
# stand-ins that record how they were called, the terminal a pseudo-terminal of script(1).
#   tests/launcher-check.sh BUILD-FOLDER
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$top/build}" && pwd)"
work="$(mktemp -d "${TMPDIR:-/tmp}/kradmin-launcher.XXXXXX")"
trap 'rm -rf "$work"' EXIT
fail() {
    echo "launcher-check: $*" >&2
    exit 1
}
command -v script >/dev/null || { echo "launcher-check: script(1) missing" >&2; exit 77; }

bin="$work/bin"
mkdir -p "$bin"
for program in kradmin-setup kradmin-createdb kradmin-backup; do
    ln -s "$build/$program" "$bin/$program"
done
cp "$top/packaging/kradmin-start" "$bin/kradmin-start"
printf '#!/bin/sh\necho "$*" >> "$HOME/console-started"\n' >"$bin/kradmin"
# The window's question: records its arguments and answers as $HOME/window-answer says (0 yes).
printf '#!/bin/sh\nprintf "%%s\\n" "$@" >> "$HOME/window-asked"\nexit "$(cat "$HOME/window-answer")"\n' \
    >"$bin/kradmin-ask"
chmod +x "$bin/kradmin" "$bin/kradmin-ask"

home="$work/home"
mkdir -p "$home/odbc"
cp /etc/odbcinst.ini "$home/odbc/odbcinst.ini"
data="$work/xdg-data"
db="$data/Karcisa/KRAdmin/database/karcisa.db"
store="$work/xdg-config/Karcisa.conf"
# Without a terminal; DISPLAY as the caller gives it (empty: none).
launch() {
    env -i PATH=/usr/bin:/bin HOME="$home" XDG_DATA_HOME="$data" XDG_CONFIG_HOME="$work/xdg-config" \
        ODBCSYSINI="$home/odbc" ODBCINSTINI=odbcinst.ini ODBCINI="$home/.odbc.ini" QT_QPA_PLATFORM=offscreen \
        KRADMIN_DATADIR="$top" ${DISPLAY_FOR_TEST:+DISPLAY="$DISPLAY_FOR_TEST"} "$bin/kradmin-start" \
        </dev/null >>"$work/launcher.log" 2>&1
}
# On a terminal that gets the answer $1 (a line; empty: Return alone), with no display.
launch_on_terminal() {
    printf '%s\n' "$1" | env -i PATH=/usr/bin:/bin HOME="$home" XDG_DATA_HOME="$data" \
        XDG_CONFIG_HOME="$work/xdg-config" ODBCSYSINI="$home/odbc" ODBCINSTINI=odbcinst.ini \
        ODBCINI="$home/.odbc.ini" QT_QPA_PLATFORM=offscreen KRADMIN_DATADIR="$top" SHELL=/bin/sh \
        script -qec "$bin/kradmin-start" /dev/null >"$work/terminal.log" 2>&1
}
theaters() { sqlite3 "$db" 'select count(*) from t_studio'; }
started() { wc -l <"$home/console-started"; }

# The first start prepares the account without asking anything.
launch || fail "the first start failed: $(cat "$work/launcher.log")"
[ -f "$db" ] || fail "the first start made no database"
[ "$(theaters)" = 4 ] || fail "the first start did not restore the demonstration cinema"
grep -q "^Database=$db$" "$store" || fail "store: $(cat "$store")"
[ ! -e "$home/window-asked" ] || fail "the first start asked a question"

# A database in place: nothing asked, nothing changed, even with a yes waiting on the terminal.
before="$(stat -c %Y:%s "$db")"
launch_on_terminal y || fail "the start with the database in place failed"
! grep -q "does not exist" "$work/terminal.log" || fail "asked while the database is there: $(cat "$work/terminal.log")"
[ "$(stat -c %Y:%s "$db")" = "$before" ] || fail "the database was changed"

# The database deleted: each answer that is not yes, and a start that cannot ask, leave the account
# as it is (no database made, the store untouched) and still start the console.
rm "$db"
store_before="$(cat "$store")"
check_untouched() {
    [ ! -e "$db" ] || fail "$1: a database was made"
    [ "$(cat "$store")" = "$store_before" ] || fail "$1: the store changed"
    [ "$(started)" = "$2" ] || fail "$1: the console was not started"
}
launch || fail "the start without terminal or display failed"
grep -q "not asked: no terminal and no display; nothing changed" "$work/launcher.log" ||
    fail "no word on the missing database: $(cat "$work/launcher.log")"
[ ! -e "$home/window-asked" ] || fail "a window was asked without a display"
check_untouched "no terminal, no display" 3
starts=3
for answer in n "" no whatever; do
    launch_on_terminal "$answer" || fail "the start answered '$answer' failed"
    grep -q "The database $db that KRAdmin is set up to use does not exist. Set up a new database $db with the demonstration cinema? \[y/N\]" \
        "$work/terminal.log" || fail "the terminal's question: $(cat "$work/terminal.log")"
    starts=$((starts + 1))
    check_untouched "answered '$answer'" "$starts"
done
echo 1 >"$home/window-answer"
DISPLAY_FOR_TEST=:99 launch || fail "the start answered No in the window failed"
[ "$(sed -n 1p "$home/window-asked")" = KRAdmin ] || fail "the window's title: $(cat "$home/window-asked")"
grep -q "^The database $db that KRAdmin is set up to use does not exist. Set up a new database" \
    "$home/window-asked" || fail "the window's question: $(cat "$home/window-asked")"
check_untouched "answered No in the window" 8

# Yes in the window: the default database again, with the demonstration cinema.
echo 0 >"$home/window-answer"
DISPLAY_FOR_TEST=:99 launch || fail "the start answered Yes in the window failed"
[ -f "$db" ] && [ "$(theaters)" = 4 ] || fail "yes in the window did not set up again"
[ "$(stat -c %a "$db")" = 600 ] || fail "the new database has mode $(stat -c %a "$db")"
[ "$(started)" = 9 ] || fail "the console was not started after the yes"

# Yes on the terminal, likewise.
rm "$db"
launch_on_terminal y || fail "the start answered yes on the terminal failed"
[ -f "$db" ] && [ "$(theaters)" = 4 ] || fail "yes on the terminal did not set up again: $(cat "$work/terminal.log")"

# A database named elsewhere is gone while the default one is there: yes names the default one,
# which is used as it is.
other="$work/elsewhere/other.db"
mkdir -p "$(dirname "$other")"
"$build/kradmin-createdb" "$other" >/dev/null
env -i PATH=/usr/bin:/bin HOME="$home" XDG_CONFIG_HOME="$work/xdg-config" ODBCSYSINI="$home/odbc" \
    ODBCINSTINI=odbcinst.ini ODBCINI="$home/.odbc.ini" QT_QPA_PLATFORM=offscreen \
    "$build/kradmin-setup" --force --dsn Karcisa --database "$other" >/dev/null || fail "setting up $other failed"
rm "$other"
sqlite3 "$db" "delete from t_film"
before="$(stat -c %Y:%s "$db")"
launch_on_terminal y || fail "the start with another database gone failed"
grep -q "The database $other that KRAdmin is set up to use does not exist. Use the database $db instead?" \
    "$work/terminal.log" || fail "the question for another database: $(cat "$work/terminal.log")"
grep -q "^Database=$db$" "$store" || fail "the store does not name the default database: $(cat "$store")"
[ "$(stat -c %Y:%s "$db")" = "$before" ] || fail "the existing default database was changed"
[ "$(sqlite3 "$db" 'select count(*) from t_film')" = 0 ] || fail "the existing default database was filled"
echo "launcher-check: the launcher asks before it sets up again"
