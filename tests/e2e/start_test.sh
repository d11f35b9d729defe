#!/usr/bin/env bash
# --start T: the whole program in a real X server with the virtual clock
# (four seconds per frame, so the rest of the show passes in some seventy
# frames) and SDL's disk audio driver recording what the
# mixer plays. The first frame must be the one --shot renders at its time, and
# the recorded music the soundtrack from T.
set -u
here=$(dirname "$0")
. "$here/lib.sh"
program=$1
check=$2
need_display

start=100
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# The disk driver writes about 4.6 times faster than real time with a 10 ms
# pause per 46 ms buffer: enough music for the check, a small file.
VELMORROW_TEST_CLOCK_STEP=4 VELMORROW_TEST_FIRST_FRAME="$tmp/first.png" \
  SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$tmp/sound.raw" SDL_DISKAUDIODELAY=10 \
  "$program" --start "$start" >"$tmp/out" 2>&1 &
pid=$!
wid=$(find_setup_dialog) || true
[ -n "$wid" ] || { kill "$pid"; fail "no Setup dialog"; }
send_keys_to_dialog "$wid" alt+w Return
wait_for_exit "$pid" 300
[ "$status" = "0" ] || { cat "$tmp/out"; fail "exit status $status, expected 0"; }
if grep -q "Failed" "$tmp/out"; then cat "$tmp/out"; fail "an error was reported"; fi

# The clock reads the start time when it starts and one step more at the
# first frame.
first=$((start + 4))
"$program" --shot "$first" "$tmp/shot.png" --size 640x480 || fail "--shot failed"
"$check" frame "$tmp/first.png" "$tmp/shot.png" || fail "the first frame is not the show at $first s"
"$check" sound music.mp3 "$tmp/sound.raw" "$start" || fail "the music did not start at $start s"
echo "PASS: start"
