#!/usr/bin/env bash
# The setup dialog in a real X server, driven by real key presses.
set -u
here=$(dirname "$0")
. "$here/lib.sh"
program=$1
case_name=$2
need_display

out=$(mktemp)
trap 'rm -f "$out"' EXIT

case "$case_name" in
return|keyboard|closebox|focused_skip|focused_radio)
  "$program" --setup-only >"$out" 2>&1 &
  ;;
escape)
  # The whole program: Escape must end it before any window exists.
  "$program" >"$out" 2>&1 &
  ;;
esac
pid=$!
wid=$(find_setup_dialog) || true
if [ -z "$wid" ]; then
  # Say what the program did meanwhile: still running (and which windows it
  # has) or ended, with its output.
  if kill -0 "$pid" 2>/dev/null; then
    state="still running; its windows: $(xdotool search --pid "$pid" getwindowname %@ 2>&1 | tr '\n' ' ')"
    kill "$pid" 2>/dev/null
  else
    wait "$pid"
    state="ended with status $?"
  fi
  fail "no Setup dialog appeared (program $state; output: $(cat "$out"))"
fi

case "$case_name" in
return)
  send_keys_to_dialog "$wid" Return
  expected="ok 640x480 16 bit fullscreen music"
  ;;
keyboard)
  # High resolution, 32 bit, music off, windowed, then OK.
  send_keys_to_dialog "$wid" alt+h alt+3 alt+u alt+w Return
  expected="ok 1024x768 32 bit windowed silent"
  ;;
focused_skip)
  # Tab moves the focus from OK to the next push button; Return presses it.
  send_keys_to_dialog "$wid" Tab Return
  expected="skip"
  ;;
focused_radio)
  # On any control other than a push button (here the checked resolution
  # radio button, two tab stops on) Return still answers OK.
  send_keys_to_dialog "$wid" Tab Tab Return
  expected="ok 640x480 16 bit fullscreen music"
  ;;
escape)
  send_keys_to_dialog "$wid" Escape
  expected=""
  ;;
closebox)
  # The close box of the caption: a delete request from the window system.
  close_window "$wid" || fail "could not send the close request"
  expected="skip"
  ;;
esac

wait_for_exit "$pid" 20
[ "$status" = "0" ] || { cat "$out"; fail "exit status $status, expected 0"; }
got=$(cat "$out")
if [ "$case_name" = escape ]; then
  [ -z "$got" ] || fail "Escape should end the program silently, it printed: $got"
  # No window of the show was ever created.
else
  [ "$got" = "$expected" ] || fail "got '$got', expected '$expected'"
fi
echo "PASS: $case_name"
