#!/usr/bin/env bash
# The whole program in a real X server: dialog, window, timeline, exit.
set -u
here=$(dirname "$0")
. "$here/lib.sh"
program=$1
case_name=$2

# Everything the run makes goes in one folder, removed however it ends.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
out=$scratch/out

if [ "$case_name" = nodisplay ]; then
  # No display at all: the dialog cannot show, the defaults apply, and the
  # window cannot be created; the program says so, hints at --shot and exits
  # 1, a failure.
  env -u DISPLAY -u WAYLAND_DISPLAY "$program" >"$out" 2>&1
  status=$?
  [ "$status" = 1 ] || fail "exit status $status, expected 1"
  grep -qx "Failed to create window." "$out" || { cat "$out"; fail "no 'Failed to create window.'"; }
  grep -q -- "--shot" "$out" || fail "no hint about --shot"
  echo "PASS: nodisplay"
  exit 0
fi

need_display
case "$case_name" in
timeline)
  # A virtual clock: every frame advances the show by two seconds, so the
  # whole timeline, every scene of it, runs in under two hundred frames and
  # the show ends by itself. The frames themselves, every half second, are
  # checked in process (tests/app/whole_show_test.cpp); this run is about the
  # window, the loop and the exit.
  VELMORROW_TEST_CLOCK_STEP=2 "$program" >"$out" 2>&1 &
  pid=$!
  wid=$(find_setup_dialog) || true
  [ -n "$wid" ] || { kill "$pid"; fail "no Setup dialog"; }
  send_keys_to_dialog "$wid" alt+w Return
  wait_for_exit "$pid" 300
  ;;
initfail | initfail_term)
  # A show directory without its data: the window opens, loading fails, the
  # window is released and one "Error" box says so; OK ends the program with 1.
  # initfail_term: a kill (SIGTERM) while the box is up closes it and ends
  # the program, of that signal (the box looks ten times a second; the time
  # it took is printed, and only a program that never ends fails).
  empty=$scratch/empty
  mkdir "$empty"
  cp "$program" "$empty/"
  (cd "$empty" && exec ./velmorrow) >"$out" 2>&1 &
  pid=$!
  wid=$(find_setup_dialog) || true
  [ -n "$wid" ] || { kill "$pid"; fail "no Setup dialog"; }
  send_keys_to_dialog "$wid" alt+w alt+u Return
  box=$(wait_for_window 60 --name '^Error$') || true
  [ -n "$box" ] || { kill "$pid"; cat "$out"; fail "no Error box"; }
  # The show window (SDL names it in UTF-8, which xdotool's --name cannot
  # read, so windows are counted by class): only the box may be left.
  visible=$(count_windows --class '^velmorrow$')
  [ "$visible" = 1 ] || { kill "$pid"; fail "the show window is still open behind the Error box"; }
  if [ "$case_name" = initfail_term ]; then
    sent=$(date +%s%N)
    kill -TERM "$pid"
    wait_for_exit "$pid" 60
    echo "ended $(( ($(date +%s%N) - sent) / 1000000 )) ms after SIGTERM"
    expected=$((128 + 15))
  else
    send_keys_to_dialog "$box" Return
    wait_for_exit "$pid" 30
    expected=1
  fi
  [ "$status" = "$expected" ] || fail "exit status $status, expected $expected"
  grep -qx "Failed to init." "$out" || { cat "$out"; fail "no 'Failed to init.' on stderr"; }
  echo "PASS: $case_name"
  exit 0
  ;;
escape)
  # A real clock: the show runs until Escape reaches its window. It writes
  # its first frame to a file, so the script knows when it is playing.
  first=$scratch/first.png
  VELMORROW_TEST_FIRST_FRAME=$first "$program" >"$out" 2>&1 &
  pid=$!
  wid=$(find_setup_dialog) || true
  [ -n "$wid" ] || { kill "$pid"; fail "no Setup dialog"; }
  send_keys_to_dialog "$wid" alt+w alt+u Return
  # The dialog is gone, so the one visible window of the program is the show.
  show=$(wait_for_window 60 --class '^velmorrow$') || true
  [ -n "$show" ] || { kill "$pid"; cat "$out"; fail "no show window"; }
  wait_until 120 file_written "$first" || { kill "$pid"; cat "$out"; fail "the show drew no frame"; }
  rm -f "$first"
  kill -0 "$pid" 2>/dev/null || { cat "$out"; fail "the show ended before Escape"; }
  # Windowed, the show sits at the top left corner of the screen (no window
  # manager here moves it).
  eval "$(xdotool getwindowgeometry --shell "$show")"
  [ "$X,$Y ${WIDTH}x$HEIGHT" = "0,0 640x480" ] ||
    { kill "$pid"; fail "the show window is at $X,$Y ${WIDTH}x$HEIGHT, expected 0,0 640x480"; }
  focus_window "$show" || { kill "$pid"; fail "the show window never got the focus"; }
  xdotool key Escape
  wait_for_exit "$pid" 30
  ;;
esac
[ "$status" = "0" ] || { cat "$out"; fail "exit status $status, expected 0"; }
if grep -q "Failed" "$out"; then cat "$out"; fail "an error was reported"; fi
echo "PASS: $case_name"
