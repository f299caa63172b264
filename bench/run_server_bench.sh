#!/usr/bin/env bash
# Times copy_database from a folder to a PostgreSQL server on a generated database of a firm's
# ten years (1,000,000 invoice lines, 100,000 goods), beside its floor in the same run: psql
# copying the same rows (with the same columns, collation keys included) from files with COPY,
# in one transaction too. The server is a private one in WORK_DIR, on a Unix socket, started
# and stopped by this script. Each figure is the median of RUNS pairs after one pair not
# counted; the ratio is taken pair by pair.
#
#   bash bench/run_server_bench.sh [BUILD_DIR] [WORK_DIR]      RUNS=5 by default
set -euo pipefail
export LC_ALL=C

BUILD=$(realpath "${1:-build}")
WORK=${2:-/var/tmp/invoices-server-bench}
RUNS=${RUNS:-5}
HERE=$(dirname "$(realpath "$0")")
OPS=$BUILD/bench/dbf_ops
COPY=$BUILD/copy_database
[ -x "$OPS" ] && [ -x "$COPY" ] || { echo "no $OPS or $COPY: build first (cmake --build $BUILD)" >&2; exit 2; }

mkdir -p "$WORK"
DB=$WORK/db
if [ ! -f "$DB/zakaz.DBF" ] || [ ! -f "$DB/.complete" ]; then
    rm -rf "$DB"
    "$OPS" generate "$DB"
    touch "$DB/.complete"
fi
PG=$WORK/pg
bash "$HERE/../scripts/private_pg_server.sh" start "$PG"
trap 'bash "$HERE/../scripts/private_pg_server.sh" stop "$PG"' EXIT
CONN="host=$PG dbname=postgres user=invoices"
PSQL=(psql -X -q -v ON_ERROR_STOP=1 "$CONN")

# The floor's input: what the copy put on the server, as COPY files, and a script that puts it
# back in one transaction.
"$COPY" --replace "$DB" "$CONN" >/dev/null
FLOOR=$WORK/floor
rm -rf "$FLOOR"; mkdir -p "$FLOOR"; chmod 777 "$FLOOR"
{
    echo "BEGIN;"
    for t in $("${PSQL[@]}" -At -c "SELECT name FROM invoices_tables ORDER BY position"); do
        cols=$("${PSQL[@]}" -At -c "SELECT string_agg(quote_ident(attname), ', ' ORDER BY attnum) FROM pg_attribute
                                    WHERE attrelid = '$t'::regclass AND attnum > 0 AND NOT attisdropped
                                    AND attname NOT IN ('_rec', '_version')")
        "${PSQL[@]}" -c "\\copy (SELECT $cols FROM $t ORDER BY _rec) TO '$FLOOR/$t.copy'"
        echo "TRUNCATE $t;"
        echo "\\copy $t ($cols) FROM '$FLOOR/$t.copy'"
    done
    echo "COMMIT;"
} >"$FLOOR/load.sql"

now_us() { local t=$EPOCHREALTIME; echo "${t/./}"; }
timed() { local s e; s=$(now_us); "$@" >/dev/null; e=$(now_us); echo $(( e - s )); }
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

a=(); b=(); r=()
for i in $(seq 0 "$RUNS"); do
    ta=$(timed "$COPY" --replace "$DB" "$CONN")
    tb=$(timed "${PSQL[@]}" -f "$FLOOR/load.sql")
    [ "$i" -eq 0 ] && continue   # the pair not counted
    a+=("$ta"); b+=("$tb"); r+=("$(awk -v x="$ta" -v y="$tb" 'BEGIN { printf "%.2f", x / y }')")
done
rows=$("${PSQL[@]}" -At -c "SELECT sum(n) FROM (SELECT count(*) n FROM goods UNION ALL SELECT count(*) FROM clients
        UNION ALL SELECT count(*) FROM invoices UNION ALL SELECT count(*) FROM invoice_lines) c")
printf 'copy_database folder -> server (%s rows of goods, clients, invoices, lines): %.2f s; psql COPY of the same rows: %.2f s; ratio %s (median of %d pairs)\n' \
    "$rows" "$(awk -v x="$(median "${a[@]}")" 'BEGIN { print x / 1e6 }')" "$(awk -v x="$(median "${b[@]}")" 'BEGIN { print x / 1e6 }')" \
    "$(median "${r[@]}")" "$RUNS"

# Opening the invoice lines with their ЗАКАЗ order (a process each): from the folder, from the
# server, and the floor of the server's side, psql copying the same rows out in the same order.
cols=$("${PSQL[@]}" -At -c "SELECT string_agg(quote_ident(name), ', ' ORDER BY position) FROM invoices_fields
                             WHERE table_name = 'invoice_lines'")
f=(); s=(); c=()
for i in $(seq 0 "$RUNS"); do
    tf=$(timed "$OPS" open "$DB")
    ts=$(timed "$OPS" open "$CONN")
    tc=$(timed "${PSQL[@]}" -c "\\copy (SELECT _rec, _version, $cols FROM invoice_lines ORDER BY _rec) TO '/dev/null'")
    [ "$i" -eq 0 ] && continue
    f+=("$tf"); s+=("$ts"); c+=("$tc")
done
printf 'open of the invoice lines with their order: folder %.3f s, server %.3f s, psql COPY out of the same rows %.3f s (medians of %d)\n' \
    "$(awk -v x="$(median "${f[@]}")" 'BEGIN { print x / 1e6 }')" "$(awk -v x="$(median "${s[@]}")" 'BEGIN { print x / 1e6 }')" \
    "$(awk -v x="$(median "${c[@]}")" 'BEGIN { print x / 1e6 }')" "$RUNS"
