#!/usr/bin/env bash
# The install step: cmake --install into a scratch prefix gives the usual
# layout, and the installed program, started from /, finds its data in the
# prefix's share/ directory, also after the prefix has been moved; with no
# data anywhere it names the three places it looked in.
# Usage: install_test.sh CMAKE BUILD_DIR CHECK_FRAME_SCRIPT
set -u
cmake=$1
build=$2
check_frame=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$cmake" --install "$build" --prefix "$tmp/prefix" >"$tmp/log" 2>&1 || { cat "$tmp/log"; fail "cmake --install failed"; }
for file in bin/velmorrow share/velmorrow/music.mp3 share/velmorrow/data/title.jpg \
  share/applications/velmorrow.desktop share/man/man6/velmorrow.6.gz \
  share/icons/hicolor/256x256/apps/velmorrow.png share/icons/hicolor/64x64/apps/velmorrow.png; do
  [ -s "$tmp/prefix/$file" ] || fail "$file was not installed"
done
[ -x "$tmp/prefix/bin/velmorrow" ] || fail "the program is not executable"

# The manual page is the program's own --help, in section 6.
gzip -dc "$tmp/prefix/share/man/man6/velmorrow.6.gz" >"$tmp/man"
grep -q '^\.TH VELMORROW "6"' "$tmp/man" || fail "the manual page is not velmorrow(6)"
grep -q 'velmorrow \\fB\\-\\-shot\\fR T FILE.png' "$tmp/man" || fail "the manual page does not list --shot"

# Runs the installed program ($1) from / for the frame at 60 s into $2.
shot_from_root() {
  (cd / && env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy "$1" --shot 60 "$2") 2>"$tmp/err"
}

shot_from_root "$tmp/prefix/bin/velmorrow" "$tmp/installed.png" || { cat "$tmp/err"; fail "--shot from / failed"; }
python3 "$check_frame" terrain "$tmp/installed.png" || fail "the installed program's frame is not the terrain flight"

mv "$tmp/prefix" "$tmp/moved"
shot_from_root "$tmp/moved/bin/velmorrow" "$tmp/moved.png" || { cat "$tmp/err"; fail "--shot from a moved prefix failed"; }
python3 "$check_frame" terrain "$tmp/moved.png" || fail "the moved program's frame is not the terrain flight"

rm -rf "$tmp/moved/share/velmorrow/data"
shot_from_root "$tmp/moved/bin/velmorrow" "$tmp/none.png"
[ $? = 1 ] || fail "--shot without any data/ should exit 1"
grep -q "no data/ folder in / or in $tmp/moved/bin or in $tmp/moved/share/velmorrow" "$tmp/err" \
  || { cat "$tmp/err"; fail "the places looked in are not all named"; }
echo PASS
