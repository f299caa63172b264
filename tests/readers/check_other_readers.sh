#!/usr/bin/env bash
# Copies a demo database folder to a fresh database of the tests' private server and back to a new folder, then reads both folders with other dBase readers (dbffile, LibreOffice) and compares what they read.
# Usage: check_other_readers.sh BUILD_DIR SCRATCH_PARENT SERVER_CONNINFO FIXTURES_DIR
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$1"
conninfo="$3"
fixtures="$4"
mkdir -p "$2"
scratch="$(mktemp -d "$2/other-readers-XXXXXX")"
database="readers_$$_$(date +%s)"
created=""
cleanup() {
  if [ -n "$created" ]; then
    psql -q -X "$conninfo" -c "DROP DATABASE IF EXISTS $database WITH (FORCE)" >/dev/null 2>&1 || true
  fi
  rm -rf "$scratch"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

command -v node >/dev/null && command -v npm >/dev/null \
  || fail "node and npm are not installed (scripts/setup.sh installs them)"
command -v soffice >/dev/null \
  || fail "LibreOffice (soffice) is not installed (scripts/setup.sh installs libreoffice-calc-nogui and libreoffice-base-drivers)"

# dbffile, at the version the lock file pins, into the build tree: installed again only when
# the lock file changed.
readers="$build/other-dbf-readers"
mkdir -p "$readers"
cp "$here/read_dbf.mjs" "$here/compare_readers.mjs" "$readers/"
if ! cmp -s "$here/package-lock.json" "$readers/package-lock.json" || [ ! -d "$readers/node_modules/dbffile" ]; then
  cp "$here/package.json" "$here/package-lock.json" "$readers/"
  (cd "$readers" && npm ci --no-audit --no-fund --update-notifier=false --loglevel=error) \
    || { rm -f "$readers/package-lock.json"; fail "npm could not install dbffile (is the package registry reachable?)"; }
fi

# A → a fresh server database → B.
a="$scratch/A" b="$scratch/B"
"$build/make_database" --demo "$a" >/dev/null || fail "make_database --demo $a failed"
# The demo writes cp1251; the goods table of an old cp866 database takes the place of its own,
# so that both code pages go over.
cp "$fixtures/TOVAR.DBF" "$a/TOVAR.DBF"
psql -q -X -v ON_ERROR_STOP=1 "$conninfo" -c "CREATE DATABASE $database TEMPLATE template0 ENCODING 'UTF8'" >/dev/null \
  || fail "could not create the database $database on the private server ($conninfo)"
created=1
server="$conninfo dbname=$database"
"$build/copy_database" "$a" "$server" >/dev/null || fail "copy_database $a → server failed"
"$build/copy_database" "$server" "$b" >/dev/null || fail "copy_database server → $b failed"

# LibreOffice's dBase import does not take the code page from the file: it is given the one the
# file's language-driver byte names (its numbers: 30 cp866, 34 cp1251), one soffice per folder
# and code page. The CSV keeps full values (not as shown), in UTF-8.
to_csv() {
  local dir="$1" out="$2"
  declare -A groups=()
  local f byte charset
  for f in "$dir"/*.[dD][bB][fF]; do
    byte=$(od -An -tu1 -j29 -N1 "$f" | tr -d ' ')
    case "$byte" in
      0|38|101) charset=30 ;;
      87|201) charset=34 ;;
      *) fail "$f: unknown language driver byte $byte" ;;
    esac
    groups[$charset]+="$f"$'\n'
  done
  for charset in "${!groups[@]}"; do
    mapfile -t files < <(printf '%s' "${groups[$charset]}")
    timeout 120 soffice "-env:UserInstallation=file://$scratch/lo-profile" --headless --norestore \
      --infilter="dBase:$charset" --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false' \
      --outdir "$out" "${files[@]}" >"$scratch/soffice.log" 2>&1 \
      || { cat "$scratch/soffice.log" >&2; fail "LibreOffice could not convert the tables of $dir"; }
  done
}
to_csv "$a" "$scratch/csv-A"
to_csv "$b" "$scratch/csv-B"

node "$readers/compare_readers.mjs" "$a" "$b" "$scratch/csv-A" "$scratch/csv-B"
echo "dbffile and LibreOffice read the same tables from the folder and from its copy through the server"
