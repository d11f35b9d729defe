#!/usr/bin/env bash
# The web build's libraries, built for WebAssembly from Debian 12's own source
# packages (the versions the Linux build links), and Emscripten's system
# library cache. Both live in a cache folder and are made once:
#
#   CACHE/web-libs/KEY/       libjpeg-turbo (the 6b interface), libpng and
#                             zlib: static archives, headers, .pc files.
#                             KEY covers the source versions, emscripten's
#                             version and this script.
#   CACHE/emscripten/KEY/     EM_CACHE: Emscripten's system libraries. Debian
#                             ships them prebuilt (read-only, frozen); the
#                             cache starts as links to those, and a variant
#                             they lack is built here the first time a build
#                             asks for it. KEY covers emscripten's version.
#
# CACHE is /var/cache/velmorrow (or $VELMORROW_CACHE); only the current keys
# are kept. Prints two lines last: the EM_CACHE folder, then the library
# prefix. Emscripten's ports would download their sources while building,
# which cannot work here: nothing is taken from anywhere but Debian.
# Needs the packages of scripts/web-packages.txt, and deb-src entries for the
# registry apt uses (added like scripts/windows-libs.sh adds them).
set -Eeuo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
self="$repo/scripts/web-libs.sh"
cache=${VELMORROW_CACHE:-/var/cache/velmorrow}
store="$cache/web-libs"
em_store="$cache/emscripten"
jobs=$(nproc)
[ "$jobs" -le 2 ] || jobs=2
started_all=$SECONDS
# Debian's emcc finds Node's acorn only here when the first node on PATH is
# not Debian's own.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

say() { echo "web-libs: $*" >&2; }
die() { echo "web-libs: $*" >&2; exit 1; }
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
apt_get() { "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get "$@"; }

command -v emcmake >/dev/null || die "emcmake not found: install the packages of scripts/web-packages.txt"

# Makes a cache folder this user may write.
own_folder() {
  if ! mkdir -p "$1" 2>/dev/null || [ ! -w "$1" ]; then
    "${sudo[@]}" mkdir -p "$1"
    "${sudo[@]}" chown "$(id -u):$(id -g)" "$1"
  fi
}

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
# The source versions: those of the Linux build's -dev packages
# ---------------------------------------------------------------------------
source_of() {
  local pkg=$1 status
  status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
  if [ "$status" = "install ok installed" ]; then
    dpkg-query -W -f='${source:Package} ${source:Version}\n' "$pkg"
    return
  fi
  apt-cache show --no-all-versions "$pkg" 2>/dev/null | awk '
    $1 == "Package:" { name = $2 }
    $1 == "Version:" { version = $2 }
    $1 == "Source:" { source = $2; if ($3 ~ /^\(/) { sv = $3; gsub(/[()]/, "", sv) } }
    END { if (version == "") exit 1; if (source == "") source = name; if (sv == "") sv = version; print source, sv }'
}

# name:-dev package, in build order (libpng needs zlib).
libraries=(zlib:zlib1g-dev libpng:libpng-dev libjpeg-turbo:libjpeg62-turbo-dev)
declare -A source_name source_version
updated=0
for entry in "${libraries[@]}"; do
  name=${entry%%:*} dev=${entry#*:}
  if ! found=$(source_of "$dev") && [ "$updated" = 0 ]; then
    apt_get update -q >&2 || die "apt-get update failed: is Debian's package registry reachable?"
    updated=1
    found=$(source_of "$dev") || true
  fi
  [ -n "${found:-}" ] || die "apt knows no package $dev"
  source_name[$name]=${found%% *}
  source_version[$name]=${found#* }
done
manifest=$(
  for entry in "${libraries[@]}"; do
    name=${entry%%:*}
    echo "${source_name[$name]} ${source_version[$name]}"
  done
  echo "emscripten $emscripten_version"
  sha256sum "$self" | awk '{ print "web-libs.sh", $1 }'
)
key=$(sha256sum <<<"$manifest" | cut -c1-16)
prefix="$store/$key"

finish() {
  for old in "$store"/*; do
    [ -d "$old" ] && [ "$old" != "$prefix" ] && rm -rf --one-file-system "$old"
  done
  echo "$em_cache"
  echo "$prefix"
}
if [ -f "$prefix/velmorrow-web-libs.txt" ]; then
  say "cached: $prefix ($((SECONDS - started_all)) s)"
  finish
  exit 0
fi
say "building into $prefix:"
while read -r line; do say "  $line"; done <<<"$manifest"

# ---------------------------------------------------------------------------
# Debian's source packages
# ---------------------------------------------------------------------------
# One deb-src line for each Debian package source apt uses.
deb_src_lines() {
  apt-get indextargets --format '$(SITE) $(RELEASE) $(COMPONENT) $(SOURCESENTRY)' \
    'Identifier: Packages' 'Origin: Debian' | sort -u |
    while read -r site release component entry; do
      file=${entry%:*} n=${entry##*:} key_file=""
      case "$file" in
      *.sources) key_file=$(awk -v n="$n" 'BEGIN { RS = ""; FS = "\n" }
          { real = 0; for (i = 1; i <= NF; i++) if ($i !~ /^[ \t]*#/) real = 1
            if (!real || ++k != n) next
            for (i = 1; i <= NF; i++) if (tolower($i) ~ /^signed-by:/) {
              v = $i; sub(/^[^:]*:[ \t]*/, "", v); if (v ~ /^\//) print v; exit } }' "$file") ;;
      *) key_file=$(sed -n "${n}p" "$file" | sed -n 's/^[^[]*\[\([^]]*\)\].*/\1/p' | tr ' \t' '\n\n' |
          sed -n 's/^signed-by=\(\/.*\)/\1/p') ;;
      esac
      echo "deb-src ${key_file:+[signed-by=$key_file] }$site $release $component"
    done
}
if [ -z "$(apt-get indextargets --format '$(SITE)' 'Identifier: Sources' 2>/dev/null)" ]; then
  src_list=/etc/apt/sources.list.d/velmorrow-deb-src.list
  lines=$(deb_src_lines)
  if [ -z "$lines" ] && [ "$updated" = 0 ]; then
    apt_get update -q >&2 || die "apt-get update failed"
    updated=1
    lines=$(deb_src_lines)
  fi
  [ -n "$lines" ] || die "this machine's apt knows no Debian package source"
  say "adding Debian's source packages to apt in $src_list"
  { echo "# Debian's source packages, for the libraries built from them (apt-get source)."; echo "$lines"; } |
    "${sudo[@]}" tee "$src_list" >/dev/null
  apt_get update -q >&2 || die "apt-get update failed after adding $src_list"
  updated=1
fi
if [ -z "$(apt-cache showsrc "${source_name[zlib]}" 2>/dev/null)" ] && [ "$updated" = 0 ]; then
  apt_get update -q >&2 || die "apt-get update failed"
fi

own_folder "$store"
exec 9>"$store/.lock"
flock -n 9 || { say "another run is building; waiting for it"; flock 9; }
if [ -f "$prefix/velmorrow-web-libs.txt" ]; then
  finish
  exit 0
fi
current=""
trap 'echo "web-libs: ${current:+$current: }stopped by a failed command at line $LINENO" >&2' ERR
work=$(mktemp -d "$store/.build.XXXXXX")
trap 'rm -rf --one-file-system "$work"' EXIT
stage="$work/prefix"
mkdir -p "$stage/lib/pkgconfig" "$stage/include" "$work/logs"

# Runs one step of a library's build into its log; on failure shows the log's end.
step() {
  local name=$1 what=$2 log="$work/logs/$1.log"
  shift 2
  echo "+ $*" >>"$log"
  if ! "$@" >>"$log" 2>&1; then
    cp "$log" "$store/failed-$name.log"
    echo "web-libs: $name: $what failed; the end of its log ($store/failed-$name.log):" >&2
    tail -n 40 "$log" | sed 's/^/  | /' >&2
    exit 1
  fi
}

# Fetches and unpacks Debian's source package SOURCE=VERSION (or the newest
# revision of the same upstream version the registry still serves) into DEST.
fetch_source() {
  local name=$1 source=$2 version=$3 dest=$4 upstream v dir log="$work/logs/$1.log"
  upstream=${version#*:}
  upstream=${upstream%-*}
  for v in "$version" $(apt-cache showsrc "$source" 2>/dev/null | awk '$1 == "Version:" { print $2 }' |
    while read -r c; do u=${c#*:}; if [ "${u%-*}" = "$upstream" ] && [ "$c" != "$version" ]; then echo "$c"; fi; done |
    sort -u -r -V); do
    dir="$work/download/$name"
    rm -rf "$dir" && mkdir -p "$dir"
    if [ "$(id -u)" -eq 0 ] && id _apt >/dev/null 2>&1; then chown _apt "$dir"; fi
    if (cd "$dir" && apt-get source --download-only -q "$source=$v") >>"$log" 2>&1; then
      mkdir -p "$(dirname "$dest")"
      step "$name" "unpacking $source $v" dpkg-source -x "$dir"/*.dsc "$dest"
      built_version=$v
      return 0
    fi
  done
  cp "$log" "$store/failed-$name.log"
  die "$name: apt-get source $source=$version failed; see $store/failed-$name.log"
}

# Configures, builds and installs a CMake project for WebAssembly into the stage.
#   cmake_build NAME SRC TARGET|- CMAKE_OPTIONS...
cmake_build() {
  local name=$1 src=$2 target=$3
  shift 3
  local build="$work/build/$name"
  step "$name" "configuring" emcmake cmake -S "$src" -B "$build" -G "Unix Makefiles" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$stage" -DBUILD_SHARED_LIBS=OFF "$@"
  if [ "$target" = - ]; then
    step "$name" "building" nice -n 10 cmake --build "$build" --parallel "$jobs"
    step "$name" "installing" cmake --install "$build"
  else
    step "$name" "building" nice -n 10 cmake --build "$build" --parallel "$jobs" --target "$target"
  fi
}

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

declare -A built
for entry in "${libraries[@]}"; do
  name=${entry%%:*}
  current=$name
  started=$SECONDS
  built_version=""
  fetch_source "$name" "${source_name[$name]}" "${source_version[$name]}" "$work/src/$name"
  built[$name]=$built_version
  "build_$name"
  say "$name: built ${source_name[$name]} $built_version ($((SECONDS - started)) s)"
done

grep -rlIF "$stage" "$stage" | while read -r file; do sed -i "s|$stage|$prefix|g" "$file"; done
rm -rf "$stage/share" "$stage/bin"
{
  echo "# WebAssembly static libraries built by scripts/web-libs.sh from Debian's source packages"
  for entry in "${libraries[@]}"; do
    name=${entry%%:*}
    echo "${source_name[$name]} ${built[$name]} (${source_version[$name]})"
  done
  echo "# the cache key $key covers:"
  echo "$manifest"
} >"$stage/velmorrow-web-libs.txt"
rm -rf --one-file-system "$prefix"
mv "$stage" "$prefix"
rm -f "$store"/failed-*.log
say "all built in $((SECONDS - started_all)) s: $prefix ($(du -sh "$prefix" | cut -f1))"
finish
