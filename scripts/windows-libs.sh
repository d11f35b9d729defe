#!/usr/bin/env bash
# Cross-builds the libraries of the Windows program (x86_64-w64-mingw32) from
# Debian 12's own source packages, as static libraries, into one prefix:
#
#   zlib          (source zlib, as zlib1g-dev)           lib/libz.a
#   libpng        (source libpng1.6, as libpng-dev)      lib/libpng16.a
#   libjpeg-turbo (as libjpeg62-turbo-dev: the 6b        lib/libjpeg.a
#                  interface, JPEG_LIB_VERSION 62)
#   SDL2          (source libsdl2, as libsdl2-dev)       lib/libSDL2.a, libSDL2main.a
#                  windows video with WGL, WASAPI/DirectSound/winmm audio
#   SDL2_mixer    (source libsdl2-mixer)                 lib/libSDL2_mixer.a
#                  MP3 with its built-in dr_mp3, which Debian's tarball keeps
#                  (Debian's Linux build uses libmpg123 instead); WAV, Ogg
#                  Vorbis (stb_vorbis), FLAC (dr_flac) and MIDI (timidity,
#                  native) are built in too; no other format, no outside library
#
# The versions are those of the Linux build: the source of each -dev package
# as installed (dpkg-query), or as apt would install it. When the registry no
# longer serves that exact Debian revision, the nearest other revision of the
# same upstream version that it serves is built, and the script says so.
#
# The prefix lives in ${VELMORROW_CACHE:-/var/cache/velmorrow}/windows-libs/KEY,
# where KEY is a hash of the source versions, the cross compiler's version,
# this script, the toolchain file and the package list; a run that finds it
# prints it at once. A build happens in a scratch folder beside it and is moved
# into place only when every library is built, so a prefix that exists is
# complete. The prefix's velmorrow-windows-libs.txt says what it holds.
#
# Each library's notices come from the very source package it was built from:
# its debian/copyright and the licence files at the top of its tree are kept
# in the prefix (share/notices/SOURCE/). --notices writes them out as one
# THIRD-PARTY.txt (scripts/third_party_notices.py), with those of the
# MinGW-w64 runtime that the program links statically (libgcc, libstdc++,
# winpthreads, the CRT's startup code) from the cross compiler's packages.
#
# A build keeps only the prefixes of the current keys: after it, every other
# prefix that no run has used for VELMORROW_CACHE_KEEP_DAYS days (default 3)
# goes, with the scratch folders of runs that were killed. A prefix that a
# checkout of another commit still uses stays, so two branches do not undo
# each other's builds.
#
# Usage: scripts/windows-libs.sh [--notices FILE]
#   Progress goes to stderr; the last (only) line on stdout is the prefix.
# Environment: VELMORROW_CACHE (default /var/cache/velmorrow),
#   VELMORROW_CACHE_KEEP_DAYS (default 3).
#
# Using the prefix from our CMake (what the Windows build does):
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
#         -DCMAKE_PREFIX_PATH="$(scripts/windows-libs.sh)" ...
#   find_package(SDL2 CONFIG REQUIRED)        -> SDL2::SDL2main, SDL2::SDL2-static
#   find_package(SDL2_mixer CONFIG REQUIRED)  -> SDL2_mixer::SDL2_mixer-static
#   find_package(JPEG REQUIRED)               -> JPEG::JPEG   (libjpeg.a)
#   find_package(PNG REQUIRED)                -> PNG::PNG     (libpng16.a, links ZLIB::ZLIB)
#   target_link_libraries(prog PRIVATE SDL2_mixer::SDL2_mixer-static
#     SDL2::SDL2main SDL2::SDL2-static JPEG::JPEG PNG::PNG opengl32 glu32)
# The imported targets carry the Windows system libraries each library needs,
# except that SDL2_mixer's does not name SDL2: list it before SDL2, as above.
# SDL2main supplies WinMain; add_executable(prog WIN32 ...) makes a program
# without a console window.
# The pkg-config files work as well, static: the toolchain file points
# PKG_CONFIG_LIBDIR at <prefix>/lib/pkgconfig, and
#   pkg-config --static --libs SDL2_mixer sdl2 libjpeg libpng16 zlib
# gives the whole link line, -mwindows (no console) included: sdl2.pc has it.
# pkg_check_modules(... IMPORTED_TARGET) would take the non-static line: use
# its _STATIC_LDFLAGS with it.
#
# Installs what it needs from scripts/windows-packages.txt (apt, only what is
# missing; sudo when not root) and, when apt has no source entries, adds
# deb-src lines for the Debian registry apt already uses in
# /etc/apt/sources.list.d/velmorrow-deb-src.list.
set -Eeuo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
self="$repo/scripts/windows-libs.sh"
notices_out=""
while [ $# -gt 0 ]; do
  case "$1" in
  --notices) [ $# -ge 2 ] || { echo "windows-libs: --notices needs a file" >&2; exit 2; }
    notices_out=$2; shift 2 ;;
  *) echo "usage: scripts/windows-libs.sh [--notices FILE]" >&2; exit 2 ;;
  esac
done
toolchain="$repo/cmake/mingw-w64-x86_64.cmake"
package_list="$repo/scripts/windows-packages.txt"
cache=${VELMORROW_CACHE:-/var/cache/velmorrow}
store="$cache/windows-libs"
# The machine is shared: two jobs at most, at a lower priority.
jobs=$(nproc)
[ "$jobs" -le 2 ] || jobs=2
started_all=$SECONDS

say() { echo "windows-libs: $*" >&2; }
die() { echo "windows-libs: $*" >&2; exit 1; }

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
apt_get() { "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get "$@"; }

# ---------------------------------------------------------------------------
# The packages the cross build needs
# ---------------------------------------------------------------------------
missing=()
while read -r pkg; do
  case "$pkg" in '' | '#'*) continue ;; esac
  status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
  [ "$status" = "install ok installed" ] || missing+=("$pkg")
done <"$package_list"
updated=0
if [ ${#missing[@]} -gt 0 ]; then
  say "installing missing packages: ${missing[*]}"
  apt_get update -q >&2 || die "apt-get update failed: is Debian's package registry reachable?"
  updated=1
  apt_get install -y -q --no-install-recommends "${missing[@]}" >&2 ||
    die "could not install ${missing[*]}"
fi

# ---------------------------------------------------------------------------
# The source versions: those of the Linux build's -dev packages
# ---------------------------------------------------------------------------
# Prints "SOURCE VERSION" for a binary package: the installed one's source, or
# else the source of the version apt would install.
source_of() {
  local pkg=$1 status
  status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
  if [ "$status" = "install ok installed" ]; then
    dpkg-query -W -f='${source:Package} ${source:Version}\n' "$pkg"
    return
  fi
  apt-cache show --no-all-versions "$pkg" 2>/dev/null | awk -v pkg="$pkg" '
    $1 == "Package:" { name = $2 }
    $1 == "Version:" { version = $2 }
    $1 == "Source:" { source = $2; if ($3 ~ /^\(/) { sourceversion = $3; gsub(/[()]/, "", sourceversion) } }
    END {
      if (version == "") exit 1
      if (source == "") source = name
      if (sourceversion == "") sourceversion = version
      print source, sourceversion
    }'
}

# name, -dev package: in build order (libpng needs zlib, SDL2_mixer SDL2).
libraries=(zlib:zlib1g-dev libpng:libpng-dev libjpeg-turbo:libjpeg62-turbo-dev sdl2:libsdl2-dev sdl2-mixer:libsdl2-mixer-dev)
declare -A source_name source_version
for entry in "${libraries[@]}"; do
  name=${entry%%:*} dev=${entry#*:}
  if ! found=$(source_of "$dev") && [ "$updated" = 0 ]; then
    apt_get update -q >&2 || die "apt-get update failed: is Debian's package registry reachable?"
    updated=1
    found=$(source_of "$dev") || true
  fi
  [ -n "${found:-}" ] || die "apt knows no package $dev: which Debian registry does this machine use?"
  source_name[$name]=${found%% *}
  source_version[$name]=${found#* }
done

compiler_version=$(dpkg-query -W -f='${Version}' g++-mingw-w64-x86-64-posix)
manifest=$(
  for entry in "${libraries[@]}"; do
    name=${entry%%:*}
    echo "${source_name[$name]} ${source_version[$name]}"
  done
  echo "g++-mingw-w64-x86-64-posix $compiler_version"
  sha256sum "$self" "$toolchain" "$package_list" | awk '{ n = split($2, p, "/"); print p[n], $1 }'
)
key=$(sha256sum <<<"$manifest" | cut -c1-16)
prefix="$store/$key"

# The toolchain packages whose runtime pieces the program links statically:
# libgcc and libstdc++ (GCC's runtime library exception), winpthreads and the
# CRT's startup code (mingw-w64).
toolchain_packages=(gcc-mingw-w64-x86-64-posix-runtime mingw-w64-x86-64-dev)

# Marks a prefix as used now, so that the pruning after another key's build
# keeps it; under the shared use lock, so that the pruning never removes a
# prefix between this check and its use.
mark_used() {
  [ -f "$prefix/velmorrow-windows-libs.txt" ] || return 1
  # A cache that this user may not write is only read.
  { exec 8>>"$store/.use-lock"; } 2>/dev/null || return 0
  flock -s 8
  local found=0
  if [ -f "$prefix/velmorrow-windows-libs.txt" ]; then
    touch "$prefix/.last-used" 2>/dev/null || true
  else
    found=1
  fi
  exec 8>&-
  return "$found"
}

# Writes the notices of the prefix's libraries and the toolchain's runtime
# pieces into $notices_out, when asked for.
write_notices() {
  [ -n "$notices_out" ] || return 0
  local arguments=() source built
  # The manifest's library lines: SOURCE BUILT-VERSION (LINUX-VERSION).
  while read -r source built _; do
    arguments+=(--source "$source" "$built" "$prefix/share/notices/$source")
  done < <(sed -n '/^# the cache key/q; /^#/d; p' "$prefix/velmorrow-windows-libs.txt")
  for package in "${toolchain_packages[@]}"; do arguments+=(--installed "$package"); done
  python3 "$repo/scripts/third_party_notices.py" --output "$notices_out" "${arguments[@]}" ||
    die "could not write the libraries' notices to $notices_out"
}

if [ -f "$prefix/velmorrow-windows-libs.txt" ] && mark_used; then
  say "cached: $prefix ($((SECONDS - started_all)) s)"
  write_notices
  echo "$prefix"
  exit 0
fi
say "building into $prefix:"
while read -r line; do say "  $line"; done <<<"$manifest"

# ---------------------------------------------------------------------------
# Debian's source packages: deb-src lines for the registry apt already uses
# ---------------------------------------------------------------------------
# The signed-by key file of the apt source entry FILE:N (the Nth stanza of a
# deb822 .sources file, the Nth line of a one-line .list file), if it has one:
# a deb-src line for the same site must name the same key, or apt refuses both.
signed_by_of() {
  local file=${1%:*} n=${1##*:}
  [ -r "$file" ] || return 0
  case "$file" in
  *.sources)
    awk -v n="$n" 'BEGIN { RS = ""; FS = "\n" }
      {
        real = 0
        for (i = 1; i <= NF; i++) if ($i !~ /^[ \t]*#/) real = 1
        if (!real || ++k != n) next
        for (i = 1; i <= NF; i++) if (tolower($i) ~ /^signed-by:/) {
          v = $i; sub(/^[^:]*:[ \t]*/, "", v); if (v ~ /^\//) print v; exit
        }
      }' "$file"
    ;;
  *)
    sed -n "${n}p" "$file" | sed -n 's/^[^[]*\[\([^]]*\)\].*/\1/p' | tr ' \t' '\n\n' |
      sed -n 's/^signed-by=\(\/.*\)/\1/p'
    ;;
  esac
}

# One deb-src line for each Debian package source apt uses (the origin is
# known once apt has read the registry's Release files).
deb_src_lines() {
  apt-get indextargets --format '$(SITE) $(RELEASE) $(COMPONENT) $(SOURCESENTRY)' \
    'Identifier: Packages' 'Origin: Debian' |
    sort -u |
    while read -r site release component entry; do
      key_file=$(signed_by_of "$entry")
      if [ -n "$key_file" ]; then
        echo "deb-src [signed-by=$key_file] $site $release $component"
      else
        echo "deb-src $site $release $component"
      fi
    done
}

if [ -z "$(apt-get indextargets --format '$(SITE)' 'Identifier: Sources' 2>/dev/null)" ]; then
  src_list=/etc/apt/sources.list.d/velmorrow-deb-src.list
  lines=$(deb_src_lines)
  if [ -z "$lines" ] && [ "$updated" = 0 ]; then
    apt_get update -q >&2 || die "apt-get update failed: is Debian's package registry reachable?"
    updated=1
    lines=$(deb_src_lines)
  fi
  [ -n "$lines" ] || die "this machine's apt knows no Debian package source (see /etc/apt/sources.list.d)"
  say "adding Debian's source packages to apt in $src_list:"
  while read -r line; do say "  $line"; done <<<"$lines"
  {
    echo "# Debian's source packages, for scripts/windows-libs.sh (apt-get source)."
    echo "$lines"
  } | "${sudo[@]}" tee "$src_list" >/dev/null
  apt_get update -q >&2 || die "apt-get update failed after adding $src_list"
  updated=1
fi
# Source entries that apt has not read yet.
if [ -z "$(apt-cache showsrc "${source_name[zlib]}" 2>/dev/null)" ] && [ "$updated" = 0 ]; then
  apt_get update -q >&2 || die "apt-get update failed: is Debian's package registry reachable?"
fi

# ---------------------------------------------------------------------------
# The scratch folder; the prefix is moved out of it only when all is built
# ---------------------------------------------------------------------------
if ! mkdir -p "$store" 2>/dev/null || [ ! -w "$store" ]; then
  # The cache folder is root's: the build runs as this user all the same.
  "${sudo[@]}" mkdir -p "$store"
  "${sudo[@]}" chown "$(id -u):$(id -g)" "$store"
fi
# One build at a time: a second run waits, then finds the first one's prefix.
exec 9>"$store/.lock"
if ! flock -n 9; then
  say "another run is building; waiting for it"
  flock 9
fi
if [ -f "$prefix/velmorrow-windows-libs.txt" ] && mark_used; then
  say "built meanwhile by another run: $prefix"
  write_notices
  echo "$prefix"
  exit 0
fi
current=""
trap 'echo "windows-libs: ${current:+$current: }stopped by a failed command at line $LINENO of $self" >&2' ERR
work=$(mktemp -d "$store/.build.XXXXXX")
cleanup() { rm -rf --one-file-system "$work"; }
trap cleanup EXIT
stage="$work/prefix"
mkdir -p "$stage/lib/pkgconfig" "$stage/include" "$work/logs"

# Runs one library's step, its output into the library's log; on failure
# shows the log's tail and keeps the log beside the prefixes.
#   step NAME WHAT COMMAND...
step() {
  local name=$1 what=$2 log="$work/logs/$1.log"
  shift 2
  echo "+ $*" >>"$log"
  if ! "$@" >>"$log" 2>&1; then
    cp "$log" "$store/failed-$name.log"
    echo "windows-libs: $name: $what failed; the end of its log ($store/failed-$name.log):" >&2
    tail -n 40 "$log" | sed 's/^/  | /' >&2
    exit 1
  fi
}

# Keeps the notices of source package SOURCE, unpacked in SRC, in the stage:
# Debian's debian/copyright (the authors and licence of every file, the
# built-in decoders' too) and the upstream licence files at the top.
#   keep_notices NAME SOURCE SRC
keep_notices() {
  local name=$1 dest="$stage/share/notices/$2" src=$3
  [ -f "$src/debian/copyright" ] || die "$name: $2 has no debian/copyright: no notice to ship"
  mkdir -p "$dest/debian"
  cp "$src/debian/copyright" "$dest/debian/copyright"
  find "$src" -maxdepth 1 -type f \( -iname 'LICEN[CS]E*' -o -iname 'COPYING*' -o -iname 'COPYRIGHT*' \
    -o -iname 'README.ijg' \) -exec cp -t "$dest/" {} +
}

# Fetches Debian's source package SOURCE at VERSION, or when the registry no
# longer serves that revision, the highest other one of the same upstream
# version, and unpacks it (Debian's patches applied) into folder DEST. Sets
# built_version.
fetch_source() {
  local name=$1 source=$2 version=$3 dest=$4 upstream candidates attempt dir log="$work/logs/$1.log"
  upstream=${version#*:}
  upstream=${upstream%-*}
  candidates=$(
    echo "$version"
    apt-cache showsrc "$source" 2>/dev/null | awk '$1 == "Version:" { print $2 }' |
      while read -r v; do
        u=${v#*:}
        if [ "${u%-*}" = "$upstream" ] && [ "$v" != "$version" ]; then echo "$v"; fi
      done | sort -u | sort -r -V
  )
  attempt=0
  for v in $candidates; do
    attempt=$((attempt + 1))
    dir="$work/download/$name.$attempt"
    mkdir -p "$dir"
    # apt downloads as its own _apt user when it may write the folder.
    if [ "$(id -u)" -eq 0 ] && id _apt >/dev/null 2>&1; then chown _apt "$dir"; fi
    echo "+ apt-get source --download-only $source=$v" >>"$log"
    if (cd "$dir" && apt-get source --download-only -q "$source=$v") >>"$log" 2>&1; then
      # dpkg-source puts the upstream tarball beside DEST. The .dsc's own
      # signature it cannot check without debian-keyring; apt has checked
      # the files against the registry's signed index.
      mkdir -p "$(dirname "$dest")"
      step "$name" "unpacking $source $v" dpkg-source -x "$dir"/*.dsc "$dest"
      built_version=$v
      [ "$v" = "$version" ] || say "$name: Debian's registry no longer serves $source $version; building $v"
      return 0
    fi
  done
  cp "$log" "$store/failed-$name.log"
  echo "windows-libs: $name: apt-get source $source=$version failed (nor any other $upstream revision); the end of its log:" >&2
  tail -n 20 "$log" | sed 's/^/  | /' >&2
  exit 1
}

# Configures, builds and installs the CMake project in SRC for Windows into
# the stage, with the toolchain file and the libraries staged so far.
#   cmake_build NAME SRC [TARGET|-] CMAKE_OPTIONS...
cmake_build() {
  local name=$1 src=$2 target=$3
  shift 3
  local build="$work/build/$name"
  step "$name" "configuring" cmake -S "$src" -B "$build" -G "Unix Makefiles" \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$stage" \
    -DCMAKE_PREFIX_PATH="$stage" \
    -DBUILD_SHARED_LIBS=OFF \
    "$@"
  if [ "$target" = - ]; then
    step "$name" "building" nice -n 10 cmake --build "$build" --parallel "$jobs"
    step "$name" "installing" cmake --install "$build"
  else
    step "$name" "building" nice -n 10 cmake --build "$build" --parallel "$jobs" --target "$target"
  fi
}

declare -A built
build_zlib() {
  local src="$work/src/zlib" build="$work/build/zlib"
  # Only the static library: the DLL's resource script (win32/) is not in
  # Debian's tarball. Installed by hand as libz.a, the name -lz and CMake's
  # FindZLIB look for.
  cmake_build zlib "$src" zlibstatic
  step zlib "installing" install -m 644 "$src/zlib.h" "$build/zconf.h" "$stage/include/"
  step zlib "installing" install -m 644 "$build/libzlibstatic.a" "$stage/lib/libz.a"
  step zlib "installing" install -m 644 "$build/zlib.pc" "$stage/lib/pkgconfig/zlib.pc"
}
build_libpng() {
  cmake_build libpng "$work/src/libpng" - \
    -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DZLIB_ROOT="$stage"
}
build_libjpeg-turbo() {
  # The default ABI is the 6b one (JPEG_LIB_VERSION 62): no WITH_JPEG7/8.
  # REQUIRE_SIMD: a build without NASM would quietly be several times slower.
  cmake_build libjpeg-turbo "$work/src/libjpeg-turbo" - \
    -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF \
    -DWITH_JPEG7=OFF -DWITH_JPEG8=OFF -DWITH_SIMD=ON -DREQUIRE_SIMD=ON \
    -DCMAKE_ASM_NASM_COMPILER=nasm
}
build_sdl2() {
  cmake_build sdl2 "$work/src/sdl2" - \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=OFF \
    -DSDL_OPENGL=ON -DSDL_DIRECTX=ON -DSDL_WASAPI=ON -DSDL_SYSTEM_ICONV=OFF
}
build_sdl2-mixer() {
  cmake_build sdl2-mixer "$work/src/sdl2-mixer" - \
    -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
    -DSDL2MIXER_CMD=OFF \
    -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=ON -DSDL2MIXER_MP3_MPG123=OFF \
    -DSDL2MIXER_WAVE=ON -DSDL2MIXER_VORBIS=STB \
    -DSDL2MIXER_FLAC=ON -DSDL2MIXER_FLAC_DRFLAC=ON -DSDL2MIXER_FLAC_LIBFLAC=OFF \
    -DSDL2MIXER_MIDI=ON -DSDL2MIXER_MIDI_TIMIDITY=ON -DSDL2MIXER_MIDI_NATIVE=ON \
    -DSDL2MIXER_MIDI_FLUIDSYNTH=OFF \
    -DSDL2MIXER_MOD=OFF -DSDL2MIXER_OPUS=OFF
  # SDL2_mixer writes its .pc file only for a shared build: the static one's,
  # with what its native MIDI needs.
  local version
  version=$(sed -n 's/^#define SDL_MIXER_\(MAJOR_VERSION\|MINOR_VERSION\|PATCHLEVEL\)[ \t]*\([0-9]*\).*/\2/p' \
    "$stage/include/SDL2/SDL_mixer.h" | paste -sd.)
  cat >"$stage/lib/pkgconfig/SDL2_mixer.pc" <<PC
prefix=$stage
exec_prefix=\${prefix}
libdir=\${exec_prefix}/lib
includedir=\${prefix}/include

Name: SDL2_mixer
Description: mixer library for Simple DirectMedia Layer (static; MP3 by dr_mp3)
Version: $version
Requires: sdl2 >= 2.0.9
Libs: -L\${libdir} -lSDL2_mixer
Libs.private: -lwinmm
Cflags: -I\${includedir}/SDL2
PC
}

for entry in "${libraries[@]}"; do
  name=${entry%%:*}
  current=$name
  started=$SECONDS
  say "$name: fetching ${source_name[$name]} ${source_version[$name]}"
  built_version=""
  fetch_source "$name" "${source_name[$name]}" "${source_version[$name]}" "$work/src/$name"
  built[$name]=$built_version
  keep_notices "$name" "${source_name[$name]}" "$work/src/$name"
  say "$name: building"
  "build_$name"
  say "$name: done ($((SECONDS - started)) s)"
done

# ---------------------------------------------------------------------------
# Into place
# ---------------------------------------------------------------------------
# The staged .pc, .cmake and *-config files name the scratch folder; they are
# to name the prefix's own place.
grep -rlIF "$stage" "$stage" | while read -r file; do
  sed -i "s|$stage|$prefix|g" "$file"
done
# Manual pages, documentation and libjpeg-turbo's command-line tools are of
# no use to a cross build.
# (share/notices stays: the release's notices are written from it.)
rm -rf "$stage/share/man" "$stage/share/doc" "$stage/share/licenses"
rm -f "$stage"/bin/*.exe
{
  echo "# Windows (x86_64-w64-mingw32) static libraries cross-built by scripts/windows-libs.sh"
  echo "# from Debian's source packages: SOURCE VERSION-BUILT (VERSION-OF-THE-LINUX-BUILD)"
  for entry in "${libraries[@]}"; do
    name=${entry%%:*}
    echo "${source_name[$name]} ${built[$name]} (${source_version[$name]})"
  done
  echo "# the cache key $key covers:"
  echo "$manifest"
} >"$stage/velmorrow-windows-libs.txt"

rm -rf --one-file-system "$prefix"
mv "$stage" "$prefix"
touch "$prefix/.last-used"
rm -f "$store"/failed-*.log
say "all built in $((SECONDS - started_all)) s: $prefix ($(du -sh "$prefix" | cut -f1))"

# ---------------------------------------------------------------------------
# Only the prefixes of the current keys stay
# ---------------------------------------------------------------------------
# Under the build lock no other run builds, so every other scratch folder is
# a killed run's; under the use lock no run is between its check and its use.
prune() {
  local keep_days=${VELMORROW_CACHE_KEEP_DAYS:-3} dir
  case "$keep_days" in '' | *[!0-9]*) die "VELMORROW_CACHE_KEEP_DAYS is not a number of days: $keep_days" ;; esac
  exec 8>>"$store/.use-lock"
  flock 8
  for dir in "$store"/.build.*; do
    [ -d "$dir" ] && [ "$dir" != "$work" ] || continue
    say "removing a killed run's scratch folder $dir"
    rm -rf --one-file-system "$dir"
  done
  for dir in "$store"/*; do
    [ -d "$dir" ] && [ "$dir" != "$prefix" ] || continue
    [[ "$(basename "$dir")" =~ ^[0-9a-f]{16}$ ]] || continue
    # A prefix used within the last days (or of a run that cannot mark it) stays.
    if [ -n "$(find "$dir" -maxdepth 1 \( -name .last-used -o -name velmorrow-windows-libs.txt \) \
      -newermt "-$keep_days days" -print -quit)" ]; then
      say "keeping $dir: used within $keep_days days"
      continue
    fi
    say "removing $dir: no run has used its key for $keep_days days"
    rm -rf --one-file-system "$dir"
  done
  exec 8>&-
}
prune
write_notices
echo "$prefix"
