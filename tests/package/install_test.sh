#!/usr/bin/env bash
# The install step: cmake --install into a scratch prefix gives Debian's
# layout for a game (the program in games/, its data in share/games/velmorrow,
# the licence and changelog in share/doc/velmorrow), and the installed
# program finds its data in the prefix: started from /, from a folder that
# holds some other program's data/ folder, and after the prefix has been
# moved; with no data anywhere it names the three places it looked in.
# Usage: install_test.sh CMAKE BUILD_DIR CHECK_FRAME_SCRIPT
set -u
cmake=$1
build=$2
check_frame=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$cmake" --install "$build" --prefix "$tmp/prefix" >"$tmp/log" 2>&1 || { cat "$tmp/log"; fail "cmake --install failed"; }
for file in games/velmorrow games/velmorrow-farm share/man/man6/velmorrow-farm.6.gz share/games/velmorrow/music.mp3 share/games/velmorrow/data/title.jpg \
  share/applications/velmorrow.desktop share/man/man6/velmorrow.6.gz \
  share/icons/hicolor/256x256/apps/velmorrow.png share/icons/hicolor/64x64/apps/velmorrow.png \
  share/doc/velmorrow/copyright share/doc/velmorrow/changelog.gz; do
  [ -s "$tmp/prefix/$file" ] || fail "$file was not installed"
done
[ -x "$tmp/prefix/games/velmorrow" ] || fail "the program is not executable"
# The farm's submitter runs the program beside it, wherever the prefix is.
[ -x "$tmp/prefix/games/velmorrow-farm" ] || fail "velmorrow-farm is not executable"
"$tmp/prefix/games/velmorrow-farm" --version | grep -qx "velmorrow-farm [0-9.]*" || fail "velmorrow-farm --version"
for old in bin share/velmorrow; do
  [ ! -e "$tmp/prefix/$old" ] || fail "$old was installed beside the game's layout"
done

# The manual page is the program's own --help, in section 6.
gzip -dc "$tmp/prefix/share/man/man6/velmorrow.6.gz" >"$tmp/man"
grep -q '^\.TH VELMORROW "6"' "$tmp/man" || fail "the manual page is not velmorrow(6)"
grep -q 'velmorrow \\fB\\-\\-shot\\fR T FILE.png' "$tmp/man" || fail "the manual page does not list --shot"

# The copyright file carries the licence's own terms, and the changelog's
# latest entry is this version.
copyright=$tmp/prefix/share/doc/velmorrow/copyright
grep -qx 'License: Expat' "$copyright" || fail "the copyright file names no Expat (MIT) licence"
grep -qx ' Permission is hereby granted, free of charge, to any person obtaining a copy' "$copyright" \
  || fail "the copyright file does not hold the licence's terms"
# The pictures' lettering carries the DejaVu fonts' glyphs: their licence too.
grep -qx 'License: Bitstream-Vera' "$copyright" && grep -qF 'the Font Software typefaces.' "$copyright" \
  || fail "the copyright file does not hold the DejaVu (Bitstream Vera) fonts' licence"
version=$("$tmp/prefix/games/velmorrow" --version | awk '{ print $2 }')
gzip -dc "$tmp/prefix/share/doc/velmorrow/changelog.gz" | head -n 1 | grep -q "^velmorrow ($version) " \
  || fail "the changelog's latest entry is not version $version"

# Runs the installed program ($1) from folder $2 for the frame at 60 s into $3.
shot_from() {
  (cd "$2" && env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy "$1" --shot 60 "$3") 2>"$tmp/err"
}

shot_from "$tmp/prefix/games/velmorrow" / "$tmp/installed.png" || { cat "$tmp/err"; fail "--shot from / failed"; }
python3 "$check_frame" terrain "$tmp/installed.png" || fail "the installed program's frame is not the terrain flight"

# Some other program's data/ in the working directory is passed over: the
# frame is the installed show's, the same as from /.
mkdir -p "$tmp/other/data/levels"
echo "[player]" >"$tmp/other/data/settings.ini"
echo "map" >"$tmp/other/data/levels/one.map"
shot_from "$tmp/prefix/games/velmorrow" "$tmp/other" "$tmp/other.png" \
  || { cat "$tmp/err"; fail "--shot from a folder with an unrelated data/ failed"; }
cmp -s "$tmp/installed.png" "$tmp/other.png" \
  || fail "from a folder with an unrelated data/, the frame is not the installed show's"

mv "$tmp/prefix" "$tmp/moved"
shot_from "$tmp/moved/games/velmorrow" / "$tmp/moved.png" || { cat "$tmp/err"; fail "--shot from a moved prefix failed"; }
python3 "$check_frame" terrain "$tmp/moved.png" || fail "the moved program's frame is not the terrain flight"

rm -rf "$tmp/moved/share/games/velmorrow/data"
shot_from "$tmp/moved/games/velmorrow" / "$tmp/none.png"
[ $? = 1 ] || fail "--shot without any data/ should exit 1"
grep -q "no data/ folder in / or in $tmp/moved/games or in $tmp/moved/share/games/velmorrow holds" "$tmp/err" \
  || { cat "$tmp/err"; fail "the places looked in are not all named"; }
echo PASS
