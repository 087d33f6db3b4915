#!/usr/bin/env bash
# A throw-away PostgreSQL server for the tests, in a temporary folder, listening on loopback and on
# a socket in that folder, with trust authentication for the local user only.
#
#   eval "$(tests/pg-server.sh start)"   starts it in a new temporary folder and prints the exports
#                                        the tests read: KR_PG_HOST, KR_PG_PORT, KR_PG_USER, and
#                                        the folder as KR_PG_DIR
#   tests/pg-server.sh stop DIR          stops the server of that folder and removes the folder
#
# initdb refuses to run as root: as root the server runs as the "postgres" system user (made by the
# postgresql package), otherwise as the calling user.
set -euo pipefail

command="${1:-}"
dir="${2:-}"

bin=""
for candidate in $(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V -r); do
    if [ -x "$candidate/initdb" ] && [ -x "$candidate/pg_ctl" ]; then
        bin="$candidate"
        break
    fi
done
if [ -z "$bin" ]; then
    echo "pg-server: no PostgreSQL server programs under /usr/lib/postgresql" >&2
    exit 1
fi

as_owner() {
    if [ "$(id -u)" -eq 0 ]; then
        runuser -u postgres -- "$@"
    else
        "$@"
    fi
}

case "$command" in
start)
    dir="$(mktemp -d "${TMPDIR:-/tmp}/kradmin-pg.XXXXXX")"
    if [ "$(id -u)" -eq 0 ]; then
        chown postgres: "$dir"
    fi
    chmod 700 "$dir"
    as_owner "$bin/initdb" -D "$dir/data" -U kradmin -A trust -E UTF8 --locale=C.UTF-8 \
        >"$dir/initdb.log" 2>&1 || {
        cat "$dir/initdb.log" >&2
        rm -rf "$dir"
        exit 1
    }
    # A free port: the first from a random start that the server accepts.
    port=$((20000 + RANDOM % 20000))
    started=0
    for _ in 1 2 3 4 5 6 7 8 9 10; do
        if as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
            -o "-c listen_addresses=127.0.0.1 -p $port -k $dir -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=200" \
            start >/dev/null 2>&1; then
            started=1
            break
        fi
        port=$((port + 1))
    done
    if [ "$started" -ne 1 ]; then
        echo "pg-server: the server did not start" >&2
        cat "$dir/server.log" >&2 || true
        rm -rf "$dir"
        exit 1
    fi
    # The sockets folder must be reachable by the test programs, which may run as another user.
    chmod 755 "$dir"
    echo "export KR_PG_HOST=127.0.0.1 KR_PG_PORT=$port KR_PG_USER=kradmin KR_PG_DIR=$dir"
    ;;
stop)
    if [ -z "$dir" ]; then
        echo "usage: $0 stop DIR" >&2
        exit 2
    fi
    if [ -d "$dir/data" ]; then
        as_owner "$bin/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
    fi
    rm -rf "$dir"
    ;;
*)
    echo "usage: $0 start | $0 stop DIR" >&2
    exit 2
    ;;
esac
