#!/usr/bin/env bash
# Builds the Debian package from a built tree, checks it (lintian, the desktop entry, the AppStream data), installs it into a scratch root with dpkg -x and starts the installed program offscreen on a fresh folder; the scratch root is removed at the end.
# Usage: test_package.sh BUILD_DIR SCRATCH_PARENT
set -euo pipefail
build="$1"
mkdir -p "$2"
scratch="$(mktemp -d "$2/package-test-XXXXXX")"
pid=""
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  rm -rf "$scratch"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$scratch/out" >/dev/null) || fail "cpack did not build the package"
deb="$(ls "$scratch"/out/invoices_*.deb)"
depends="$(dpkg-deb -f "$deb" Depends)"
for needed in libqt6widgets6 libzip4 qt6-qpa-plugins qt6-translations-l10n fonts-dejavu-core; do
  grep -q "$needed" <<<"$depends" || fail "the package does not depend on $needed: $depends"
done

root="$scratch/root"
dpkg -x "$deb" "$root"
app=com.example.invoices
for f in usr/bin/invoices usr/bin/make_database usr/share/applications/$app.desktop \
         usr/share/icons/hicolor/scalable/apps/$app.svg usr/share/metainfo/$app.metainfo.xml \
         usr/share/doc/invoices/copyright usr/share/doc/invoices/changelog.gz; do
  [ -e "$root/$f" ] || fail "the package lacks /$f"
done
grep -qx 'Name\[ru\]=Счета-фактуры' "$root/usr/share/applications/$app.desktop" || fail "no Russian name in the desktop entry"
grep -qx 'Categories=Office;Finance;' "$root/usr/share/applications/$app.desktop" || fail "the desktop entry is not in Office;Finance"
desktop-file-validate "$root/usr/share/applications/$app.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$root/usr/share/metainfo/$app.metainfo.xml" >/dev/null || fail "appstreamcli validate"
lintian --fail-on error "$deb" 2>/dev/null || fail "lintian reports an error"

# The installed program speaks on the command line without a display.
"$root/usr/bin/invoices" --version | grep -qx 'invoices 1.0' || fail "--version"
"$root/usr/bin/invoices" --help | grep -q -- '--database <БАЗА>' || fail "--help does not name --database"

# A fresh folder with the installed tool's demo database, and the installed program on it,
# under a home of its own: it starts, takes the lock of its database and keeps running.
data="$scratch/data"
mkdir -p "$data" "$scratch/home"
"$root/usr/bin/make_database" --demo "$data" >/dev/null || fail "make_database --demo"
HOME="$scratch/home" XDG_RUNTIME_DIR="$scratch/home" QT_QPA_PLATFORM=offscreen \
  "$root/usr/bin/invoices" --database "$data" >"$scratch/out.log" 2>&1 &
pid=$!
started=""
for _ in $(seq 1 100); do
  kill -0 "$pid" 2>/dev/null || break
  if ! flock -n "$data" true; then started=yes; break; fi
  sleep 0.1
done
[ -n "$started" ] || { cat "$scratch/out.log" >&2; fail "the installed program did not start on its database"; }
sleep 1
kill -0 "$pid" 2>/dev/null || { cat "$scratch/out.log" >&2; fail "the installed program ended by itself"; }
# A folder given on the command line is the one used: nothing is made in the standard data folder.
[ ! -e "$scratch/home/.local/share/invoices" ] || fail "a start on --database made the standard data folder"
echo "package $(basename "$deb") installed into a scratch root and started"
