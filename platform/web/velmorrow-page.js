// The page around the web program: it starts the program (velmorrow.js) with
// the options of the page's address, and serves the program's platform layer
// (platform/*_web.cpp): the setup dialog's form, the stage with its canvas
// and fullscreen request, the data package with its progress bar, animation
// frames, keys, the soundtrack's audio element and the "Error" box.
//
// Address options: ?start=T plays from show time T after the dialog;
// ?shot=T draws the one frame at T into a 640x480 canvas (no dialog, no
// sound); ?bench prints the per-scene frame-time table (&fps=N, &from=T,
// &to=T, &size=WxH pass on as the program's options); ?setup-only shows the
// dialog and prints the settings it decodes, as --setup-only does.
'use strict';

(function () {
  const params = new URLSearchParams(window.location.search);
  const byId = (id) => document.getElementById(id);
  const CONTENT_PACKAGE = 'velmorrow-data.bin';
  const CONTENT_MARK = 'VELMDATA';
  const SHOT_FILE = '/velmorrow-shot.png';
  // Seconds of silent run-up before a show started late is heard.
  const PREROLL_SECONDS = 0.5;

  // What the page did, for the viewer's tools and the tests.
  const velmorrow = {
    state: 'starting',   // starting, dialog, loading, show, ended, error
    runs: 0,
    exitCode: null,
    errors: [],          // texts of the "Error" boxes shown
    uncaught: [],        // anything thrown that nobody caught
    marks: {},           // performance.now() of the page's milestones
    frames: 0,           // animation frames the program waited for in this run
    stderr: [],
    // The show's clock: the page's time plus an offset that keeps it with the
    // sound while music plays (see showClock).
    clock: { firstReadAfterSound: null, lastRead: null, offset: 0, last: -Infinity, now: () => showClock(false) },
    audio: null,
    contentBytes: 0,
  };
  window.velmorrow = velmorrow;
  window.addEventListener('error', (event) => velmorrow.uncaught.push(String(event.message)));
  window.addEventListener('unhandledrejection', (event) => velmorrow.uncaught.push(String(event.reason)));

  function mark(name) {
    velmorrow.marks[name] = performance.now();
  }
  mark('pageOpened');

  function setStatus(text) {
    byId('status').textContent = text;
  }

  // The program's command line from the page's address.
  function programArguments() {
    if (params.has('shot')) {
      return ['--shot', params.get('shot'), SHOT_FILE];
    }
    if (params.has('setup-only')) {
      return ['--setup-only'];
    }
    const args = [];
    if (params.has('bench')) {
      args.push('--bench');
      for (const name of ['fps', 'from', 'to', 'size']) {
        if (params.has(name)) args.push('--' + name, params.get(name));
      }
      return args;
    }
    if (params.has('start')) args.push('--start', params.get('start'));
    return args;
  }

  // ---------------------------------------------------------------------
  // The setup dialog: the generated form, driven by the program's dialog
  // procedure through openDialog, setDialogCheck, dialogCheck and the
  // commands nextDialogCommand hands over.
  // ---------------------------------------------------------------------
  const dialogs = {};

  function dialogForm(resourceId) {
    return byId('dialog-' + resourceId);
  }

  function dialogControl(resourceId, controlId) {
    return byId('dialog-' + resourceId + '-control-' + controlId);
  }

  // The control a mnemonic letter names, in the form's order.
  function controlForMnemonic(form, key) {
    return Array.from(form.querySelectorAll('[data-mnemonic]')).find((c) => c.dataset.mnemonic === key) || null;
  }

  function sendCommand(resourceId, command) {
    const dialog = dialogs[resourceId];
    if (!dialog) return;
    if (dialog.waiting) {
      const resolve = dialog.waiting;
      dialog.waiting = null;
      resolve(command);
    } else {
      dialog.queue.push(command);
    }
  }

  // Return answers with the default button (or the focused push button),
  // Escape with cancel; a mnemonic letter, with or without Alt, presses its
  // button, checks its radio button or toggles its check box.
  function dialogKeyHandler(resourceId, form) {
    return (event) => {
      if (event.key === 'Escape') {
        event.preventDefault();
        sendCommand(resourceId, 2);
        return;
      }
      if (event.key === 'Enter') {
        event.preventDefault();
        const focused = document.activeElement;
        const pushed = focused && form.contains(focused) && focused.matches('button.push') ? focused : form.querySelector('button.default');
        if (pushed) sendCommand(resourceId, Number(pushed.dataset.command));
        return;
      }
      if (event.ctrlKey || event.metaKey || event.key.length !== 1) return;
      const control = controlForMnemonic(form, event.key.toLowerCase());
      if (!control) return;
      event.preventDefault();
      control.focus();
      if (control.matches('button')) {
        sendCommand(resourceId, Number(control.dataset.command));
      } else if (control.type === 'radio') {
        control.checked = true;
      } else {
        control.checked = !control.checked;
      }
    };
  }

  const page = {
    openDialog(resourceId) {
      const form = dialogForm(resourceId);
      if (!form) return false;
      form.querySelectorAll('input').forEach((input) => { input.checked = false; });
      const dialog = { queue: [], waiting: null, form };
      dialog.onKey = dialogKeyHandler(resourceId, form);
      dialog.onClick = (event) => {
        const button = event.target.closest('button[data-command]');
        if (button && form.contains(button)) sendCommand(resourceId, Number(button.dataset.command));
      };
      dialog.onSubmit = (event) => event.preventDefault();
      document.addEventListener('keydown', dialog.onKey);
      form.addEventListener('click', dialog.onClick);
      form.addEventListener('submit', dialog.onSubmit);
      dialogs[resourceId] = dialog;
      byId('setup').hidden = false;
      form.hidden = false;
      velmorrow.state = 'dialog';
      setStatus('Choose the settings, then OK; Skip Demo leaves the page at rest.');
      mark('dialogShown');
      const first = form.querySelector('button.default');
      if (first) first.focus();
      return true;
    },

    nextDialogCommand(resourceId) {
      const dialog = dialogs[resourceId];
      if (dialog.queue.length) return Promise.resolve(dialog.queue.shift());
      return new Promise((resolve) => { dialog.waiting = resolve; });
    },

    closeDialog(resourceId) {
      const dialog = dialogs[resourceId];
      if (!dialog) return;
      document.removeEventListener('keydown', dialog.onKey);
      dialog.form.removeEventListener('click', dialog.onClick);
      dialog.form.removeEventListener('submit', dialog.onSubmit);
      dialog.form.hidden = true;
      byId('setup').hidden = true;
      delete dialogs[resourceId];
      mark('dialogAnswered');
      setStatus('');
    },

    setDialogCheck(resourceId, controlId, checked) {
      const control = dialogControl(resourceId, controlId);
      if (control && 'checked' in control) control.checked = checked;
    },

    dialogCheck(resourceId, controlId) {
      const control = dialogControl(resourceId, controlId);
      return !!(control && control.checked);
    },

    // -------------------------------------------------------------------
    // The "Error" box: resolves when the viewer dismisses it.
    // -------------------------------------------------------------------
    showError(text, icon) {
      velmorrow.errors.push(text);
      velmorrow.state = 'error';
      const box = byId('error-box');
      byId('error-text').textContent = text;
      byId('error-icon').textContent = icon === 'warning' ? '\u26A0' : '\u2139';
      box.hidden = false;
      const ok = byId('error-ok');
      ok.focus();
      return new Promise((resolve) => {
        const done = (event) => {
          if (event.type === 'keydown' && !['Enter', 'Escape', ' '].includes(event.key)) return;
          event.preventDefault();
          ok.removeEventListener('click', done);
          box.removeEventListener('keydown', done);
          box.hidden = true;
          resolve();
        };
        ok.addEventListener('click', done);
        box.addEventListener('keydown', done);
      });
    },

    // -------------------------------------------------------------------
    // The stage: the canvas at the show's size, in fullscreen when asked
    // (letterboxed by the stage), then the data package into the file system.
    // 0: ready; 1: the fullscreen request was refused; 2: no canvas.
    // -------------------------------------------------------------------
    async openStage(module, width, height, fullscreen, hidden) {
      const stage = byId('stage');
      const canvas = byId('velmorrow-canvas');
      if (!canvas) return 2;
      canvas.width = width;
      canvas.height = height;
      canvas.style.width = width + 'px';
      canvas.style.height = height + 'px';
      stage.hidden = false;
      if (fullscreen) {
        try {
          await stage.requestFullscreen();
          fitCanvasToScreen(canvas, width, height);
          fullscreenShow = !hidden;
        } catch (refused) {
          stage.hidden = true;
          return 1;
        }
      }
      if (!hidden) velmorrow.state = 'loading';
      await loadContent(module);
      if (!hidden) velmorrow.state = 'show';
      return 0;
    },

    closeStage() {
      const stage = byId('stage');
      fullscreenShow = false;
      stage.classList.remove('no-cursor');
      if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
      // A single frame stays on the page; a show's stage goes.
      if (!params.has('shot')) stage.hidden = true;
    },

    setCursorVisible(visible) {
      byId('stage').classList.toggle('no-cursor', !visible);
    },

    nextAnimationFrame() {
      velmorrow.frames += 1;
      // The first frame is the loading picture; the second the show's first.
      if (velmorrow.frames === 2) mark('firstFrame');
      return new Promise((resolve) => window.requestAnimationFrame(() => resolve()));
    },

    // 1 for Escape, 2 when the page ends the show, 0 when none is pending.
    takeShowEvent() {
      return showEvents.length ? showEvents.shift() : 0;
    },

    // The show's clock, as the program reads it.
    readClock() {
      const now = showClock(true);
      velmorrow.clock.lastRead = now;
      if (velmorrow.audio && velmorrow.audio.startedAt !== null && velmorrow.clock.firstReadAfterSound === null) {
        velmorrow.clock.firstReadAfterSound = now;
      }
      return now;
    },

    audio: null,
  };

  // The page's high-resolution time in milliseconds, kept with the sound while
  // music plays: the audio output is the master, as in any player, so a stall
  // of the sound on a busy machine slows the picture with it instead of
  // leaving them apart. Each reading closes a quarter of any gap over 5 ms
  // (ADJUST), so the picture never jumps; the clock never runs backwards.
  function showClock(adjust) {
    const clock = velmorrow.clock;
    const audio = velmorrow.audio;
    const now = performance.now();
    if (adjust && audio && audio.startedAt !== null && audio.element && !audio.element.paused &&
        clock.firstReadAfterSound !== null) {
      const shown = audio.startSeconds + (now + clock.offset - clock.firstReadAfterSound) / 1000;
      const gap = (audio.element.currentTime - shown) * 1000;
      if (Math.abs(gap) > 5) clock.offset += gap / 4;
    }
    const value = Math.max(now + clock.offset, clock.last);
    if (adjust) clock.last = value;
    return value;
  }

  function fitCanvasToScreen(canvas, width, height) {
    const scale = Math.min(window.screen.width / width, window.screen.height / height);
    canvas.style.width = Math.floor(width * scale) + 'px';
    canvas.style.height = Math.floor(height * scale) + 'px';
  }
  // Leaving fullscreen during a fullscreen show ends it: the browser takes
  // Escape for itself there, and the show was asked for in fullscreen.
  let fullscreenShow = false;
  document.addEventListener('fullscreenchange', () => {
    const canvas = byId('velmorrow-canvas');
    if (!document.fullscreenElement && canvas) {
      canvas.style.width = canvas.width + 'px';
      canvas.style.height = canvas.height + 'px';
      if (fullscreenShow && velmorrow.state === 'show') showEvents.push(1);
      fullscreenShow = false;
    }
  });

  // Escape during the show ends it, as on the desktop.
  const showEvents = [];
  document.addEventListener('keydown', (event) => {
    if (event.key === 'Escape' && velmorrow.state === 'show') {
      event.preventDefault();
      showEvents.push(1);
    }
  });

  // ---------------------------------------------------------------------
  // The data package: fetched once with a progress bar (a second run of the
  // show reuses it), then written into the program's file system.
  // ---------------------------------------------------------------------
  let contentPackage = null;

  async function fetchWithProgress(url, what) {
    const loading = byId('loading');
    const progress = byId('progress');
    byId('progress-label').textContent = what;
    loading.hidden = false;
    try {
      const response = await fetch(url);
      if (!response.ok) throw new Error(url + ': ' + response.status + ' ' + response.statusText);
      const total = Number(response.headers.get('Content-Length')) || 0;
      const reader = response.body.getReader();
      const chunks = [];
      let received = 0;
      for (;;) {
        const { done, value } = await reader.read();
        if (done) break;
        chunks.push(value);
        received += value.length;
        progress.max = total || received;
        progress.value = received;
        byId('progress-text').textContent = (received / 1e6).toFixed(1) + (total ? ' of ' + (total / 1e6).toFixed(1) : '') + ' MB';
      }
      const bytes = new Uint8Array(received);
      let at = 0;
      for (const chunk of chunks) {
        bytes.set(chunk, at);
        at += chunk.length;
      }
      return bytes;
    } finally {
      loading.hidden = true;
    }
  }

  // The package's files: "VELMDATA", the index's length (4 bytes, little
  // endian), the JSON index of paths and sizes, then the files' bytes.
  function unpackContent(bytes) {
    const mark = new TextDecoder().decode(bytes.subarray(0, 8));
    if (mark !== CONTENT_MARK) throw new Error(CONTENT_PACKAGE + ' is not a data package');
    const indexLength = new DataView(bytes.buffer, bytes.byteOffset + 8, 4).getUint32(0, true);
    const index = JSON.parse(new TextDecoder().decode(bytes.subarray(12, 12 + indexLength)));
    let at = 12 + indexLength;
    return index.map((entry) => {
      const file = { path: entry.path, bytes: bytes.subarray(at, at + entry.size) };
      at += entry.size;
      return file;
    });
  }

  // A package that cannot be fetched or read leaves the files out: loading
  // then fails as it does for a missing file, with the show's own message.
  async function loadContent(module) {
    try {
      if (!contentPackage) {
        contentPackage = await fetchWithProgress(CONTENT_PACKAGE, 'Loading the show');
        velmorrow.contentBytes = contentPackage.length;
      }
      for (const file of unpackContent(contentPackage)) {
        const slash = file.path.lastIndexOf('/');
        if (slash > 0) module.FS.mkdirTree('/' + file.path.substring(0, slash));
        module.FS.writeFile('/' + file.path, file.bytes);
      }
      mark('contentLoaded');
    } catch (failure) {
      console.warn('velmorrow: the show\'s data package: ' + failure);
    }
  }

  // ---------------------------------------------------------------------
  // The soundtrack: an audio element on the whole MP3, fetched first (so it
  // seeks anywhere, whatever the server) and played from a point.
  // ---------------------------------------------------------------------
  function makeAudio() {
    let element = null;
    let objectUrl = null;
    const state = { startedAt: null, startSeconds: 0, element: null };
    velmorrow.audio = state;
    return {
      canPlayMp3() {
        return new Audio().canPlayType('audio/mpeg') !== '';
      },
      async open(file) {
        try {
          const bytes = await fetchWithProgress(file, 'Loading the music');
          objectUrl = URL.createObjectURL(new Blob([bytes], { type: 'audio/mpeg' }));
          element = new Audio();
          element.preload = 'auto';
          state.element = element;
          const ready = new Promise((resolve) => {
            element.addEventListener('canplay', () => resolve(true), { once: true });
            element.addEventListener('error', () => resolve(false), { once: true });
          });
          element.src = objectUrl;
          return await ready;
        } catch (failure) {
          console.warn('velmorrow: ' + file + ': ' + failure);
          return false;
        }
      },
      // Resolves once the sound is at SECONDS and running. The output starts
      // some tens of milliseconds after play() resolves, so where the track
      // allows, it runs silently from a little earlier and is heard from the
      // moment it passes SECONDS; from the very start, it is under way once
      // its position moves. The show's clock starts right after.
      async play(seconds) {
        if (!element) return false;
        try {
          const preroll = seconds >= PREROLL_SECONDS ? PREROLL_SECONDS : 0;
          const seeked = new Promise((resolve) => element.addEventListener('seeked', resolve, { once: true }));
          element.currentTime = seconds - preroll;
          await seeked;
          element.muted = preroll > 0;
          await element.play();
          const from = element.currentTime;
          const giveUp = performance.now() + 2000 + preroll * 1000;
          while (!element.paused && performance.now() < giveUp &&
                 (preroll > 0 ? element.currentTime < seconds : element.currentTime === from)) {
            await new Promise((resolve) => setTimeout(resolve, 1));
          }
          element.muted = false;
          state.startedAt = performance.now();
          state.startSeconds = seconds;
          return true;
        } catch (refused) {
          console.warn('velmorrow: the browser refused to play the music: ' + refused);
          return false;
        }
      },
      close() {
        if (element) {
          element.pause();
          element.removeAttribute('src');
          element.load();
          element = null;
          state.element = null;
        }
        if (objectUrl) URL.revokeObjectURL(objectUrl);
        objectUrl = null;
      },
    };
  }

  // ---------------------------------------------------------------------
  // One run of the program: a fresh instance each time (its state is that of
  // a program just started), on a fresh canvas.
  // ---------------------------------------------------------------------
  function freshCanvas() {
    const old = byId('velmorrow-canvas');
    const canvas = document.createElement('canvas');
    canvas.id = 'velmorrow-canvas';
    canvas.width = 640;
    canvas.height = 480;
    old.replaceWith(canvas);
    return canvas;
  }

  function report(text) {
    const pre = byId('report');
    pre.hidden = false;
    pre.textContent += text + '\n';
  }

  function finished(code) {
    if (velmorrow.state === 'ended') return;
    velmorrow.exitCode = code;
    const showRan = velmorrow.state === 'show';
    velmorrow.state = 'ended';
    mark('ended');
    if (params.has('shot') || params.has('bench')) {
      setStatus(code === 0 ? 'Done.' : 'Failed (exit status ' + code + ').');
      return;
    }
    byId('ended-text').textContent = showRan ? 'The show has ended.' : 'The demo was not started.';
    byId('play-again').textContent = showRan ? 'Play again' : 'Show the setup again';
    byId('ended').hidden = false;
    setStatus('');
  }

  // Runs the program's main with ARGS; resolves with its exit status when
  // main returns, however often it waited for the page meanwhile.
  function callMain(program, args) {
    const all = ['velmorrow'].concat(args);
    const argv = program._malloc(4 * (all.length + 1));
    all.forEach((arg, i) => { program.HEAP32[(argv >> 2) + i] = program.allocateUTF8(arg); });
    program.HEAP32[(argv >> 2) + all.length] = 0;
    return program.ccall('main', 'number', ['number', 'number'], [all.length, argv], { async: true });
  }

  async function run() {
    velmorrow.runs += 1;
    velmorrow.state = 'starting';
    velmorrow.frames = 0;
    velmorrow.exitCode = null;
    velmorrow.clock.firstReadAfterSound = null;
    velmorrow.clock.offset = 0;
    velmorrow.clock.last = -Infinity;
    byId('ended').hidden = true;
    const canvas = freshCanvas();
    page.audio = makeAudio();
    if (params.has('shot')) {
      byId('stage').hidden = false;
      setStatus('Drawing the frame at ' + params.get('shot') + ' s');
    } else if (params.has('bench')) {
      setStatus('Measuring frame times: this takes a while.');
    }
    try {
      const program = await createVelmorrow({
        page,
        canvas,
        noInitialRun: true,
        print: report,
        printErr: (text) => {
          velmorrow.stderr.push(text);
          console.warn(text);
        },
        onExit: finished,
        onAbort: (what) => {
          velmorrow.uncaught.push('the program stopped: ' + what);
          setStatus('The demo stopped: ' + what);
          finished(1);
        },
      });
      finished(await callMain(program, programArguments()));
    } catch (failure) {
      // The program ended itself (exit) or could not start at all.
      if (velmorrow.exitCode === null) {
        velmorrow.uncaught.push(String(failure));
        setStatus('The demo could not start: ' + failure);
      }
    }
  }

  byId('play-again').addEventListener('click', () => run());
  run();
})();
