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
  // Seconds of silent run-up before a show started late is heard: a track
  // streamed from its seek point stutters in its first half second.
  const PREROLL_SECONDS = 1.0;
  // How long the music may take to reach the point it plays from.
  const SEEK_LIMIT_MS = 15000;
  // Seconds of music buffered past its point that let the show start (the
  // rest streams in as it plays, some forty times faster than it plays on a
  // phone's 10 Mbit/s).
  const MUSIC_AHEAD_SECONDS = 5;
  const CONTEXT_LOST_TEXT = 'The browser took the show\'s drawing away (its WebGL context was lost), so the show stopped.';
  // How long a lost WebGL context may take to come back, while the page is
  // seen, before the show is given up (a GPU process restarts within a
  // second or two).
  const CONTEXT_BACK_LIMIT_MS = 10000;

  // The page's contract with the program: the stage's results, the show's
  // events and the dialog's commands. platform/page_contract.h holds the same
  // names and values (tests/web/contract_check.py holds them equal).
  const CONTRACT = Object.freeze({
    stageReady: 0,       // openStage: the stage is up and the data are in
    stageNoCanvas: 1,    // openStage: the page has no canvas
    showEventNone: 0,    // takeShowEvent: nothing pending
    showEventEscape: 1,  // the viewer ended the show (Escape, leaving fullscreen)
    showEventEnd: 2,     // the page ends the show (its WebGL context was lost)
    dialogOk: 1,         // the dialog's OK: its default button and Return
    dialogCancel: 2,     // Escape and the close box
  });

  // What the page did, for the viewer's tools and the tests.
  const velmorrow = {
    state: 'starting',   // starting, dialog, loading, show, lost (its context), ended, error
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
    // The show time of each frame the program drew, with the music's
    // position read at that moment: [show, music, music paused].
    drawn: null,
    // Why the show is paused now ('hidden', 'music'); empty while it runs.
    paused: [],
    contextLost: false,
    // The show times a lost context stopped the show at and it went on from.
    resumedAt: [],
    contextBackLimitMs: CONTEXT_BACK_LIMIT_MS,
    fullscreen: null,    // 'screen', 'page' (refused or missing) or null
  };
  velmorrow.contract = CONTRACT;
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
    if (resumption) {
      args.push('--start', String(resumption.at));
    } else if (params.has('start')) {
      args.push('--start', params.get('start'));
    }
    return args;
  }

  // ---------------------------------------------------------------------
  // The setup dialog: the generated form, driven by the program's dialog
  // procedure through openDialog, setDialogCheck, dialogCheck and the
  // commands nextDialogCommand hands over.
  // ---------------------------------------------------------------------
  const dialogs = {};
  // The setup dialog's answers at the last OK: a show that goes on after a
  // lost context is started with them again, without asking.
  let lastAnswers = null;
  // A show that goes on after a lost context: { at: show seconds }, from the
  // run that lost it to the next run's dialog; null otherwise.
  let resumption = null;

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
    // OK is the viewer's gesture that starts the show: the sound is unlocked
    // here, inside it, for browsers that allow sound nowhere else.
    if (command === CONTRACT.dialogOk) {
      unlockSound();
      lastAnswers = Array.from(dialog.form.querySelectorAll('input'), (input) => input.checked);
    }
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
        sendCommand(resourceId, CONTRACT.dialogCancel);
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
      // A tap: touchend is the gesture some browsers count, before its click.
      dialog.onTouchEnd = (event) => {
        const button = event.target.closest('button[data-command]');
        if (button && Number(button.dataset.command) === CONTRACT.dialogOk) unlockSound();
      };
      form.addEventListener('touchend', dialog.onTouchEnd);
      document.addEventListener('keydown', dialog.onKey);
      form.addEventListener('click', dialog.onClick);
      form.addEventListener('submit', dialog.onSubmit);
      dialogs[resourceId] = dialog;
      if (resumption) {
        // Answered unseen as the viewer answered it: the show goes on.
        dialog.answers = lastAnswers;
        velmorrow.state = 'dialog';
        return true;
      }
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
      if (dialog.answers) {
        const inputs = dialog.form.querySelectorAll('input');
        if (dialog.answers.length === inputs.length) {
          inputs.forEach((input, i) => { input.checked = dialog.answers[i]; });
        }
        dialog.answers = null;
        return Promise.resolve(CONTRACT.dialogOk);
      }
      if (dialog.queue.length) return Promise.resolve(dialog.queue.shift());
      return new Promise((resolve) => { dialog.waiting = resolve; });
    },

    closeDialog(resourceId) {
      const dialog = dialogs[resourceId];
      if (!dialog) return;
      document.removeEventListener('keydown', dialog.onKey);
      dialog.form.removeEventListener('click', dialog.onClick);
      dialog.form.removeEventListener('submit', dialog.onSubmit);
      dialog.form.removeEventListener('touchend', dialog.onTouchEnd);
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
    // The stage: the canvas at the show's size; asked for fullscreen, it
    // fills the page's view at the show's aspect with black bars, and in
    // fullscreen too where the browser grants it (a wish: a browser without
    // fullscreen for a canvas, or one that refuses it, still shows the show).
    // Then the data package into the file system. CONTRACT.stage*.
    // -------------------------------------------------------------------
    async openStage(module, width, height, fullscreen, hidden) {
      const stage = byId('stage');
      const canvas = byId('velmorrow-canvas');
      if (!canvas) return CONTRACT.stageNoCanvas;
      canvas.width = width;
      canvas.height = height;
      canvas.style.width = width + 'px';
      canvas.style.height = height + 'px';
      stage.hidden = false;
      if (fullscreen) {
        stage.classList.add('filling');
        velmorrow.fullscreen = 'page';
        fitCanvasToView(canvas);
        if (document.fullscreenElement === stage) {
          // Kept from the show a lost context stopped: it goes on there.
          velmorrow.fullscreen = 'screen';
          fullscreenShow = !hidden;
        } else if (typeof stage.requestFullscreen === 'function') {
          try {
            await stage.requestFullscreen();
            velmorrow.fullscreen = 'screen';
            fullscreenShow = !hidden;
          } catch (refused) {
            console.warn('velmorrow: the browser refused fullscreen (' + refused + '): the show fills the page instead');
          }
        } else {
          console.warn('velmorrow: this browser has no fullscreen for the show: it fills the page instead');
        }
        fitCanvasToView(canvas);
      }
      if (!hidden) velmorrow.state = 'loading';
      await loadContent(module);
      if (!hidden) velmorrow.state = 'show';
      return CONTRACT.stageReady;
    },

    closeStage() {
      fullscreenShow = false;
      velmorrow.fullscreen = null;
      // A show that may go on after a lost context keeps its stage and the
      // screen until it does, or until the page gives it up.
      if (!velmorrow.contextLost) leaveStage();
    },

    leaveFullscreen() {
      if (document.fullscreenElement && !velmorrow.contextLost) document.exitFullscreen().catch(() => {});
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

    // The next of CONTRACT.showEvent*.
    takeShowEvent() {
      return showEvents.length ? showEvents.shift() : CONTRACT.showEventNone;
    },

    // The show time the program drew the frame with, beside the music's
    // position now: what the viewer sees against what they hear.
    noteFrameTime(seconds) {
      const element = velmorrow.audio && velmorrow.audio.element;
      velmorrow.drawn = [seconds, element && velmorrow.audio.startedAt !== null ? element.currentTime : null,
        element ? element.paused : null];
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
  // While the show is paused, the clock stands at the moment it paused.
  function showClock(adjust) {
    const clock = velmorrow.clock;
    const audio = velmorrow.audio;
    const now = pausedSince !== null ? pausedSince : performance.now();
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

  // The canvas scaled to the screen in fullscreen, else to the page's view,
  // at its own aspect: the stage's black shows as bars.
  function fitCanvasToView(canvas) {
    const inFullscreen = !!document.fullscreenElement;
    const viewWidth = inFullscreen ? window.screen.width : window.innerWidth;
    const viewHeight = inFullscreen ? window.screen.height : window.innerHeight;
    const scale = Math.min(viewWidth / canvas.width, viewHeight / canvas.height);
    canvas.style.width = Math.floor(canvas.width * scale) + 'px';
    canvas.style.height = Math.floor(canvas.height * scale) + 'px';
  }
  window.addEventListener('resize', () => {
    const canvas = byId('velmorrow-canvas');
    if (canvas && byId('stage').classList.contains('filling')) fitCanvasToView(canvas);
  });
  // Leaving fullscreen during a fullscreen show ends it: the browser takes
  // Escape for itself there, and the show was asked for in fullscreen.
  let fullscreenShow = false;
  document.addEventListener('fullscreenchange', () => {
    const canvas = byId('velmorrow-canvas');
    if (!document.fullscreenElement && canvas) {
      if (byId('stage').classList.contains('filling')) {
        fitCanvasToView(canvas);
      } else {
        canvas.style.width = canvas.width + 'px';
        canvas.style.height = canvas.height + 'px';
      }
      if (fullscreenShow && velmorrow.state === 'show') showEvents.push(CONTRACT.showEventEscape);
      fullscreenShow = false;
    }
  });

  // Escape during the show ends it, as on the desktop.
  const showEvents = [];
  // While the page waits for a lost context, Escape stops waiting.
  document.addEventListener('keydown', (event) => {
    if (event.key === 'Escape' && velmorrow.state === 'show') {
      event.preventDefault();
      showEvents.push(CONTRACT.showEventEscape);
    } else if (event.key === 'Escape' && velmorrow.state === 'lost' && stopWaitingForContext) {
      event.preventDefault();
      stopWaitingForContext();
    }
  });

  // ---------------------------------------------------------------------
  // A page that is not looked at (hidden, left, frozen) pauses the show and
  // its music; shown again, both go on from the same moment. Music that the
  // browser pauses by itself pauses the show with it. The clock stands
  // still meanwhile: the time paused is taken out of its offset.
  // ---------------------------------------------------------------------
  let pausedSince = null;
  const pauseReasons = new Set();

  function musicElement() {
    const audio = velmorrow.audio;
    return audio && audio.startedAt !== null ? audio.element : null;
  }

  function pauseShow(reason) {
    if (velmorrow.state !== 'show' || pauseReasons.has(reason)) return;
    pauseReasons.add(reason);
    velmorrow.paused = Array.from(pauseReasons);
    if (pausedSince === null) pausedSince = performance.now();
    const element = musicElement();
    if (element && !element.paused) {
      velmorrow.audio.pausedByPage = true;
      element.pause();
    }
  }

  function resumeShow(reason) {
    if (!pauseReasons.delete(reason)) return;
    velmorrow.paused = Array.from(pauseReasons);
    if (pauseReasons.size) return;
    const element = musicElement();
    if (element && element.paused) {
      velmorrow.audio.pausedByPage = false;
      element.play().catch((refused) => {
        console.warn('velmorrow: the browser refused to go on with the music: ' + refused);
        pauseShow('music');
      });
    }
    velmorrow.clock.offset -= performance.now() - pausedSince;
    pausedSince = null;
  }

  function hiddenNow() {
    pauseShow('hidden');
  }

  function shownAgain() {
    if (!document.hidden) resumeShow('hidden');
  }

  document.addEventListener('visibilitychange', () => (document.hidden ? hiddenNow() : shownAgain()));
  window.addEventListener('pagehide', hiddenNow);
  window.addEventListener('pageshow', shownAgain);
  document.addEventListener('freeze', hiddenNow);
  document.addEventListener('resume', shownAgain);

  // The music element's own pauses (the browser's, a headset unplugged),
  // told from the page's.
  function followMusic(element) {
    const onPause = () => {
      if (velmorrow.audio.pausedByPage || element.ended || musicElement() !== element) return;
      pauseShow('music');
    };
    const onPlaying = () => resumeShow('music');
    element.addEventListener('pause', onPause);
    element.addEventListener('playing', onPlaying);
    return () => {
      element.removeEventListener('pause', onPause);
      element.removeEventListener('playing', onPlaying);
    };
  }

  // ---------------------------------------------------------------------
  // The sound, unlocked inside the viewer's gesture: the audio element the
  // show plays its music on is made and started there (muted, on a moment of
  // silence), and reused for the music, so every later start is one the
  // gesture allowed. Where a browser still refuses, the page asks for a tap.
  // ---------------------------------------------------------------------
  const sound = { element: null, unlocked: null, run: 0 };

  // A tenth of a second of silence as a WAV file (8-bit mono, 8000 Hz).
  function silenceUrl() {
    const samples = 800;
    const bytes = new Uint8Array(44 + samples);
    const view = new DataView(bytes.buffer);
    const text = (at, value) => { for (let i = 0; i < value.length; ++i) bytes[at + i] = value.charCodeAt(i); };
    text(0, 'RIFF');
    view.setUint32(4, 36 + samples, true);
    text(8, 'WAVEfmt ');
    view.setUint32(16, 16, true);
    view.setUint16(20, 1, true);
    view.setUint16(22, 1, true);
    view.setUint32(24, 8000, true);
    view.setUint32(28, 8000, true);
    view.setUint16(32, 1, true);
    view.setUint16(34, 8, true);
    text(36, 'data');
    view.setUint32(40, samples, true);
    bytes.fill(128, 44);
    return URL.createObjectURL(new Blob([bytes], { type: 'audio/wav' }));
  }

  // Runs inside the gesture's own event handler, synchronously.
  function unlockSound() {
    if (sound.run === velmorrow.runs) return;
    sound.run = velmorrow.runs;
    if (!sound.element) {
      sound.element = new Audio();
      sound.element.preload = 'auto';
    }
    const element = sound.element;
    element.muted = true;
    element.src = silenceUrl();
    // Only a refusal counts: a start cut short by the music's own load
    // (AbortError) was still made inside the gesture.
    sound.unlocked = element.play().then(() => {
      element.pause();
      return true;
    }, (refused) => {
      if (refused.name !== 'NotAllowedError') return true;
      console.warn('velmorrow: the browser refused sound at the OK: ' + refused);
      return false;
    });
  }

  // Starts ELEMENT (already at its point) from a tap on the page's button;
  // resolves once it plays. The show waits meanwhile.
  function playFromTap(element) {
    const button = byId('tap-for-music');
    button.hidden = false;
    velmorrow.tapForMusic = true;
    button.focus();
    return new Promise((resolve) => {
      const tapped = (event) => {
        if (event.type === 'keydown' && !['Enter', ' '].includes(event.key)) return;
        event.preventDefault();
        // Inside the tap: the start the browser asked for.
        element.play().then(() => {
          button.removeEventListener('click', tapped);
          button.removeEventListener('keydown', tapped);
          button.hidden = true;
          velmorrow.tapForMusic = false;
          resolve();
        }, (refused) => console.warn('velmorrow: the browser refused the music again: ' + refused));
      };
      button.addEventListener('click', tapped);
      button.addEventListener('keydown', tapped);
    });
  }

  // Plays ELEMENT from where it stands: at once where the gesture unlocked
  // sound, from a tap where the browser refused it.
  async function startPlaying(element) {
    const unlocked = sound.unlocked ? await sound.unlocked : false;
    if (unlocked) {
      try {
        await element.play();
        return;
      } catch (refused) {
        if (refused.name !== 'NotAllowedError') throw refused;
        console.warn('velmorrow: the browser refused the music: ' + refused);
      }
    }
    await playFromTap(element);
  }

  // Moves ELEMENT to SECONDS; rejects on an error or after SEEK_LIMIT_MS.
  function seekTo(element, seconds) {
    return new Promise((resolve, reject) => {
      const done = (failure) => {
        clearTimeout(timer);
        element.removeEventListener('seeked', onSeeked);
        element.removeEventListener('error', onError);
        if (failure) reject(failure); else resolve();
      };
      const onSeeked = () => done(null);
      const onError = () => done(new Error('the music cannot be read (' + (element.error && element.error.message) + ')'));
      const timer = setTimeout(() => done(new Error('the music did not reach ' + seconds + ' s within ' +
        SEEK_LIMIT_MS / 1000 + ' s')), SEEK_LIMIT_MS);
      element.addEventListener('seeked', onSeeked);
      element.addEventListener('error', onError);
      element.currentTime = seconds;
    });
  }

  // ---------------------------------------------------------------------
  // The data package: fetched once with a progress bar and read into its
  // files (a second run of the show reuses them, inflated already), then
  // written into the program's file system.
  // ---------------------------------------------------------------------
  let contentFiles = null;
  // Set once a fetched package did not read whole: the browser's cache may
  // hold that copy (a host's page for a missing file), so the next try
  // fetches past it.
  let contentPackageRefused = false;

  async function fetchWithProgress(url, what, init) {
    const loading = byId('loading');
    const progress = byId('progress');
    byId('progress-label').textContent = what;
    loading.hidden = false;
    try {
      const response = await fetch(url, init);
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
  // endian), the JSON index of paths and sizes, then the files' bytes as
  // stored, which fill the rest exactly. An entry with "deflated": N is a
  // zlib stream of N bytes that inflates to its "size". Anything else (a
  // host's page for a missing file, a download cut short) throws.
  function unpackContent(bytes) {
    const notPackage = (why) => new Error(CONTENT_PACKAGE + ' is not the show\'s data package: ' + why);
    if (bytes.length < 12 || new TextDecoder().decode(bytes.subarray(0, 8)) !== CONTENT_MARK) {
      throw notPackage('no ' + CONTENT_MARK + ' mark');
    }
    const indexLength = new DataView(bytes.buffer, bytes.byteOffset + 8, 4).getUint32(0, true);
    if (12 + indexLength > bytes.length) throw notPackage('its index runs past its end');
    let index;
    try {
      index = JSON.parse(new TextDecoder().decode(bytes.subarray(12, 12 + indexLength)));
    } catch (unreadable) {
      throw notPackage('its index is unreadable');
    }
    const count = (value) => Number.isInteger(value) && value >= 0;
    const entryFits = (entry) => entry && typeof entry.path === 'string' && entry.path !== '' &&
      count(entry.size) && (entry.deflated === undefined || count(entry.deflated));
    if (!Array.isArray(index) || !index.every(entryFits)) throw notPackage('its index is not a list of files');
    const storedSize = (entry) => (entry.deflated === undefined ? entry.size : entry.deflated);
    const total = index.reduce((sum, entry) => sum + storedSize(entry), 0);
    if (12 + indexLength + total !== bytes.length) {
      throw notPackage('its files take ' + total + ' bytes, it holds ' + (bytes.length - 12 - indexLength));
    }
    let at = 12 + indexLength;
    return index.map((entry) => {
      const file = { path: entry.path, size: entry.size, deflated: entry.deflated !== undefined,
        stored: bytes.subarray(at, at + storedSize(entry)) };
      at += storedSize(entry);
      return file;
    });
  }

  // FILE's bytes: as stored, or inflated by the program's zlib (in its own
  // memory, freed again); throws when the stream does not inflate to the
  // file's size exactly.
  function fileBytes(module, file) {
    if (!file.deflated) return file.stored;
    const from = module._malloc(Math.max(file.stored.length, 1));
    const to = module._malloc(Math.max(file.size, 1));
    try {
      if (!from || !to) throw new Error('no memory to inflate ' + file.path);
      // Read after the allocations: memory that grew has a new view.
      module.HEAPU8.set(file.stored, from);
      if (!module._velmorrow_inflate(from, file.stored.length, to, file.size)) {
        throw new Error(CONTENT_PACKAGE + ': ' + file.path + ' does not inflate to its ' + file.size + ' bytes');
      }
      return module.HEAPU8.slice(to, to + file.size);
    } finally {
      if (from) module._free(from);
      if (to) module._free(to);
    }
  }

  // A package that cannot be fetched or read leaves the files out: loading
  // then fails as it does for a missing file, with the show's own message.
  // Only a package that reads whole is kept for the next run, and files are
  // written only once every one of them has.
  async function loadContent(module) {
    try {
      let files = contentFiles;
      if (!files) {
        const bytes = await fetchWithProgress(CONTENT_PACKAGE, 'Loading the show',
          contentPackageRefused ? { cache: 'reload' } : undefined);
        velmorrow.contentBytes = bytes.length;
        files = unpackContent(bytes).map((file) => ({ path: file.path, bytes: fileBytes(module, file) }));
      }
      contentFiles = files;
      for (const file of files) {
        const slash = file.path.lastIndexOf('/');
        if (slash > 0) module.FS.mkdirTree('/' + file.path.substring(0, slash));
        module.FS.writeFile('/' + file.path, file.bytes);
      }
      mark('contentLoaded');
    } catch (failure) {
      contentPackageRefused = true;
      console.warn('velmorrow: the show\'s data package: ' + failure);
    }
  }

  // True when AT lies in one of RANGES (a TimeRanges).
  function withinRanges(ranges, at) {
    for (let i = 0; i < ranges.length; ++i) {
      if (ranges.start(i) <= at && at <= ranges.end(i)) return true;
    }
    return false;
  }

  // Seconds of music buffered from AT on (0 when AT is not buffered).
  function bufferedFrom(element, at) {
    const ranges = element.buffered;
    for (let i = 0; i < ranges.length; ++i) {
      if (ranges.start(i) <= at + 0.01 && at <= ranges.end(i)) return ranges.end(i) - at;
    }
    return 0;
  }

  // The progress bar on the music buffered from AT, against what the show
  // waits for; the bar goes when the caller hides #loading.
  function showMusicProgress(element, at) {
    const ahead = Math.min(bufferedFrom(element, at), MUSIC_AHEAD_SECONDS);
    byId('progress-label').textContent = 'Loading the music';
    byId('progress').max = MUSIC_AHEAD_SECONDS;
    byId('progress').value = ahead;
    byId('progress-text').textContent = ahead.toFixed(1) + ' of ' + MUSIC_AHEAD_SECONDS + ' s';
    byId('loading').hidden = false;
  }

  // Resolves once the music from AT on is in: the browser says it can play
  // through, MUSIC_AHEAD_SECONDS are buffered, or the rest of the track is;
  // rejects on an error or after SEEK_LIMIT_MS. The bar shows it meanwhile.
  function musicIn(element, at) {
    const enough = () => element.readyState >= HTMLMediaElement.HAVE_ENOUGH_DATA ||
      bufferedFrom(element, at) >= Math.min(MUSIC_AHEAD_SECONDS, element.duration - at - 0.01);
    if (enough()) return Promise.resolve();
    return new Promise((resolve, reject) => {
      const events = ['progress', 'canplay', 'canplaythrough', 'error'];
      const done = (failure) => {
        clearTimeout(timer);
        events.forEach((name) => element.removeEventListener(name, onEvent));
        byId('loading').hidden = true;
        if (failure) reject(failure); else resolve();
      };
      const onEvent = (event) => {
        if (event.type === 'error') {
          done(new Error('the music cannot be read (' + (element.error && element.error.message) + ')'));
        } else if (enough()) {
          done(null);
        } else {
          showMusicProgress(element, at);
        }
      };
      const timer = setTimeout(() => done(new Error('the music at ' + at + ' s did not come within ' +
        SEEK_LIMIT_MS / 1000 + ' s')), SEEK_LIMIT_MS);
      events.forEach((name) => element.addEventListener(name, onEvent));
      showMusicProgress(element, at);
    });
  }

  // ---------------------------------------------------------------------
  // The soundtrack: the audio element the gesture unlocked, on the MP3 as
  // the server gives it. The element streams and buffers by itself: the show
  // starts once the music at its point is in (the browser's own "enough to
  // play through", or MUSIC_AHEAD_SECONDS of it), and the rest arrives as it
  // plays. A show started late seeks there, which takes a server that
  // answers byte ranges, as web servers do.
  // ---------------------------------------------------------------------
  function makeAudio() {
    let element = null;
    let musicFile = null;
    let objectUrl = null;
    let stopFollowing = null;
    const state = { startedAt: null, startSeconds: 0, element: null, pausedByPage: false };
    velmorrow.audio = state;
    return {
      canPlayMp3() {
        return new Audio().canPlayType('audio/mpeg') !== '';
      },
      // Resolves once the element knows the track (its length and format);
      // false when it cannot be fetched or decoded.
      async open(file) {
        try {
          if (sound.unlocked) await sound.unlocked;
          element = sound.element || new Audio();
          element.preload = 'auto';
          element.muted = false;
          state.element = element;
          const known = new Promise((resolve) => {
            element.addEventListener('loadedmetadata', () => resolve(true), { once: true });
            element.addEventListener('error', () => resolve(false), { once: true });
          });
          musicFile = file;
          element.src = file;
          showMusicProgress(element, 0);
          const opened = await known;
          mark('musicOpened');
          if (!opened) console.warn('velmorrow: ' + file + ': ' + (element.error && element.error.message));
          return opened;
        } catch (failure) {
          console.warn('velmorrow: ' + file + ': ' + failure);
          return false;
        } finally {
          byId('loading').hidden = true;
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
          // A server without byte ranges streams from the start only: the
          // track is fetched whole before it seeks, as any server allows.
          if (seconds - preroll > 0 && !withinRanges(element.seekable, seconds - preroll)) {
            console.warn('velmorrow: the server gives ' + musicFile + ' from its start only (no byte ranges): ' +
              'fetching it whole to play it from ' + seconds + ' s');
            const bytes = await fetchWithProgress(musicFile, 'Loading the music');
            objectUrl = URL.createObjectURL(new Blob([bytes], { type: 'audio/mpeg' }));
            const known = new Promise((resolve, reject) => {
              element.addEventListener('loadedmetadata', resolve, { once: true });
              element.addEventListener('error', () => reject(new Error('the music cannot be read')), { once: true });
            });
            element.src = objectUrl;
            await known;
          }
          showMusicProgress(element, seconds - preroll);
          try {
            // A track that stands at its point already (the show from its
            // start) is not seeked: a seek drops what it has buffered.
            if (element.currentTime !== seconds - preroll) await seekTo(element, seconds - preroll);
            await musicIn(element, seconds - preroll);
          } finally {
            byId('loading').hidden = true;
          }
          element.muted = preroll > 0;
          await startPlaying(element);
          const from = element.currentTime;
          const giveUp = performance.now() + 2000 + preroll * 1000;
          while (!element.paused && performance.now() < giveUp &&
                 (preroll > 0 ? element.currentTime < seconds : element.currentTime === from)) {
            await new Promise((resolve) => setTimeout(resolve, 1));
          }
          element.muted = false;
          state.startedAt = performance.now();
          mark('musicPlaying');
          state.startSeconds = seconds;
          stopFollowing = followMusic(element);
          return true;
        } catch (refused) {
          console.warn('velmorrow: the browser refused to play the music: ' + refused);
          return false;
        }
      },
      close() {
        if (stopFollowing) stopFollowing();
        stopFollowing = null;
        state.startedAt = null;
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
    canvas.addEventListener('webglcontextlost', contextLost);
    return canvas;
  }

  // A lost WebGL context (a GPU reset, a driver update, memory pressure)
  // ends the program at once, music and all. The page asks the browser for
  // the context back; once it is, a fresh program on a fresh canvas goes on
  // from the moment the show stopped, answered as the viewer answered, its
  // textures and programs all made anew (see finished). A context that does
  // not come back within CONTEXT_BACK_LIMIT_MS of the page being seen gets
  // the "Error" box.
  //
  // How the wait ends: 'back', 'late' or 'escape'; null with no context lost.
  let contextBack = null;
  let stopWaitingForContext = null;
  // The show time the lost context stopped the show at.
  let lostAt = 0;
  // The show time this run started from.
  let runStart = 0;

  function contextLost(event) {
    if (!['loading', 'show'].includes(velmorrow.state) || velmorrow.contextLost) return;
    event.preventDefault();
    velmorrow.contextLost = true;
    console.warn('velmorrow: the WebGL context was lost');
    const canvas = event.target;
    // 'late': not within the limit; 'escape': the viewer stopped the wait.
    contextBack = new Promise((resolve) => {
      let timer = null;
      // The limit runs while the page is seen: a page left for another app
      // often gets its context back only once it is shown again.
      const startLimit = () => {
        clearTimeout(timer);
        timer = document.hidden ? null : setTimeout(() => settle('late'), CONTEXT_BACK_LIMIT_MS);
      };
      const settle = (how) => {
        clearTimeout(timer);
        document.removeEventListener('visibilitychange', startLimit);
        stopWaitingForContext = null;
        resolve(how);
      };
      stopWaitingForContext = () => settle('escape');
      canvas.addEventListener('webglcontextrestored', () => settle('back'), { once: true });
      document.addEventListener('visibilitychange', startLimit);
      startLimit();
    });
    // To the millisecond: the program takes it as its --start.
    lostAt = velmorrow.drawn ? Math.round(velmorrow.drawn[0] * 1000) / 1000 : runStart;
    const element = velmorrow.audio && velmorrow.audio.element;
    if (element) {
      velmorrow.audio.pausedByPage = true;
      element.pause();
    }
    setStatus('The browser took the show\'s drawing away: it goes on once the browser gives it back.');
    showEvents.push(CONTRACT.showEventEnd);
  }
  // The stage goes: out of fullscreen, the page as before the show (a single
  // frame stays on it).
  function leaveStage() {
    const stage = byId('stage');
    stage.classList.remove('filling');
    stage.classList.remove('no-cursor');
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    if (!params.has('shot')) stage.hidden = true;
  }

  function report(text) {
    const pre = byId('report');
    pre.hidden = false;
    pre.textContent += text + '\n';
  }

  async function finished(code) {
    if (velmorrow.state === 'ended' || velmorrow.exitCode !== null) return;
    velmorrow.exitCode = code;
    const showRan = velmorrow.state === 'show' || velmorrow.contextLost;
    pauseReasons.clear();
    velmorrow.paused = [];
    pausedSince = null;
    byId('tap-for-music').hidden = true;
    if (velmorrow.contextLost) {
      velmorrow.state = 'lost';
      // A single frame or the bench is not a show to go on with.
      const back = params.has('shot') || params.has('bench') ? 'late' : await contextBack;
      if (back === 'back') {
        console.warn('velmorrow: the WebGL context is back: the show goes on from ' + lostAt + ' s');
        velmorrow.resumedAt.push(lostAt);
        mark('contextBack');
        run({ at: lostAt });
        return;
      }
      leaveStage();
      if (back === 'late') await page.showError(CONTEXT_LOST_TEXT, 'warning');
    }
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

  // A fresh program: the setup dialog first, or with RESUME ({ at: show
  // seconds }) the show going on from there after a lost context.
  async function run(resume = null) {
    resumption = resume;
    runStart = resume ? resume.at : Number(params.get('start')) || 0;
    velmorrow.runs += 1;
    velmorrow.state = 'starting';
    velmorrow.frames = 0;
    velmorrow.exitCode = null;
    showEvents.length = 0;
    velmorrow.clock.firstReadAfterSound = null;
    velmorrow.clock.offset = 0;
    velmorrow.clock.last = -Infinity;
    velmorrow.drawn = null;
    velmorrow.contextLost = false;
    velmorrow.tapForMusic = false;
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
