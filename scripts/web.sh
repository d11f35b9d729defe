#!/usr/bin/env bash
# Builds the web release on Debian 12: dist/velmorrow-VERSION-web.zip and the
# same folder unpacked (dist/velmorrow-VERSION-web/): index.html, the page's
# script, velmorrow.js and velmorrow.wasm, the data package, music.mp3,
# README.txt, LICENSE.txt and THIRD-PARTY.txt.
#
#  1. The Linux build (build/, as ./run.sh makes it): the content generator's
#     pictures, models and music, and the tool that writes the setup dialog's
#     form from the control table.
#  2. The web libraries, built for WebAssembly from Debian's sources into a
#     cache, and Emscripten's cache (scripts/web-libs.sh).
#  3. The program compiled by Emscripten from the same sources into
#     build-web/, with the page and the content.
#  4. The zip, from the folder in dist/ (or $VELMORROW_DIST). Its file times
#     are the last commit's (SOURCE_DATE_EPOCH when set): the same build
#     packed twice gives the same zip.
# Progress goes to stderr; the last line on stdout is the zip's path.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
host_build="$root/build"
build="$root/build-web"
started=$SECONDS
say() { echo "web: $* ($((SECONDS - started)) s)" >&2; }

# The show's packages and the web build's (scripts/web-packages.txt), and
# the Linux build.
"$root/scripts/setup.sh" web >&2
cmake --build "$host_build" --parallel "$(nproc)" --target velmorrow-dialog-html >&2
say "the Linux build and its content are ready"

mkdir -p "$build"
notices="$build/THIRD-PARTY.txt"
rm -f "$notices"
libs=$("$root/scripts/web-libs.sh" --notices "$notices")
em_cache=$(tail -n 2 <<<"$libs" | head -n 1)
prefix=$(tail -n 1 <<<"$libs")
[ -d "$prefix" ] && [ -d "$em_cache" ] || { echo "web: scripts/web-libs.sh gave no library prefix" >&2; exit 1; }
[ -s "$notices" ] || { echo "web: scripts/web-libs.sh wrote no notices" >&2; exit 1; }
say "libraries in $prefix"
export EM_CACHE="$em_cache" EM_FROZEN_CACHE=
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

# A configuration made with other libraries keeps their paths in its cache.
libraries_mark="$build/velmorrow-libraries.txt"
if [ "$(cat "$libraries_mark" 2>/dev/null)" != "$prefix" ]; then
  rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles" "$libraries_mark"
fi
configured=$(cat "$libraries_mark" 2>/dev/null || true)
emcmake cmake -S "$root" -B "$build" \
  -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_PREFIX_PATH="$prefix" \
  -DVELMORROW_HOST_BUILD="$host_build" >&2
[ "$configured" = "$prefix" ] || echo "$prefix" >"$libraries_mark"
nice -n 10 cmake --build "$build" --parallel "$(nproc)" >&2
say "velmorrow.wasm built"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
name="velmorrow-$version-web"
dist=${VELMORROW_DIST:-$root/dist}
stage="$dist/$name"
zip_file="$dist/$name.zip"
rm -rf "$stage" "$zip_file"
mkdir -p "$stage"
for file in index.html velmorrow-page.js velmorrow.js velmorrow.wasm velmorrow-data.bin music.mp3; do
  cp "$build/web/$file" "$stage/"
done
cp "$root/packaging/web/README.txt" "$stage/README.txt"
cp "$root/LICENSE" "$stage/LICENSE.txt"
# The notices of what velmorrow.wasm carries inside it: zlib, libpng and
# libjpeg-turbo from the source packages web-libs.sh built them from,
# Emscripten's runtime (its libc, libc++ and compiler-rt), and the DejaVu
# glyphs of the pictures' lettering.
cp "$notices" "$stage/THIRD-PARTY.txt"

# Every file time is the last commit's, as in the other releases: from
# SOURCE_DATE_EPOCH, cmake/source_date.txt in an exported tree, or git.
export TZ=UTC
epoch=${SOURCE_DATE_EPOCH:-$(tr -d '[:space:]' <"$root/cmake/source_date.txt" 2>/dev/null || true)}
case "$epoch" in
'' | *[!0-9]*) epoch=$(git -C "$root" log -1 --format=%ct 2>/dev/null || date +%s) ;;
esac
stamp=$(date -d "@$epoch" +%Y%m%d%H%M.%S)
# Modes as a umask of 022 gives them, whatever this one's is.
chmod -R u+rwX,go+rX,go-w "$stage"
find "$stage" -exec touch -h -t "$stamp" {} +
(cd "$dist" && find "$name" -print | LC_ALL=C sort | zip -q -X -@ "$zip_file")
say "$(basename "$zip_file"): $(stat -c %s "$zip_file") bytes; wasm $(stat -c %s "$stage/velmorrow.wasm") bytes"
echo "$zip_file"
