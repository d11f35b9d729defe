#!/usr/bin/env bash
# Cross-builds the libraries of the Windows program (x86_64-w64-mingw32) from
# Debian 12's own source packages, as static libraries, into one prefix:
#
#   zlib          (source zlib, as zlib1g-dev)           lib/libz.a
#   libpng        (source libpng1.6, as libpng-dev)      lib/libpng16.a
#   libjpeg-turbo (as libjpeg-dev: the 6b interface,     lib/libjpeg.a
#                  JPEG_LIB_VERSION 62)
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
# this script, scripts/debian-sources.sh (the machinery it shares with the
# web build), the toolchain file and the package list; a run that finds it
# prints it at once. A build happens in a scratch folder beside it and is moved
# into place only when every library is built, so a prefix that exists is
# complete. The prefix's velmorrow-windows-libs.txt says what it holds.
#
# Each library's notices come from the very source package it was built from:
# its debian/copyright and the licence files at the top of its tree are kept
# in the prefix (share/notices/SOURCE/). --notices writes them out as one
# THIRD-PARTY.txt (scripts/third_party_notices.py), with those of the
# MinGW-w64 runtime that the program links statically (libgcc, libstdc++,
# winpthreads, the CRT's startup code) from the cross compiler's packages,
# and that of the DejaVu glyphs the pictures' lettering is drawn from.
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
tool=windows-libs
# shellcheck source=debian-sources.sh
. "$repo/scripts/debian-sources.sh"
notices_out=""
while [ $# -gt 0 ]; do
  case "$1" in
  --notices) [ $# -ge 2 ] || die "--notices needs a file"
    notices_out=$2; shift 2 ;;
  *) echo "usage: scripts/windows-libs.sh [--notices FILE]" >&2; exit 2 ;;
  esac
done
toolchain="$repo/cmake/mingw-w64-x86_64.cmake"
package_list="$repo/scripts/windows-packages.txt"
cache=${VELMORROW_CACHE:-/var/cache/velmorrow}
store="$cache/windows-libs"
record=velmorrow-windows-libs.txt
# The machine is shared: two jobs at most, at a lower priority.
jobs=$(nproc)
[ "$jobs" -le 2 ] || jobs=2
configure_with=()
configure_options=(-DCMAKE_TOOLCHAIN_FILE="$toolchain")
started_all=$SECONDS

install_missing_packages "$package_list"

# NAME:-dev package:archives, in build order (libpng needs zlib, SDL2_mixer SDL2).
libraries=(zlib:zlib1g-dev:lib/libz.a libpng:libpng-dev:lib/libpng16.a libjpeg-turbo:libjpeg-dev:lib/libjpeg.a
  sdl2:libsdl2-dev:lib/libSDL2.a,lib/libSDL2main.a sdl2-mixer:libsdl2-mixer-dev:lib/libSDL2_mixer.a)
find_source_versions

compiler_version=$(dpkg-query -W -f='${Version}' g++-mingw-w64-x86-64-posix)
manifest=$(
  for entry in "${libraries[@]}"; do
    name=${entry%%:*}
    echo "${source_name[$name]} ${source_version[$name]}"
  done
  echo "g++-mingw-w64-x86-64-posix $compiler_version"
  sha256sum "$self" "$repo/scripts/debian-sources.sh" "$toolchain" "$package_list" |
    awk '{ n = split($2, p, "/"); print p[n], $1 }'
)
key=$(sha256sum <<<"$manifest" | cut -c1-16)
prefix="$store/$key"

# The toolchain packages whose runtime pieces the program links statically:
# libgcc and libstdc++ (GCC's runtime library exception), winpthreads and the
# CRT's startup code (mingw-w64).
toolchain_packages=(gcc-mingw-w64-x86-64-posix-runtime mingw-w64-x86-64-dev)

# The notices, when asked for, and the prefix: the last line on stdout.
hand_over() {
  [ -z "$notices_out" ] || write_notices "$notices_out" "${toolchain_packages[@]}"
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
# One build at a time: a second run waits, then finds the first one's prefix.
exec 9>"$store/.lock"
if ! flock -n 9; then
  say "another run is building; waiting for it"
  flock 9
fi
if [ -f "$prefix/$record" ] && mark_used; then
  say "built meanwhile by another run: $prefix"
  hand_over
  exit 0
fi
current=""
trap 'echo "windows-libs: ${current:+$current: }stopped by a failed command at line $LINENO of $self" >&2' ERR
open_scratch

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

build_libraries

# Manual pages, documentation and libjpeg-turbo's command-line tools are of
# no use to a cross build.
# (share/notices stays: the release's notices are written from it.)
rm -rf "$stage/share/man" "$stage/share/doc" "$stage/share/licenses"
rm -f "$stage"/bin/*.exe
place_prefix "Windows (x86_64-w64-mingw32) static libraries cross-built by scripts/windows-libs.sh"

prune_prefixes
hand_over
