#!/usr/bin/env bash
# Renders one frame of every scene (velmorrow --gallery, each frame in a fresh
# process as --shot renders it) and writes the contact sheet docs/gallery.png
# that the README shows. Needs a configured build with its show data:
#   scripts/gallery.sh [BUILD_DIR]      (default: build)
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build}
cmake --build "$build" --target velmorrow -j2 >/dev/null
mkdir -p "$top/docs"
"$build/show/velmorrow" --gallery "$top/docs/gallery.png" --size 640x480
echo "wrote $top/docs/gallery.png"
