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
  const ending = document.getElementById('ending');
  const playAgain = document.getElementById('play-again');
  const volume = document.getElementById('volume');
  const mute = document.getElementById('mute');
  // Samples kept queued for the device: the fewer, the sooner a new sound is
  // heard. Each time the queue runs dry (the page's thread was held up) the
  // lead grows a little, up to about 43 ms.
  const lead = { visible: 1024, most: 2048, hidden: 4800 };

  // ---- settings ------------------------------------------------------------

  const settings = {
    speed: document.documentElement.dataset.speed || '',
    script: null,
    scriptName: null,
    time: null,
  };
  // ?speed=N overrides the build's SPEED; only a short number is taken.
  if (params.has('speed')) {
    const speed = params.get('speed').trim();
    if (/^-?[0-9]{1,9}(\.[0-9]{1,6})?$/.test(speed)) {
      settings.speed = speed;
    } else {
      showStatus('?speed=' + speed.slice(0, 40) + ' is not a number: the default SPEED is used');
    }
  }

  function showStatus(line) {
    status.textContent = line;
    status.hidden = false;
  }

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
    fedChunks: [],
    audio: { started: false, kind: null, taken: 0, sent: 0, underruns: 0, contextState: null, pauses: 0,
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
  window.periwoxs = hooks;

  // ---- the picture -------------------------------------------------------------

  // A sharp 4:3 picture as large as the window allows, with bars beside or
  // above and below it.
  function fitPicture() {
    const width = Math.min(window.innerWidth, (window.innerHeight * 4) / 3);
    canvas.style.width = Math.floor(width) + 'px';
    canvas.style.height = Math.floor((width * 3) / 4) + 'px';
  }
  window.addEventListener('resize', fitPicture);
  fitPicture();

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
    } else if (stage.requestFullscreen) {
      stage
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
    starting: null,
    sent: 0,
    taken: 0,
    silentRun: 0,          // samples of silence made in a row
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
      if (this.starting) return this.starting;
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

    connectWorklet() {
      this.worklet = new AudioWorkletNode(this.context, 'periwoxs-feed', {
        numberOfInputs: 0,
        numberOfOutputs: 1,
        outputChannelCount: [1],
      });
      this.worklet.port.onmessage = (event) => {
        if (event.data.taken < this.taken) return;  // from before a flush
        this.taken = event.data.taken;
        hooks.audio.taken = this.taken;
        if (event.data.underruns > hooks.audio.underruns && !document.hidden) {
          lead.visible = Math.min(lead.most, lead.visible + 256);
        }
        hooks.audio.underruns = event.data.underruns;
        hooks.audio.lead = lead.visible;
        this.topUp();
      };
      this.worklet.connect(this.gain);
      hooks.audio.kind = 'worklet';
    },

    connectProcessor() {
      this.processor = this.context.createScriptProcessor(1024, 0, 1);
      this.processor.onaudioprocess = (event) => {
        const out = event.outputBuffer.getChannelData(0);
        const samples = page.scripted ? null : page.render(out.length);
        for (let i = 0; i < out.length; ++i) out[i] = samples ? samples[i] / 32768 : 0;
        this.taken += out.length;
        hooks.audio.taken = this.taken;
      };
      this.processor.connect(this.gain);
      hooks.audio.kind = 'script-processor';
    },

    stateChanged() {
      hooks.audio.contextState = this.context ? this.context.state : null;
      const running = Boolean(this.running());
      if (running) {
        hooks.audio.started = true;
        soundHint.hidden = true;
      }
      if (this.pausedForSilence && !running) return;  // the host keeps the sound by the clock meanwhile
      page.audioDevice(running ? 1 : 0);
      if (running) this.topUp();
    },

    // A second of silence pauses the device: a running audio graph costs
    // CPU even when it plays nothing. The next sound starts it again.
    noteSilence(samples) {
      let silent = true;
      for (let i = 0; i < samples.length; ++i) {
        if (samples[i] !== 0) {
          silent = false;
          break;
        }
      }
      this.silentRun = silent ? this.silentRun + samples.length : 0;
      if (this.silentRun < 48000 || this.pausedForSilence || page.scripted) return;
      this.pausedForSilence = true;
      hooks.audio.pauses += 1;
      page.audioDevice(0);
      if (this.worklet) this.worklet.port.postMessage('flush');  // what is queued is silence
      this.suspending = this.context.suspend().then(() => this.stateChanged(), () => {});
    },

    resumeAfterSilence() {
      if (!this.pausedForSilence) return;
      this.pausedForSilence = false;
      this.silentRun = 0;
      const asked = performance.now();
      page.audioDevice(2);  // the sound waits for the device
      // What is still queued is silence: it goes, so the new sound is heard at once.
      if (this.worklet) this.worklet.port.postMessage('flush');
      let settled = false;
      const started = () => {
        if (settled) return;
        settled = true;
        hooks.audio.lastStartMs = performance.now() - asked;
        this.stateChanged();
      };
      // After the pause has taken effect, never across it.
      (this.suspending || Promise.resolve())
        .then(() => this.context.resume())
        .then(started, started);
      setTimeout(() => {
        if (settled) return;
        // Not started in time: the clock keeps the sound going, and the next
        // sound tries again.
        settled = true;
        this.pausedForSilence = true;
        page.audioDevice(0);
      }, 250);
    },

    // Keeps the worklet's queue at the lead: a played run makes the samples
    // as the device takes them.
    topUp() {
      if (!this.worklet || page.scripted || this.pausedForSilence || !this.running()) return;
      const want = document.hidden ? lead.hidden : lead.visible;
      const need = want - (this.sent - this.taken);
      if (need <= 0) return;
      const count = Math.ceil(need / 128) * 128;
      const samples = page.render(count);
      if (!samples) return;
      const chunk = samples.slice();
      this.post(chunk.slice());
      this.noteSilence(chunk);
      page.wake(2);
    },

    post(chunk) {
      this.sent += chunk.length;
      hooks.audio.sent = this.sent;
      this.worklet.port.postMessage(chunk, [chunk.buffer]);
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
  document.addEventListener('visibilitychange', () => audio.topUp());

  // ---- the page object the web host calls ----------------------------------------------

  const page = {
    host: 0,
    scripted: false,
    waiter: null,

    attach(host, scripted) {
      this.host = host;
      this.scripted = scripted;
      if (!host && hooks.state === 'running') hooks.state = 'stopped';  // the page's program could not start
      if (host) {
        hooks.state = 'running';
        this.audioDevice(audio.running() && !audio.pausedForSilence ? 1 : 0);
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
        timer = setTimeout(finish, ms);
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

    draw(rgba, firstRow, endRow) {
      if (!frameImage || frameImage.data.buffer !== Module.HEAPU8.buffer) {
        frameImage = new ImageData(new Uint8ClampedArray(Module.HEAPU8.buffer, rgba, 640 * 350 * 4), 640, 350);
      }
      context.putImageData(frameImage, 0, 0, 0, firstRow, 640, endRow - firstRow);
      const now = performance.now();
      if (hooks.timings.firstDraw === null) hooks.timings.firstDraw = now;
      hooks.timings.lastDraw = now;
      hooks.timings.draws += 1;
    },

    firstPicture() {
      hooks.timings.firstPicture = performance.now();
      requestAnimationFrame(() => setTimeout(makeFavicon, 0));
    },

    render(count) {
      if (!this.host) return null;
      const at = Module._periwoxs_render(this.host, count);
      if (!at) return null;
      return Module.HEAP16.subarray(at >> 1, (at >> 1) + count);
    },

    audioDevice(state) {
      if (this.host) Module._periwoxs_audio_device(this.host, state);
    },

    soundWanted() {
      audio.resumeAfterSilence();
    },

    feed(samples) {
      const chunk = samples.slice();
      hooks.fedChunks.push(chunk);
      if (audio.worklet) audio.post(chunk.slice());
    },

    snapshot(name) {
      hooks.snapshots[name] = context.getImageData(0, 0, 640, 350).data;
    },

    trace(line) {
      hooks.trace.push(line);
      // A long played session keeps its latest lines only.
      if (hooks.trace.length > 20000) hooks.trace.splice(0, 10000);
    },

    digest(line) {
      hooks.digests.push(line);
      if (hooks.digests.length > 20000) hooks.digests.splice(0, 10000);
    },

    warn(line) {
      console.warn(line);
      hooks.warnings.push(line);
      showStatus(line);
    },

    ended(exitStatus) {
      hooks.state = 'ended';
      hooks.exitStatus = exitStatus;
    },

    awaitPlayAgain(wakeUp) {
      ending.hidden = false;
      playAgain.focus();
      playAgain.onclick = () => {
        playAgain.onclick = null;
        ending.hidden = true;
        status.hidden = true;
        canvas.focus();
        hooks.state = 'running';
        wakeUp();
      };
    },
  };

  // The controls fade out while the mouse rests, and come back when it moves.
  let restTimer = 0;
  const controls = document.getElementById('controls');
  function wakeControls() {
    controls.classList.remove('resting');
    clearTimeout(restTimer);
    restTimer = setTimeout(() => controls.classList.add('resting'), 3000);
  }
  window.addEventListener('mousemove', wakeControls, { passive: true });
  wakeControls();

  // ---- touch controls ---------------------------------------------------------------------

  document.getElementById('give-up').addEventListener('click', () => {
    if (page.host) Module._periwoxs_give_up(page.host);
  });
  for (const button of document.querySelectorAll('#keys button')) {
    button.addEventListener('click', () => {
      if (page.host) Module._periwoxs_type(page.host, button.textContent.charCodeAt(0));
    });
  }
  window.addEventListener(
    'touchstart',
    () => {
      document.body.classList.add('touch');
    },
    { once: true, passive: true },
  );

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
    },
  };

  function loadGame() {
    const script = document.createElement('script');
    script.src = 'periwoxs.js';
    script.onerror = () => showStatus('periwoxs.js could not be loaded');
    document.body.appendChild(script);
  }

  // A recording replayed from a file (the button, or a file dropped on the
  // picture): the page starts again with it, as a scripted run.
  const replayKey = 'periwoxs.replay';
  function replayFile(file) {
    if (!file) return;
    file.text().then((text) => {
      try {
        sessionStorage.setItem(replayKey, text);
        sessionStorage.setItem(replayKey + '.name', file.name);
      } catch (error) {
        showStatus(file.name + ' could not be kept for the replay: ' + error.message);
        return;
      }
      location.search = '?replay=1';
    }, (error) => showStatus(file.name + ' could not be read: ' + error.message));
  }
  const replayInput = document.getElementById('replay-file');
  document.getElementById('replay').addEventListener('click', () => replayInput.click());
  replayInput.addEventListener('change', () => replayFile(replayInput.files[0]));
  stage.addEventListener('dragover', (event) => event.preventDefault());
  stage.addEventListener('drop', (event) => {
    event.preventDefault();
    replayFile(event.dataTransfer.files[0]);
  });

  function startScripted(text) {
    settings.script = text;
    soundHint.hidden = true;
    // The audio graph starts first where the browser allows it.
    const started = audio.start();
    const waitAtMost = new Promise((resolve) => setTimeout(resolve, 1000));
    return Promise.race([started, waitAtMost]).then(loadGame);
  }

  // ?script=URL (a test hook): a run of the headless host's script format in
  // its virtual time, with ?time=HH:MM:SS.hh as its time of day.
  if (params.has('replay') && sessionStorage.getItem(replayKey) !== null) {
    settings.scriptName = sessionStorage.getItem(replayKey + '.name') || 'recording';
    startScripted(sessionStorage.getItem(replayKey));
  } else if (params.has('script')) {
    const url = new URL(params.get('script'), location.href);
    if (url.origin !== location.origin) {
      showStatus('?script= must name a file of this site');
    } else {
      settings.scriptName = url.pathname.split('/').pop() || 'script';
      settings.time = params.get('time');
      soundHint.hidden = true;
      fetch(url)
        .then((response) => {
          if (!response.ok) throw new Error(response.status + ' ' + response.statusText);
          return response.text();
        })
        .then((text) => {
          settings.script = text;
          // The audio graph starts first where the browser allows it.
          const started = audio.start();
          const waitAtMost = new Promise((resolve) => setTimeout(resolve, 1000));
          return Promise.race([started, waitAtMost]);
        })
        .then(loadGame)
        .catch((error) => showStatus('the script ' + url.pathname + ' could not be read: ' + error.message));
    }
  } else {
    loadGame();
  }
})();
