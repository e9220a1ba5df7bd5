// SPDX-License-Identifier: MIT
// The page around the game: the canvas and its scaling, the controls, Web
// Audio, and the page object the web host calls (Module.page). The game
// itself is periwoxs.js / periwoxs.wasm, loaded at the end.
'use strict';

(function () {
  const params = new URLSearchParams(location.search);
  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d', { alpha: false });
  const stage = document.getElementById('stage');
  const status = document.getElementById('status');
  const soundHint = document.getElementById('sound-hint');
  const playAgain = document.getElementById('play-again');
  const volume = document.getElementById('volume');
  const mute = document.getElementById('mute');
  const narrateSwitch = document.getElementById('narrate');
  // Samples kept queued for the device: the fewer, the sooner a new sound is
  // heard. Each time the queue runs dry (the page's thread was held up) the
  // lead grows a little, up to about 43 ms.
  const lead = { visible: 1024, most: 2048, hidden: 4800 };

  // ---- settings ------------------------------------------------------------

  // The options the address takes: ?speed=N (the SPEED file's number),
  // ?narrate=1 or 0 (the narrate switch for this visit), ?replay=1 (the
  // page's own, when it starts again to replay the recording the Replay
  // button or a dropped file kept for this tab) and the test hook's
  // ?script=URL and ?time=HH:MM:SS.hh. Anything else, or a value that is no
  // good, gets a short note and the default.
  const options = ['speed', 'narrate', 'script', 'time', 'replay'];
  const notes = [];
  const settings = {
    speed: document.documentElement.dataset.speed || '',
    script: null,
    scriptName: null,
    time: null,
    watch: null,
    continue: null,  // the kept game, when the player continues it
  };
  // Echoed words show control, format and separator characters (a
  // right-to-left override) by their code, \u202E, as the desktop does.
  const escaped = (text) =>
    text.replace(/[\p{C}\p{Zl}\p{Zp}]/gu, (c) => '\\u' + c.codePointAt(0).toString(16).toUpperCase().padStart(4, '0'));
  const shown = (text) => escaped(text.length > 24 ? text.slice(0, 24) + '...' : text);
  for (const name of new Set(params.keys())) {
    if (!options.includes(name)) notes.push('?' + shown(name) + ' is not an option of this page (it takes ' +
                                            options.join(', ') + '): ignored');
  }
  // ?speed=N overrides the build's SPEED: a positive number of at most nine
  // digits before the point and six after it.
  if (params.has('speed')) {
    const speed = params.get('speed').trim();
    if (/^[0-9]{1,9}(\.[0-9]{1,6})?$/.test(speed) && Number(speed) > 0) {
      settings.speed = speed;
    } else {
      notes.push('?speed=' + shown(speed) + ' is not a positive number: the default SPEED ' + settings.speed +
                 ' is used');
    }
  }

  // ?narrate=1 turns narration on for this visit, ?narrate=0 off; the
  // switch remembers only what the player sets with it.
  let narrateFromAddress = null;
  if (params.has('narrate')) {
    const value = params.get('narrate').trim();
    if (value === '1' || value === '0') narrateFromAddress = value === '1';
    else notes.push('?narrate=' + shown(value) + ' is not 1 or 0: ignored');
  }

  // A note for the player, beside the picture: the last few lines.
  function showStatus(line) {
    notes.push(line);
    if (notes.length > 3) notes.splice(0, notes.length - 3);
    status.textContent = notes.join('\n');
    status.hidden = false;
  }
  function dropStatus(line) {
    const at = notes.indexOf(line);
    if (at < 0) return;
    notes.splice(at, 1);
    status.textContent = notes.join('\n');
    status.hidden = notes.length === 0;
  }
  function clearStatus() {
    notes.length = 0;
    status.textContent = '';
    status.hidden = true;
  }
  if (notes.length) showStatus(notes.pop());

  // ---- the test hooks --------------------------------------------------------

  // What a test reads back: the state of the run, the snapshots, the trace and
  // every sample fed to the audio graph of a scripted run, and timings.
  const hooks = {
    state: 'loading',
    exitStatus: null,
    snapshots: {},
    trace: [],
    digests: [],
    warnings: [],
    recording: '',  // a played run's recording, as it goes
    narration: [],  // every message of the narration, also while the switch is off
    fedChunks: [],
    audio: { started: false, kind: null, taken: 0, sent: 0, underruns: 0, trimmed: 0, late: 0, contextState: null, pauses: 0,
             lastStartMs: null },
    timings: { firstPicture: null, firstDraw: null, lastDraw: null, draws: 0, lastKey: null },
    // Every sample fed in a scripted run, as 16-bit little-endian base64.
    fedSamplesBase64() {
      let total = 0;
      for (const chunk of this.fedChunks) total += chunk.length;
      const all = new Int16Array(total);
      let at = 0;
      for (const chunk of this.fedChunks) {
        all.set(chunk, at);
        at += chunk.length;
      }
      const bytes = new Uint8Array(all.buffer);
      let text = '';
      for (let i = 0; i < bytes.length; i += 0x8000) {
        text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
      }
      return btoa(text);
    },
    snapshotBase64(name) {
      const shot = this.snapshots[name];
      if (!shot) return null;
      let text = '';
      for (let i = 0; i < shot.length; i += 0x8000) {
        text += String.fromCharCode.apply(null, shot.subarray(i, i + 0x8000));
      }
      return btoa(text);
    },
    latencyMs() {
      return audio.latencyMs();
    },
  };
  hooks.speed = settings.speed;  // the SPEED the game is given
  window.periwoxs = hooks;

  // ---- the picture -------------------------------------------------------------

  // The picture is the 640 x 350 page shown 4:3, as the monitor did. It goes
  // where the panels leave room: the panels below it or beside it, whichever
  // leaves the larger picture. Its width is a whole multiple of 640 device
  // pixels (every column of the page equally wide) when such a picture is at
  // least 7/8 of the largest that fits; otherwise the largest that fits.
  const keysPanel = document.getElementById('keys');
  const sidePanel = document.getElementById('side');

  function pictureFor(width, height) {
    const most = Math.max(0, Math.min(width, (height * 4) / 3));
    const ratio = window.devicePixelRatio || 1;
    const whole = Math.floor((most * ratio) / 640);
    const chosen = whole >= 1 && (whole * 640) / ratio >= most * 0.875 ? (whole * 640) / ratio : most;
    return { width: chosen, height: (chosen * 3) / 4 };
  }

  // Below the picture on a touch screen, the controls come first and the
  // game's keys last, at the bottom where the thumb is: the picture stands
  // at the top, and the room the picture cannot take goes to the keys.
  function layOut() {
    delete document.body.dataset.fit;
    let best = null;
    for (const shape of ['below', 'beside']) {
      document.body.dataset.layout = shape;
      const room = stage.getBoundingClientRect();
      const picture = pictureFor(room.width, room.height);
      if (!best || picture.width > best.picture.width + 0.5) best = { shape, room, picture };
    }
    if (document.body.dataset.layout !== best.shape) document.body.dataset.layout = best.shape;
    const { picture } = best;
    let { room } = best;
    const ratio = window.devicePixelRatio || 1;
    // Whole device pixels, so the picture's edges fall on pixel edges.
    const snap = (value) => Math.floor(value * ratio) / ratio;
    if (best.shape === 'below' && document.body.classList.contains('touch')) {
      document.body.style.setProperty('--stage-height', snap(picture.height) + 'px');
      document.body.dataset.fit = '';
      room = stage.getBoundingClientRect();
    }
    // Fewer device pixels than the page has columns: nearest-neighbour
    // scaling would drop whole columns (and letters with them), so the
    // picture is smoothed instead; with enough pixels it stays sharp.
    canvas.classList.toggle('smooth', picture.width * ratio < 640);
    canvas.style.width = snap(picture.width) + 'px';
    canvas.style.height = snap(picture.height) + 'px';
    canvas.style.left = snap((room.width - picture.width) / 2) + 'px';
    canvas.style.top = snap((room.height - picture.height) / 2) + 'px';
  }
  let layoutTimer = 0;
  function layOutSoon() {
    clearTimeout(layoutTimer);
    layoutTimer = setTimeout(layOut, 0);
  }
  window.addEventListener('resize', layOut);
  // A note or a control that comes or goes changes a panel's size.
  if (window.ResizeObserver) {
    const observer = new ResizeObserver(layOutSoon);
    observer.observe(keysPanel);
    observer.observe(sidePanel);
  }
  layOut();

  let frameImage = null;

  function makeFavicon() {
    // The big P of the title lettering, as tall as the monitor shows it.
    const icon = document.createElement('canvas');
    icon.width = icon.height = 32;
    const draw = icon.getContext('2d');
    draw.imageSmoothingEnabled = false;
    draw.fillStyle = '#000';
    draw.fillRect(0, 0, 32, 32);
    draw.drawImage(canvas, 32, 108, 60, 106, 4, 0, 24, 32);
    let link = document.querySelector('link[rel="icon"]');
    link.href = icon.toDataURL('image/png');
  }

  // ---- fullscreen ----------------------------------------------------------------

  function toggleFullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
    } else if (document.documentElement.requestFullscreen) {
      document.documentElement
        .requestFullscreen()
        .then(() => {
          // Esc is the game's key (it gives up): in fullscreen the browser
          // leaves it to the page where it can, and leaves fullscreen when Esc
          // is held instead.
          if (navigator.keyboard && navigator.keyboard.lock) navigator.keyboard.lock(['Escape']).catch(() => {});
        })
        .catch((error) => showStatus('fullscreen is not available: ' + error.message));
    }
  }
  document.getElementById('fullscreen').addEventListener('click', toggleFullscreen);
  // F11 and Alt+Enter toggle the page's own fullscreen; the game never sees them.
  window.addEventListener(
    'keydown',
    (event) => {
      if (event.key === 'F11' || (event.altKey && event.key === 'Enter')) {
        event.preventDefault();
        event.stopImmediatePropagation();
        if (!event.repeat) toggleFullscreen();
      }
    },
    true,
  );
  canvas.addEventListener('contextmenu', (event) => event.preventDefault());

  // ---- sound ----------------------------------------------------------------------

  function loadLevel() {
    try {
      const saved = localStorage.getItem('periwoxs.volume');
      if (saved !== null && /^[0-9]{1,3}$/.test(saved)) volume.value = Math.min(100, Number(saved));
      mute.checked = localStorage.getItem('periwoxs.mute') === '1';
    } catch (error) {
      // Storage refused (private mode, settings): the defaults stay.
    }
  }
  function saveLevel() {
    try {
      localStorage.setItem('periwoxs.volume', String(volume.value));
      localStorage.setItem('periwoxs.mute', mute.checked ? '1' : '0');
    } catch (error) {
      // Not remembered; the level still applies.
    }
  }
  loadLevel();

  const audio = {
    context: null,
    gain: null,
    worklet: null,
    processor: null,
    queue: null,           // the script processor's samples (the worklet keeps its own)
    starting: null,
    sent: 0,
    taken: 0,
    lastSound: 0,          // when sound other than silence last came (page time, ms)
    pending: [],           // a played run's sound not yet posted: { due (page time, ms), samples }
    pendingEnd: 0,         // when the last of it is due
    streaming: false,      // the device's queue has started on it
    pausedForSilence: false,
    suspending: null,

    level() {
      return mute.checked ? 0 : Number(volume.value) / 100;
    },
    applyLevel() {
      if (this.gain) this.gain.gain.value = this.level();
    },
    running() {
      return this.context !== null && this.context.state === 'running' && (this.worklet || this.processor);
    },
    latencyMs() {
      if (!this.context) return null;
      return {
        queued: ((this.sent - this.taken) / 48000) * 1000,
        base: (this.context.baseLatency || 0) * 1000,
        output: (this.context.outputLatency || 0) * 1000,
      };
    },

    // Starts the sound: called on the first key or tap (browsers start
    // audio only on a gesture), or at load for a scripted run.
    start() {
      if (this.starting) {
        // A graph started without a gesture (a recording watched) may have
        // been left suspended by the browser: the gesture resumes it.
        if (this.context && this.context.state === 'suspended' && !this.pausedForSilence) {
          this.context.resume().catch(() => {});
        }
        return this.starting;
      }
      const Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) {
        soundHint.textContent = 'This browser has no Web Audio: the game plays silently.';
        return (this.starting = Promise.resolve());
      }
      try {
        this.context = new Context({ sampleRate: 48000, latencyHint: 'interactive' });
      } catch (error) {
        this.context = new Context();
      }
      if (this.context.sampleRate !== 48000) {
        showStatus('the sound device runs at ' + this.context.sampleRate + ' Hz; the game plays silently');
        this.context.close();
        this.context = null;
        return (this.starting = Promise.resolve());
      }
      this.lastSound = performance.now();
      this.gain = this.context.createGain();
      this.gain.connect(this.context.destination);
      this.applyLevel();
      this.context.onstatechange = () => this.stateChanged();
      const resume = this.context.resume().catch(() => {});
      let connect;
      if (this.context.audioWorklet) {
        connect = this.context.audioWorklet
          .addModule('audio_worklet.js')
          .then(() => this.connectWorklet())
          .catch((error) => {
            showStatus('the audio worklet did not load (' + error.message + '): using a script processor');
            this.connectProcessor();
          });
      } else {
        // Pages not served from a secure origin have no audio worklet.
        this.connectProcessor();
        connect = Promise.resolve();
      }
      this.starting = Promise.all([resume, connect]).then(() => this.stateChanged());
      return this.starting;
    },

    // The device played more: its report.
    played(taken, underruns, trimmed) {
      hooks.audio.trimmed = trimmed;
      if (taken < this.taken) return;  // from before a flush
      this.taken = taken;
      hooks.audio.taken = taken;
      if (underruns > hooks.audio.underruns && !document.hidden) {
        lead.visible = Math.min(lead.most, lead.visible + 256);
        this.configure();
      }
      hooks.audio.underruns = underruns;
      this.pump();
      this.pauseIfSilent();
      page.wake(2);
    },

    connectWorklet() {
      this.worklet = new AudioWorkletNode(this.context, 'periwoxs-feed', {
        numberOfInputs: 0,
        numberOfOutputs: 1,
        outputChannelCount: [1],
      });
      this.worklet.port.onmessage = (event) => this.played(event.data.taken, event.data.underruns, event.data.trimmed);
      this.worklet.connect(this.gain);
      hooks.audio.kind = 'worklet';
      this.configure();
    },

    connectProcessor() {
      this.queue = new PeriwoxsQueue();
      this.processor = this.context.createScriptProcessor(1024, 0, 1);
      this.processor.onaudioprocess = (event) => {
        this.queue.fill(event.outputBuffer.getChannelData(0));
        this.played(this.queue.taken, this.queue.underruns, this.queue.trimmed);
      };
      this.processor.connect(this.gain);
      hooks.audio.kind = 'script-processor';
      this.configure();
    },

    // How much the device keeps queued: a played run's sound is held back
    // here (see pump), so the device plays what it has; a scripted run's
    // comes faster than real time and is played as it comes.
    configure() {
      const settings = page.scripted ? { lead: 0, most: 48000 * 4 } : { lead: 128, most: 2 * lead.hidden + lead.most };
      hooks.audio.lead = page.scripted ? 0 : document.hidden ? lead.hidden : lead.visible;
      if (this.worklet) this.worklet.port.postMessage(settings);
      if (this.queue) this.queue.configure(settings);
    },

    flush() {
      this.pending = [];
      this.streaming = false;
      if (this.worklet) this.worklet.port.postMessage('flush');
      if (this.queue) this.queue.flush();
    },

    stateChanged() {
      hooks.audio.contextState = this.context ? this.context.state : null;
      if (this.running()) {
        hooks.audio.started = true;
        soundHint.hidden = true;
      }
    },

    // The sound of a played run, as the game makes it: the game's time runs
    // ahead of the real time by up to a pass (all of a pass's sound is made
    // at its start), so each piece comes with the page time its first sample
    // is due, and waits here until the device's queue is to hold it. Before
    // the device runs nothing is heard. A second of nothing but silence
    // pauses the device (a running audio graph costs CPU even when it plays
    // nothing); the next sound starts it again.
    play(samples, dueMs) {
      if (!this.worklet && !this.processor) return;
      let silent = true;
      for (let i = 0; i < samples.length; ++i) {
        if (samples[i] !== 0) {
          silent = false;
          break;
        }
      }
      if (!silent) {
        this.lastSound = performance.now();
        if (this.pausedForSilence) this.resumeAfterSilence();
      } else if (this.pausedForSilence) {
        return;
      }
      const due = dueMs >= 0 ? dueMs : this.pendingEnd;
      this.pending.push({ due, samples: samples.slice() });
      this.pendingEnd = due + samples.length / 48;
      this.pump();
    },

    // Keeps the device's queue holding what was due from `lead` ago to `lead`
    // ahead: it plays each sample `lead` after its time (as late as the page's
    // thread may be held up without a gap), and what is queued ahead keeps
    // it going meanwhile (a device starting again takes a burst at once).
    // A sound that starts waits until its first sample is `lead` old; what
    // comes more than 20 ms later than that (the page was held up longer)
    // goes unheard.
    pump() {
      const now = performance.now();
      const leadMs = (document.hidden ? lead.hidden : lead.visible) / 48;
      if (!this.streaming) {
        if (this.pending.length === 0 || this.pending[0].due > now - leadMs) return;
        this.streaming = true;
      } else {
        this.dropBefore(now - leadMs - 20);
      }
      const until = now + leadMs;
      while (this.pending.length > 0) {
        const piece = this.pending[0];
        if (piece.due >= until) break;
        const count = Math.min(piece.samples.length, Math.ceil((until - piece.due) * 48));
        if (count < 128 && count < piece.samples.length) break;  // the rest of it at the next report
        if (count === piece.samples.length) {
          this.pending.shift();
          this.post(piece.samples);
        } else {
          this.post(piece.samples.slice(0, count));
          piece.samples = piece.samples.subarray(count);
          piece.due += count / 48;
        }
      }
    },

    dropBefore(time) {
      while (this.pending.length > 0) {
        const piece = this.pending[0];
        const late = Math.floor((time - piece.due) * 48);
        if (late <= 0) return;
        hooks.audio.late += Math.min(late, piece.samples.length);
        if (late < piece.samples.length) {
          piece.samples = piece.samples.subarray(late);
          piece.due += late / 48;
          return;
        }
        this.pending.shift();
      }
    },

    // At each report of the device: a second since the last sound (silence
    // made, or none at all while the game waits) pauses it.
    pauseIfSilent() {
      if (page.scripted || this.pausedForSilence || !this.running()) return;
      if (performance.now() - this.lastSound >= 1000) this.pauseForSilence();
    },

    pauseForSilence() {
      this.pausedForSilence = true;
      hooks.audio.pauses += 1;
      this.flush();  // what is queued is silence
      this.suspending = this.context.suspend().then(() => this.stateChanged(), () => {});
    },

    resumeAfterSilence() {
      this.pausedForSilence = false;
      const asked = performance.now();
      // After the pause has taken effect, never across it. The sound posted
      // meanwhile waits in the queue.
      (this.suspending || Promise.resolve())
        .then(() => this.context.resume())
        .then(() => {
          hooks.audio.lastStartMs = performance.now() - asked;
          this.stateChanged();
        }, () => {});
    },

    post(chunk) {
      this.sent += chunk.length;
      hooks.audio.sent = this.sent;
      if (this.worklet) this.worklet.port.postMessage(chunk, [chunk.buffer]);
      else if (this.queue) this.queue.push(chunk);
    },
  };
  volume.addEventListener('input', () => {
    audio.applyLevel();
    saveLevel();
  });
  mute.addEventListener('change', () => {
    audio.applyLevel();
    saveLevel();
  });
  // The first key, click or tap starts the sound.
  for (const kind of ['keydown', 'pointerdown', 'touchend']) {
    window.addEventListener(kind, () => audio.start(), { capture: true, passive: true });
  }
  document.addEventListener('visibilitychange', () => audio.configure());

  // ---- narration -------------------------------------------------------------------------

  // The game told in words for the player's screen reader: each message is a
  // new line of the live region, so a message said twice is announced twice;
  // the answers of the query keys go to a region of their own that cuts in.
  // The status text says how the game stands whenever it is read.
  const narration = {
    log: document.getElementById('narration'),
    answers: document.getElementById('answers'),
    where: document.getElementById('status-where'),
    keys: document.getElementById('status-keys'),
    keysText: '',
    help: '',
    staleHint: null,  // the last message, when it was a hint: the next one makes it stale
    kept: 12,         // lines kept in each region

    on() {
      return narrateSwitch.checked;
    },
    add(region, text) {
      const line = document.createElement('p');
      line.textContent = text;
      region.appendChild(line);
      while (region.childElementCount > this.kept) region.firstElementChild.remove();
      return line;
    },
    message(text, kind) {
      hooks.narration.push(text);
      if (hooks.narration.length > 2000) hooks.narration.splice(0, 1000);
      if (!this.on()) return;
      // On a touch screen a tap on the picture is the key the game asks for.
      if (touchScreen()) text = text.replace(/Press any key/g, 'Tap the picture');
      if (kind === 2) {
        this.add(this.answers, text);
        return;
      }
      if (this.staleHint) this.staleHint.remove();
      const line = this.add(this.log, text);
      this.staleHint = kind === 1 ? line : null;
    },
    status(where, keys, help) {
      this.where.textContent = where;
      this.keysText = keys;
      this.help = help;
      this.showKeys();
    },
    showKeys() {
      const more = this.on() ? this.help : 'Narration is off: the narrate switch is among the controls (F10, then Tab).';
      this.keys.textContent = ((pageWords() ?? this.keysText) + ' ' + more).trim();
    },
    switched(byPlayer) {
      if (byPlayer) {
        try {
          localStorage.setItem('periwoxs.narrate', narrateSwitch.checked ? '1' : '0');
        } catch (error) {
          // Not remembered; the switch still applies.
        }
      }
      if (page.host) Module._periwoxs_set_narrating(page.host, this.on() ? 1 : 0);
      this.showKeys();
      if (this.on() && byPlayer) {
        this.add(this.answers, 'Narration on. ' + this.help + ' ' + this.where.textContent);
      }
    },
  };
  try {
    narrateSwitch.checked = localStorage.getItem('periwoxs.narrate') === '1';
  } catch (error) {
    // Storage refused: narration starts off.
  }
  if (narrateFromAddress !== null) narrateSwitch.checked = narrateFromAddress;
  narrateSwitch.addEventListener('change', () => narration.switched(true));

  // The words follow the player's last input: taps, or keys and the mouse.
  let touchInput = Boolean(window.matchMedia && window.matchMedia('(pointer: coarse)').matches);
  const touchScreen = () => touchInput;
  const inputBy = (touch) => {
    if (touchInput === touch) return;
    touchInput = touch;
    narration.showKeys();
  };
  window.addEventListener('keydown', () => inputBy(false), { capture: true, passive: true });
  window.addEventListener('pointerdown', (event) => inputBy(event.pointerType !== 'mouse'), { capture: true, passive: true });
  // What the keys do, where the page knows it better than the game's words:
  // the end of the run, watching a recording, and on a touch screen the
  // game's prompts (taps, not keys and mouse buttons).
  const touchWords = {
    title: 'Tap the picture or "start" to go on.',
    count: 'Tap "1" to play against the computer, "2" for two players.',
    die: 'Tap the picture or "stop" to stop the die. "give up", tapped twice, gives up the game.',
    again: 'Tap "Y" to play again, "N" to leave.',
    credits: 'Tap the picture or "continue" to go on.',
  };
  function pageWords() {
    const touch = touchScreen();
    if (prompt === 'ended') {
      return touch ? 'The game has ended: tap the picture or "play again" to play again.'
                   : 'The game has ended: any key, a click on the picture or "play again" plays again.';
    }
    if (prompt === 'watching') {
      return touch ? 'Watching a recording: "stop watching" stops it.' : 'Watching a recording: Esc stops watching.';
    }
    return touch ? touchWords[prompt] ?? null : null;
  }

  // ---- the page object the web host calls ----------------------------------------------

  const page = {
    host: 0,
    scripted: false,
    waiter: null,

    attach(host, scripted) {
      this.host = host;
      this.scripted = scripted;
      // A scripted run is no game played here: there is nothing to save.
      if (scripted) document.getElementById('save-game').hidden = true;
      if (!host && hooks.state === 'running') hooks.state = 'stopped';  // the page's program could not start
      if (host) {
        hooks.state = 'running';
        audio.configure();
        narration.switched(false);
        pads.told = null;  // a new program: told again at the next poll
        pads.start();
      }
    },

    // One wait at a time: the program is suspended until it ends.
    wait(ms, wakeOn, wakeUp) {
      let done = false;
      const finish = () => {
        if (done) return;
        done = true;
        if (this.waiter === waiter) this.waiter = null;
        clearTimeout(timer);
        wakeUp();
      };
      const waiter = { wakeOn, finish };
      let timer = 0;
      if (ms <= 0) {
        // The browser's turn, without the delay a timer has.
        const channel = new MessageChannel();
        channel.port1.onmessage = finish;
        channel.port2.postMessage(0);
      } else {
        // No end but the input: an idle page runs no timer at all.
        if (Number.isFinite(ms)) timer = setTimeout(finish, ms);
        if (wakeOn) this.waiter = waiter;
      }
    },

    // Ends a wait for input (1) or for the sound (2). Called from inside the
    // program's event callbacks, so the program resumes only after they return.
    wake(kind) {
      const waiter = this.waiter;
      if (waiter && waiter.wakeOn & kind) {
        this.waiter = null;
        Promise.resolve().then(waiter.finish);
      }
    },

    draw(rgba, x, y, width, height) {
      if (!frameImage || frameImage.data.buffer !== Module.HEAPU8.buffer) {
        frameImage = new ImageData(new Uint8ClampedArray(Module.HEAPU8.buffer, rgba, 640 * 350 * 4), 640, 350);
      }
      context.putImageData(frameImage, 0, 0, x, y, width, height);
      const now = performance.now();
      if (hooks.timings.firstDraw === null) hooks.timings.firstDraw = now;
      hooks.timings.lastDraw = now;
      hooks.timings.draws += 1;
    },

    firstPicture() {
      hooks.timings.firstPicture = performance.now();
      requestAnimationFrame(() => setTimeout(makeFavicon, 0));
    },

    feed(samples) {
      const chunk = samples.slice();
      hooks.fedChunks.push(chunk);
      audio.post(chunk.slice());
    },

    play(samples, dueMs) {
      audio.play(samples, dueMs);
    },

    // The recording of the game played: more of it (0), a new one (1), none
    // while a recording is watched (2), the kept game's going on (3); (4) the
    // kept game is caught up with.
    recording(text, start) {
      if (start === 4) {
        hooks.timings.caughtUp = performance.now();
        return;
      }
      if (start !== 0) {
        hooks.recording = start === 3 ? settings.continue : '';
        document.getElementById('save-game').hidden = start === 2;
        // A game of the player's own: no recording is watched (any more).
        if (start === 1) stopWatching();
      }
      hooks.recording += text;
      // The game is kept as it goes, to be continued after a reload or a
      // discarded tab (not a recording watched).
      if (start !== 2) keep(keptKey, hooks.recording);
    },

    snapshot(name) {
      hooks.snapshots[name] = context.getImageData(0, 0, 640, 350).data;
    },

    trace(line) {
      const kind = line.split('\t', 2)[1];
      if (kind in promptOf) showPrompt(promptOf[kind]);
      hooks.trace.push(line);
      // A long played session keeps its latest lines only.
      if (hooks.trace.length > 20000) hooks.trace.splice(0, 10000);
    },

    digest(line) {
      hooks.digests.push(line);
      if (hooks.digests.length > 20000) hooks.digests.splice(0, 10000);
    },

    narrate(message, kind) {
      narration.message(message, kind);
    },

    status(where, keys, prompt, help) {
      narration.status(where, keys, help);
      hooks.status = { where, keys, prompt };
    },

    warn(line) {
      console.warn(line);
      hooks.warnings.push(line);
      showStatus(line);
    },

    ended(exitStatus) {
      hooks.state = 'ended';
      hooks.exitStatus = exitStatus;
      stopWatching();
      showPrompt('ended');
    },

    // "play again" shows beside the picture with the focus (Enter presses
    // it); the picture still says to press any key, and any key on it, a
    // click or a tap on it plays again as well.
    awaitPlayAgain(wakeUp) {
      playAgain.hidden = false;
      playAgain.focus({ focusVisible: true });
      const again = (event) => {
        if (event && event.type === 'keydown') {
          if (event.target !== canvas && event.target !== document.body) return;
          // Modifiers alone, and the function keys (the narration's questions), do not count.
          if (['Shift', 'Control', 'Alt', 'Meta', 'AltGraph'].includes(event.key) || /^F[0-9]+$/.test(event.key)) return;
        }
        if (event) {
          event.preventDefault();
          event.stopImmediatePropagation();
        }
        window.removeEventListener('keydown', again, true);
        canvas.removeEventListener('pointerdown', again);
        playAgain.onclick = null;
        playAgain.hidden = true;
        clearStatus();
        canvas.focus();
        hooks.state = 'running';
        showPrompt(null);
        wakeUp();
      };
      window.addEventListener('keydown', again, true);
      canvas.addEventListener('pointerdown', again);
      playAgain.onclick = () => again(null);
    },
  };

  // ---- the game's keys on touch screens ---------------------------------------------

  // What each step of the game waits for, by the trace's names: the keys
  // shown are those the prompt takes.
  const promptOf = {
    startUp: null,
    titleScreen: 'title',
    askPlayerCount: 'count',
    setUpGraphics: null,
    newGame: null,
    player1Turn: null,
    rollPlayer1Die: 'die',
    player1Move: null,
    player2Turn: null,
    rollPlayer2Die: 'die',
    computerTurn: null,
    rollComputerDie: null,
    player2Move: null,
    gameOverPrompt: 'again',
    announceWinner: 'again',
    playAgainWait: 'again',
    handOff: null,
    exec: 'credits',
  };
  let prompt;  // none yet: the first call hides every key
  // While a recording is watched its one control is "stop watching" (Esc).
  let watching = false;
  const keyButtons = Array.from(keysPanel.querySelectorAll('button'));
  const giveUp = keysPanel.querySelector('[data-give-up]');
  function showPrompt(name) {
    if (watching && name !== 'ended') name = 'watching';
    if (name === prompt) return;
    prompt = name;
    for (const button of keyButtons) button.hidden = button.dataset.for !== name;
    disarmGiveUp();
    hooks.prompt = name;
    narration.showKeys();
  }
  function stopWatching() {
    if (!watching) return;
    watching = false;
    if (watchingNote) dropStatus(watchingNote);
    showPrompt(null);
  }

  // "give up" by touch takes a second tap within a few seconds: the first
  // asks for it. (The right mouse button and Esc give up at once, as in the
  // game.)
  let giveUpTimer = 0;
  function disarmGiveUp() {
    clearTimeout(giveUpTimer);
    giveUpTimer = 0;
    if (!('armed' in giveUp.dataset)) return;
    delete giveUp.dataset.armed;
    giveUp.textContent = 'give up';
    giveUp.setAttribute('aria-label', 'give up the game');
  }
  function armGiveUp() {
    giveUp.dataset.armed = '';
    giveUp.textContent = 'tap again to give up';
    giveUp.setAttribute('aria-label', 'tap again to give up the game');
    giveUpTimer = setTimeout(disarmGiveUp, 4000);
  }

  for (const button of keyButtons) {
    button.addEventListener('click', () => {
      if (!page.host) return;
      if (button === giveUp) {
        if (!('armed' in giveUp.dataset)) {
          armGiveUp();
          return;
        }
        disarmGiveUp();
        Module._periwoxs_give_up(page.host);
      } else {
        Module._periwoxs_type(page.host, Number(button.dataset.key));
      }
    });
  }
  showPrompt(null);
  // A tap on the picture is the left mouse button where the game reads the
  // buttons (its dice) and a key where it waits for any key (the title, the
  // companion's credits). Elsewhere it does nothing: the prompts for the
  // player count and for another game read keys only, and a press latched
  // there would stop the next die at once.
  function tapOnPicture(event) {
    if (event.target !== canvas || prompt === 'die' || prompt === null) return;  // the game's own touch handling: the left button
    event.preventDefault();  // no mouse events made up from the touch either
    event.stopPropagation();
    if (event.type === 'touchstart' && (prompt === 'title' || prompt === 'credits') && page.host) {
      Module._periwoxs_type(page.host, 32);
    }
  }
  // On the window, before the game's own listener on the canvas.
  for (const kind of ['touchstart', 'touchend', 'touchcancel']) {
    window.addEventListener(kind, tapOnPicture, { capture: true, passive: false });
  }
  window.addEventListener('touchstart', () => {
    if (document.body.classList.contains('touch')) return;
    document.body.classList.add('touch');
    layOutSoon();
  }, { capture: true, passive: true });
  if (window.matchMedia && window.matchMedia('(pointer: coarse)').matches) document.body.classList.add('touch');

  // ---- game controllers ------------------------------------------------------------------

  // Gamepads are read while one is connected, about 60 times a second; each
  // button that goes down or up is passed to the game, which decides what it
  // does at the prompt of the moment (the standard layout's buttons). The
  // mapping shows beside the picture while a pad is there.
  const padHelp = document.getElementById('pad-help');
  const padName = document.getElementById('pad-name');
  const pads = {
    held: new Map(),  // pad index -> the buttons it holds down
    timer: 0,
    told: null,       // what the program was last told: a pad is connected

    list() {
      const all = navigator.getGamepads ? navigator.getGamepads() : [];
      return Array.from(all || []).filter((pad) => pad && pad.connected !== false);
    },
    send(index, down) {
      if (page.host) Module._periwoxs_pad_button(page.host, index, down ? 1 : 0);
    },
    poll() {
      this.timer = 0;
      const connected = this.list();
      const seen = new Set();
      for (const pad of connected) {
        seen.add(pad.index);
        const before = this.held.get(pad.index) || [];
        const now = Array.from(pad.buttons || [], (button) => Boolean(button && (button.pressed || button.value > 0.5)));
        for (let i = 0; i < Math.max(before.length, now.length); ++i) {
          if (Boolean(now[i]) === Boolean(before[i])) continue;
          if (now[i]) audio.start();
          this.send(i, now[i]);
        }
        this.held.set(pad.index, now);
      }
      // A pad unplugged lets go of what it held.
      for (const [index, buttons] of this.held) {
        if (seen.has(index)) continue;
        buttons.forEach((down, i) => down && this.send(i, false));
        this.held.delete(index);
      }
      this.show(connected);
      if (connected.length) this.timer = setTimeout(() => this.poll(), 16);
    },
    show(connected) {
      const shown = connected.length > 0;
      if (shown) padName.textContent = 'Game controller: ' + connected.map((pad) => pad.id || 'a pad').join(', ');
      if (padHelp.hidden === shown) padHelp.hidden = !shown;
      if (page.host && this.told !== shown) {
        this.told = shown;
        Module._periwoxs_set_pad_connected(page.host, shown ? 1 : 0);
      }
      hooks.pads = connected.length;
    },
    start() {
      if (!this.timer) this.poll();
    },
  };
  window.addEventListener('gamepadconnected', () => pads.start());
  window.addEventListener('gamepaddisconnected', () => pads.start());
  pads.start();

  // ---- the controls from the keyboard ---------------------------------------------------

  // Every key but F10 is the game's while the picture has the focus (Tab
  // too: it stops the die like any key). F10 moves the focus to the controls
  // and back; there Tab and Shift+Tab go from one to the next, Enter and Space
  // press them, and Esc goes back to the game. Keys pressed there are the
  // controls', not the game's.
  const focusable = () =>
    Array.from(sidePanel.querySelectorAll('button, input')).filter((element) => element.offsetParent !== null);
  const inPanels = (element) => element !== null && (sidePanel.contains(element) || keysPanel.contains(element));
  window.addEventListener(
    'keydown',
    (event) => {
      const plain = !event.ctrlKey && !event.altKey && !event.metaKey;
      const focused = inPanels(document.activeElement);
      if (event.key === 'F10' && plain) {
        event.preventDefault();
        event.stopImmediatePropagation();
        if (event.repeat) return;
        if (focused) canvas.focus();
        else if (focusable().length) focusable()[0].focus({ focusVisible: true });
        return;
      }
      if (!focused) return;
      // While narrating the query keys answer here too.
      const functionKey = /^F([0-9]{1,2})$/.exec(event.key);
      if (functionKey && plain && !event.shiftKey && page.host &&
          Module._periwoxs_query_key(page.host, Number(functionKey[1]))) {
        event.preventDefault();
        event.stopImmediatePropagation();
        return;
      }
      if (event.key === 'Escape' && plain) {
        event.preventDefault();
        canvas.focus();
      }
      // The control's key: the game's listener never sees it.
      event.stopImmediatePropagation();
    },
    true,
  );
  // Controls used with the mouse or a finger give the keys back to the game.
  for (const panel of [sidePanel, keysPanel]) {
    panel.addEventListener('pointerup', () => {
      setTimeout(() => {
        if (inPanels(document.activeElement) && document.activeElement !== playAgain) canvas.focus();
      }, 0);
    });
  }
  canvas.addEventListener('pointerdown', () => canvas.focus());

  // ---- start ----------------------------------------------------------------------------------

  window.Module = {
    page,
    canvas,
    periwoxsSetting(name) {
      return settings[name];
    },
    print: (line) => console.log(line),
    printErr: (line) => console.warn(line),
    onAbort: (what) => {
      hooks.state = 'failed';
      showStatus('the game stopped: ' + what);
      // A recording whose replay failed is not kept: a reload plays again.
      if (replaying) {
        sessionStorage.removeItem(replayKey);
        sessionStorage.removeItem(replayKey + '.name');
      }
    },
  };

  // ---- the kept game ----------------------------------------------------------

  // The game played here, kept in the browser's storage as it goes. One cut
  // short (a reload, a discarded tab, a closed page: no end line) is offered
  // before the next start; one answered N is set aside under a dated name,
  // the last three kept.
  const keptKey = 'periwoxs.kept';
  function keep(key, text) {
    try {
      localStorage.setItem(key, text);
      return true;
    } catch (error) {
      return false;
    }
  }
  function askToContinue(kept) {
    const question = document.getElementById('continue-question');
    question.hidden = false;
    hooks.state = 'asking';
    const answer = (yes) => {
      question.hidden = true;
      window.removeEventListener('keydown', onKey, true);
      hooks.timings.continueAsked = performance.now();
      if (yes) settings.continue = kept;
      else if (keep('periwoxs.aside.' + new Date().toISOString(), kept)) {
        localStorage.removeItem(keptKey);
        const aside = Object.keys(localStorage).filter((key) => key.startsWith('periwoxs.aside.')).sort();
        for (const key of aside.slice(0, -3)) localStorage.removeItem(key);
      }
      loadGame();
    };
    const onKey = (event) => {
      const key = event.key.toLowerCase();
      if (key !== 'y' && key !== 'n') return;
      event.preventDefault();
      event.stopImmediatePropagation();
      answer(key === 'y');
    };
    window.addEventListener('keydown', onKey, true);
    document.getElementById('continue-yes').onclick = () => answer(true);
    document.getElementById('continue-no').onclick = () => answer(false);
  }

  function loadGame() {
    const script = document.createElement('script');
    script.src = 'periwoxs.js';
    script.onerror = () => showStatus('periwoxs.js could not be loaded');
    document.body.appendChild(script);
  }

  // The service worker keeps the site for play without a network (not where
  // the page is opened as a file, or where the browser has none).
  hooks.offline = 'none';
  if ('serviceWorker' in navigator && window.isSecureContext && location.protocol !== 'file:') {
    navigator.serviceWorker
      .register('service_worker.js', { updateViaCache: 'none' })
      .then((registration) => navigator.serviceWorker.ready.then(() => registration))
      .then((registration) => {
        hooks.offline = registration.active ? 'kept' : 'none';
      })
      .catch((error) => {
        hooks.offline = 'failed';
        console.warn('the page is not kept for offline play: ' + error.message);
      });
  }

  // "save this game": the recording of the game played here, so far (or of
  // the last one, once it ended), as a download named for when it was saved.
  const saveGame = document.getElementById('save-game');
  function recordingName(date) {
    const two = (n) => String(n).padStart(2, '0');
    return 'periwoxs-' + date.getFullYear() + '-' + two(date.getMonth() + 1) + '-' + two(date.getDate()) + '-' +
           two(date.getHours()) + two(date.getMinutes()) + two(date.getSeconds()) + '.rec';
  }
  saveGame.addEventListener('click', () => {
    if (!hooks.recording) {
      showStatus('there is no game to save yet');
      return;
    }
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([hooks.recording], { type: 'text/plain' }));
    link.download = recordingName(new Date());
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
  });

  // A recording replayed from a file (the button, or a file dropped on the
  // picture): the page starts again with it and plays it back at its pace,
  // with its sound.
  const replayKey = 'periwoxs.replay';
  const maxScriptLength = 1 << 20;  // as on the desktop, for a script and a recording
  function replayFile(file) {
    if (!file) return;
    // No recording the game makes is longer than a script may be.
    if (file.size > maxScriptLength) {
      showStatus(shown(file.name) + ' is over 1 MiB, too long for a recording: not replayed');
      return;
    }
    file.text().then((text) => {
      try {
        sessionStorage.setItem(replayKey, text);
        sessionStorage.setItem(replayKey + '.name', file.name);
      } catch (error) {
        showStatus(shown(file.name) + ' could not be kept for the replay: ' + error.message);
        return;
      }
      location.search = '?replay=1';
    }, (error) => showStatus(shown(file.name) + ' could not be read: ' + error.message));
  }
  const replayInput = document.getElementById('replay-file');
  document.getElementById('replay').addEventListener('click', () => replayInput.click());
  replayInput.addEventListener('change', () => replayFile(replayInput.files[0]));
  stage.addEventListener('dragover', (event) => event.preventDefault());
  stage.addEventListener('drop', (event) => {
    event.preventDefault();
    replayFile(event.dataTransfer.files[0]);
  });

  const replaying = params.has('replay') && sessionStorage.getItem(replayKey) !== null;
  if (params.has('replay') && !replaying) showStatus('?replay= has no recording kept to replay: ignored');
  let watchingNote = null;

  // ?script=URL (a test hook): a run of the headless host's script format in
  // its virtual time, with ?time=HH:MM:SS.hh as its time of day. A script
  // that cannot be read leaves a note, and the game is played as usual.
  function scriptUrl() {
    try {
      const url = new URL(params.get('script'), location.href);
      if (url.origin === location.origin) return url;
    } catch (error) {
      // not an address at all
    }
    showStatus('?script=' + shown(params.get('script')) + ' is not a file of this site: ignored');
    return null;
  }
  const url = !replaying && params.has('script') ? scriptUrl() : null;
  if (replaying) {
    settings.scriptName = sessionStorage.getItem(replayKey + '.name') || 'recording';
    settings.script = sessionStorage.getItem(replayKey);
    settings.watch = '1';
    watchingNote = 'watching ' + shown(settings.scriptName) + ': Esc stops watching';
    showStatus(watchingNote);
    watching = true;
    showPrompt(null);
    // The audio graph starts first where the browser allows it; where it
    // does not, the hint stays until a key or tap.
    const started = audio.start();
    const waitAtMost = new Promise((resolve) => setTimeout(resolve, 1000));
    Promise.race([started, waitAtMost]).then(loadGame);
  } else if (url) {
    settings.scriptName = url.pathname.split('/').pop() || 'script';
    settings.time = params.get('time');
    soundHint.hidden = true;
    fetch(url)
      .then((response) => {
        if (!response.ok) throw new Error(response.status + ' ' + response.statusText);
        return response.text();
      })
      .then((text) => {
        if (text.length > maxScriptLength) throw new Error('longer than 1 MiB');
        settings.script = text;
        // The audio graph starts first where the browser allows it.
        const started = audio.start();
        const waitAtMost = new Promise((resolve) => setTimeout(resolve, 1000));
        return Promise.race([started, waitAtMost]);
      })
      .catch((error) => {
        showStatus('the script ' + shown(url.pathname) + ' could not be read (' + error.message + '): ignored');
        settings.scriptName = settings.time = null;
        soundHint.hidden = false;
      })
      .then(loadGame);
  } else {
    if (params.has('time')) showStatus('?time= is for ?script= only: ignored');
    let kept = '';
    try {
      kept = localStorage.getItem(keptKey) || '';
    } catch (error) {
      // no storage: nothing was kept
    }
    // Its whole lines (a last one cut short goes), when it has an event and no end.
    kept = kept.slice(0, kept.lastIndexOf('\n') + 1);
    if (/\n[0-9]/.test(kept) && !kept.endsWith('# end\n')) askToContinue(kept);
    else loadGame();
  }
})();
