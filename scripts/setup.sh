#!/usr/bin/env bash
# Installs the Debian packages the program needs (when missing) and builds it into build/.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(g++ cmake ninja-build qt6-base-dev libgl-dev libgtest-dev libgmock-dev libbenchmark-dev
          xvfb xauth openbox libxcb1-dev poppler-utils fonts-dejavu-core fonts-liberation2 time
          clang libclang-rt-dev clang-tidy qt6-translations-l10n qt6-qpa-plugins pkgconf libqrencode-dev
          zbar-tools libpq-dev postgresql-15 libzip-dev zip dpkg-dev fakeroot file lintian desktop-file-utils
          appstream libreoffice-calc-nogui libreoffice-base-drivers nodejs)
# The tests read the table files with other dBase readers too (LibreOffice, dbffile through
# npm); some builds of nodejs carry npm themselves and conflict with the package.
command -v npm >/dev/null || packages+=(npm)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -q
  # PostgreSQL is here for the tests' private servers only: the system gets no cluster of its
  # own, so no service is started on install.
  if printf '%s\n' "${missing[@]}" | grep -q '^postgresql'; then
    $sudo mkdir -p /etc/postgresql-common/createcluster.d
    echo "create_main_cluster = false" | $sudo tee /etc/postgresql-common/createcluster.d/no-main-cluster.conf >/dev/null
  fi
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# One compile job per core, but no more than the free memory holds (about 1 GB a job):
# the widget tests' sources take several hundred megabytes each to compile.
jobs=$(nproc)
mem_jobs=$(awk '/MemAvailable/ {print int($2 / 1048576)}' /proc/meminfo)
[ "$mem_jobs" -ge 1 ] 2>/dev/null || mem_jobs=1
[ "$jobs" -le "$mem_jobs" ] || jobs=$mem_jobs

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs"
