#!/usr/bin/env bash
# Fullscreen display modes on an X screen with a single mode, 1024x768: the
# script runs itself again under a private Xvfb of that size, so what it
# checks does not depend on the screen the other tests use.
#   other_size: fullscreen at 640x480 (no such mode) reports "Failed to change
#               display settings.", leaves no show window, leaves the screen as
#               it was and exits 1 (a failure) once the box is answered.
#   own_size:   fullscreen at 1024x768 plays at the top left corner, filling
#               the screen, until Escape.
set -u
here=$(dirname "$0")
. "$here/lib.sh"
program=$1
case_name=$2

if [ -z "${VELMORROW_E2E_PRIVATE_SCREEN:-}" ]; then
  command -v xvfb-run >/dev/null || skip "xvfb-run missing"
  VELMORROW_E2E_PRIVATE_SCREEN=1 exec xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" "$@"
fi
need_display

out=$(mktemp)
# The show writes its first frame here: the script knows when it is playing.
first=$(mktemp -u --suffix=.png)
trap 'rm -f "$out" "$first"' EXIT
screen_before=$(xdotool getdisplaygeometry)
[ "$screen_before" = "1024 768" ] || fail "the private screen is $screen_before, expected 1024 768"

VELMORROW_TEST_FIRST_FRAME=$first "$program" >"$out" 2>&1 &
pid=$!
wid=$(find_setup_dialog) || true
[ -n "$wid" ] || { kill "$pid"; fail "no Setup dialog"; }

case "$case_name" in
other_size)
  # The defaults (640x480, fullscreen) without music.
  send_keys_to_dialog "$wid" alt+u Return
  box=$(wait_for_window 60 --name '^Error$') || true
  [ -n "$box" ] || { kill "$pid"; cat "$out"; fail "no Error box"; }
  # Windows of the program are counted by class: only the box may be there.
  visible=$(count_windows --class '^velmorrow$')
  [ "$visible" = 1 ] || { kill "$pid"; fail "$visible windows of the program are visible, expected only the box"; }
  screen_now=$(xdotool getdisplaygeometry)
  [ "$screen_now" = "$screen_before" ] || { kill "$pid"; fail "the screen changed to $screen_now"; }
  send_keys_to_dialog "$box" Return
  wait_for_exit "$pid" 30
  [ "$status" = 1 ] || { cat "$out"; fail "exit status $status, expected 1"; }
  grep -qx "Failed to change display settings." "$out" || { cat "$out"; fail "no 'Failed to change display settings.'"; }
  [ "$(grep -c Failed "$out")" = 1 ] || { cat "$out"; fail "more than one failure was reported"; }
  ;;
own_size)
  # High (1024x768), fullscreen, without music.
  send_keys_to_dialog "$wid" alt+h alt+u Return
  show=$(wait_for_window 60 --class '^velmorrow$') || true
  [ -n "$show" ] || { kill "$pid"; cat "$out"; fail "no show window"; }
  wait_until 120 file_written "$first" || { kill "$pid"; cat "$out"; fail "the show drew no frame"; }
  rm -f "$first"
  kill -0 "$pid" 2>/dev/null || { cat "$out"; fail "the show ended before Escape"; }
  eval "$(xdotool getwindowgeometry --shell "$show")"
  [ "$X,$Y ${WIDTH}x$HEIGHT" = "0,0 1024x768" ] ||
    { kill "$pid"; fail "the show window is at $X,$Y ${WIDTH}x$HEIGHT, expected 0,0 1024x768"; }
  focus_window "$show" || { kill "$pid"; fail "the show window never got the focus"; }
  xdotool key Escape
  wait_for_exit "$pid" 30
  [ "$status" = 0 ] || { cat "$out"; fail "exit status $status, expected 0"; }
  if grep -q Failed "$out"; then cat "$out"; fail "an error was reported"; fi
  [ "$(xdotool getdisplaygeometry)" = "$screen_before" ] || fail "the screen was left changed"
  ;;
esac
echo "PASS: $case_name"
