#!/usr/bin/env bash
# The Windows program as its users get it (the release zip), run under Wine
# in the X server test.sh provides, driven by real key presses.
#
#   wine_test.sh ZIP LINUX_PROGRAM WINE_PREFIX CASE CONSOLE_CTRL_C
#
# CONSOLE_CTRL_C is the cross build's console-ctrl-c.exe: a command prompt's
# console for the program, which presses Ctrl+C there when it gets SIGINT.
#
# Cases:
#   frames          --shot at one time in each scene, held against the Linux
#                   program's frame at the same time (PSNR at least 35 dB)
#   command_line    --version and --help answer; --render says this build has
#                   no video capture and exits with status 2, writing nothing
#   unicode_paths   the release in a folder named Données, started from a
#                   folder named Старт (which no Western code page can spell):
#                   --shot finds the data beside the program and writes é.png
#                   where it was started, the Linux program's frame
#   dialog_keys     --setup-only: the keyboard's choices decode as on Linux
#   skip, escape    "&Skip Demo" (Alt+S) and Escape end the program with 0
#                   before any window of the show exists
#   windowed        OK with "&Windowed": the show's window, Escape ends it
#                   with 0
#   fullscreen      OK as it stands (fullscreen, music on): Xvfb has no
#                   other display mode, so the "Error" box says the display
#                   settings could not be changed; dismissed, the program ends
#                   with 1 (a failure)
#   damaged         a damaged picture: the "Error" box with "Failed to init.",
#                   dismissed, the program ends with 1
#   ctrl_c_error_box
#                   the same box, left unanswered, with the program started
#                   from a console: Ctrl+C there closes the box and the
#                   program ends as the C runtime ends a process on Ctrl+C,
#                   with 3 (Wine gives a windowed program that has no console
#                   no Ctrl+C, as Windows does)
#   no_sound_device music on where Windows has no sound device: the "Error"
#                   box with "Failed to init."; dismissed, the program ends
#                   with 1 (with music off, the windowed case plays without
#                   any sound device)
#   to_the_end      --start 375, the dialog answered with music on: the show
#                   plays to its end, its music through Windows's audio (Wine's
#                   driver on ALSA's null device, which discards what it
#                   plays), and the program ends by itself with 0
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../e2e/lib.sh"
zip_file=$1
linux_program=$2
prefix=$3
case_name=$4
console_ctrl_c=$5
need_display
command -v wine >/dev/null || fail "wine is not installed (scripts/windows-packages.txt lists it)"

scratch=$(mktemp -d)
trap 'wineserver -k >/dev/null 2>&1; rm -rf "$scratch"' EXIT
# One Wine prefix for all cases (made by the first, about 15 s). This machine
# has no sound card: the program gets Windows's audio through Wine's ALSA
# driver, and a case that plays music gives ALSA a null device (in a home
# of its own, where ALSA reads its settings), which takes the sound and
# discards it.
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset SDL_AUDIODRIVER
export HOME=$scratch/home
mkdir -p "$HOME"
give_sound_device() {
  printf 'pcm.!default {\n  type null\n}\n' >"$HOME/.asoundrc"
}
if [ ! -f "$prefix/system.reg" ]; then
  wineboot -i >/dev/null 2>&1 || fail "wineboot could not make the prefix $prefix"
  wineserver -w
fi

python3 -m zipfile -e "$zip_file" "$scratch" || fail "cannot unpack $zip_file"
show=$(echo "$scratch"/velmorrow-*-win64)
[ -f "$show/velmorrow.exe" ] || fail "no velmorrow.exe in $zip_file"
out="$scratch/out.txt"

# Starts the program under Wine in the show folder with the arguments given.
start_program() {
  (cd "$show" && exec wine ./velmorrow.exe "$@") >"$out" 2>&1 &
  pid=$!
}

# Starts the program as start_program does, from the console of
# console-ctrl-c.exe: SIGINT to $pid is Ctrl+C pressed in that console.
start_program_in_console() {
  (cd "$show" && exec wine "$console_ctrl_c" velmorrow.exe "$@") >"$out" 2>&1 &
  pid=$!
}

# Waits for the Setup dialog and prints its window id; fails with what the
# program said when none appears.
setup_dialog() {
  local wid
  wid=$(wait_for_window 60 --name '^Setup$') || true
  [ -n "$wid" ] || fail "no Setup dialog appeared (output: $(cat "$out"))"
  echo "$wid"
}

# Fails unless the program ended with status 0 within $1 seconds.
expect_exit_zero() {
  expect_exit_status 0 "$1"
}

# Fails unless the program ended with status $1 within $2 seconds.
expect_exit_status() {
  wait_for_exit "$pid" "$2"
  [ "$status" = "$1" ] || fail "exit status $status, expected $1 (output: $(cat "$out"))"
}

# Fails when a window of the show was ever seen while the program ran for up
# to $1 seconds (it must end from the dialog without one).
expect_no_show_window_until_exit() {
  local limit=$1 waited=0
  while kill -0 "$pid" 2>/dev/null; do
    [ "$(count_windows --name '^Velmorrow$')" = 0 ] || fail "the show's window appeared"
    [ "$waited" -lt $((limit * 5)) ] || break
    sleep 0.2
    waited=$((waited + 1))
  done
}

# Makes the first picture's bytes no JPEG any more: the reader refuses it at
# start-up (a merely cut one still decodes, with a warning).
damage_a_picture() {
  local picture
  picture=$(find "$show/data" -name '*.jpg' | LC_ALL=C sort | head -n 1)
  printf 'no longer a picture' >"$picture"
}

# Whether no "Error" box is up.
no_error_box() {
  [ "$(count_windows --name '^Error$')" = 0 ]
}

# Waits for the "Error" box, dismisses it with Return and checks the message
# the program printed with it.
dismiss_error_box() {
  local message=$1 wid
  wid=$(wait_for_window 120 --name '^Error$') || true
  [ -n "$wid" ] || fail "no Error box appeared (output: $(cat "$out"))"
  grep -qF "$message" "$out" || fail "the program did not report \"$message\" (output: $(cat "$out"))"
  focus_window "$wid" && xdotool key Return
}

case "$case_name" in
frames)
  times=(20 60 110 145 190 240 300 370)
  for t in "${times[@]}"; do
    (cd "$show" && wine ./velmorrow.exe --shot "$t" "$scratch/windows_$t.png") >"$out" 2>&1 ||
      fail "--shot $t under Wine failed: $(cat "$out")"
    "$linux_program" --shot "$t" "$scratch/linux_$t.png" >/dev/null 2>&1 || fail "--shot $t on Linux failed"
  done
  python3 "$here/compare_frames.py" 35 "$scratch" "${times[@]}"
  exit $?
  ;;
command_line)
  (cd "$show" && wine ./velmorrow.exe --version) >"$out" 2>&1 || fail "--version failed: $(cat "$out")"
  grep -qE '^velmorrow [0-9]+\.[0-9]+\.[0-9]+' "$out" || fail "--version printed: $(cat "$out")"
  (cd "$show" && wine ./velmorrow.exe --help) >"$out" 2>&1 || fail "--help failed: $(cat "$out")"
  grep -qF -- "--shot T FILE.png" "$out" || fail "--help lists no --shot: $(cat "$out")"
  grep -qF "This build has no video capture" "$out" || fail "--help does not say there is no capture"
  status=0
  (cd "$show" && wine ./velmorrow.exe --render "$scratch/clip.mp4") >"$out" 2>&1 || status=$?
  [ "$status" = 2 ] || fail "--render exited with $status, expected 2 (output: $(cat "$out"))"
  grep -qF "no video capture" "$out" || fail "--render did not say why: $(cat "$out")"
  [ -z "$(find "$scratch" -maxdepth 1 -name 'clip.mp4*')" ] || fail "--render left a file behind"
  ;;
unicode_paths)
  # Wine spells Unix file names in the locale's encoding: UTF-8, as on a
  # Debian desktop (a bare root may have no locale set).
  export LC_ALL=C.UTF-8
  home_of_release="$scratch/Données"
  started_in="$scratch/Старт"
  mv "$show" "$home_of_release" && mkdir "$started_in" || fail "cannot make the folders"
  (cd "$started_in" && wine "$home_of_release/velmorrow.exe" --shot 60 é.png) >"$out" 2>&1 ||
    fail "--shot into é.png from $started_in failed: $(cat "$out")"
  written=$(cd "$started_in" && ls)
  [ "$written" = "é.png" ] || fail "expected é.png in $started_in, found: $written (output: $(cat "$out"))"
  mv "$started_in/é.png" "$scratch/windows_60.png"
  "$linux_program" --shot 60 "$scratch/linux_60.png" >/dev/null 2>&1 || fail "--shot 60 on Linux failed"
  python3 "$here/compare_frames.py" 35 "$scratch" 60
  exit $?
  ;;
dialog_keys)
  start_program --setup-only
  wid=$(setup_dialog)
  send_keys_to_dialog "$wid" alt+h alt+3 alt+u alt+w Return
  expect_exit_zero 30
  got=$(tr -d '\r' <"$out")
  [ "$got" = "ok 1024x768 32 bit windowed silent" ] || fail "the dialog's choices decoded as '$got'"
  ;;
skip | escape)
  start_program
  wid=$(setup_dialog)
  if [ "$case_name" = skip ]; then send_keys_to_dialog "$wid" alt+s; else send_keys_to_dialog "$wid" Escape; fi
  expect_no_show_window_until_exit 30
  expect_exit_zero 5
  ;;
windowed)
  start_program
  wid=$(setup_dialog)
  send_keys_to_dialog "$wid" alt+u alt+w Return
  show_window=$(wait_for_window 120 --name '^Velmorrow$') || fail "no show window (output: $(cat "$out"))"
  sleep 3
  kill -0 "$pid" 2>/dev/null || fail "the show ended by itself (output: $(cat "$out"))"
  focus_window "$show_window" && xdotool key Escape
  expect_exit_zero 60
  ;;
fullscreen)
  give_sound_device
  start_program
  wid=$(setup_dialog)
  send_keys_to_dialog "$wid" Return
  dismiss_error_box "Failed to change display settings."
  expect_exit_status 1 60
  ;;
damaged)
  damage_a_picture
  start_program
  wid=$(setup_dialog)
  send_keys_to_dialog "$wid" alt+u alt+w Return
  dismiss_error_box "Failed to init."
  expect_exit_status 1 60
  ;;
ctrl_c_error_box)
  [ -f "$console_ctrl_c" ] || fail "no $console_ctrl_c (scripts/windows.sh builds it)"
  damage_a_picture
  start_program_in_console
  wid=$(setup_dialog)
  send_keys_to_dialog "$wid" alt+u alt+w Return
  wait_for_window 120 --name '^Error$' >/dev/null || fail "no Error box appeared (output: $(cat "$out"))"
  grep -qF "Failed to init." "$out" || fail "the program did not report \"Failed to init.\" (output: $(cat "$out"))"
  asked=$(date +%s%N)
  kill -INT "$pid"
  wait_until 60 no_error_box || fail "the Error box is still up 60 s after Ctrl+C (output: $(cat "$out"))"
  closed=$(date +%s%N)
  expect_exit_status 3 60
  echo "Ctrl+C: the box closed after $(((closed - asked) / 1000000)) ms," \
    "the program ended after $((($(date +%s%N) - asked) / 1000000)) ms"
  ;;
no_sound_device)
  start_program
  wid=$(setup_dialog)
  send_keys_to_dialog "$wid" alt+w Return
  dismiss_error_box "Failed to init."
  expect_exit_status 1 60
  ;;
to_the_end)
  give_sound_device
  start_program --start 375
  wid=$(setup_dialog)
  send_keys_to_dialog "$wid" alt+w Return
  wait_for_window 120 --name '^Velmorrow$' >/dev/null || fail "no show window (output: $(cat "$out"))"
  # Six seconds of show are left; loading comes first.
  expect_exit_zero 180
  ;;
*)
  fail "unknown case $case_name"
  ;;
esac
echo "PASS: $case_name"
