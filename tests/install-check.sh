#!/usr/bin/env bash
# Checks the installed program: `cmake --install` into a staging folder puts every file in its place
# and nothing of the tests; the desktop entry and the AppStream metadata pass their validators (when
# installed); the installed launcher prepares a fresh account once and leaves it alone after; and
# `cpack -G DEB` makes a package whose Depends name the pieces the program loads by name and that
# lintian passes without an error or a warning.
#   tests/install-check.sh BUILD-FOLDER
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$top/build}" && pwd)"
work="$(mktemp -d "${TMPDIR:-/tmp}/kradmin-install.XXXXXX")"
trap 'rm -rf "$work"' EXIT
fail() {
    echo "install-check: $*" >&2
    exit 1
}

stage="$work/stage"
cmake --install "$build" --prefix "$stage" >"$work/install.log" || { cat "$work/install.log" >&2; fail "install failed"; }
id=id.karcisa.kradmin
expected=(
    bin/kradmin bin/kradmin-start bin/kradmin-backup bin/kradmin-setup bin/kradmin-createdb bin/kradmin-report
    libexec/kradmin/kradmin-ask
    share/kradmin/schema/sqlite.sql share/kradmin/schema/postgresql.sql
    share/kradmin/demo/demo.dat share/kradmin/demo/demo.gb1 share/kradmin/demo/demo.gb2
    share/kradmin/demo/demo.gb3 share/kradmin/demo/demo.gb4
    share/applications/$id.desktop share/metainfo/$id.metainfo.xml
    share/icons/hicolor/scalable/apps/$id.svg
    share/man/man1/kradmin.1.gz share/man/man1/kradmin-start.1.gz
    share/man/man1/kradmin-backup.1.gz share/man/man1/kradmin-setup.1.gz share/man/man1/kradmin-createdb.1.gz
    share/man/man1/kradmin-report.1.gz
    share/doc/kradmin/copyright share/doc/kradmin/changelog.gz share/lintian/overrides/kradmin
    lib/systemd/user/kradmin-backup.service lib/systemd/user/kradmin-backup.timer
)
for size in 16 24 32 48 64 128 256; do
    expected+=("share/icons/hicolor/${size}x${size}/apps/$id.png")
done
for f in "${expected[@]}"; do
    [ -f "$stage/$f" ] || fail "not installed: $f"
done
for f in bin/kradmin bin/kradmin-start bin/kradmin-backup bin/kradmin-setup bin/kradmin-createdb bin/kradmin-report \
    libexec/kradmin/kradmin-ask; do
    [ -x "$stage/$f" ] || fail "not executable: $f"
done
# Exactly those files: nothing of the tests, benchmarks or the other tools.
installed="$(cd "$stage" && find . -type f | sed 's|^\./||' | sort)"
wanted="$(printf '%s\n' "${expected[@]}" | sort)"
[ "$installed" = "$wanted" ] || fail "installed files differ: $(diff <(echo "$wanted") <(echo "$installed") || true)"
# The PNG icons have the sizes their folders say.
for size in 16 24 32 48 64 128 256; do
    png="$stage/share/icons/hicolor/${size}x${size}/apps/$id.png"
    dims="$(od -An -tu1 -j16 -N8 "$png" | awk '{print $3*256+$4 "x" $7*256+$8}')"
    [ "$dims" = "${size}x${size}" ] || fail "$png is $dims"
done
# The service runs the installed program; the man pages come from the programs' --help.
grep -q "^ExecStart=$stage/bin/kradmin-backup backup --keep 14 backup-harian$" \
    "$stage/lib/systemd/user/kradmin-backup.service" || fail "service: $(grep ExecStart "$stage/lib/systemd/user/kradmin-backup.service")"
zgrep -qF -- '\-\-keep' "$stage/share/man/man1/kradmin-backup.1.gz" || fail "man page of kradmin-backup lacks --keep"
zgrep -q -- 'pgpass' "$stage/share/man/man1/kradmin-setup.1.gz" || fail "man page of kradmin-setup lacks its own sections"
zgrep -qF -- '\-\-server' "$stage/share/man/man1/kradmin-setup.1.gz" || fail "man page of kradmin-setup lacks --server"
zgrep -q -- 'Creates an empty Karcisa database' "$stage/share/man/man1/kradmin-createdb.1.gz" || fail "man page of kradmin-createdb"
zgrep -q -- 'Judul Tidak Ada' "$stage/share/man/man1/kradmin-report.1.gz" || fail "man page of kradmin-report lacks its own sections"
zgrep -qF -- '\-\-theater' "$stage/share/man/man1/kradmin-report.1.gz" || fail "man page of kradmin-report lacks --theater"
zgrep -q -- 'It takes no options' "$stage/share/man/man1/kradmin.1.gz" || fail "man page of kradmin lacks its --help"
zgrep -q -- 'AdminDefaultPassword' "$stage/share/man/man1/kradmin.1.gz" || fail "man page of kradmin lacks its own sections"
zgrep -q -- 'demonstration cinema' "$stage/share/man/man1/kradmin-start.1.gz" || fail "man page of kradmin-start lacks its --help"
zgrep -q -- 'XDG_DATA_HOME' "$stage/share/man/man1/kradmin-start.1.gz" || fail "man page of kradmin-start lacks its own sections"
zgrep -q "^\.TH KRADMIN-START \"1\" .* \"kradmin-start $(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")\"" \
    "$stage/share/man/man1/kradmin-start.1.gz" || fail "man page of kradmin-start: $(zgrep '^\.TH' "$stage/share/man/man1/kradmin-start.1.gz")"
# The changelog's newest entry is the version installed.
zcat "$stage/share/doc/kradmin/changelog.gz" | head -1 | grep -q "^kradmin ($(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")) " ||
    fail "changelog: $(zcat "$stage/share/doc/kradmin/changelog.gz" | head -1)"

if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$stage/share/applications/$id.desktop" || fail "desktop entry is not valid"
else
    echo "install-check: desktop-file-validate not installed, desktop entry not validated" >&2
fi
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --pedantic --no-net "$stage/share/metainfo/$id.metainfo.xml" >"$work/as.log" 2>&1 ||
        { cat "$work/as.log" >&2; fail "AppStream metadata is not valid"; }
    # Not even pedantic remarks.
    grep -q "Validation was successful.$" "$work/as.log" || { cat "$work/as.log" >&2; fail "AppStream remarks"; }
else
    echo "install-check: appstreamcli not installed, metadata not validated" >&2
fi
grep -q "packaging/screenshots/seatmap.png</image>" "$stage/share/metainfo/$id.metainfo.xml" || fail "no screenshot"

# The installed launcher on a fresh account, with its own ODBC lists and no system odbc.ini yet.
# bin/kradmin is replaced by a stand-in that records its start, so that no window waits for a user.
cp -a "$stage" "$work/app"
printf '#!/bin/sh\necho "$@" >> "$HOME/console-started"\n' >"$work/app/bin/kradmin"
home="$work/home"
mkdir -p "$home/odbc"
cp /etc/odbcinst.ini "$home/odbc/odbcinst.ini"
run_launcher() {
    env -i PATH=/usr/bin:/bin HOME="$home" ODBCSYSINI="$home/odbc" ODBCINSTINI=odbcinst.ini \
        ODBCINI="$home/.odbc.ini" QT_QPA_PLATFORM=offscreen "$work/app/bin/kradmin-start" "$@"
}
# --help and --version answer and do nothing else: no setup, no console. The console answers them
# too, without a display.
project_version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
run_launcher --help >"$work/help.txt" 2>&1 || fail "kradmin-start --help failed"
grep -q "^Usage: kradmin-start" "$work/help.txt" || fail "kradmin-start --help: $(cat "$work/help.txt")"
[ "$(run_launcher --version 2>&1)" = "kradmin-start $project_version" ] ||
    fail "kradmin-start --version: $(run_launcher --version 2>&1)"
for asked in --help --version -h -v; do
    env -i PATH=/usr/bin:/bin HOME="$home" "$stage/bin/kradmin" "$asked" >"$work/console.txt" 2>&1 ||
        fail "kradmin $asked failed: $(cat "$work/console.txt")"
done
[ "$(env -i HOME="$home" "$stage/bin/kradmin" --version)" = "kradmin $project_version" ] || fail "kradmin --version"
env -i HOME="$home" "$stage/bin/kradmin" --help | grep -q "^Usage: kradmin$" || fail "kradmin --help"
[ ! -e "$home/.local" ] && [ ! -e "$home/.config" ] && [ ! -e "$home/console-started" ] ||
    fail "--help or --version prepared or started something"
run_launcher >"$work/launcher.log" 2>&1 || { cat "$work/launcher.log" >&2; fail "the launcher failed"; }
db="$home/.local/share/Karcisa/KRAdmin/database/karcisa.db"
[ -f "$db" ] || fail "no database at $db"
# The database holds the operators' passwords: the folders and files the first start makes are the
# owner's alone; the system's list of data sources stays readable by every account.
for f in "$home/.local/share/Karcisa" "$home/.local/share/Karcisa/KRAdmin" "$(dirname "$db")"; do
    [ "$(stat -c %a "$f")" = 700 ] || fail "folder $f has mode $(stat -c %a "$f"), not 700"
done
[ "$(stat -c %a "$db")" = 600 ] || fail "database has mode $(stat -c %a "$db"), not 600"
[ "$(stat -c %a "$home/odbc/odbc.ini")" = 644 ] || fail "odbc.ini has mode $(stat -c %a "$home/odbc/odbc.ini")"
[ "$(cat "$home/console-started")" = "" ] || fail "console not started once"
grep -q "^DSN=Karcisa$" "$home/.config/Karcisa.conf" || fail "store: $(cat "$home/.config/Karcisa.conf")"
grep -q "^Database=$db$" "$home/.config/Karcisa.conf" || fail "store has no Database"
grep -q "^\[Karcisa\]" "$home/odbc/odbc.ini" || fail "no data source in the system odbc.ini"
[ "$(sqlite3 "$db" 'select count(*) from t_studio')" = 4 ] || fail "the demo cinema is not in the database"
# Every demo theater names a floor plan that exists.
sqlite3 "$db" 'select layout from t_studio' | while read -r plan; do
    [ -f "$plan" ] || fail "floor plan $plan is missing"
done
before="$(stat -c %Y:%s "$db")"
sleep 1
run_launcher --second >>"$work/launcher.log" 2>&1 || fail "the second start failed"
[ "$(stat -c %Y:%s "$db")" = "$before" ] || fail "the second start changed the database"
[ "$(sed -n 2p "$home/console-started")" = "--second" ] || fail "the console did not get the arguments"
# An account whose store names a data source already is left alone.
rm -rf "$home/.local/share/Karcisa"
run_launcher >>"$work/launcher.log" 2>&1 || fail "the start with an existing setup failed"
[ ! -e "$db" ] || fail "a database was made for an account that has a setup"

# The bulk paths use the shared libsqlite3 that the SQLite ODBC driver loads, never a copy of their own.
driver_sqlite="$(ldd /usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so 2>/dev/null | awk '/libsqlite3\.so/ {print $3}')"
program_sqlite="$(ldd "$build/kradmin" | awk '/libsqlite3\.so/ {print $3}')"
[ -n "$program_sqlite" ] || fail "kradmin does not load the shared libsqlite3"
[ -z "$driver_sqlite" ] || [ "$(readlink -f "$driver_sqlite")" = "$(readlink -f "$program_sqlite")" ] ||
    fail "kradmin loads $program_sqlite, the driver $driver_sqlite"
! nm --defined-only "$build/kradmin" 2>/dev/null | grep -q " T sqlite3_open_v2$" ||
    fail "kradmin holds a copy of SQLite of its own"

# The Debian package.
if command -v dpkg-deb >/dev/null && command -v dpkg-shlibdeps >/dev/null; then
    (cd "$build" && rm -f kradmin_*.deb && cpack -G DEB >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log" >&2; fail "cpack failed"; }
    deb="$(ls "$build"/kradmin_*_*.deb)"
    version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
    [ "$(basename "$deb")" = "kradmin_${version}_$(dpkg --print-architecture).deb" ] || fail "package name $deb"
    depends="$(dpkg-deb -f "$deb" Depends)"
    for piece in libqt6sql6-odbc libsqliteodbc libsodium23 libqt6widgets6 libodbc2 libsqlite3-0 libpq5; do
        echo "$depends" | grep -Eq "(^|, )$piece( |,|$)" || fail "Depends lacks $piece: $depends"
    done
    dpkg-deb -f "$deb" Recommends | grep -q odbc-postgresql || fail "Recommends lacks odbc-postgresql"
    contents="$(dpkg-deb -c "$deb")"
    for f in ./usr/bin/kradmin-start ./usr/share/applications/$id.desktop ./usr/lib/systemd/user/kradmin-backup.timer \
        ./usr/share/kradmin/demo/demo.dat ./usr/share/man/man1/kradmin-backup.1.gz; do
        echo "$contents" | grep -q " $f$" || fail "package lacks $f"
    done
    dpkg-deb -x "$deb" "$work/deb"
    grep -q "^ExecStart=/usr/bin/kradmin-backup " "$work/deb/usr/lib/systemd/user/kradmin-backup.service" ||
        fail "the packaged service does not run /usr/bin/kradmin-backup"
    # Debian's package checker: no error, no warning. Pedantic and informational remarks are listed
    # too; the tags packaging/debian/kradmin.lintian-overrides overrides are named with their reasons
    # there (--show-overrides lists them here).
    if command -v lintian >/dev/null; then
        lintian --fail-on error,warning --info --pedantic --show-overrides "$deb" >"$work/lintian.log" 2>&1 ||
            { cat "$work/lintian.log" >&2; fail "lintian finds errors or warnings"; }
        cat "$work/lintian.log" >&2
        # Hardening is informational to lintian; a program built without it is a fault here.
        ! grep -q "hardening-no-" "$work/lintian.log" || fail "programs without hardening"
    else
        echo "install-check: lintian not installed, the package is not checked by it" >&2
    fi
else
    echo "install-check: dpkg-dev not installed, the package is not checked" >&2
fi
echo "install-check: the install and the package are complete"
