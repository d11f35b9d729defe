#!/usr/bin/env bash
# Builds the Windows release on Debian 12: dist/velmorrow-VERSION-win64.zip
# with velmorrow.exe, data/, music.mp3, README.txt, LICENSE.txt and
# THIRD-PARTY.txt (the notices of the libraries inside velmorrow.exe).
#
#  1. The Linux build (build/, as ./run.sh makes it): the content generator's
#     pictures, models, music and the program's icon, and the tool that
#     writes the setup dialog's resource script.
#  2. The Windows libraries, cross-built from Debian's sources into a cache
#     (scripts/windows-libs.sh; minutes the first time, seconds after), and
#     their notices, from the same source packages.
#  3. The Windows program, cross-built from the same sources with mingw-w64
#     into build-windows/, its content copied from the Linux build.
#  4. The zip, from a staging folder in dist/ (or $VELMORROW_DIST). Its
#     file times are the last commit's (SOURCE_DATE_EPOCH when set): the
#     same build packed twice gives the same zip.
# Progress goes to stderr; the last line on stdout is the zip's path.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
host_build="$root/build"
build="$root/build-windows"
started=$SECONDS
say() { echo "windows: $* ($((SECONDS - started)) s)" >&2; }

"$root/scripts/setup.sh" windows >&2
cmake --build "$host_build" --parallel "$(nproc)" --target velmorrow-dialog-resource velmorrow-content >&2
say "the Linux build and its content are ready"

mkdir -p "$build"
notices="$build/THIRD-PARTY.txt"
rm -f "$notices"
prefix=$("$root/scripts/windows-libs.sh" --notices "$notices" | tail -n 1)
[ -s "$notices" ] || { echo "windows: scripts/windows-libs.sh wrote no notices" >&2; exit 1; }
[ -d "$prefix" ] || { echo "windows: scripts/windows-libs.sh gave no library prefix" >&2; exit 1; }
say "libraries in $prefix"

# A configuration made with other libraries (or one that failed) keeps their
# paths in its cache: start afresh unless the last configuration succeeded
# with these.
libraries_mark="$build/velmorrow-libraries.txt"
if [ "$(cat "$libraries_mark" 2>/dev/null)" != "$prefix" ]; then
  rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles" "$libraries_mark"
fi
configured=$(cat "$libraries_mark" 2>/dev/null || true)
cmake -S "$root" -B "$build" \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_BUILD_TYPE=Release \
  -DVELMORROW_HOST_BUILD="$host_build" >&2
[ "$configured" = "$prefix" ] || echo "$prefix" >"$libraries_mark"
cmake --build "$build" --parallel "$(nproc)" >&2
say "velmorrow.exe built"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
name="velmorrow-$version-win64"
dist=${VELMORROW_DIST:-$root/dist}
stage="$dist/$name"
zip_file="$dist/$name.zip"
rm -rf "$stage" "$zip_file"
mkdir -p "$stage"
cp "$build/show/velmorrow.exe" "$stage/"
cp -r "$host_build/show/data" "$stage/data"
cp "$host_build/show/music.mp3" "$stage/"
# Windows users read text files with CR LF line ends.
sed 's/$/\r/' "$root/packaging/windows/README.txt" >"$stage/README.txt"
sed 's/$/\r/' "$root/LICENSE" >"$stage/LICENSE.txt"
sed 's/$/\r/' "$notices" >"$stage/THIRD-PARTY.txt"
# The same files give the same zip: names sorted, times from the last commit,
# no extra attributes.
# The last commit's time: SOURCE_DATE_EPOCH when set, else stamped into
# cmake/source_date.txt by git archive, or asked of git in a clone.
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
say "$(basename "$zip_file"): $(stat -c %s "$zip_file") bytes"
echo "$zip_file"
