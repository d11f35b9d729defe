#!/usr/bin/env bash
# The web build's libraries, built for WebAssembly from Debian 12's own source
# packages (the versions the Linux build links), and Emscripten's system
# library cache. Both live in a cache folder and are made once:
#
#   CACHE/web-libs/KEY/       libjpeg-turbo (the 6b interface), libpng and
#                             zlib: static archives, headers, .pc files, and
#                             the notices of each one's source package
#                             (share/notices/SOURCE/). KEY covers the source
#                             versions, emscripten's version, this script and
#                             scripts/debian-sources.sh.
#   CACHE/emscripten/KEY/     EM_CACHE: Emscripten's system libraries. Debian
#                             ships them prebuilt (read-only, frozen); the
#                             cache starts as links to those, and a variant
#                             they lack is built here the first time a build
#                             asks for it. KEY covers emscripten's version.
#
# CACHE is /var/cache/velmorrow (or $VELMORROW_CACHE). Emscripten's cache
# keeps its current key only; a library prefix goes when no run has used it
# for VELMORROW_CACHE_KEEP_DAYS days (default 3), as the Windows ones do, so
# that checkouts of two commits do not undo each other's builds. Prints two lines last: the EM_CACHE folder, then the library
# prefix. Emscripten's ports would download their sources while building,
# which cannot work here: nothing is taken from anywhere but Debian. When the
# registry no longer serves a library's exact Debian revision, the nearest
# other revision of the same upstream version is built, and the script says so.
#
# Usage: scripts/web-libs.sh [--notices FILE]
#   --notices writes the release's THIRD-PARTY.txt: the notices of these
#   libraries as their source packages give them (debian/copyright and the
#   upstream licence files, LICENSE.md and README.ijg among them), of
#   Emscripten's runtime (libc, libc++, compiler-rt) and of the DejaVu glyphs
#   the pictures' lettering is drawn from.
# Installs the packages of scripts/web-packages.txt that are missing and adds
# deb-src entries for the registry apt uses when it has none
# (scripts/debian-sources.sh, shared with scripts/windows-libs.sh).
set -Eeuo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
self="$repo/scripts/web-libs.sh"
tool=web-libs
# shellcheck source=debian-sources.sh
. "$repo/scripts/debian-sources.sh"
notices_out=""
while [ $# -gt 0 ]; do
  case "$1" in
  --notices) [ $# -ge 2 ] || die "--notices needs a file"
    notices_out=$2; shift 2 ;;
  *) echo "usage: scripts/web-libs.sh [--notices FILE]" >&2; exit 2 ;;
  esac
done
cache=${VELMORROW_CACHE:-/var/cache/velmorrow}
store="$cache/web-libs"
em_store="$cache/emscripten"
record=velmorrow-web-libs.txt
jobs=$(nproc)
[ "$jobs" -le 2 ] || jobs=2
configure_with=(emcmake)
configure_options=()
started_all=$SECONDS
# Debian's emcc finds Node's acorn only here when the first node on PATH is
# not Debian's own.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

install_missing_packages "$repo/scripts/web-packages.txt"
command -v emcmake >/dev/null || die "emcmake not found: install the packages of scripts/web-packages.txt"

# ---------------------------------------------------------------------------
# Emscripten's cache
# ---------------------------------------------------------------------------
emscripten_version=$(dpkg-query -W -f='${Version}' emscripten)
em_key=$(printf '%s\n' "$emscripten_version" "$(sha256sum /usr/share/emscripten/.emscripten | cut -c1-64)" |
  sha256sum | cut -c1-16)
em_cache="$em_store/$em_key"
if [ ! -f "$em_cache/velmorrow-emscripten-cache.txt" ]; then
  own_folder "$em_store"
  rm -rf --one-file-system "$em_cache" "$em_cache.new"
  # Links to Debian's prebuilt libraries and headers: seconds, no space.
  cp -rs /usr/share/emscripten/cache "$em_cache.new"
  rm -f "$em_cache.new/cache.lock"
  echo "emscripten $emscripten_version: Debian's prebuilt system libraries, linked" \
    >"$em_cache.new/velmorrow-emscripten-cache.txt"
  mv "$em_cache.new" "$em_cache"
  say "Emscripten's cache: $em_cache"
fi
for old in "$em_store"/*; do
  [ -d "$old" ] && [ "$old" != "$em_cache" ] && rm -rf --one-file-system "$old"
done
export EM_CACHE="$em_cache"
# An empty value unfreezes the cache (the package's configuration freezes it).
export EM_FROZEN_CACHE=

# ---------------------------------------------------------------------------
# The libraries
# ---------------------------------------------------------------------------
# NAME:-dev package:archives, in build order (libpng needs zlib).
libraries=(zlib:zlib1g-dev:lib/libz.a libpng:libpng-dev:lib/libpng16.a libjpeg-turbo:libjpeg-dev:lib/libjpeg.a)
find_source_versions
manifest=$(
  for entry in "${libraries[@]}"; do
    name=${entry%%:*}
    echo "${source_name[$name]} ${source_version[$name]}"
  done
  echo "emscripten $emscripten_version"
  sha256sum "$self" "$repo/scripts/debian-sources.sh" | awk '{ n = split($2, p, "/"); print p[n], $1 }'
)
key=$(sha256sum <<<"$manifest" | cut -c1-16)
prefix="$store/$key"

# The notices, when asked for; the two folders, last on stdout.
hand_over() {
  [ -z "$notices_out" ] || write_notices "$notices_out" emscripten
  echo "$em_cache"
  echo "$prefix"
}
if [ -f "$prefix/$record" ] && mark_used; then
  say "cached: $prefix ($((SECONDS - started_all)) s)"
  hand_over
  exit 0
fi
say "building into $prefix:"
while read -r line; do say "  $line"; done <<<"$manifest"

enable_source_packages

own_folder "$store"
exec 9>"$store/.lock"
flock -n 9 || { say "another run is building; waiting for it"; flock 9; }
if [ -f "$prefix/$record" ] && mark_used; then
  say "built meanwhile by another run: $prefix"
  hand_over
  exit 0
fi
current=""
trap 'echo "web-libs: ${current:+$current: }stopped by a failed command at line $LINENO" >&2' ERR
open_scratch

build_zlib() {
  # zlib's own configure script (its CMake project wants the DLL's resource
  # script, which Debian's tarball leaves out).
  local src="$work/src/zlib"
  step zlib "configuring" bash -c "cd '$src' && emconfigure ./configure --static --prefix='$stage'"
  step zlib "building" bash -c "cd '$src' && nice -n 10 emmake make -j$jobs libz.a"
  step zlib "installing" install -m 644 "$src/zlib.h" "$src/zconf.h" "$stage/include/"
  step zlib "installing" install -m 644 "$src/libz.a" "$stage/lib/libz.a"
}
build_libpng() {
  cmake_build libpng "$work/src/libpng" - \
    -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DPNG_HARDWARE_OPTIMIZATIONS=OFF \
    -DZLIB_LIBRARY="$stage/lib/libz.a" -DZLIB_INCLUDE_DIR="$stage/include"
}
build_libjpeg-turbo() {
  # The 6b interface (JPEG_LIB_VERSION 62), as the Linux build's; no SIMD
  # routines exist for WebAssembly in this version. Only the static library:
  # its command-line tools and tests are of no use here. CMake's type-size
  # checks come out empty under Emscripten: wasm32's sizes are given.
  local src="$work/src/libjpeg-turbo" build="$work/build/libjpeg-turbo"
  cmake_build libjpeg-turbo "$src" jpeg-static \
    -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF \
    -DWITH_JPEG7=OFF -DWITH_JPEG8=OFF -DWITH_SIMD=OFF \
    -DSIZE_T=4 -DHAVE_SIZE_T=TRUE -DUNSIGNED_LONG=4 -DHAVE_UNSIGNED_LONG=TRUE
  step libjpeg-turbo "installing" install -m 644 "$src/jpeglib.h" "$src/jmorecfg.h" "$src/jerror.h" \
    "$build/jconfig.h" "$stage/include/"
  step libjpeg-turbo "installing" install -m 644 "$build/libjpeg.a" "$stage/lib/libjpeg.a"
}

build_libraries

# (share/notices stays: the release's notices are written from it.)
find "$stage/share" -mindepth 1 -maxdepth 1 ! -name notices -exec rm -rf {} + 2>/dev/null || true
rm -rf "$stage/bin"
place_prefix "WebAssembly static libraries built by scripts/web-libs.sh"
prune_prefixes
hand_over
