#!/usr/bin/env python3
"""The desktop's display mode after every way the show can end, in a real X
server with RandR modes: Xorg with the dummy driver (xorg_dummy.conf beside
this file), the desktop at 1024x768, and the setup dialog answered with its
defaults (640x480 fullscreen, music on SDL's dummy audio driver).

    display_guard_test.py PROGRAM CASE [SHIM]

Cases:
  kills    SIGKILL five times at random moments once the mode is changed
           (within 2 s of it: the settling, loading, the first frames), then
           SIGSEGV, SIGQUIT, SIGTERM, SIGINT and SIGHUP once each
  startup  SIGTERM fifty times at random moments from the dialog's answer
           to the first frames (loading, the mode change)
  normal   Escape ends the show with 0 and the show reaps its guard itself;
           a windowed show starts no guard at all; a show started with
           stderr closed holds its link to the guard above descriptor 2 on
           both sides, and the mode stays changed while it runs
  link     the guard run by this script on a link of its own, the screen
           then set to another mode: after stray bytes (anything but the
           dismiss byte) it still waits and the mode is as it was; the end
           of the link makes it restore the desktop it started with, the
           dismiss byte ends it leaving the mode as it is; both exit 0
  mode_back_fails
           SHIM (preloaded) makes the show's mode change back fail: after
           Escape the show ends with 0 without dismissing its guard, which
           outlives it, exits 0 and leaves the desktop's layout back
  window_given_up
           SHIM (preloaded, with MODE_BACK_FAILS_FULLSCREEN_TOO set) makes the
           mode change fail and the way out of fullscreen too: the show gives
           its window up without dismissing its guard, its Error box says
           "Failed to change display settings.", answered it ends with 1; the
           guard outlives it, exits 0, the desktop's layout as before

After each signal (waited for up to 30 s, the time it took printed in the
table: a busy machine may be slow, never wrong): the screen's layout (xrandr --current) is
what it was before the show, the show has ended with the signal, and nothing
of its session is left, no guard and no zombie. Like init for a user's
session, this script is the subreaper of what the show leaves behind: a
guard it reaps must have exited with 0 (it restored the layout); on the
paths where the show ends itself it must reap its guard, and this script
reaps nothing but the show. The table of what was measured is printed.
"""
import ctypes
import fcntl
import os
import random
import re
import select
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import termios
import time

HERE = os.path.dirname(os.path.abspath(__file__))
# Seconds from the signal to the desktop back and nothing left before a run
# fails: a generous wait, not a speed goal (the table shows the times taken).
RESTORE_LIMIT = 30.0
PR_SET_PDEATHSIG = 1
PR_SET_CHILD_SUBREAPER = 36
libc = ctypes.CDLL(None, use_errno=True)


class Failure(Exception):
    pass


def die_with_parent():
    """In a child before exec: killed when this script dies, however it dies."""
    libc.prctl(PR_SET_PDEATHSIG, signal.SIGKILL)


def start_xorg(scratch):
    """Starts Xorg on a free display (-displayfd: the server tries one number
    after another and names the one it got once it is ready); returns the
    process and the display's name."""
    log = os.path.join(scratch, "Xorg.log")
    ready_read, ready_write = os.pipe()
    command = ["Xorg", "-config", os.path.join(HERE, "xorg_dummy.conf"), "-noreset", "-logfile", log,
               "-displayfd", str(ready_write), "+extension", "RANDR", "-nolisten", "tcp",
               # No virtual terminal of its own: the machine's console stays as it is.
               "-sharevts", "-novtswitch"]
    try:
        server = subprocess.Popen(command, pass_fds=[ready_write], stdout=subprocess.DEVNULL,
                                  stderr=subprocess.STDOUT, preexec_fn=die_with_parent)
    except OSError as error:
        raise Failure(f"cannot start Xorg ({error}): scripts/test-packages.txt lists xserver-xorg-core "
                      "and xserver-xorg-video-dummy")
    os.close(ready_write)
    number = b""
    deadline = time.monotonic() + 60
    while not number.endswith(b"\n") and time.monotonic() < deadline:
        readable, _, _ = select.select([ready_read], [], [], 1.0)
        if readable:
            chunk = os.read(ready_read, 16)
            if not chunk:
                break
            number += chunk
    os.close(ready_read)
    if not number.endswith(b"\n"):
        server.kill()
        server.wait()
        tail = open(log, errors="replace").read()[-3000:] if os.path.exists(log) else "(no log)"
        raise Failure(f"Xorg with the dummy driver did not start (it must, as root, in CI):\n{tail}")
    return server, ":" + number.decode().strip()


class Harness:
    """One X server, the program, and what the runs measured."""

    def __init__(self, program, display, scratch):
        self.program = program
        self.display = display
        self.scratch = scratch
        self.env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy")
        self.env.pop("WAYLAND_DISPLAY", None)
        self.desktop = self.layout()
        if "current 1024 x 768" not in self.desktop:
            raise Failure(f"the desktop is not at 1024x768:\n{self.desktop}")
        if not re.search(r"^\s+640x480 ", self.desktop, re.M):
            raise Failure(f"the screen offers no 640x480 mode:\n{self.desktop}")

    def x(self, *command, timeout=30):
        """Runs an X client on the test's display; its output."""
        done = subprocess.run(command, env=self.env, capture_output=True, text=True, timeout=timeout)
        return done.stdout if done.returncode == 0 else None

    def layout(self):
        """The screen's size, each output's mode and the current mode's mark."""
        return self.x("xrandr", "--current") or ""

    def answer_dialog(self, *keys):
        """Waits for the setup dialog, focuses it and sends the keys."""
        self.answer_box("Setup", *keys)

    def wait_for_box(self, name):
        """Waits for a visible window of that exact name; its id."""
        found = self.x("xdotool", "search", "--sync", "--onlyvisible", "--name", f"^{name}$", timeout=60)
        if not found:
            raise Failure(f"no {name} box appeared")
        return found.split()[0]

    def answer_box(self, name, *keys):
        """Waits for the box of that name, focuses it and sends the keys."""
        window = self.wait_for_box(name)
        for _ in range(100):
            self.x("xdotool", "windowfocus", "--sync", window, timeout=10)
            if (self.x("xdotool", "getwindowfocus") or "").strip() == window:
                break
            time.sleep(0.1)
        else:
            raise Failure(f"the {name} box never got the focus")
        self.x("xdotool", "key", "--delay", "80", *keys)

    def set_mode(self, mode):
        """Sets the screen's connected output to a mode, as any X client can."""
        output = re.search(r"^(\S+) connected", self.desktop, re.M).group(1)
        if self.x("xrandr", "--output", output, "--mode", mode) is None:
            raise Failure(f"xrandr could not set {output} to {mode}")

    def start_show(self, first_frame, stderr_closed=False, preload=None, extra_env=None):
        """The program as a user starts it, in a session of its own (so what
        is left of it can be found); returns the process."""
        env = dict(self.env, VELMORROW_TEST_FIRST_FRAME=first_frame, **(extra_env or {}))
        if preload:
            env["LD_PRELOAD"] = preload

        def child_setup():
            die_with_parent()
            # No core files from the crash cases.
            import resource
            resource.setrlimit(resource.RLIMIT_CORE, (0, 0))
            if stderr_closed:
                os.close(2)

        output = open(os.path.join(self.scratch, "show.out"), "w")
        return subprocess.Popen([self.program], env=env, stdout=output, stderr=subprocess.STDOUT,
                                start_new_session=True, preexec_fn=child_setup)

    def press_escape_in_show(self, show):
        """Focuses the show's window (no window manager does it here) and
        presses Escape."""
        found = self.x("xdotool", "search", "--onlyvisible", "--pid", str(show.pid))
        if not found:
            raise Failure("no window of the show")
        self.x("xdotool", "windowfocus", "--sync", found.split()[0], timeout=10)
        self.x("xdotool", "key", "Escape")

    def session_left(self, session):
        """Processes (zombies too) still in the show's session."""
        left = []
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                stat = open(f"/proc/{entry}/stat").read()
            except OSError:
                continue
            fields = stat[stat.rindex(")") + 2:].split()
            if int(fields[3]) == session:
                left.append(f"{entry} {stat[stat.index('(') + 1:stat.rindex(')')]} {fields[0]}")
        return left

    def watch_end(self, show, sent_at):
        """After a signal: until everything is back or the limit passes,
        reaps what ends and looks at the layout and the session. Returns the
        show's wait status, the others reaped {pid: status}, the seconds
        until the layout was back and until nothing was left (None: never)."""
        show_status = None
        others = {}
        restored_after = left_after = None
        while time.monotonic() - sent_at < RESTORE_LIMIT + 0.5:
            while True:
                try:
                    pid, status = os.waitpid(-1, os.WNOHANG)
                except ChildProcessError:
                    break
                if pid == 0:
                    break
                if pid == show.pid:
                    show_status = status
                    show.returncode = status  # reaped here, not by Popen
                else:
                    others[pid] = status
            now = time.monotonic() - sent_at
            if restored_after is None and self.layout() == self.desktop:
                restored_after = now
            if left_after is None and show_status is not None and not self.session_left(show.pid):
                left_after = now
            if restored_after is not None and left_after is not None:
                break
            time.sleep(0.05)
        return show_status, others, restored_after, left_after

    def wait_for(self, condition, limit, what, show):
        """Waits until condition() holds; fails when the show ended first or
        the limit passed."""
        deadline = time.monotonic() + limit
        while not condition():
            if show.poll() is not None:
                raise Failure(f"the show ended before {what}: {self.output()}")
            if time.monotonic() > deadline:
                raise Failure(f"no {what} within {limit} s: {self.output()}")
            time.sleep(0.05)

    def output(self):
        return open(os.path.join(self.scratch, "show.out"), errors="replace").read()[-2000:]

    def signal_run(self, signal_number, moment):
        """One run: the dialog's defaults, the signal at the moment chosen
        by `moment(show, answered_at)`, then the checks. Returns a row."""
        first = os.path.join(self.scratch, "first.png")
        if os.path.exists(first):
            os.remove(first)
        show = self.start_show(first)
        try:
            self.answer_dialog("Return")
            moment(show, time.monotonic())
            changed = self.layout() != self.desktop
            guard_seen = bool(self.guards(show.pid))
            os.kill(show.pid, signal_number)
            sent_at = time.monotonic()
        except BaseException:
            show.kill()
            raise
        status, others, restored, left = self.watch_end(show, sent_at)
        name = signal.Signals(signal_number).name
        problems = []
        if status is None:
            problems.append("the show did not end")
        elif not (os.WIFSIGNALED(status) and os.WTERMSIG(status) == signal_number):
            problems.append(f"the show ended with wait status {status:#x}, not of {name}")
        if restored is None:
            problems.append(f"the layout was not back within {RESTORE_LIMIT} s:\n{self.layout()}")
        if left is None:
            problems.append(f"processes left: {self.session_left(show.pid)}")
        # Caught, the signal ends the show through its release, which reaps
        # the guard; uncaught, the guard outlives the show and restores.
        caught = signal_number in (signal.SIGTERM, signal.SIGQUIT, signal.SIGINT, signal.SIGHUP)
        for pid, guard_status in others.items():
            if caught:
                problems.append(f"process {pid} of the show was left for its parent's parent to reap")
            elif not (os.WIFEXITED(guard_status) and os.WEXITSTATUS(guard_status) == 0):
                problems.append(f"the guard {pid} ended with wait status {guard_status:#x}")
        if changed and not guard_seen:
            problems.append("the mode was changed and no guard ran")
        if problems:
            raise Failure(f"{name}: " + "; ".join(problems) + f"\nshow output: {self.output()}")
        return name, changed, restored, left

    def guards(self, show_pid):
        """The show's guard processes now."""
        found = []
        for entry in os.listdir("/proc"):
            if entry.isdigit():
                try:
                    fields = open(f"/proc/{entry}/stat").read().rsplit(")", 1)[1].split()
                    command = open(f"/proc/{entry}/cmdline", "rb").read()
                except OSError:
                    continue
                if int(fields[1]) == show_pid and b"--guard-display" in command:
                    found.append(int(entry))
        return found


def after_mode_change(harness, spread):
    """A moment chosen at random within `spread` s after the mode changed."""
    def moment(show, answered_at):
        harness.wait_for(lambda: harness.layout() != harness.desktop, 60, "mode change", show)
        time.sleep(random.uniform(0.0, spread))
        if show.poll() is not None:
            raise Failure(f"the show ended by itself: {harness.output()}")
    return moment


def within(seconds):
    """A moment chosen at random in the first `seconds` s after the dialog's answer."""
    def moment(show, answered_at):
        time.sleep(max(0.0, answered_at + random.uniform(0.0, seconds) - time.monotonic()))
    return moment


def time_to_first_frame(harness):
    """A run to the first frame, ended with Escape: how long the start-up
    takes here. Exit status 0, the layout back, and the show reaps its
    guard itself."""
    first = os.path.join(harness.scratch, "first.png")
    if os.path.exists(first):
        os.remove(first)
    show = harness.start_show(first)
    try:
        harness.answer_dialog("Return")
        answered = time.monotonic()
        harness.wait_for(lambda: os.path.exists(first) and os.path.getsize(first) > 0, 120, "first frame", show)
        took = time.monotonic() - answered
        if not harness.guards(show.pid):
            raise Failure("the show changed the mode without a guard")
        harness.press_escape_in_show(show)
    except BaseException:
        show.kill()
        raise
    status, others, restored, left = harness.watch_end(show, time.monotonic())
    if status is None or not os.WIFEXITED(status) or os.WEXITSTATUS(status) != 0:
        raise Failure(f"Escape: the show did not end with 0 (wait status {status}): {harness.output()}")
    if others:
        raise Failure(f"Escape: the show left its guard {sorted(others)} to be reaped by others")
    if restored is None or left is None:
        raise Failure(f"Escape: layout back after {restored} s, nothing left after {left} s")
    return took


def windowed_starts_no_guard(harness):
    """Windowed, nothing changes the mode: no guard, and Escape ends with 0."""
    first = os.path.join(harness.scratch, "first.png")
    if os.path.exists(first):
        os.remove(first)
    show = harness.start_show(first)
    try:
        harness.answer_dialog("alt+w", "Return")
        harness.wait_for(lambda: os.path.exists(first) and os.path.getsize(first) > 0, 120, "first frame", show)
        left = harness.session_left(show.pid)
        if len(left) != 1:
            raise Failure(f"a windowed show runs more than itself: {left}")
        harness.press_escape_in_show(show)
    except BaseException:
        show.kill()
        raise
    status, others, _, _ = harness.watch_end(show, time.monotonic())
    if status is None or not os.WIFEXITED(status) or os.WEXITSTATUS(status) != 0 or others:
        raise Failure(f"windowed Escape: wait status {status}, others {others}: {harness.output()}")


def socket_inode(pid, fd):
    """The inode of the socket at a descriptor of a process, or None."""
    try:
        match = re.fullmatch(r"socket:\[(\d+)\]", os.readlink(f"/proc/{pid}/fd/{fd}"))
    except OSError:
        return None
    return int(match.group(1)) if match else None


def socket_peer(inode):
    """The inode of the other end of a connected Unix socket (ss lists both)."""
    listed = subprocess.run(["ss", "-x", "-a", "-n"], capture_output=True, text=True, check=True).stdout
    for line in listed.splitlines()[1:]:
        fields = line.split()
        # Netid State Recv-Q Send-Q Local Port Peer Port
        if len(fields) >= 8 and fields[5] == str(inode):
            return int(fields[7])
    return None


def descriptors_of(pid, inode):
    """The descriptors at which a process holds the socket."""
    found = []
    for entry in os.listdir(f"/proc/{pid}/fd"):
        if socket_inode(pid, int(entry)) == inode:
            found.append(int(entry))
    return sorted(found)


def stderr_closed_keeps_the_link_apart(harness):
    """A fullscreen show started with stderr closed: neither it nor its guard
    holds the link at 0, 1 or 2 (the show's first message would reach the
    guard, which would restore the desktop under the running show); the
    guard's end is its descriptor 3; the mode stays changed until Escape."""
    first = os.path.join(harness.scratch, "first.png")
    if os.path.exists(first):
        os.remove(first)
    show = harness.start_show(first, stderr_closed=True)
    try:
        harness.answer_dialog("Return")
        harness.wait_for(lambda: os.path.exists(first), 120, "first frame", show)
        guards = harness.guards(show.pid)
        if len(guards) != 1:
            raise Failure(f"stderr closed: {len(guards)} guards, not one")
        guard = guards[0]
        problems = []
        # The link: the guard's one socket, and its other end in the show.
        guard_sockets = [int(fd) for fd in os.listdir(f"/proc/{guard}/fd") if socket_inode(guard, int(fd))]
        if guard_sockets != [3]:
            problems.append(f"the guard holds sockets at {guard_sockets}, not its link at 3 alone")
        guard_end = socket_inode(guard, guard_sockets[0]) if guard_sockets else None
        show_end = socket_peer(guard_end) if guard_end else None
        held = descriptors_of(show.pid, show_end) if show_end else []
        if not held or min(held) < 3:
            problems.append(f"the show holds its end of the link at {held}")
        time.sleep(1.0)
        if harness.layout() == harness.desktop:
            problems.append("the desktop's mode came back while the show ran")
        if problems:
            raise Failure("stderr closed: " + "; ".join(problems))
        harness.press_escape_in_show(show)
    except BaseException:
        show.kill()
        raise
    status, others, restored, left = harness.watch_end(show, time.monotonic())
    if status is None or not os.WIFEXITED(status) or os.WEXITSTATUS(status) != 0 or others or restored is None:
        raise Failure(f"stderr closed, Escape: wait status {status}, others {others}, back {restored}")


# What the program says to its guard once it has put the mode back itself.
DISMISS = b"d"
# Every byte but the dismiss byte, over and over: far more than the link
# buffers, so the guard reads it all while it is sent.
BURST = bytes(byte for byte in range(256) if byte != DISMISS[0]) * 800

# The guard's link cases: what the test sends after the guard's ready byte
# (the screen then in another mode), and whether it ends with the dismiss
# byte (the mode left as it is) or with the end of the link (restored).
LINK_CASES = [
    ("a letter", b"x", "link end"),
    ("a newline", b"\n", "link end"),
    ("a zero byte", b"\0", "link end"),
    ("its own ready byte", b"r", "link end"),
    (f"a burst of {len(BURST)} bytes", BURST, "link end"),
    ("nothing", b"", "link end"),
    ("nothing", b"", "dismiss"),
    ("stray bytes first", b"x\n\0r", "dismiss"),
]


def start_guard(harness):
    """The program with the guard option, its link a socket pair end at
    descriptor 3, as the show starts it; returns the process and the test's
    end of the link once the guard said it is ready."""
    ours, theirs = socket.socketpair()

    def child_setup():
        die_with_parent()
        os.dup2(theirs.fileno(), 3)
        os.set_inheritable(3, True)

    # Descriptor 3 is made in child_setup, which runs before Popen would
    # close the descriptors it was not given: nothing is closed (the guard
    # itself closes all above 3).
    with open(os.path.join(harness.scratch, "guard.out"), "w") as output:
        guard = subprocess.Popen([harness.program, "--guard-display"], env=harness.env, stdout=output,
                                 stderr=subprocess.STDOUT, close_fds=False, preexec_fn=child_setup)
    theirs.close()
    readable, _, _ = select.select([ours], [], [], RESTORE_LIMIT)
    ready = ours.recv(1) if readable else b""
    if ready != b"r":
        guard.kill()
        guard.wait()
        ours.close()
        raise Failure(f"the guard did not answer ready (got {ready!r}): {guard_output(harness)}")
    return guard, ours


def guard_output(harness):
    """The end of what the guard wrote."""
    return open(os.path.join(harness.scratch, "guard.out"), errors="replace").read()[-2000:]


def unread_bytes(link):
    """Bytes sent on our end of the link that the guard has not read yet."""
    return struct.unpack("i", fcntl.ioctl(link.fileno(), termios.TIOCOUTQ, struct.pack("i", 0)))[0]


def waits_on_its_link(pid):
    """True when the process sleeps in a system call on descriptor 3 (the
    guard reading its link): /proc/PID/syscall names the call's arguments."""
    try:
        fields = open(f"/proc/{pid}/syscall").read().split()
    except OSError:
        return False
    return len(fields) > 1 and fields[0] != "running" and int(fields[1], 16) == 3


def wait_until(condition, what, process):
    """Waits up to RESTORE_LIMIT s for condition(); fails when the process
    ended first or the limit passed. Returns the seconds it took."""
    start = time.monotonic()
    while not condition():
        if process.poll() is not None:
            raise Failure(f"the guard ended (status {process.returncode}) before {what}")
        if time.monotonic() - start > RESTORE_LIMIT:
            raise Failure(f"no {what} within {RESTORE_LIMIT} s")
        time.sleep(0.02)
    return time.monotonic() - start


def exit_of(process):
    """Waits up to RESTORE_LIMIT s for the process to end; its exit status."""
    try:
        return process.wait(RESTORE_LIMIT)
    except subprocess.TimeoutExpired:
        raise Failure(f"the guard did not end within {RESTORE_LIMIT} s") from None


def link_case(harness, sent, ending):
    """One guard on its own link: the ready byte, the screen to 640x480, the
    bytes sent, then the ending. Returns the seconds the guard took to end."""
    guard, link = start_guard(harness)
    try:
        harness.set_mode("640x480")
        changed = harness.layout()
        if changed == harness.desktop:
            raise Failure("xrandr did not change the layout")
        link.sendall(sent)
        # Read to the last byte, and back to waiting on the link: it did
        # not take any of them for the end of the show or for a dismissal.
        wait_until(lambda: unread_bytes(link) == 0 and waits_on_its_link(guard.pid),
                   "wait on the link again after the bytes", guard)
        if harness.layout() != changed:
            raise Failure(f"the bytes changed the layout:\n{harness.layout()}")
        # The dismiss byte ends the guard alone, with the link still open.
        start = time.monotonic()
        if ending == "dismiss":
            link.sendall(DISMISS)
        else:
            link.close()
        status = exit_of(guard)
        took = time.monotonic() - start
        if status != 0:
            raise Failure(f"the guard exited with {status}: {guard_output(harness)}")
        after = harness.layout()
        expected = changed if ending == "dismiss" else harness.desktop
        if after != expected:
            what = "left as it was" if ending == "dismiss" else "the desktop's"
            raise Failure(f"the layout after the guard's end is not {what}:\n{after}")
        return took
    finally:
        link.close()
        if guard.poll() is None:
            guard.kill()
            guard.wait()
        if harness.layout() != harness.desktop:
            harness.set_mode("1024x768")


def guard_link_cases(harness):
    """Every case of LINK_CASES; prints a table of them."""
    print(f"{'sent':28} {'then':9} {'guard ended after':>17}")
    for name, sent, ending in LINK_CASES:
        try:
            took = link_case(harness, sent, ending)
        except Failure as failure:
            raise Failure(f"{name}, then {ending}: {failure}") from None
        print(f"{name:28} {ending:9} {took:16.2f}s")


def mode_back_fails(harness, shim):
    """A fullscreen show whose mode change back fails (the preloaded SHIM):
    Escape ends it with 0 and it does not dismiss its guard, which outlives
    it (this script, its subreaper, reaps it with 0) and restores the
    desktop's layout."""
    first = os.path.join(harness.scratch, "first.png")
    if os.path.exists(first):
        os.remove(first)
    show = harness.start_show(first, preload=shim)
    try:
        harness.answer_dialog("Return")
        harness.wait_for(lambda: os.path.exists(first) and os.path.getsize(first) > 0, 120, "first frame", show)
        guards = harness.guards(show.pid)
        if len(guards) != 1 or harness.layout() == harness.desktop:
            raise Failure(f"the show runs {len(guards)} guards, the mode changed: "
                          f"{harness.layout() != harness.desktop}")
        harness.press_escape_in_show(show)
    except BaseException:
        show.kill()
        raise
    problems, restored = outlived_by_its_guard(harness, show, guards, 0)
    if "mode_back_fails: SDL_SetWindowFullscreen(window, 0) made to fail" not in harness.output():
        problems.append("the show never tried to take its window out of fullscreen")
    if problems:
        raise Failure("mode change back failed: " + "; ".join(problems) + f"\nshow output: {harness.output()}")
    return restored


def outlived_by_its_guard(harness, show, guards, exit_status):
    """Watches the end of a SHOW that must not dismiss its GUARDS (one): what
    is wrong with it (its exit status, the guard reaped here with 0, the
    layout back, nothing left), and the seconds the layout took to be back."""
    status, others, restored, left = harness.watch_end(show, time.monotonic())
    problems = []
    if status is None or not os.WIFEXITED(status) or os.WEXITSTATUS(status) != exit_status:
        problems.append(f"the show ended with wait status {status}, not {exit_status}")
    if list(others) != guards:
        problems.append(f"the guard {guards} was not left to outlive the show (reaped here: {sorted(others)})")
    elif not (os.WIFEXITED(others[guards[0]]) and os.WEXITSTATUS(others[guards[0]]) == 0):
        problems.append(f"the guard ended with wait status {others[guards[0]]:#x}")
    if restored is None:
        problems.append(f"the layout was not back within {RESTORE_LIMIT} s:\n{harness.layout()}")
    if left is None:
        problems.append(f"processes left: {harness.session_left(show.pid)}")
    return problems, restored


def window_given_up(harness, shim):
    """A fullscreen show whose mode change does not take and whose window
    then cannot leave fullscreen (the preloaded SHIM, told by the variable to
    fail both ways): the show gives its window up without dismissing its
    guard, reports "Failed to change display settings." in its Error box
    and, the box answered, ends with 1; the guard outlives it (this script
    reaps it with 0) and the desktop's layout is as before."""
    show = harness.start_show(os.path.join(harness.scratch, "first.png"), preload=shim,
                              extra_env={"MODE_BACK_FAILS_FULLSCREEN_TOO": "1"})
    try:
        harness.answer_dialog("Return")
        harness.wait_for_box("Error")
        guards = harness.guards(show.pid)
        if len(guards) != 1:
            raise Failure(f"the show with its Error box up runs {len(guards)} guards, not its one: "
                          f"{harness.output()}")
        if harness.layout() != harness.desktop:
            raise Failure(f"with the Error box up the layout is not the desktop's:\n{harness.layout()}")
        harness.answer_box("Error", "Return")
    except BaseException:
        show.kill()
        raise
    problems, _ = outlived_by_its_guard(harness, show, guards, 1)
    output = harness.output()
    for made in ("SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN)", "SDL_SetWindowFullscreen(window, 0)"):
        if f"mode_back_fails: {made} made to fail" not in output:
            problems.append(f"the show never called {made}")
    if "Failed to change display settings." not in output.splitlines():
        problems.append("the show did not report \"Failed to change display settings.\"")
    if problems:
        raise Failure("window given up: " + "; ".join(problems) + f"\nshow output: {output}")


def print_table(rows):
    """Signal, tries, mode changed when sent, back (max s), processes left."""
    print(f"{'signal':8} {'tries':>5} {'changed':>8} {'back':>5} {'restore max':>12} {'all gone max':>13}")
    for name in dict.fromkeys(row[0] for row in rows):
        mine = [row for row in rows if row[0] == name]
        print(f"{name:8} {len(mine):5} {sum(row[1] for row in mine):8} {len(mine):5} "
              f"{max(row[2] for row in mine):11.2f}s {max(row[3] for row in mine):12.2f}s")


def run(program, case_name, scratch, shim=None):
    server, display = start_xorg(scratch)
    try:
        harness = Harness(program, display, scratch)
        rows = []
        if case_name == "normal":
            took = time_to_first_frame(harness)
            windowed_starts_no_guard(harness)
            stderr_closed_keeps_the_link_apart(harness)
            print("PASS: stderr closed, the link is apart from descriptors 0 to 2 on both sides")
            print(f"PASS: normal (first frame {took:.2f} s after the answer)")
            return
        if case_name == "link":
            guard_link_cases(harness)
            print("PASS: link")
            return
        if case_name == "mode_back_fails":
            restored = mode_back_fails(harness, shim)
            print(f"PASS: mode_back_fails (the desktop back {restored:.2f} s after Escape)")
            return
        if case_name == "window_given_up":
            window_given_up(harness, shim)
            print("PASS: window_given_up")
            return
        if case_name == "kills":
            for signal_number in [signal.SIGKILL] * 5 + [signal.SIGSEGV, signal.SIGQUIT, signal.SIGTERM,
                                                          signal.SIGINT, signal.SIGHUP]:
                rows.append(harness.signal_run(signal_number, after_mode_change(harness, 2.0)))
            if not all(row[1] for row in rows):
                raise Failure("a signal came before the mode changed")
        elif case_name == "startup":
            took = time_to_first_frame(harness)
            print(f"first frame {took:.2f} s after the dialog's answer")
            for _ in range(50):
                rows.append(harness.signal_run(signal.SIGTERM, within(took * 1.1)))
        else:
            raise Failure(f"unknown case {case_name}")
        print_table(rows)
        print(f"PASS: {case_name}")
    finally:
        server.terminate()
        try:
            server.wait(10)
        except subprocess.TimeoutExpired:
            server.kill()
            server.wait()


def main():
    program, case_name = sys.argv[1], sys.argv[2]
    shim = os.path.abspath(sys.argv[3]) if len(sys.argv) > 3 else None
    if case_name in ("mode_back_fails", "window_given_up") and not shim:
        print(f"FAIL: {case_name} needs the library to preload")
        return 1
    # What the show leaves when it dies comes to this process to be reaped.
    if libc.prctl(PR_SET_CHILD_SUBREAPER, 1) != 0:
        print("FAIL: cannot become the subreaper of the show's processes")
        return 1
    # A timeout's SIGTERM still runs the clean-up (the X server goes).
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("FAIL: terminated"))
    # The kill moments are random: the seed is printed so a failure can be
    # run again with the same moments.
    seed = os.environ.get("VELMORROW_TEST_SEED") or str(int.from_bytes(os.urandom(4), "little"))
    print(f"seed {seed} (VELMORROW_TEST_SEED={seed} replays these moments)")
    sys.stdout.flush()
    random.seed(seed)
    with tempfile.TemporaryDirectory() as scratch:
        try:
            run(os.path.abspath(program), case_name, scratch, shim)
        except Failure as failure:
            print(f"FAIL: {failure}")
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
