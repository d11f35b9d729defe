#!/usr/bin/env bash
# Command-line modes: help, version, argument errors, and --shot without a display.
set -u
here=$(dirname "$0")
. "$here/lib.sh"
program=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

"$program" --help | grep -q -- "--shot T FILE.png" || fail "--help does not list --shot"
"$program" --help | grep -q -- "--render FILE.mp4" || fail "--help does not list --render"
"$program" --help | grep -q -- "--start T" || fail "--help does not list --start"
"$program" --version | grep -Eq '^velmorrow [0-9]+\.[0-9]+' || fail "--version"

for args in "--bogus" "--shot" "--shot abc x.png" "--shot 1" "--size 12" "--size 640x" "--fps 0" "--from 5 --to 2 --bench" \
            "--shot 1e13 x.png" "--shot 381 x.png" "--bench --from 500 --to 600" "--bench --to 1e40"; do
  # shellcheck disable=SC2086
  "$program" $args >"$tmp/out" 2>"$tmp/err"
  status=$?
  [ "$status" = 2 ] || fail "'$args' exited $status, expected 2"
  [ -s "$tmp/err" ] || fail "'$args' printed no reason"
  [ ! -s "$tmp/out" ] || fail "'$args' printed on stdout"
done

# --shot works with no display at all and writes a PNG of the requested size.
env -u DISPLAY -u WAYLAND_DISPLAY "$program" --shot 10 "$tmp/f.png" --size 320x240 || fail "--shot failed"
head -c 24 "$tmp/f.png" | od -An -tx1 | tr -d ' \n' | grep -q '^89504e470d0a1a0a0000000d4948445200000140000000f0' \
  || fail "not a 320x240 PNG"

# From any other directory the program finds the data beside itself, and the
# file name stays relative to where it was started.
mkdir -p "$tmp/elsewhere"
(cd "$tmp/elsewhere" && env -u DISPLAY -u WAYLAND_DISPLAY "$program" --shot 10 rel.png --size 64x48) \
  || fail "--shot from a directory without data/ failed"
[ -s "$tmp/elsewhere/rel.png" ] || fail "the frame was not written where the program was started"
[ ! -e "$(dirname "$program")/rel.png" ] || fail "the frame went beside the program"

# With data in neither place, the directories looked in are named before
# "Failed to init.".
mkdir -p "$tmp/alone"
cp "$program" "$tmp/alone/velmorrow"
(cd "$tmp/elsewhere" && env -u DISPLAY -u WAYLAND_DISPLAY "$tmp/alone/velmorrow" --shot 10 none.png) 2>"$tmp/err"
[ $? = 1 ] || fail "--shot without any data/ should exit 1"
grep -q "no data/ folder in $tmp/elsewhere or in $tmp/alone" "$tmp/err" || { cat "$tmp/err"; fail "directories not named"; }
[ "$(tail -n 1 "$tmp/err")" = "Failed to init." ] || { cat "$tmp/err"; fail "'Failed to init.' is not the last line"; }

# A benchmark over a stretch that holds no frame of a scene (the black second
# before the end) is an error, not an empty table.
"$program" --bench --from 380.2 --to 381 --size 64x48 >"$tmp/out" 2>"$tmp/err"
[ $? = 1 ] || fail "--bench over no frame should exit 1"
grep -q "holds no frame" "$tmp/err" || { cat "$tmp/err"; fail "no reason given for the empty benchmark"; }
[ ! -s "$tmp/out" ] || fail "--bench over no frame printed a table"

# An unwritable target is an error, not a silent success.
"$program" --shot 10 /nonexistent-dir/f.png 2>"$tmp/err"
[ $? = 1 ] || fail "--shot into a missing directory should exit 1"
grep -q "cannot write" "$tmp/err" || fail "no reason given for the failed write"
echo PASS
