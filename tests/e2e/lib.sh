# Helpers for the end-to-end scripts: a display check and the setup dialog.

skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*"; exit 1; }

need_display() {
  [ -n "${DISPLAY:-}" ] || skip "no X display (run through test.sh)"
  command -v xdotool >/dev/null || skip "xdotool missing"
}

# Waits up to $1 seconds for a visible window matching the xdotool search
# options that follow and prints the first id. A search walks the whole window
# tree, and a window destroyed during the walk (the show's, while it is being
# released) makes xdotool die of an X error: such a search is simply repeated.
wait_for_window() {
  local limit=$1 tries=0 found
  shift
  while [ "$tries" -lt $((limit * 5)) ]; do
    found=$(xdotool search --onlyvisible "$@" 2>/dev/null | head -n 1) || true
    if [ -n "$found" ]; then
      echo "$found"
      return 0
    fi
    sleep 0.2
    tries=$((tries + 1))
  done
  return 1
}

# Counts the visible windows matching the xdotool search options, repeating a
# search that dies of an X error as above (finding nothing is a count of 0).
count_windows() {
  local tries=0 listed errors
  errors=$(mktemp)
  while [ "$tries" -lt 10 ]; do
    listed=$(xdotool search --onlyvisible "$@" 2>"$errors") || true
    if ! grep -q "X Error" "$errors"; then
      rm -f "$errors"
      printf '%s' "$listed" | grep -c . || true
      return 0
    fi
    sleep 0.2
    tries=$((tries + 1))
  done
  rm -f "$errors"
  echo "count_windows: every search died of an X error" >&2
  return 1
}

# Waits for the "Setup" dialog and prints its window id.
find_setup_dialog() {
  wait_for_window 20 --name '^Setup$'
}

# Waits up to $1 seconds until the command that follows succeeds, trying it
# ten times a second; fails when it never does.
wait_until() {
  local limit=$1 tries=0
  shift
  until "$@"; do
    [ "$tries" -lt $((limit * 10)) ] || return 1
    sleep 0.1
    tries=$((tries + 1))
  done
}

# Whether window $1 has the keyboard focus.
has_focus() {
  [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]
}

# Gives window $1 the keyboard focus and waits until it has it (keys sent to
# a window before then are lost).
focus_window() {
  xdotool windowfocus --sync "$1" 2>/dev/null || true
  wait_until 10 has_focus "$1" || { echo "window $1 never got the focus" >&2; return 1; }
}

# Sends keys to the setup dialog once it has the focus.
send_keys_to_dialog() {
  local wid=$1; shift
  focus_window "$wid" || return 1
  xdotool key --delay 80 "$@"
}

# Whether file $1 exists and is not empty.
file_written() {
  [ -s "$1" ]
}

# Waits up to $2 seconds for our child $1 and sets $status to its exit status,
# or to "timeout" (then the child is killed). Not for use in $(...): only the
# shell that started the child can wait for it.
wait_for_exit() {
  local pid=$1 limit=$2 waited=0
  while kill -0 "$pid" 2>/dev/null; do
    if [ "$waited" -ge $((limit * 10)) ]; then
      kill "$pid" 2>/dev/null
      status=timeout
      return
    fi
    sleep 0.1
    waited=$((waited + 1))
  done
  wait "$pid"
  status=$?
}

# Asks window $1 to close the way a close box does: a WM_DELETE_WINDOW
# message from the window system (Xvfb runs no window manager to send it).
close_window() {
  python3 "$(dirname "${BASH_SOURCE[0]}")/close_window.py" "$1"
}
