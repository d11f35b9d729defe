#!/usr/bin/env bash
# Shared set-up for run.sh and test.sh: install the Debian packages that are
# missing, then configure and build into build/. Quick when nothing changed.
# Usage: setup.sh show      the packages and targets the show needs (run.sh)
#        setup.sh windows   those, and the Windows build's packages (scripts/windows.sh)
#        setup.sh web       those, and the web build's packages (scripts/web.sh)
#        setup.sh all       also the test packages, the Windows and web builds'
#                           packages (their tests build them) and every target (test.sh)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
what=${1:-all}
scripts="$root/scripts"
case "$what" in
show) lists=("$scripts/packages.txt") ;;
windows) lists=("$scripts/packages.txt" "$scripts/windows-packages.txt") ;;
web) lists=("$scripts/packages.txt" "$scripts/web-packages.txt") ;;
all) lists=("$scripts/packages.txt" "$scripts/test-packages.txt" "$scripts/windows-packages.txt" "$scripts/web-packages.txt") ;;
*) echo "usage: setup.sh show|windows|web|all" >&2; exit 2 ;;
esac

tool=setup
# shellcheck source=debian-sources.sh
. "$scripts/debian-sources.sh"
install_missing_packages "${lists[@]}"

build="$root/build"
if [ "$what" != all ]; then
  # A first configuration for the show leaves the test suites out (their
  # packages may not be installed); a later test.sh turns them on.
  if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORROW_BUILD_TESTS=OFF
  fi
  cmake --build "$build" --parallel "$(nproc)" --target velmorrow_show
else
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORROW_BUILD_TESTS=ON > /dev/null
  cmake --build "$build" --parallel "$(nproc)"
fi
