#!/usr/bin/env bash
# Shared set-up for run.sh and test.sh: install the Debian packages that are
# missing, then configure and build into build/. Quick when nothing changed.
# Usage: setup.sh show   the packages and targets the show needs (run.sh)
#        setup.sh all    also the test packages, the Windows and web builds'
#                        packages (their tests build them) and every target (test.sh)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
what=${1:-all}
case "$what" in
show) lists=("$root/scripts/packages.txt") ;;
all) lists=("$root/scripts/packages.txt" "$root/scripts/test-packages.txt" "$root/scripts/windows-packages.txt" "$root/scripts/web-packages.txt") ;;
*) echo "usage: setup.sh show|all" >&2; exit 2 ;;
esac

missing=()
while read -r pkg; do
  case "$pkg" in ''|'#'*) continue ;; esac
  status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
  [ "$status" = "install ok installed" ] || missing+=("$pkg")
done < <(cat "${lists[@]}")

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing missing packages: ${missing[*]}"
  sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    # Said before apt runs: apt's failure would otherwise be blamed on the registry.
    command -v sudo >/dev/null ||
      { echo "setup: installing packages needs root, and sudo is not installed: as root, apt-get install ${missing[*]}" >&2; exit 1; }
    sudo=(sudo)
    sudo true ||
      { echo "setup: sudo refused: installing packages needs root (as root: apt-get install ${missing[*]})" >&2; exit 1; }
  fi
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q ||
    { echo "setup: apt-get update failed: is Debian's package registry reachable?" >&2; exit 1; }
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}" ||
    { echo "setup: could not install ${missing[*]}" >&2; exit 1; }
fi

build="$root/build"
if [ "$what" = show ]; then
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
