#!/usr/bin/env bash
# Starts or stops a private PostgreSQL server for the tests: its data and its Unix socket in one folder, no TCP port, no system service.
# Usage: private_pg_server.sh start DIR | stop DIR | crash DIR | restart DIR. As root, the
# server runs as the user "postgres" (or "nobody"), since PostgreSQL refuses to run as root.
# crash stops the server at once, as a failure of its machine would (its connections cut, no
# checkpoint), and keeps its data; restart starts it again on that data.
set -euo pipefail
action=$1
dir=$2
bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[ -x "$bin/pg_ctl" ] || { echo "PostgreSQL is not installed (no pg_ctl)" >&2; exit 1; }

as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    local user=postgres
    id "$user" >/dev/null 2>&1 || user=nobody
    runuser -u "$user" -- "$@"
  else
    "$@"
  fi
}

case "$action" in
  start)
    "$0" stop "$dir" 2>/dev/null || true
    rm -rf "$dir"
    mkdir -p "$dir"
    if [ "$(id -u)" -eq 0 ]; then
      user=postgres
      id "$user" >/dev/null 2>&1 || user=nobody
      chown "$user" "$dir"
    fi
    as_owner "$bin/initdb" -D "$dir/data" -U invoices -E UTF8 --locale=C.UTF-8 -A trust >"$dir/initdb.log" 2>&1 \
      || { cat "$dir/initdb.log" >&2; exit 1; }
    bash "$0" restart "$dir"
    chmod 755 "$dir"
    ;;
  restart)
    as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
      -o "-c listen_addresses='' -c unix_socket_directories='$dir' -c fsync=off -c max_connections=40" start >/dev/null \
      || { cat "$dir/server.log" >&2; exit 1; }
    ;;
  crash)
    as_owner "$bin/pg_ctl" -D "$dir/data" -m immediate -w -t 60 stop >/dev/null
    ;;
  stop)
    if [ -f "$dir/data/postmaster.pid" ]; then
      as_owner "$bin/pg_ctl" -D "$dir/data" -m immediate -w -t 60 stop >/dev/null 2>&1 || true
    fi
    rm -rf "$dir"
    ;;
  *)
    echo "usage: $0 start DIR | stop DIR | crash DIR | restart DIR" >&2
    exit 2
    ;;
esac
