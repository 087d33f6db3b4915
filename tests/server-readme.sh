#!/usr/bin/env bash
# Runs the README's server commands, as written there, on a throw-away PostgreSQL server set up the
# way Debian 12 sets up its own (superuser "postgres", peer authentication on the local socket,
# scram-sha-256 over TCP): the administrator's part as root through "su postgres -c" (as the calling
# user when not root), and each user's part once as the calling user and, when that is root, once
# more as the unprivileged "nobody". Each command must appear word for word in README.md; it then
# runs with the test server's address, port and folders put in. Ends non-zero on any failure.
#   tests/server-readme.sh BUILD-FOLDER
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$top/build}" && pwd)"
readme="$top/README.md"

bin=""
for candidate in $(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V -r); do
    [ -x "$candidate/initdb" ] && bin="$candidate" && break
done
if [ -z "$bin" ]; then
    echo "server-readme: no PostgreSQL server programs; skipped" >&2
    exit 77
fi

work="$(mktemp -d "${TMPDIR:-/tmp}/kradmin-readme.XXXXXX")"
chmod 755 "$work"
root=0
[ "$(id -u)" -eq 0 ] && root=1
if [ "$root" = 1 ]; then
    server_user=postgres
    superuser=postgres
else
    server_user="$(id -un)"
    superuser="$server_user"
fi
as_server() {
    if [ "$root" = 1 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}
cleanup() {
    as_server "$bin/pg_ctl" -D "$work/server/data" -m immediate -w stop >/dev/null 2>&1 || true
    # KR_KEEP_WORK=1 keeps the folder with each user's script and output, to look at.
    if [ -n "${KR_KEEP_WORK:-}" ]; then
        echo "server-readme: kept $work" >&2
    else
        rm -rf "$work"
    fi
}
trap cleanup EXIT

mkdir -p "$work/server"
[ "$root" = 1 ] && chown postgres: "$work/server"
as_server "$bin/initdb" -D "$work/server/data" -U "$superuser" --auth-local=peer --auth-host=scram-sha-256 \
    -E UTF8 --locale=C.UTF-8 >"$work/initdb.log" 2>&1 || { cat "$work/initdb.log" >&2; exit 1; }
port=$((20000 + RANDOM % 20000))
start_server() {
    as_server "$bin/pg_ctl" -D "$work/server/data" -l "$work/server/server.log" -w -t 60 \
        -o "-p $port -k $work/server" "$1" >/dev/null
}
for _ in 1 2 3 4 5; do
    start_server start && break
    port=$((port + 1))
done
export PGHOST="$work/server" PGPORT="$port"
password="pw-$RANDOM$RANDOM"

# The README's line, checked to be there word for word, with this server put in.
readme_line() {
    local line="$1"
    if ! grep -qF -- "$line" "$readme"; then
        echo "server-readme: README.md no longer has: $line" >&2
        exit 1
    fi
    line="${line//192.168.1.5/127.0.0.1}"
    line="${line//192.168.1.0\/24/127.0.0.1\/32}"
    line="${line//:5432:/:$port:}"
    line="${line//--port 5432/--port $port}"
    line="${line//PASSWORD/$password}"
    line="${line//\/usr\/share\/kradmin\//$top/}"
    line="${line//kradmin-setup /$build/kradmin-setup }"
    line="${line//kradmin-backup /$build/kradmin-backup }"
    printf '%s\n' "$line"
}
# The administrator's commands run as root; without root, "su postgres -c" is the calling user.
admin() {
    local line
    line="$(readme_line "$1")"
    echo "+ $line" >&2
    if [ "$root" = 1 ]; then
        bash -c "$line"
    else
        line="${line//su postgres -c /bash -c }"
        bash -c "$line"
    fi
}

# Step 1: the role with a password (createuser asks twice) and its database.
printf '%s\n%s\n' "$password" "$password" | admin 'su postgres -c "createuser --pwprompt kradmin"'
admin 'su postgres -c "createdb -O kradmin karcisa"'
# The same commands in their sudo form: "sudo -u postgres" runs as the server's user (runuser as
# root; the calling user itself, the server's user, without root), "sudo" alone as root.
admin_sudo() {
    local line
    line="$(readme_line "$1")"
    echo "+ $line" >&2
    if [ "$root" = 1 ]; then
        line="${line//sudo -u postgres /runuser -u postgres -- }"
    else
        line="${line//sudo -u postgres /}"
    fi
    line="${line//sudo /}"
    bash -c "$line"
}
step2_done() {
    [ "$(as_server psql -d postgres -Atc 'SHOW listen_addresses')" = "*" ]
    [ "$(as_server psql -d postgres -Atc "SELECT count(*) FROM pg_hba_file_rules WHERE database = '{karcisa}' AND user_name = '{kradmin}' AND auth_method = 'scram-sha-256'")" = 1 ]
}
# Step 2: listen on every address, let the network in, restart; once as root with su, then again
# from the server's first state in the sudo form.
hba="$(as_server psql -d postgres -Atc 'SHOW hba_file')"
as_server cp "$hba" "$hba.first"
admin "su postgres -c \"psql -c \\\"ALTER SYSTEM SET listen_addresses = '*'\\\"\""
admin "echo \"host karcisa kradmin 192.168.1.0/24 scram-sha-256\" >> \"\$(su postgres -c \"psql -Atc 'SHOW hba_file'\")\""
readme_line "systemctl restart postgresql" >/dev/null
start_server restart
step2_done
as_server cp "$hba.first" "$hba"
as_server psql -d postgres -qc "ALTER SYSTEM RESET listen_addresses"
start_server restart
[ "$(as_server psql -d postgres -Atc 'SHOW listen_addresses')" != "*" ]
admin_sudo "sudo -u postgres psql -c \"ALTER SYSTEM SET listen_addresses = '*'\""
admin_sudo "echo \"host karcisa kradmin 192.168.1.0/24 scram-sha-256\" | sudo tee -a \"\$(sudo -u postgres psql -Atc 'SHOW hba_file')\"" >/dev/null
readme_line "sudo systemctl restart postgresql" >/dev/null
start_server restart
step2_done

# Steps 3 to 5 as one Linux user: its own home, configuration store and data sources. The system
# odbc.ini does not exist yet.
user_steps() {
    local who="$1" first="$2" home="$work/home-$1"
    mkdir -p "$home/odbc"
    cp /etc/odbcinst.ini "$home/odbc/odbcinst.ini"
    # The PostgreSQL driver writes its communication log into /tmp whatever TMPDIR says; only a
    # Logdir in its registration moves it. Moved into a folder of this user's own, so that a log left
    # by the backup and the restore below is seen (the set-up step registers the drivers without it).
    mkdir -p "$home/odbclog"
    sed -i -E "/^\[PostgreSQL/a Logdir=$home/odbclog" "$home/odbc/odbcinst.ini"
    if [ "$who" = nobody ]; then
        chown -R nobody: "$home"
        chown root: "$home/odbc" # the system folder: not writable for this user
    fi
    local script="$home/steps.sh"
    {
        echo 'set -euo pipefail'
        echo "cd \"$home\""
        readme_line 'echo "192.168.1.5:5432:karcisa:kradmin:PASSWORD" >> ~/.pgpass'
        readme_line 'chmod 600 ~/.pgpass'
        # The check on the server itself, by the host its ~/.pgpass line names.
        readme_line 'psql -h 127.0.0.1 -U kradmin -d karcisa -c "select 1"' | sed 's/$/ -w/'
        if [ "$first" = 1 ]; then
            readme_line 'psql -h 192.168.1.5 -U kradmin -d karcisa -f /usr/share/kradmin/schema/postgresql.sql'
        fi
        readme_line 'kradmin-setup --force --driver "PostgreSQL Unicode" --server 192.168.1.5 \' | tr -d '\\\n'
        readme_line '           --port 5432 --user kradmin --dsn Karcisa --database karcisa' | sed 's/^ *//'
        if [ "$first" = 1 ]; then
            readme_line 'kradmin-backup restore --dsn Karcisa /usr/share/kradmin/demo/demo.dat'
        fi
        # The tables are kradmin's: a backup of everything reads each of them.
        echo "\"$build/kradmin-backup\" backup --dsn Karcisa \"$home/check.dat\""
        echo "\"$build/kradmin-backup\" check \"$home/check.dat\""
        echo "grep -q 'Servername *= *127.0.0.1' ~/.odbc.ini \"$home/odbc/odbc.ini\" 2>/dev/null"
        echo "! grep -rqs '$password' ~/.config ~/.odbc.ini \"$home/odbc\""
    } >"$script"
    local env=(env -u PGHOST HOME="$home" PGPORT="$port" XDG_CONFIG_HOME="$home/.config"
        XDG_DATA_HOME="$home/.local/share" ODBCSYSINI="$home/odbc" ODBCINSTINI=odbcinst.ini
        ODBCINI="$home/.odbc.ini" QT_QPA_PLATFORM=offscreen)
    echo "+ steps 3 to 5 as $who" >&2
    if [ "$who" = nobody ]; then
        runuser -u nobody -- "${env[@]}" bash "$script" >"$home/out.log" 2>&1 || { cat "$home/out.log" >&2; exit 1; }
    else
        "${env[@]}" bash "$script" >"$home/out.log" 2>&1 || { cat "$home/out.log" >&2; exit 1; }
    fi
    # (named psqlodbc_<program>_<user><pid>., without "log", when the registration names the folder)
    if ls "$home/odbclog"/psqlodbc_* >/dev/null 2>&1; then
        echo "server-readme: the PostgreSQL ODBC driver left a log: $(ls "$home/odbclog")" >&2
        exit 1
    fi
}
user_steps "$(id -un)" 1
[ "$root" = 1 ] && user_steps nobody 0
# The tables belong to kradmin.
[ "$(as_server psql -d karcisa -Atc "SELECT count(*) FROM pg_tables WHERE schemaname = 'public' AND tableowner = 'kradmin'")" = 7 ]
echo "server-readme: the README's server commands work"
