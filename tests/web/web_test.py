#!/usr/bin/python3
"""The web release in Debian's Chromium, headless, driven through its
WebDriver (chromium-driver) by Debian's python3-selenium, the page served by
Python's http.server on 127.0.0.1 only.

    web_test.py CASE RELEASE_DIR LINUX_PROGRAM

RELEASE_DIR is the unpacked release (dist/velmorrow-VERSION-web);
LINUX_PROGRAM the Linux GL 1.1 program whose frames are the reference. Cases:

  dialog    the setup dialog's controls, captions, defaults and order
            against the table below; keys and clicks that answer it give the
            settings the desktop decodes (?setup-only prints them)
  skip      Skip Demo and Escape leave the page at rest: no show, no data
            package or music fetched, no sound, and the page can start again
  frames    ?shot=T at one time in each scene against the Linux program's
            --shot: PSNR at least 35 dB each
  show      started at 375 s with music, windowed: the show time each frame
            was drawn with is the music's position then (within 50 ms), the
            music never stops, the show ends by itself and the page says so;
            then it plays again
  damaged   a damaged and a missing data package: the "Error" box with
            "Failed to init.", nothing thrown uncaught, the page usable after;
            a host's HTML page in the package's place fails once, and the
            real package put back plays on the next try
  gesture   the first start of any sound (play, resume, start, watched from
            before the page's scripts run) happens inside the OK click or the
            Return key; a browser that refuses the sound once gets the
            "Tap to start the music" button, whose click plays the show with
            its music in step
  hidden    the page frozen for 8 s during the show (as phones freeze pages
            not looked at): the show and its music stop and go on together
            from the same moment, in step
  context   the WebGL context lost during the show: the music stops, the
            "Error" box says why, and "Play again" plays a fresh show
  fullscreen  a browser that refuses fullscreen, and one without it: the show
            plays filling the page at its aspect, no error
  phone     a phone's screen (390x844 at 3x, touch), upright and turned: the
            dialog fits, a tap on OK starts the show, the picture fills the
            width (upright) or the height (turned) at its aspect
  network   on a phone's network (Chromium's emulation: 10 Mbit/s down, 40 ms),
            music on, from the start and from 300 s: the show's first frame
            comes before the whole soundtrack is in (the music streams, and
            seeks by byte ranges, which the server here answers), and the
            case prints OK to the first frame; the progress bar within its
            range; then the music in step with the picture; and from 300 s
            on a server without byte ranges (python3 -m http.server's), in
            step too
  bench     ?bench prints the per-scene table (prints it; a measure, not a test)

Chromium and its driver are ended by their process ids when the case ends,
fails, is stopped (SIGTERM) or runs out of its time (VELMORROW_WEB_CASE_LIMIT
seconds, set below CTest's own limit).

Exits 0 when the case passes, 1 with the reasons when it does not.
"""
import base64
import contextlib
import functools
import http.server
import json
import io
import math
import os
import pathlib
import re
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "scripts"))
from check_frame import psnr, read_png  # noqa: E402

from selenium import webdriver  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402
from selenium.webdriver.common.action_chains import ActionChains  # noqa: E402

CHROMIUM = "/usr/bin/chromium"
CHROMEDRIVER = "/usr/bin/chromedriver"
# A clean Debian root has no /etc/hosts: every address is 127.0.0.1, never localhost.
HOST = "127.0.0.1"
# One time in each scene, as the Windows release's frames test takes them.
SHOT_TIMES = ["20", "60", "110", "145", "190", "240", "300", "370"]
MIN_PSNR = 35.0
SYNC_LIMIT = 0.050

failures = []


def fail(message):
    failures.append(message)
    print("FAIL: " + message, flush=True)


def check(condition, message):
    if not condition:
        fail(message)
    return condition


class PlainHandler(http.server.SimpleHTTPRequestHandler):
    """Python's own static server, as `python3 -m http.server` serves: every
    file whole (200), byte ranges or not."""
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm",
                      ".js": "text/javascript", ".mp3": "audio/mpeg"}

    def log_message(self, *args):
        pass

    def copyfile(self, source, outputfile):
        # A media element drops the rest of a file it seeks away from.
        with contextlib.suppress(ConnectionResetError, BrokenPipeError):
            super().copyfile(source, outputfile)


class QuietHandler(PlainHandler):
    """A static server as web servers are: it also answers byte ranges."""

    def send_head(self):
        """A file whole, or the one byte range a "Range: bytes=A-B" asks for
        (206 with its Content-Range), as web servers answer a media element
        that seeks; a range past the end is 416."""
        wanted = self.headers.get("Range")
        path = self.translate_path(self.path)
        if not wanted or not os.path.isfile(path):
            return super().send_head()
        match = re.fullmatch(r"bytes=(\d*)-(\d*)", wanted.strip())
        size = os.path.getsize(path)
        if not match or match.groups() == ("", ""):
            return super().send_head()
        first, last = match.groups()
        if first == "":
            first, last = max(0, size - int(last)), size - 1
        else:
            first, last = int(first), min(int(last), size - 1) if last else size - 1
        if first >= size or first > last:
            self.send_response(416)
            self.send_header("Content-Range", f"bytes */{size}")
            self.send_header("Content-Length", "0")
            self.end_headers()
            return None
        with open(path, "rb") as source:
            source.seek(first)
            part = source.read(last - first + 1)
        self.send_response(206)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Range", f"bytes {first}-{last}/{size}")
        self.send_header("Content-Length", str(len(part)))
        self.end_headers()
        return io.BytesIO(part)

    def end_headers(self):
        self.send_header("Accept-Ranges", "bytes")
        super().end_headers()


@contextlib.contextmanager
def serve(folder, handler_class=None):
    """A static server for FOLDER on 127.0.0.1 and a free port (QuietHandler's
    unless HANDLER_CLASS); yields its base URL."""
    handler = functools.partial(handler_class or QuietHandler, directory=str(folder))
    server = http.server.ThreadingHTTPServer((HOST, 0), handler)
    thread = threading.Thread(target=server.serve_forever, daemon=True)
    thread.start()
    try:
        yield f"http://{HOST}:{server.server_address[1]}/"
    finally:
        server.shutdown()
        server.server_close()


def free_port():
    with socket.socket() as probe:
        probe.bind((HOST, 0))
        return probe.getsockname()[1]


def descendants(pid):
    """The ids of every process below PID, from /proc."""
    children = {}
    for entry in pathlib.Path("/proc").iterdir():
        if entry.name.isdigit():
            with contextlib.suppress(OSError, ValueError, IndexError):
                fields = (entry / "stat").read_text().rsplit(")", 1)[1].split()
                children.setdefault(int(fields[1]), []).append(int(entry.name))
    found, waiting = [], [pid]
    while waiting:
        for child in children.get(waiting.pop(), []):
            found.append(child)
            waiting.append(child)
    return found


def running(pid):
    """True while PID runs (a zombie waiting for its parent does not)."""
    try:
        return pathlib.Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()[0] != "Z"
    except (OSError, IndexError):
        return False


def end_processes(pids):
    """Ends each of PIDS that still runs: SIGTERM, then SIGKILL after 5 s."""
    for pid in pids:
        with contextlib.suppress(ProcessLookupError):
            os.kill(pid, signal.SIGTERM)
    deadline = time.monotonic() + 5
    while time.monotonic() < deadline and any(running(pid) for pid in pids):
        time.sleep(0.1)
    for pid in pids:
        with contextlib.suppress(ProcessLookupError):
            os.kill(pid, signal.SIGKILL)


class Stopped(Exception):
    """SIGTERM, or the case's own time limit: the browser is ended on the way out."""


def stop_on(signum, _frame):
    raise Stopped(f"stopped by signal {signum}")


@contextlib.contextmanager
def browser():
    """Headless Chromium with WebGL 2 on SwiftShader, a fresh profile, no
    network of its own; its driver started here and reached at 127.0.0.1.
    On the way out the driver quits it, and whatever of the driver and its
    browser still runs is ended by process id."""
    profile = tempfile.mkdtemp(prefix="velmorrow-chromium-")
    port = free_port()
    driver_log = open(os.path.join(profile, "chromedriver.log"), "w")
    service = subprocess.Popen([CHROMEDRIVER, f"--port={port}", f"--allowed-ips={HOST}"],
                               stdout=driver_log, stderr=subprocess.STDOUT)
    driver = None
    browser_pids = []
    try:
        deadline = time.monotonic() + 30
        while True:
            with contextlib.suppress(OSError), socket.create_connection((HOST, port), timeout=1):
                break
            if time.monotonic() > deadline or service.poll() is not None:
                raise RuntimeError("chromedriver did not start")
            time.sleep(0.1)
        options = webdriver.ChromeOptions()
        options.binary_location = CHROMIUM
        for flag in ["--headless", "--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
                     "--disable-background-networking", "--disable-component-update", "--no-first-run",
                     "--disable-dev-shm-usage", "--window-size=1280,1024", f"--user-data-dir={profile}/profile"]:
            options.add_argument(flag)
        options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        driver = webdriver.Remote(command_executor=f"http://{HOST}:{port}", options=options)
        browser_pids = descendants(service.pid)
        driver.set_script_timeout(60)
        yield driver
    finally:
        browser_pids = list(dict.fromkeys(browser_pids + descendants(service.pid)))
        if driver is not None:
            try:
                driver.quit()
            except Exception as failure:  # noqa: BLE001 - the PIDs below end it anyway
                print(f"the driver could not quit Chromium ({failure}); ending it by process id", flush=True)
        end_processes(browser_pids + [service.pid])
        service.wait()
        left = [pid for pid in browser_pids if running(pid)]
        if left:
            print(f"Chromium processes left running: {left}", flush=True)
        driver_log.close()
        shutil.rmtree(profile, ignore_errors=True)


def page_state(driver):
    return driver.execute_script("return window.velmorrow ? window.velmorrow.state : null")


def wait_for(driver, predicate, seconds, what):
    """Polls PREDICATE(driver) until true; fails with WHAT after SECONDS."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        with contextlib.suppress(Exception):
            if predicate(driver):
                return True
        time.sleep(0.1)
    fail(f"{what}: not within {seconds} s (page state {page_state(driver)!r}, "
         f"stderr {driver.execute_script('return window.velmorrow && window.velmorrow.stderr')!r})")
    return False


def open_page(driver, base, query=""):
    driver.get(base + "index.html" + query)
    return wait_for(driver, lambda d: page_state(d) in ("dialog", "ended", "show", "error"), 60, "the page to start")


def fetched(driver):
    """The names of the files the page fetched."""
    return driver.execute_script(
        "return performance.getEntriesByType('resource').map(e => e.name.split('/').pop().split('?')[0])")


def report_text(driver):
    return driver.execute_script("return document.getElementById('report').textContent")


def uncaught(driver):
    return driver.execute_script("return window.velmorrow.uncaught")


# ---------------------------------------------------------------------------
# dialog
# ---------------------------------------------------------------------------
# The setup dialog as the viewer must meet it, in tab order, written from the
# dialog's description: kind, caption (the mnemonic letter after '&'),
# checked when shown, radio group.
DIALOG_TABLE = [
    ("button", "&OK", None, None),
    ("button", "&Skip Demo", None, None),
    ("radio", "&Low (640 x 480)", True, "resolution"),
    ("radio", "&Medium (800 x 600)", False, "resolution"),
    ("radio", "&High (1024 x 768)", False, "resolution"),
    ("radio", "&16 bit", True, "depth"),
    ("radio", "&32 bit", False, "depth"),
    ("checkbox", "M&usic", True, None),
    ("checkbox", "&Windowed", False, None),
]
GROUP_CAPTIONS = ["Resolution", "Color Depht", "Misc"]

READ_DIALOG = """
const form = document.querySelector('form.dialog');
const controls = Array.from(form.querySelectorAll('.dialog-client button, .dialog-client input'));
return {
  title: form.querySelector('.dialog-caption span').textContent,
  visible: !form.hidden && form.offsetParent !== null,
  focused: document.activeElement ? document.activeElement.textContent : null,
  groups: Array.from(form.querySelectorAll('legend')).map(l => l.textContent),
  depthNote: document.getElementById('depth-note').textContent,
  controls: controls.map(c => {
    const label = c.closest('label');
    const u = (label || c).querySelector('u');
    return {
      kind: c.tagName === 'BUTTON' ? 'button' : c.type,
      text: (label || c).textContent.trim(),
      mnemonic: u ? u.textContent : null,
      accesskey: c.accessKey,
      checked: c.tagName === 'BUTTON' ? null : c.checked,
      name: c.name || null,
      labelled: c.tagName === 'BUTTON' || !!(label && label.textContent.trim()),
      isDefault: c.classList.contains('default'),
    };
  }),
};
"""


def expected_text(caption):
    return caption.replace("&", "")


def expected_mnemonic(caption):
    return caption[caption.index("&") + 1]


def check_dialog_table(driver):
    dialog = driver.execute_script(READ_DIALOG)
    check(dialog["title"] == "Setup", f"dialog title {dialog['title']!r}")
    check(dialog["visible"], "the dialog is not visible")
    check(dialog["groups"] == GROUP_CAPTIONS, f"group boxes {dialog['groups']!r}")
    check("colour depth" in dialog["depthNote"], "the dialog does not say the colour depth is the browser's")
    check(dialog["focused"] == "OK", f"focus starts on {dialog['focused']!r}, not OK")
    controls = dialog["controls"]
    check(len(controls) == len(DIALOG_TABLE), f"{len(controls)} controls, expected {len(DIALOG_TABLE)}")
    names = {}
    for got, (kind, caption, checked, group) in zip(controls, DIALOG_TABLE):
        where = f"control {caption!r}"
        check(got["kind"] == kind, f"{where}: kind {got['kind']}")
        check(got["text"] == expected_text(caption), f"{where}: caption {got['text']!r}")
        check(got["mnemonic"] == expected_mnemonic(caption), f"{where}: underlined {got['mnemonic']!r}")
        check(got["accesskey"] == expected_mnemonic(caption).lower(), f"{where}: accesskey {got['accesskey']!r}")
        check(got["checked"] == checked, f"{where}: checked {got['checked']}, expected {checked}")
        check(got["labelled"], f"{where}: no label")
        check(got["isDefault"] == (caption == "&OK"), f"{where}: default button {got['isDefault']}")
        if group:
            names.setdefault(group, set()).add(got["name"])
    check(all(len(n) == 1 and None not in n for n in names.values()) and
          len({next(iter(n)) for n in names.values()}) == len(names),
          f"radio groups are not one name each: {names!r}")


def tab_order(driver):
    """The captions Tab reaches from OK, once round."""
    reached = []
    for _ in range(8):
        ActionChains(driver).send_keys(Keys.TAB).perform()
        reached.append(driver.execute_script(
            "const a = document.activeElement; const l = a.closest('label');"
            "return (l || a).textContent.trim();"))
    return reached


def answer_and_read_settings(driver, base, actions, what):
    """Opens ?setup-only, answers the dialog with ACTIONS(driver), returns the
    line the program printed."""
    if not open_page(driver, base, "?setup-only"):
        return None
    actions(driver)
    if not wait_for(driver, lambda d: page_state(d) == "ended", 30, what + ": the dialog to end"):
        return None
    return report_text(driver).strip()


def keys(*sequence):
    def act(driver):
        for key in sequence:
            if isinstance(key, tuple):
                chain = ActionChains(driver).key_down(key[0]).send_keys(key[1]).key_up(key[0])
            else:
                chain = ActionChains(driver).send_keys(key)
            chain.perform()
    return act


def clicks(*texts):
    def act(driver):
        for text in texts:
            element = driver.execute_script(
                "return Array.from(document.querySelectorAll('form.dialog label, form.dialog .dialog-client button'))"
                ".find(e => e.textContent.trim() === arguments[0])", text)
            if not check(element is not None, f"no control {text!r} to click"):
                return
            element.click()
    return act


def case_dialog(driver, base, _program):
    if not open_page(driver, base):
        return
    check(page_state(driver) == "dialog", f"the page opened in state {page_state(driver)!r}, not the dialog")
    check_dialog_table(driver)
    reached = tab_order(driver)
    expected_stops = ["Skip Demo", "Low (640 x 480)", "16 bit", "Music", "Windowed"]
    check(reached[:len(expected_stops)] == expected_stops, f"Tab from OK reaches {reached!r}")
    check("velmorrow-data.bin" not in fetched(driver), "the data package was fetched before the dialog was answered")

    cases = [
        ("Return, untouched", keys(Keys.RETURN), "ok 640x480 16 bit fullscreen music"),
        ("letters h 3 u w, Return", keys("h", "3", "u", "w", Keys.RETURN), "ok 1024x768 32 bit windowed silent"),
        ("Alt+m, Alt+o", keys((Keys.ALT, "m"), (Keys.ALT, "o")), "ok 800x600 16 bit fullscreen music"),
        ("clicks: Medium, 32 bit, Music, Windowed, OK",
         clicks("Medium (800 x 600)", "32 bit", "Music", "Windowed", "OK"), "ok 800x600 32 bit windowed silent"),
        ("clicks: High, Low, OK", clicks("High (1024 x 768)", "Low (640 x 480)", "OK"),
         "ok 640x480 16 bit fullscreen music"),
        ("Tab to Skip Demo, Return", keys(Keys.TAB, Keys.RETURN), "skip"),
        ("s", keys("s"), "skip"),
        ("Escape", keys(Keys.ESCAPE), "skip"),
        ("the close box", lambda d: d.find_element(By.CSS_SELECTOR, "form.dialog .dialog-close").click(), "skip"),
    ]
    for what, actions, expected in cases:
        got = answer_and_read_settings(driver, base, actions, what)
        check(got == expected, f"{what}: the settings read {got!r}, expected {expected!r}")
    check(not uncaught(driver), f"thrown and not caught: {uncaught(driver)!r}")


# ---------------------------------------------------------------------------
# skip
# ---------------------------------------------------------------------------
def check_at_rest(driver, what):
    check(page_state(driver) == "ended", f"{what}: page state {page_state(driver)!r}")
    names = fetched(driver)
    for name in ("velmorrow-data.bin", "music.mp3"):
        check(name not in names, f"{what}: {name} was fetched")
    check(driver.execute_script("return document.getElementById('stage').hidden"), f"{what}: the stage shows")
    sound = driver.execute_script(
        "const a = window.velmorrow.audio; return a ? [a.startedAt, a.element !== null] : [null, false]")
    check(sound == [None, False], f"{what}: sound was started or loaded: {sound!r}")
    playing = driver.execute_script(
        "return Array.from(document.querySelectorAll('audio, video')).filter(m => !m.paused).length")
    check(playing == 0, f"{what}: {playing} media elements play")
    check(not uncaught(driver), f"{what}: thrown and not caught: {uncaught(driver)!r}")


def case_skip(driver, base, _program):
    for what, actions in [("Skip Demo", clicks("Skip Demo")), ("Escape", keys(Keys.ESCAPE))]:
        if not open_page(driver, base):
            return
        actions(driver)
        if wait_for(driver, lambda d: page_state(d) == "ended", 30, what + ": the page to come to rest"):
            time.sleep(1)  # anything started late would show now
            check_at_rest(driver, what)
            check(driver.execute_script("return window.velmorrow.exitCode") == 0, f"{what}: exit status")
            # The page can show the setup again.
            driver.find_element(By.ID, "play-again").click()
            wait_for(driver, lambda d: page_state(d) == "dialog", 30, what + ": the dialog to come back")


# ---------------------------------------------------------------------------
# frames
# ---------------------------------------------------------------------------
def canvas_png(driver, path):
    data = driver.execute_script("return document.getElementById('velmorrow-canvas').toDataURL('image/png')")
    path.write_bytes(base64.b64decode(data.split(",", 1)[1]))


def rgb_rows(path):
    width, height, channels, rows = read_png(path)
    if channels == 4:
        rows = [bytes(b for i, b in enumerate(row) if i % 4 != 3) for row in rows]
    return width, height, rows


def case_frames(driver, base, program):
    with tempfile.TemporaryDirectory(prefix="velmorrow-web-frames-") as scratch:
        scratch = pathlib.Path(scratch)
        for t in SHOT_TIMES:
            reference = scratch / f"linux_{t}.png"
            result = subprocess.run([program, "--shot", t, str(reference)], capture_output=True, text=True)
            if not check(result.returncode == 0, f"--shot {t} on Linux failed: {result.stderr}"):
                continue
            driver.get(base + f"index.html?shot={t}")
            if not wait_for(driver, lambda d: page_state(d) == "ended", 180, f"?shot={t}"):
                continue
            if not check(driver.execute_script("return window.velmorrow.exitCode") == 0,
                         f"?shot={t}: exit status {driver.execute_script('return window.velmorrow.exitCode')}, "
                         f"stderr {driver.execute_script('return window.velmorrow.stderr')!r}"):
                continue
            size = driver.execute_script(
                "const c = document.getElementById('velmorrow-canvas'); return [c.width, c.height, c.clientWidth]")
            check(size == [640, 480, 640], f"?shot={t}: canvas {size!r}, expected 640x480 shown at its size")
            check("music.mp3" not in fetched(driver), f"?shot={t}: the music was fetched")
            web = scratch / f"web_{t}.png"
            canvas_png(driver, web)
            wide_w, high_w, rows_w = rgb_rows(web)
            wide_l, high_l, rows_l = rgb_rows(reference)
            if not check((wide_w, high_w) == (wide_l, high_l), f"{t} s: web {wide_w}x{high_w}, Linux {wide_l}x{high_l}"):
                continue
            value = psnr(rows_w, rows_l)
            print(f"{t} s: PSNR {value:.1f} dB", flush=True)
            check(value >= MIN_PSNR, f"{t} s: PSNR {value:.1f} dB, below {MIN_PSNR}")
            if os.environ.get("VELMORROW_WEB_FRAMES_DIR"):
                shutil.copy(web, pathlib.Path(os.environ["VELMORROW_WEB_FRAMES_DIR"]) / web.name)
            check(not uncaught(driver), f"?shot={t}: thrown and not caught: {uncaught(driver)!r}")


# ---------------------------------------------------------------------------
# show
# ---------------------------------------------------------------------------
# The show time the program drew its latest frame with, and the music's
# position read at that moment: [show, music, music paused].
DRAWN = "return window.velmorrow.state === 'show' ? window.velmorrow.drawn : null"


def music_started(driver):
    drawn = driver.execute_script(DRAWN)
    return drawn is not None and drawn[1] is not None


def sample_sync(driver, what, seconds=None):
    """Samples what is seen against what is heard every 0.25 s for SECONDS
    (or while the show runs); checks each within SYNC_LIMIT with the music
    playing. Returns the samples."""
    samples = []
    deadline = time.monotonic() + seconds if seconds else math.inf
    while page_state(driver) == "show" and time.monotonic() < deadline:
        sample = driver.execute_script(DRAWN)
        if sample is not None and (not samples or sample[0] != samples[-1][0]):
            samples.append(sample)
        time.sleep(0.25)
    heard = [sample for sample in samples if sample[1] is not None]
    worst = max((abs(music - show) for show, music, _ in heard), default=math.inf)
    if heard:
        print(f"{what}: {len(samples)} frames sampled, shown vs heard at most {worst * 1000:.1f} ms apart "
              f"(show time {samples[0][0]:.2f} to {samples[-1][0]:.2f} s; heard minus shown, ms: "
              f"{[round((m - s) * 1000) for s, m, _ in heard]})", flush=True)
    enough = 8 if seconds is None else int(1.5 * seconds)
    check(len(heard) == len(samples) and len(samples) >= enough,
          f"{what}: {len(samples)} frames sampled, {len(heard)} with music")
    stopped = [round(show, 2) for show, _, paused in samples if paused]
    check(not stopped, f"{what}: the music stood still while the show went on, at show times {stopped}")
    check(worst <= SYNC_LIMIT, f"{what}: shown and heard {worst * 1000:.1f} ms apart")
    return samples


def play_from_375(driver, base, what):
    if not open_page(driver, base, "?start=375"):
        return
    keys("w", Keys.RETURN)(driver)
    if not wait_for(driver, music_started, 120, what + ": the sound to start"):
        return
    samples = sample_sync(driver, what)
    if not wait_for(driver, lambda d: page_state(d) == "ended", 30, what + ": the show to end"):
        return
    text = driver.execute_script("return document.getElementById('ended-text').textContent")
    check(text == "The show has ended.", f"{what}: the page says {text!r} at the end")
    check(driver.execute_script("const a = window.velmorrow.audio; return !a.element || a.element.paused"),
          f"{what}: the sound still plays")
    check(samples and samples[-1][0] > 379.0, f"{what}: the show stopped being sampled before 379 s")
    check(not uncaught(driver), f"{what}: thrown and not caught: {uncaught(driver)!r}")
    check(not driver.execute_script("return window.velmorrow.errors.length"), f"{what}: an error box showed")


def case_show(driver, base, _program):
    play_from_375(driver, base, "the show from 375 s")
    # The page plays it again, now in fullscreen (letterboxed: the canvas
    # keeps 800x600 pixels and its shape, scaled to the screen); Escape ends
    # it at once and gives the page back.
    driver.find_element(By.ID, "play-again").click()
    if not wait_for(driver, lambda d: page_state(d) == "dialog", 30, "the dialog to come back"):
        return
    keys("m", "u", Keys.RETURN)(driver)
    if not wait_for(driver, lambda d: d.execute_script("return window.velmorrow.frames") > 5, 120,
                    "the second show to run"):
        return
    screen = driver.execute_script("""
      const c = document.getElementById('velmorrow-canvas');
      return [document.fullscreenElement ? document.fullscreenElement.id : null, c.width, c.height,
              c.clientWidth, c.clientHeight, screen.width, screen.height];""")
    element, width, height, shown_w, shown_h, screen_w, screen_h = screen
    check(element == "stage", f"fullscreen: the page's fullscreen element is {element!r}")
    check((width, height) == (800, 600), f"fullscreen: the canvas is {width}x{height}, not 800x600")
    check(abs(shown_w / shown_h - 4 / 3) < 0.01 and (shown_w == screen_w or shown_h == screen_h),
          f"fullscreen: shown {shown_w}x{shown_h} on a {screen_w}x{screen_h} screen, not letterboxed")
    keys(Keys.ESCAPE)(driver)
    wait_for(driver, lambda d: page_state(d) == "ended", 30, "Escape to end the show")
    check(driver.execute_script("return document.fullscreenElement") is None, "fullscreen stays after the show")
    check(driver.execute_script("return window.velmorrow.runs") == 2, "the page did not run the show twice")
    check(not uncaught(driver), f"thrown and not caught: {uncaught(driver)!r}")


# ---------------------------------------------------------------------------
# damaged
# ---------------------------------------------------------------------------
def damage_a_deflated_file(data):
    """The package DATA with the middle of its first deflated file's stream
    zeroed: its index and sizes still agree, the stream no longer inflates."""
    index_length = struct.unpack_from("<I", data, 8)[0]
    at = 12 + index_length
    for entry in json.loads(data[12:at]):
        if "deflated" in entry:
            middle = at + entry["deflated"] // 2
            return data[:middle] + bytes(64) + data[middle + 64:]
        at += entry["size"]
    raise SystemExit("the data package holds no deflated file to damage")


def damaged_release(release, scratch, how):
    """A copy of the release whose data package is damaged (HOW: truncated to
    its first half, missing, or a deflated file's stream damaged)."""
    copy = scratch / how
    shutil.copytree(release, copy)
    package = copy / "velmorrow-data.bin"
    if how == "missing":
        package.unlink()
    elif how == "truncated":
        data = package.read_bytes()
        package.write_bytes(data[:len(data) // 2])
    else:
        package.write_bytes(damage_a_deflated_file(package.read_bytes()))
    return copy


def case_damaged(driver, _base, _program, release):
    with tempfile.TemporaryDirectory(prefix="velmorrow-web-damaged-") as scratch:
        for how in ("truncated", "missing", "deflated"):
            with serve(damaged_release(release, pathlib.Path(scratch), how)) as base:
                if not open_page(driver, base):
                    continue
                keys("w", "u", Keys.RETURN)(driver)
                if not wait_for(driver, lambda d: d.execute_script(
                        "return !document.getElementById('error-box').hidden"), 120, f"{how}: the error box"):
                    continue
                box = driver.execute_script(
                    "return [document.getElementById('error-caption').textContent,"
                    " document.getElementById('error-text').textContent]")
                check(box == ["Error", "Failed to init."], f"{how}: the box reads {box!r}")
                driver.find_element(By.ID, "error-ok").click()
                wait_for(driver, lambda d: page_state(d) == "ended", 30, f"{how}: the page to come to rest")
                check(not uncaught(driver), f"{how}: thrown and not caught: {uncaught(driver)!r}")
                console = driver.get_log("browser")
                severe = [entry["message"] for entry in console
                          if entry["level"] == "SEVERE" and "velmorrow-data.bin" not in entry["message"]]
                check(not severe, f"{how}: errors in the browser's console: {severe!r}")
                if how == "deflated":
                    check(any("does not inflate" in entry["message"] for entry in console),
                          f"{how}: the console does not say which file did not inflate")
                # The page is still usable: the setup comes back.
                driver.find_element(By.ID, "play-again").click()
                wait_for(driver, lambda d: page_state(d) == "dialog", 30, f"{how}: the dialog to come back")
        # A host that answers a missing file with its own HTML page (200 OK):
        # the page fails once, keeps nothing of it, and plays once the real
        # package is there.
        how = "a host's HTML page in its place"
        copy = pathlib.Path(scratch) / "html"
        shutil.copytree(release, copy)
        package = copy / "velmorrow-data.bin"
        package.write_text("<!doctype html><html><body>Not here.</body></html>\n")
        # A fallback page the host has served for days: the browser's cache
        # holds such an answer as fresh for a while (a tenth of its age), so
        # the next try must fetch past it.
        days_ago = time.time() - 10 * 86400
        os.utime(package, (days_ago, days_ago))
        with serve(copy) as base:
            if open_page(driver, base):
                keys("w", "u", Keys.RETURN)(driver)
                if wait_for(driver, lambda d: d.execute_script(
                        "return !document.getElementById('error-box').hidden"), 120, f"{how}: the error box"):
                    text = driver.execute_script("return document.getElementById('error-text').textContent")
                    check(text == "Failed to init.", f"{how}: the box reads {text!r}")
                    driver.find_element(By.ID, "error-ok").click()
                    wait_for(driver, lambda d: page_state(d) == "ended", 30, f"{how}: the page to come to rest")
                shutil.copy(release / "velmorrow-data.bin", package)
                driver.find_element(By.ID, "play-again").click()
                if wait_for(driver, lambda d: page_state(d) == "dialog", 30, f"{how}: the dialog to come back"):
                    keys("w", "u", Keys.RETURN)(driver)
                    wait_for(driver, lambda d: d.execute_script("return window.velmorrow.frames") > 10, 120,
                             f"{how}: the show to play with the real package")
                    check(not driver.execute_script("return window.velmorrow.errors.length > 1"),
                          f"{how}: error boxes {driver.execute_script('return window.velmorrow.errors')!r}")
                check(not uncaught(driver), f"{how}: thrown and not caught: {uncaught(driver)!r}")


# ---------------------------------------------------------------------------
# What browsers do to a page: through the DevTools protocol
# ---------------------------------------------------------------------------
def cdp(driver, command, params):
    """A DevTools protocol command through the driver (chromedriver's
    goog/cdp/execute, which a remote driver does not name itself)."""
    driver.command_executor._commands.setdefault("executeCdpCommand", ("POST", "/session/$sessionId/goog/cdp/execute"))
    return driver.execute("executeCdpCommand", {"cmd": command, "params": params})["value"]


def before_page_scripts(driver, source):
    """Runs SOURCE in every page opened from now on, before its own scripts;
    returns the id that removes it."""
    return cdp(driver, "Page.addScriptToEvaluateOnNewDocument", {"source": source})["identifier"]


def no_longer(driver, identifier):
    cdp(driver, "Page.removeScriptToEvaluateOnNewDocument", {"identifier": identifier})


# Notes every start of sound (an audio element's play, an audio context's
# resume, a source node's start) with the event being dispatched at that
# moment; REFUSE_FIRST makes the first play() fail as a browser that allows
# no sound there does.
WATCH_SOUND = """
window.soundStarts = [];
(() => {
  let refuse = %s;
  const note = (what) => {
    const e = window.event;
    window.soundStarts.push({what, event: e ? e.type : null, trusted: e ? e.isTrusted : null});
  };
  const play = HTMLMediaElement.prototype.play;
  HTMLMediaElement.prototype.play = function () {
    note('play');
    if (refuse) {
      refuse = false;
      return Promise.reject(new DOMException('refused by the test', 'NotAllowedError'));
    }
    return play.call(this);
  };
  const resume = AudioContext.prototype.resume;
  AudioContext.prototype.resume = function () { note('resume'); return resume.call(this); };
  const start = AudioScheduledSourceNode.prototype.start;
  AudioScheduledSourceNode.prototype.start = function (...args) { note('start'); return start.apply(this, args); };
})();
"""
GESTURES = ("click", "keydown", "touchend")


def case_gesture(driver, base, _program):
    watching = before_page_scripts(driver, WATCH_SOUND % "false")
    for what, answer in [("the OK click", clicks("Windowed", "OK")), ("Return", keys("w", Keys.RETURN))]:
        if not open_page(driver, base, "?start=370"):
            return
        answer(driver)
        if not wait_for(driver, music_started, 120, what + ": the music to start"):
            continue
        starts = driver.execute_script("return window.soundStarts")
        first = starts[0] if starts else None
        check(first is not None and first["event"] in GESTURES and first["trusted"],
              f"{what}: the first start of sound ran outside the viewer's gesture: {first!r} (all: {starts!r})")
        sample_sync(driver, what, seconds=3)
    no_longer(driver, watching)

    # Sound refused at the OK: the page asks for a tap, and the tap plays it.
    before_page_scripts(driver, WATCH_SOUND % "true")
    what = "sound refused once"
    if not open_page(driver, base, "?start=370"):
        return
    keys("w", Keys.RETURN)(driver)
    if not wait_for(driver, lambda d: d.execute_script(
            "const b = document.getElementById('tap-for-music'); return !b.hidden && b.offsetParent !== null"),
            120, what + ": the button to start the music"):
        return
    label = driver.execute_script("return document.getElementById('tap-for-music').textContent")
    check(label == "Tap to start the music", f"{what}: the button reads {label!r}")
    check(page_state(driver) == "show" and not driver.execute_script("return window.velmorrow.errors.length"),
          f"{what}: the show failed ({page_state(driver)!r}, {driver.execute_script('return window.velmorrow.errors')!r})")
    driver.find_element(By.ID, "tap-for-music").click()
    if wait_for(driver, music_started, 60, what + ": the music to start from the tap"):
        check(driver.execute_script("return document.getElementById('tap-for-music').hidden"),
              f"{what}: the button stays after the tap")
        sample_sync(driver, what, seconds=3)
    check(not uncaught(driver), f"{what}: thrown and not caught: {uncaught(driver)!r}")


def case_hidden(driver, base, _program):
    what = "the page frozen for 8 s"
    if not open_page(driver, base, "?start=100"):
        return
    keys("w", Keys.RETURN)(driver)
    if not wait_for(driver, music_started, 120, what + ": the music to start"):
        return
    sample_sync(driver, what + ", before", seconds=2)
    before = driver.execute_script(DRAWN)
    # Freezing hides the page first; unfrozen, it is shown again by making
    # its tab the one looked at.
    cdp(driver, "Page.setWebLifecycleState", {"state": "frozen"})
    time.sleep(8)
    cdp(driver, "Page.setWebLifecycleState", {"state": "active"})
    tab = next(target for target in cdp(driver, "Target.getTargets", {})["targetInfos"] if target["type"] == "page")
    cdp(driver, "Target.activateTarget", {"targetId": tab["targetId"]})
    cdp(driver, "Emulation.setFocusEmulationEnabled", {"enabled": True})
    check(wait_for(driver, lambda d: not d.execute_script("return document.hidden"), 10, what + ": shown again"),
          f"{what}: the test could not show the page again")
    time.sleep(1)
    after = driver.execute_script(DRAWN)
    if not check(before is not None and after is not None, f"{what}: no frame before or after ({before}, {after})"):
        return
    print(f"{what}: show time {before[0]:.2f} s before, {after[0]:.2f} s a second after; "
          f"music at {before[1]:.2f} s and {after[1]:.2f} s", flush=True)
    check(after[0] - before[0] < 2.5, f"{what}: the show went on while frozen ({before[0]:.2f} to {after[0]:.2f} s)")
    check(after[1] is not None and 0.2 < after[1] - before[1] < 2.5,
          f"{what}: the music did not go on from where it stopped ({before[1]} to {after[1]})")
    sample_sync(driver, what + ", after", seconds=4)
    check(not uncaught(driver), f"{what}: thrown and not caught: {uncaught(driver)!r}")


# A phone's network as Chromium emulates it: 10 Mbit/s down, 40 ms each way.
PHONE_NETWORK = {"offline": False, "latency": 40, "downloadThroughput": 1_250_000, "uploadThroughput": 1_250_000}

# Notes the moment of the viewer's Return (before the page's own handlers),
# and every state the progress bar shows: [label, value, max, text].
WATCH_LOADING = """
window.addEventListener('keydown', (e) => { if (e.key === 'Enter' && window.okAt === undefined) window.okAt = performance.now(); }, true);
window.progressShown = [];
document.addEventListener('DOMContentLoaded', () => {
  const note = () => {
    if (document.getElementById('loading').hidden) return;
    const bar = document.getElementById('progress');
    window.progressShown.push([document.getElementById('progress-label').textContent, bar.value, bar.max,
                               document.getElementById('progress-text').textContent]);
  };
  new MutationObserver(note).observe(document.body, {subtree: true, childList: true, attributes: true, characterData: true});
});
"""


def check_progress_told(driver, what):
    """The bar showed the data package coming in, and never left its range."""
    shown = driver.execute_script("return window.progressShown")
    check(any(label == "Loading the show" for label, *_ in shown), f"{what}: the bar never showed the data package")
    wrong = [state for state in shown if not 0 <= state[1] <= state[2]]
    check(not wrong, f"{what}: the bar out of its range: {wrong[:5]!r}")


def case_network(driver, base, _program, release):
    """OK to the first frame on a phone's network, music on, from the start
    and from a point the music seeks to; then sound and picture in step. A
    server without byte ranges plays from that point too (in its own time)."""
    watching = before_page_scripts(driver, WATCH_LOADING)
    cdp(driver, "Network.enable", {})
    cdp(driver, "Network.setCacheDisabled", {"cacheDisabled": True})
    cdp(driver, "Network.emulateNetworkConditions", PHONE_NETWORK)
    with serve(release, PlainHandler) as plain:
        # What streams: the show starts before the whole track is in. A
        # server without byte ranges gives a late start the whole track.
        runs = [("from the start", base, "", True),
                ("from 300 s", base, "?start=300", True),
                ("from 300 s, a server without byte ranges", plain, "?start=300", False)]
        music_bytes = (release / "music.mp3").stat().st_size
        for what, server, query, streams in runs:
            play_on_phone_network(driver, f"10 Mbit/s, 40 ms, {what}", server, query, streams, music_bytes)
    cdp(driver, "Network.emulateNetworkConditions", {**PHONE_NETWORK, "latency": 0, "downloadThroughput": -1,
                                                     "uploadThroughput": -1})
    no_longer(driver, watching)


def play_on_phone_network(driver, what, base, query, streams, music_bytes):
    if open_page(driver, base, query):
        keys("w", Keys.RETURN)(driver)
        if not wait_for(driver, lambda d: d.execute_script("return window.velmorrow.marks.firstFrame !== undefined"),
                        120, what + ": the first frame"):
            return
        seconds = driver.execute_script("return (window.velmorrow.marks.firstFrame - window.okAt) / 1000")
        marks = driver.execute_script("const m = window.velmorrow.marks; return Object.fromEntries("
                                      "Object.entries(m).filter(([, at]) => at >= window.okAt)"
                                      ".map(([name, at]) => [name, ((at - window.okAt) / 1000).toFixed(2)]))")
        fetches = driver.execute_script(
            "return performance.getEntriesByType('resource').filter(e => e.startTime >= window.okAt).map(e => "
            "[e.name.split('/').pop(), ((e.startTime - window.okAt) / 1000).toFixed(2), "
            "((e.responseEnd - window.okAt) / 1000).toFixed(2)])")
        print(f"{what}: OK to the first frame {seconds:.2f} s (seconds after OK: {marks}; "
              f"fetched from, to: {fetches})", flush=True)
        # Resource entries are made as responses end: one that ended before
        # the first frame and holds the whole track is the track fetched
        # whole before the show.
        whole = driver.execute_script(
            "return performance.getEntriesByType('resource').filter(e => e.name.endsWith('/music.mp3') &&"
            " e.responseEnd <= window.velmorrow.marks.firstFrame && e.encodedBodySize >= arguments[0]).length",
            music_bytes)
        check(not (streams and whole), f"{what}: the whole soundtrack was fetched before the first frame")
        if wait_for(driver, music_started, 60, what + ": the music to start"):
            sample_sync(driver, what, seconds=4)
        check_progress_told(driver, what)
        check(not driver.execute_script("return window.velmorrow.errors.length"),
              f"{what}: error boxes {driver.execute_script('return window.velmorrow.errors')!r}")
        check(not uncaught(driver), f"{what}: thrown and not caught: {uncaught(driver)!r}")


LOSE_CONTEXT = ("window.loseContext = document.getElementById('velmorrow-canvas').getContext('webgl2')"
                ".getExtension('WEBGL_lose_context'); window.loseContext.loseContext()")


def case_context(driver, base, _program):
    """A lost WebGL context: given back, a fresh program goes on from the
    moment the show stopped, unasked, in step with its music; never given
    back, the "Error" box says so and "Play again" starts afresh."""
    context_given_back(driver, base)
    context_back_once_shown(driver, base)
    context_never_back(driver, base)
    context_wait_ended(driver, base)


def show_playing(driver, base, what, *answer):
    """The show from 100 s, the dialog answered with ANSWER, its music
    started; False (a failure told) when it does not come to that."""
    if not open_page(driver, base, "?start=100"):
        return False
    keys(*answer)(driver)
    return wait_for(driver, music_started, 120, what + ": the music to start")


def context_given_back(driver, base):
    what = "the WebGL context lost and given back"
    # The dialog's defaults: fullscreen, which the show keeps.
    if not show_playing(driver, base, what, Keys.RETURN):
        return
    time.sleep(1)
    screen = driver.execute_script("return [window.velmorrow.fullscreen, document.fullscreenElement &&"
                                   " document.fullscreenElement.id]")
    before = driver.execute_script(DRAWN)[0]
    driver.execute_script(LOSE_CONTEXT)
    time.sleep(1)
    check(driver.execute_script("return window.velmorrow.audio.element === null"
                                " || window.velmorrow.audio.element.paused"), f"{what}: the music plays on while it is lost")
    driver.execute_script("window.loseContext.restoreContext()")
    if not wait_for(driver, lambda d: d.execute_script("return window.velmorrow.runs") == 2 and music_started(d),
                    120, what + ": the show to go on"):
        return
    resumed = driver.execute_script("return window.velmorrow.resumedAt")
    going_on = driver.execute_script(DRAWN)[0]
    print(f"{what}: lost at {resumed} s (the frame before at {before:.2f} s), "
          f"drawing again at {going_on:.2f} s, "
          f"{driver.execute_script('return (window.velmorrow.marks.firstFrame - window.velmorrow.marks.contextBack) / 1000'):.2f}"
          " s after it came back", flush=True)
    check(len(resumed) == 1 and before <= resumed[0] < before + 1.5,
          f"{what}: the show went on from {resumed!r}, not from where it stopped (after {before:.2f} s)")
    check(len(resumed) == 1 and resumed[0] <= going_on < resumed[0] + 1.5,
          f"{what}: the show went on at {going_on:.2f} s, not from {resumed!r}")
    check(driver.execute_script("return window.velmorrow.marks.dialogShown < window.velmorrow.marks.contextBack"),
          f"{what}: the setup dialog was shown again")
    screen_after = driver.execute_script("return [window.velmorrow.fullscreen, document.fullscreenElement &&"
                                         " document.fullscreenElement.id]")
    check(screen_after == screen, f"{what}: the show went on in {screen_after!r}, it played in {screen!r}")
    sample_sync(driver, what, seconds=3)
    check(not driver.execute_script("return window.velmorrow.errors.length"),
          f"{what}: error boxes {driver.execute_script('return window.velmorrow.errors')!r}")
    check(not uncaught(driver), f"{what}: thrown and not caught: {uncaught(driver)!r}")


# The page seen or not, as a phone's browser makes it when the viewer goes to
# another app and back.
SET_PAGE_HIDDEN = ("Object.defineProperty(document, 'hidden', {value: arguments[0], configurable: true});"
                   "document.dispatchEvent(new Event('visibilitychange'))")


def context_back_once_shown(driver, base):
    what = "the WebGL context lost while the page is hidden, given back once it is shown"
    if not show_playing(driver, base, what, "w", Keys.RETURN):
        return
    driver.execute_script(SET_PAGE_HIDDEN, True)
    driver.execute_script(LOSE_CONTEXT)
    if not wait_for(driver, lambda d: page_state(d) == "lost", 30, what + ": the page to wait"):
        return
    # Hidden, the page waits past the limit it keeps while it is seen.
    time.sleep(driver.execute_script("return window.velmorrow.contextBackLimitMs") / 1000 + 2)
    check(page_state(driver) == "lost", f"{what}: the page gave up while hidden (page state {page_state(driver)!r})")
    driver.execute_script(SET_PAGE_HIDDEN, False)
    driver.execute_script("window.loseContext.restoreContext()")
    if wait_for(driver, lambda d: d.execute_script("return window.velmorrow.runs") == 2 and music_started(d),
                120, what + ": the show to go on"):
        sample_sync(driver, what, seconds=2)
    check(not driver.execute_script("return window.velmorrow.errors.length"),
          f"{what}: error boxes {driver.execute_script('return window.velmorrow.errors')!r}")
    check(not uncaught(driver), f"{what}: thrown and not caught: {uncaught(driver)!r}")


CONTEXT_LOST_TEXT = "The browser took the show's drawing away (its WebGL context was lost), so the show stopped."


def context_never_back(driver, base):
    what = "the WebGL context lost for good"
    if not show_playing(driver, base, what, "w", Keys.RETURN):
        return
    driver.execute_script(LOSE_CONTEXT)
    if not wait_for(driver, lambda d: d.execute_script("return !document.getElementById('error-box').hidden"),
                    60, what + ": the error box"):
        return
    box = driver.execute_script("return [document.getElementById('error-caption').textContent,"
                                " document.getElementById('error-text').textContent]")
    check(box == ["Error", CONTEXT_LOST_TEXT], f"{what}: the box reads {box!r}")
    check(driver.execute_script("return window.velmorrow.audio.element === null"
                                " || window.velmorrow.audio.element.paused"), f"{what}: the music plays on")
    driver.find_element(By.ID, "error-ok").click()
    if not wait_for(driver, lambda d: page_state(d) == "ended", 30, what + ": the page to come to rest"):
        return
    label = driver.execute_script("return document.getElementById('play-again').textContent")
    check(label == "Play again", f"{what}: the button reads {label!r}")
    driver.find_element(By.ID, "play-again").click()
    if wait_for(driver, lambda d: page_state(d) == "dialog", 30, what + ": the dialog to come back"):
        keys("w", "u", Keys.RETURN)(driver)
        wait_for(driver, lambda d: d.execute_script("return window.velmorrow.frames") > 10, 120,
                 what + ": a fresh show to play")
    check(not uncaught(driver), f"{what}: thrown and not caught: {uncaught(driver)!r}")


def context_wait_ended(driver, base):
    what = "Escape while the page waits for a lost context"
    if not show_playing(driver, base, what, "w", Keys.RETURN):
        return
    driver.execute_script(LOSE_CONTEXT)
    if not wait_for(driver, lambda d: page_state(d) == "lost", 30, what + ": the page to wait"):
        return
    keys(Keys.ESCAPE)(driver)
    if wait_for(driver, lambda d: page_state(d) == "ended", 30, what + ": the page to come to rest"):
        label = driver.execute_script("return document.getElementById('play-again').textContent")
        check(label == "Play again", f"{what}: the button reads {label!r}")
    # Given back now, it changes nothing: the viewer ended the show.
    driver.execute_script("window.loseContext.restoreContext()")
    time.sleep(2)
    check(page_state(driver) == "ended" and driver.execute_script("return window.velmorrow.runs") == 1,
          f"{what}: the show went on after all (page state {page_state(driver)!r})")
    check(not driver.execute_script("return window.velmorrow.errors.length"),
          f"{what}: error boxes {driver.execute_script('return window.velmorrow.errors')!r}")
    check(not uncaught(driver), f"{what}: thrown and not caught: {uncaught(driver)!r}")


REFUSE_FULLSCREEN = {
    "a browser that refuses fullscreen":
        "Element.prototype.requestFullscreen = function () {"
        " return Promise.reject(new TypeError('refused by the test')); };",
    "a browser without fullscreen for a canvas": "delete Element.prototype.requestFullscreen;",
}

# The stage and the canvas as the viewer sees them, in CSS pixels.
SHOWN = """
const s = document.getElementById('stage').getBoundingClientRect();
const c = document.getElementById('velmorrow-canvas').getBoundingClientRect();
return {stage: [s.left, s.top, s.width, s.height], canvas: [c.left, c.top, c.width, c.height],
        view: [window.innerWidth, window.innerHeight], pixels: [c.width && document.getElementById('velmorrow-canvas').width,
        document.getElementById('velmorrow-canvas').height], fullscreen: window.velmorrow.fullscreen};
"""


def check_fills_view(driver, what):
    """The canvas inside the view at the show's aspect, filling its width or
    its height, centred, on a stage that covers the view."""
    shown = driver.execute_script(SHOWN)
    left, top, width, height = shown["canvas"]
    view_w, view_h = shown["view"]
    pixels_w, pixels_h = shown["pixels"]
    check(abs(width / height - pixels_w / pixels_h) < 0.01, f"{what}: shown at {width}x{height}, not the show's aspect")
    check(left >= -0.5 and top >= -0.5 and left + width <= view_w + 0.5 and top + height <= view_h + 0.5,
          f"{what}: the picture {shown['canvas']} runs out of the {view_w}x{view_h} view")
    check(abs(width - view_w) <= 1 or abs(height - view_h) <= 1,
          f"{what}: the picture {width}x{height} fills neither the width nor the height of {view_w}x{view_h}")
    check(abs(left + width / 2 - view_w / 2) <= 1 and abs(top + height / 2 - view_h / 2) <= 1,
          f"{what}: the picture {shown['canvas']} is not centred in {view_w}x{view_h}")
    return shown


def case_fullscreen(driver, base, _program):
    for what, source in REFUSE_FULLSCREEN.items():
        refusing = before_page_scripts(driver, source)
        if open_page(driver, base):
            keys("u", Keys.RETURN)(driver)  # fullscreen, silent
            if wait_for(driver, lambda d: d.execute_script("return window.velmorrow.frames") > 10, 120,
                        what + ": the show to play"):
                check(page_state(driver) == "show", f"{what}: page state {page_state(driver)!r}")
                check(not driver.execute_script("return window.velmorrow.errors.length"),
                      f"{what}: error boxes {driver.execute_script('return window.velmorrow.errors')!r}")
                shown = check_fills_view(driver, what)
                check(shown["fullscreen"] == "page", f"{what}: fullscreen {shown['fullscreen']!r}, not the page")
                check(shown["stage"] == [0, 0] + shown["view"], f"{what}: the stage {shown['stage']} does not "
                      f"cover the {shown['view']} view")
                keys(Keys.ESCAPE)(driver)
                wait_for(driver, lambda d: page_state(d) == "ended", 30, what + ": Escape to end the show")
            check(not uncaught(driver), f"{what}: thrown and not caught: {uncaught(driver)!r}")
        no_longer(driver, refusing)


def tap(driver, element):
    """A touch on ELEMENT's centre, as a finger gives it."""
    box = driver.execute_script("const r = arguments[0].getBoundingClientRect();"
                                "return [r.left + r.width / 2, r.top + r.height / 2]", element)
    point = [{"x": box[0], "y": box[1]}]
    cdp(driver, "Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": point})
    cdp(driver, "Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})


def case_phone(driver, base, _program):
    cdp(driver, "Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
    for what, (width, height) in [("upright", (390, 844)), ("turned", (844, 390))]:
        cdp(driver, "Emulation.setDeviceMetricsOverride", {
            "width": width, "height": height, "deviceScaleFactor": 3, "mobile": True,
            "screenWidth": width, "screenHeight": height})
        what = f"a phone {what} ({width}x{height})"
        if not open_page(driver, base):
            continue
        form = driver.execute_script(
            "const r = document.querySelector('form.dialog').getBoundingClientRect();"
            "return [r.left, r.top, r.right, r.bottom]")
        check(form[0] >= 0 and form[2] <= width, f"{what}: the dialog {form} is wider than the screen")
        ok = driver.execute_script(
            "return Array.from(document.querySelectorAll('form.dialog button')).find(b => b.textContent.trim() === 'OK')")
        tap(driver, ok)
        if wait_for(driver, lambda d: d.execute_script("return window.velmorrow.frames") > 10, 120,
                    what + ": a tap on OK to start the show"):
            shown = check_fills_view(driver, what)
            left, top, shown_w, shown_h = shown["canvas"]
            if width < height:
                check(abs(shown_w - width) <= 1, f"{what}: the picture is {shown_w} wide, not the screen's {width}")
            else:
                check(abs(shown_h - height) <= 1, f"{what}: the picture is {shown_h} high, not the screen's {height}")
            check(not driver.execute_script("return window.velmorrow.errors.length"),
                  f"{what}: error boxes {driver.execute_script('return window.velmorrow.errors')!r}")
        check(not uncaught(driver), f"{what}: thrown and not caught: {uncaught(driver)!r}")
    cdp(driver, "Emulation.clearDeviceMetricsOverride", {})


# ---------------------------------------------------------------------------
# bench
# ---------------------------------------------------------------------------
def case_bench(driver, base, _program):
    query = os.environ.get("VELMORROW_WEB_BENCH", "?bench&fps=10")
    driver.set_page_load_timeout(3600)
    driver.get(base + "index.html" + query)
    if wait_for(driver, lambda d: page_state(d) == "ended", 3600, "the benchmark"):
        table = report_text(driver)
        print(table, flush=True)
        check("median ms" in table, "no per-scene table printed")


def main():
    if len(sys.argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    case, release, program = sys.argv[1], pathlib.Path(sys.argv[2]), sys.argv[3]
    cases = {"dialog": case_dialog, "skip": case_skip, "frames": case_frames, "show": case_show,
             "gesture": case_gesture, "hidden": case_hidden, "context": case_context,
             "fullscreen": case_fullscreen, "phone": case_phone, "bench": case_bench}
    if case not in cases and case not in ("damaged", "network"):
        print(f"unknown case {case}", file=sys.stderr)
        return 2
    if not (release / "index.html").is_file():
        print(f"no release at {release}: scripts/web.sh makes it", file=sys.stderr)
        return 1
    signal.signal(signal.SIGTERM, stop_on)
    signal.signal(signal.SIGALRM, stop_on)
    signal.alarm(int(os.environ.get("VELMORROW_WEB_CASE_LIMIT", "0")))
    try:
        with browser() as driver:
            if case == "damaged":
                case_damaged(driver, None, program, release)
            elif case == "network":
                with serve(release) as base:
                    case_network(driver, base, program, release)
            else:
                with serve(release) as base:
                    cases[case](driver, base, program)
    except Stopped as stop:
        fail(f"{case}: {stop}; the browser was ended")
    if failures:
        print(f"{len(failures)} check(s) failed", file=sys.stderr)
        return 1
    print(f"{case}: passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
