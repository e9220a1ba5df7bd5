// SPDX-License-Identifier: MIT
// The web page in headless Chromium, against the headless host.
//
//   node browser_test.mjs SITE_DIR RUN_DIR SOURCE_DIR
//
// Scripted runs (the page's ?script= hook) of the recorded game scripts: every
// snapshot read back from the canvas shows the same colours at every pixel as
// the headless host's snapshot of the same script, the trace is the same line
// for line (the whole game to the winner and the companion's credits), and the
// samples fed to the audio graph are the headless host's WAV, sample for
// sample, while the graph runs. A played run, in real time through the
// browser's own input events: a key, a click and a tap stop the die, the right
// button gives up, "N" shows the credits and "play again" starts a new run.
// A recording given to the page's replay button replays to the headless
// host's trace and page digests; the played run's own recording, saved with
// "save this game", replays headless and on the page to its trace and digests.
import { AsyncLocalStorage } from 'node:async_hooks';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import puppeteer from 'puppeteer-core';
import { readIndexedPng } from './png.mjs';
import { chromiumPath, chromiumArgs } from './chromium.mjs';
import * as play from './play_tests.mjs';
import * as narration from './narration_tests.mjs';
import * as kept from './continue_tests.mjs';

const [siteDir, runDir, sourceDir] = process.argv.slice(2);
if (!siteDir || !runDir || !sourceDir) {
  console.error('usage: node browser_test.mjs SITE_DIR RUN_DIR SOURCE_DIR');
  process.exit(2);
}
const replays = path.join(sourceDir, 'tests', 'game', 'replays');
// The same program built checked (build-web/checked/): a wait through a
// function Asyncify left as it was traps. Served at /checked/ with the
// site's other files.
const checkedDir = path.join(path.dirname(path.resolve(siteDir)), 'checked');
// Scripts a case writes for itself, served at /scratch/.
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'periwoxs-web-scratch-'));

// ---- a local server: the site at /, the replay scripts at /cases/ -------------------

const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm',
                '.png': 'image/png', '.webmanifest': 'application/manifest+json' };
function serve(root, urlPath, res, change, headers = {}, sent = null) {
  const file = path.normalize(path.join(root, urlPath));
  if (!file.startsWith(root + path.sep)) {
    res.writeHead(403).end();
    return;
  }
  fs.readFile(file, (error, data) => {
    if (error) {
      res.writeHead(404).end();
      return;
    }
    const body = change ? change(urlPath.slice(1), data) : data;
    if (sent) sent.set(urlPath, (sent.get(urlPath) || 0) + 1);
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'text/plain', ...headers }).end(body);
  });
}
// A server of the site at /, with the replay scripts at /cases/ and the
// scripts a case writes at /scratch/. `change` (name, bytes) => bytes stands
// for another build of the site. `maxAge_s`: the site's files may be kept
// that long by the browser's HTTP cache, as most static hosts allow.
async function startServer(change = null, { maxAge_s = 0 } = {}) {
  const headers = maxAge_s > 0 ? { 'Cache-Control': 'max-age=' + maxAge_s } : {};
  const sent = new Map();  // how often each file of the site was sent
  const server = http.createServer((req, res) => {
    const { pathname } = new URL(req.url, 'http://localhost');
    const name = decodeURIComponent(pathname);
    if (name.startsWith('/cases/')) serve(replays, name.slice('/cases'.length), res);
    else if (name.startsWith('/scratch/')) serve(scratch, name.slice('/scratch'.length), res);
    else if (name === '/checked/service_worker.js') res.writeHead(404).end();
    else if (/^\/checked\/periwoxs\.(js|wasm)$/.test(name)) serve(checkedDir, name.slice('/checked'.length), res);
    else if (name.startsWith('/checked/')) serve(path.resolve(siteDir), name.slice('/checked'.length), res);
    else serve(path.resolve(siteDir), name === '/' ? '/index.html' : name, res, server.change, headers, sent);
  });
  server.change = change;
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    origin: `http://127.0.0.1:${server.address().port}`,
    setChange: (next) => (server.change = next),
    sent,
    close: () => {
      server.closeAllConnections();
      return new Promise((resolve) => server.close(resolve));
    },
  };
}
const mainServer = await startServer();
const origin = mainServer.origin;
const checked = origin + '/checked';
// Before the page's scripts: its clock runs 100 ms on at every reading, so
// a scripted run hands the thread back to the browser at every call of the
// host that may (every wait unwinds and winds up again).
const everyCallYields = () => {
  const now = performance.now.bind(performance);
  let ahead = 0;
  performance.now = () => now() + (ahead += 100);
};

// The groups of tests run side by side, each in a browser of its own (its
// own tabs to bring to the front, its own storage and service workers); what
// a group prints is kept and printed whole when it ends.
const userDataDirs = [];
async function launchBrowser() {
  const userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'periwoxs-chromium-'));
  userDataDirs.push(userDataDir);
  return puppeteer.launch({
    executablePath: chromiumPath(),
    headless: true,
    userDataDir,
    // Scripted runs start their audio graph without a gesture.
    args: [...chromiumArgs(), '--autoplay-policy=no-user-gesture-required'],
  });
}
const browser = await launchBrowser();
const lane = new AsyncLocalStorage();
const laneBrowser = () => lane.getStore()?.browser ?? browser;
const printLine = console.log;
console.log = (...args) => {
  const store = lane.getStore();
  if (store) store.lines.push(args.join(' '));
  else printLine(...args);
};

let failures = 0;
function check(condition, what) {
  if (!condition) {
    failures += 1;
    console.log('  FAIL ' + what);
  }
  return condition;
}
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// `before` runs in the page before any of its own scripts.
async function openPage(query, viewport = { width: 800, height: 600, hasTouch: true }, at = origin, before = null) {
  const page = await laneBrowser().newPage();
  page.on('pageerror', (error) => check(false, 'no script error on the page: ' + error.message));
  await page.setViewport(viewport);
  if (before) await page.evaluateOnNewDocument(before);
  // Every load starts with no game kept by a page before (which would be
  // offered to continue first).
  const session = await page.createCDPSession();
  await session.send('Storage.clearDataForOrigin', { origin: at, storageTypes: 'local_storage' });
  await session.detach();
  await page.goto(at + '/index.html' + query);
  return page;
}

async function waitFor(page, test, arg, timeoutMs, what) {
  try {
    await page.waitForFunction(test, { timeout: timeoutMs, polling: 20 }, arg);
    return true;
  } catch (error) {
    check(false, what + ' (waited ' + timeoutMs + ' ms)');
    const state = await page.evaluate(() => ({ trace: window.periwoxs.trace.slice(-6), audio: window.periwoxs.audio,
                                               warnings: window.periwoxs.warnings, status: window.periwoxs.status,
                                               recording: window.periwoxs.recording.split('\n').slice(-8) }));
    console.log('    the page: ' + JSON.stringify(state));
    return false;
  }
}

// ---- the headless host's run of a script --------------------------------------------------

function headlessRun(caseName) {
  const caseDir = path.join(replays, caseName);
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'periwoxs-web-' + caseName + '-'));
  fs.cpSync(runDir, work, { recursive: true });
  fs.copyFileSync(path.join(caseDir, 'SPEED'), path.join(work, 'SPEED'));
  fs.mkdirSync(path.join(work, 'snapshots'));
  const argsFile = path.join(caseDir, 'args');
  const extra = fs.existsSync(argsFile) ? fs.readFileSync(argsFile, 'utf8').trim().split(/\s+/) : [];
  const run = spawnSync(
    './periwoxs',
    ['--headless', '--script', path.join(caseDir, 'script'), '--trace', 'trace.txt', '--snapshot-dir', 'snapshots',
     '--wav', 'sound.wav', ...extra],
    { cwd: work, encoding: 'utf8', timeout: 120000 },
  );
  if (run.status !== 0) throw new Error(`headless run of ${caseName} failed (${run.status}): ${run.stderr}`);
  const timeArg = extra.indexOf('--time');
  return {
    work,
    speed: fs.readFileSync(path.join(caseDir, 'SPEED'), 'utf8').trim(),
    time: timeArg >= 0 ? extra[timeArg + 1] : null,
    trace: fs.readFileSync(path.join(work, 'trace.txt'), 'utf8').split('\n').filter((line) => line !== ''),
    snapshots: fs.readdirSync(path.join(work, 'snapshots')).filter((name) => name.endsWith('.png')),
    wav: fs.readFileSync(path.join(work, 'sound.wav')),
  };
}

function wavSamples(bytes) {
  let at = 12;
  while (at + 8 <= bytes.length) {
    const id = bytes.toString('latin1', at, at + 4);
    const size = bytes.readUInt32LE(at + 4);
    if (id === 'data') return new Int16Array(bytes.buffer.slice(bytes.byteOffset + at + 8, bytes.byteOffset + at + 8 + size));
    at += 8 + size + (size & 1);
  }
  throw new Error('WAV without data');
}

// Compares the canvas (RGBA) with the headless snapshot: each pixel's colour
// index, through the snapshot's palette, must be the colour on the canvas.
function comparePicture(rgba, png) {
  let wrong = 0;
  let first = null;
  for (let i = 0; i < png.width * png.height; ++i) {
    const [r, g, b] = png.palette[png.indices[i]];
    if (rgba[4 * i] !== r || rgba[4 * i + 1] !== g || rgba[4 * i + 2] !== b) {
      if (first === null) first = { x: i % png.width, y: Math.floor(i / png.width) };
      wrong += 1;
    }
  }
  return { wrong, first };
}

async function scriptedCase(caseName, { checkSound, at = origin, before = null }) {
  console.log('scripted run: ' + caseName + (at === origin ? '' : ' (checked, every call yielding)'));
  const reference = headlessRun(caseName);
  let query = `?script=/cases/${caseName}/script&speed=${encodeURIComponent(reference.speed)}`;
  if (reference.time) query += '&time=' + encodeURIComponent(reference.time);
  const page = await openPage(query, undefined, at, before);
  if (!(await waitFor(page, () => window.periwoxs && window.periwoxs.state === 'ended', null, 120000,
                      caseName + ': the scripted run ends'))) {
    await page.close();
    return;
  }
  const result = await page.evaluate(() => ({
    trace: window.periwoxs.trace,
    warnings: window.periwoxs.warnings,
    names: Object.keys(window.periwoxs.snapshots),
    audio: window.periwoxs.audio,
  }));
  check(result.warnings.length === 0, caseName + ': no warnings, got ' + JSON.stringify(result.warnings));

  // The same steps at the same virtual times, through the hand-off.
  const traceSame = result.trace.length === reference.trace.length &&
                    result.trace.every((line, i) => line === reference.trace[i]);
  if (!check(traceSame, caseName + ': the trace equals the headless trace')) {
    const at = result.trace.findIndex((line, i) => line !== reference.trace[i]);
    console.log(`    first difference at line ${at + 1}: page ${JSON.stringify(result.trace[at])}, ` +
                `headless ${JSON.stringify(reference.trace[at])}`);
  }

  check(reference.snapshots.length > 0, caseName + ': the headless run took snapshots');
  console.log(`  ${result.trace.length} trace lines, ${reference.snapshots.length} snapshots`);
  // Every snapshot, pixel for pixel.
  for (const file of reference.snapshots) {
    const name = file.replace(/\.png$/, '');
    const png = readIndexedPng(fs.readFileSync(path.join(reference.work, 'snapshots', file)));
    const shot = await page.evaluate((n) => window.periwoxs.snapshotBase64(n), name);
    if (!check(shot !== null, `${caseName}: the page took snapshot ${name}`)) continue;
    const { wrong, first } = comparePicture(Buffer.from(shot, 'base64'), png);
    check(wrong === 0, `${caseName}: snapshot ${name} equals the headless one` +
                       (wrong ? ` (${wrong} pixels differ, the first at ${first.x},${first.y})` : ''));
  }

  if (checkSound) {
    // The WAV is the game's own sound (up to the hand-off); the page fed
    // that first, then the companion's.
    const expected = wavSamples(reference.wav);
    const fed = Buffer.from(await page.evaluate(() => window.periwoxs.fedSamplesBase64()), 'base64');
    const samples = new Int16Array(fed.buffer, fed.byteOffset, Math.floor(fed.length / 2));
    check(expected.length > 48000, `${caseName}: the headless WAV holds sound (${expected.length} samples)`);
    check(samples.length >= expected.length, `${caseName}: the page fed ${samples.length} samples, ` +
                                              `at least the WAV's ${expected.length}`);
    let differ = -1;
    for (let i = 0; i < expected.length && i < samples.length; ++i) {
      if (samples[i] !== expected[i]) {
        differ = i;
        break;
      }
    }
    console.log(`  ${expected.length} samples of the WAV compared`);
    check(differ < 0, `${caseName}: the samples fed equal the headless WAV` +
                      (differ >= 0 ? ` (the first difference at sample ${differ})` : ''));
    // (With its clock run ahead, the page takes the sound for long silent
    // and pauses the audio graph: only the samples are compared then.)
    if (before === null) {
      await waitFor(page, () => window.periwoxs.audio.taken > 0, null, 10000, `${caseName}: the audio worklet plays`);
      const audio = await page.evaluate(() => window.periwoxs.audio);
      check(audio.kind === 'worklet' && audio.contextState === 'running',
            `${caseName}: the audio worklet runs: ${JSON.stringify(audio)}`);
    }
  }
  await page.close();
  fs.rmSync(reference.work, { recursive: true, force: true });
}

// ---- a recording replayed from a file ------------------------------------------------------

// A game recorded headless (--record), given to the page's "replay a
// recording" button: the page plays it back at its pace, with the
// recording's SPEED and time of day, to the trace and page digests of its
// headless replay, line for line; "stop watching" (Esc) stops watching.
// A folder with the game and its companion to run headless in.
function headlessFolder(name) {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), name));
  fs.cpSync(runDir, work, { recursive: true });
  return {
    work,
    run(args) {
      const run = spawnSync('./periwoxs', ['--headless', ...args], { cwd: work, encoding: 'utf8', timeout: 120000 });
      if (run.status !== 0) throw new Error(`periwoxs ${args.join(' ')} failed (${run.status}): ${run.stderr}`);
    },
    lines(file) {
      return fs.readFileSync(path.join(work, file), 'utf8').split('\n').filter((line) => line !== '');
    },
  };
}

// Whether the page's lines of `what` are the headless host's, line for line.
function sameLines(what, mine, reference) {
  const same = reference.length > 3 && mine.length === reference.length &&
               mine.every((line, i) => line === reference[i]);
  if (!check(same, `${what} (${mine.length} lines, headless ${reference.length})`)) {
    const at = mine.findIndex((line, i) => line !== reference[i]);
    console.log(`    first difference at line ${at + 1}: page ${JSON.stringify(mine[at])}, ` +
                `headless ${JSON.stringify(reference[at])}`);
  }
}

// The recording `file` given to the page's replay button: the page plays it
// back at its pace to the trace and digests `reference` ({ trace, digests }).
// With `stopAtMs`, the touch key "stop watching" stops watching then (a key before it counts for
// nothing): the trace is the reference's up to there.
async function replayOnThePage(file, reference, what, stopAtMs = null, at = origin) {
  const page = await openPage('', undefined, at);
  const [chooser] = await Promise.all([page.waitForFileChooser(), page.click('#replay')]);
  await Promise.all([page.waitForNavigation(), chooser.accept([file])]);
  const started = Date.now();
  if (stopAtMs !== null) {
    await sleep(stopAtMs / 2);
    await page.keyboard.press('Space');
    await sleep(stopAtMs / 2);
    // On a touch screen the one key shown is "stop watching" (Esc).
    await page.touchscreen.tap(2, 2);
    const shown = await page.evaluate(() => Array.from(document.querySelectorAll('#keys > button'))
                                              .filter((button) => !button.hidden).map((button) => button.textContent));
    check(JSON.stringify(shown) === '["stop watching"]', 'watching, the keys show "stop watching" only: ' +
                                                          JSON.stringify(shown));
    const button = await (await page.$('#keys button[data-for="watching"]')).boundingBox();
    await page.touchscreen.tap(button.x + button.width / 2, button.y + button.height / 2);
  }
  if (await waitFor(page, () => window.periwoxs && window.periwoxs.state === 'ended', null, 120000,
                    `${what} replayed in the page ends`)) {
    const took = Date.now() - started;
    const result = await page.evaluate(() => ({ trace: window.periwoxs.trace, digests: window.periwoxs.digests,
                                                warnings: window.periwoxs.warnings, recording: window.periwoxs.recording,
                                                saveShown: !document.getElementById('save-game').hidden }));
    check(result.warnings.length === 0, `${what} replayed: no warnings, got ` + JSON.stringify(result.warnings));
    check(result.recording === "" && !result.saveShown,
          `${what} watched: nothing recorded (${result.recording.length} bytes), nothing to save (${result.saveShown})`);
    const after = await page.evaluate(() => [document.getElementById('status').textContent,
                                             document.getElementById('status-keys').textContent]);
    check(!after[0].includes('watching') && after[1].startsWith('The game has ended'),
          `${what} watched to its end: the watching note goes, the status says how to play: ` + JSON.stringify(after));
    if (stopAtMs === null) {
      sameLines(`${what} replayed in the page: the trace`, result.trace, reference.trace);
      sameLines(`${what} replayed in the page: the digests`, result.digests, reference.digests);
      const gameMs = Number(reference.trace[reference.trace.length - 1].split('\t')[0]);
      check(took >= 0.9 * gameMs && took <= 1.2 * gameMs + 3000,
            `${what} watched at its pace: ${took} ms for ${gameMs} ms of the game`);
      console.log(`  ${result.trace.length} trace lines, ${result.digests.length} digests; ` +
                  `watched in ${took} ms for ${gameMs} ms of the game`);
    } else {
      // The run ends where Esc stopped it: its last line is the end.
      const lines = result.trace.slice(0, -1);
      const last = result.trace[result.trace.length - 1] || '';
      check(lines.length > 3 && lines.length < reference.trace.length &&
            lines.every((line, i) => line === reference.trace[i]) && last.split('\t')[1] === 'end',
            `"stop watching" stops watching ${what} after ${lines.length} of its ${reference.trace.length} trace lines ` +
            `(last ${JSON.stringify(last)})`);
      check(took < stopAtMs + 3000, `"stop watching" stops at once (ended ${took} ms after the start)`);
    }
  }
  await page.close();
}

async function recordedReplay() {
  console.log('a recording replayed from a file');
  const headless = headlessFolder('periwoxs-web-recording-');
  fs.copyFileSync(path.join(replays, 'two_players', 'SPEED'), path.join(headless.work, 'SPEED'));
  headless.run(['--script', path.join(replays, 'two_players', 'script'), '--record', 'game.rec']);
  // Replayed where SPEED says otherwise: the recording's own counts.
  fs.writeFileSync(path.join(headless.work, 'SPEED'), '1\n');
  headless.run(['--script', 'game.rec', '--trace', 'trace.txt', '--digests', 'digests.txt']);
  const reference = { trace: headless.lines('trace.txt'), digests: headless.lines('digests.txt') };
  // Watched on the checked build: the played run's waits, every one of them
  // handing the thread back.
  await replayOnThePage(path.join(headless.work, 'game.rec'), reference, 'a headless recording', null, checked);
  await replayOnThePage(path.join(headless.work, 'game.rec'), reference, 'a headless recording', 3000);
  // A recording with a long wait for a key, nothing sounding: watched, the
  // wait lasts as long as it did.
  fs.writeFileSync(path.join(headless.work, 'wait.script'), '300 key Enter\n+6000 key 1\n+1000 close\n');
  headless.run(['--script', 'wait.script', '--record', 'wait.rec', '--trace', 'wait_trace.txt', '--digests',
                'wait_digests.txt']);
  await replayOnThePage(path.join(headless.work, 'wait.rec'),
                        { trace: headless.lines('wait_trace.txt'), digests: headless.lines('wait_digests.txt') },
                        'a recording with a long wait');
  fs.rmSync(headless.work, { recursive: true, force: true });
}

// The game just played on `page`, as it recorded it: "save this game" saves
// the recording; replayed headless it gives the page's trace and digests line
// for line, and replayed on the page the same again.
// The longest recording a run makes (a script's limit, 1 MiB: here of the
// smallest events, the most a megabyte holds) is held and watched; a file
// over the limit is refused with a note, and nothing is kept for a reload.
async function bigRecordings() {
  console.log('recordings at and over the limit');
  const headless = headlessFolder('periwoxs-web-big-');
  headless.run(['--script', path.join(replays, 'title_and_giving_up', 'script'), '--record', 'game.rec']);
  const header = headless.lines('game.rec').filter((line) => line.startsWith('# ') && line !== '# end').join('\n') + '\n';
  const limit = 1 << 20;
  const count = Math.floor((limit - header.length - 6) / 8);
  const full = path.join(headless.work, 'full.rec');
  fs.writeFileSync(full, header + '0 key a\n'.repeat(count) + '# end\n');
  const over = path.join(headless.work, 'over.rec');
  fs.writeFileSync(over, header + '0 key a\n'.repeat(count) + '# end\n'.repeat(2));
  for (const [file, what] of [[full, 'a recording of 1 MiB'], [over, 'a recording over 1 MiB']]) {
    const page = await openPage('');
    const [chooser] = await Promise.all([page.waitForFileChooser(), page.click('#replay')]);
    if (file === full) {
      await Promise.all([page.waitForNavigation(), chooser.accept([file])]);
      await waitFor(page, () => window.periwoxs && window.periwoxs.trace.length >= 3, null, 20000, `${what} is watched`);
      await sleep(1000);
      const state = await page.evaluate(() => [window.periwoxs.state, document.getElementById('status').textContent]);
      check(state[0] !== 'failed', `${what} is held: ${JSON.stringify(state)}`);
    } else {
      await chooser.accept([file]);
      await waitFor(page, () => document.getElementById('status').textContent.includes('over 1 MiB'), null, 5000,
                    `${what}: a note`);
      const kept = await page.evaluate(() => sessionStorage.getItem('periwoxs.replay'));
      check(kept === null, `${what}: nothing kept for the replay`);
    }
    await page.close();
  }
}

async function playedGameReplays(page) {
  const played = await page.evaluate(() => ({ recording: window.periwoxs.recording, trace: window.periwoxs.trace,
                                              digests: window.periwoxs.digests }));
  const headless = headlessFolder('periwoxs-web-played-');
  const session = await page.createCDPSession();
  await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: headless.work });
  await page.click('#save-game');
  let saved = null;
  for (let waited = 0; waited < 5000 && !saved; waited += 100) {
    saved = fs.readdirSync(headless.work).find((name) => /^periwoxs-[0-9-]+\.rec$/.test(name)) || null;
    if (!saved) await sleep(100);
  }
  await session.detach();
  if (!check(saved !== null, '"save this game" downloads the recording')) return;
  await sleep(200);  // the download written whole
  const text = fs.readFileSync(path.join(headless.work, saved), 'utf8');
  check(text === played.recording && text.endsWith('# end\n') && text.includes('# host: page\n'),
        `the file saved is the page's whole recording (${text.length} bytes, ${text.split('\n').length - 1} lines)`);
  // Replayed where SPEED says otherwise: the recording's own.
  fs.writeFileSync(path.join(headless.work, 'SPEED'), '1\n');
  headless.run(['--script', saved, '--trace', 'trace.txt', '--digests', 'digests.txt']);
  const reference = { trace: headless.lines('trace.txt'), digests: headless.lines('digests.txt') };
  sameLines('the game played on the page, replayed headless: the trace', played.trace, reference.trace);
  sameLines('the game played on the page, replayed headless: the digests', played.digests, reference.digests);
  await replayOnThePage(path.join(headless.work, saved), reference, 'the game played on the page');
  console.log(`  the recording of the game played: ${text.length} bytes, ${text.split('\n').length - 1} lines`);
  fs.rmSync(headless.work, { recursive: true, force: true });
}

// ---- a scripted run whose script is used up while a die rolls ----------------------------

// The page ends it as the headless host does: ten virtual minutes after the
// last event, whatever the die draws and however it paces its faces, with the
// same trace and the same warning about the event that never came due.
async function scriptedIdleEnd() {
  console.log('scripted run: the script used up while a die rolls');
  const speed = '3000';
  // A key ends the title, "1" answers the prompt: player 1's die rolls.
  const script = '500 key Space\n+500 key 1\n@rollPlayer2Die+100 key x\n';
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'periwoxs-web-idle-'));
  fs.cpSync(runDir, work, { recursive: true });
  fs.writeFileSync(path.join(work, 'SPEED'), speed + '\n');
  fs.writeFileSync(path.join(work, 'idle.script'), script);
  fs.writeFileSync(path.join(scratch, 'idle.script'), script);
  const run = spawnSync('./periwoxs', ['--headless', '--script', 'idle.script', '--trace', 'trace.txt'],
                        { cwd: work, encoding: 'utf8', timeout: 120000 });
  const trace = fs.readFileSync(path.join(work, 'trace.txt'), 'utf8').split('\n').filter((line) => line !== '');
  fs.rmSync(work, { recursive: true, force: true });
  if (!check(run.status === 0, 'the headless run of the rolling die: ' + run.stderr)) return;
  check(trace.some((line) => line.split('\t')[1] === 'rollPlayer1Die'), 'the die rolls: ' + JSON.stringify(trace));
  const warnings = run.stderr.split('\n').filter((line) => line !== '').map((line) => line.replace(/^[^:]*: /, ''));
  const page = await openPage('?script=/scratch/idle.script&speed=' + speed);
  if (await waitFor(page, () => window.periwoxs && window.periwoxs.state === 'ended', null, 120000,
                    'the scripted run of the rolling die ends')) {
    const result = await page.evaluate(() => ({ trace: window.periwoxs.trace, warnings: window.periwoxs.warnings }));
    check(JSON.stringify(result.trace) === JSON.stringify(trace),
          `the rolling die's trace equals the headless one (ends ${result.trace.slice(-1)}, headless ${trace.slice(-1)})`);
    check(warnings.length === 1 && JSON.stringify(result.warnings) === JSON.stringify(warnings),
          'the warnings are the headless ones: ' + JSON.stringify(result.warnings) + ' / ' + JSON.stringify(warnings));
    console.log(`  ${result.trace.length} trace lines, the last ${JSON.stringify(result.trace.slice(-1)[0])}`);
  }
  await page.close();
}

// ---- the pace of a played run ---------------------------------------------------------------

// The title wait in real time lasts as long as in the headless host's
// virtual time (its passes, and the tunes it waits for).
async function playedPace() {
  console.log('played run: the pace of the title wait');
  const speed = '9000';
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'periwoxs-web-pace-'));
  fs.cpSync(runDir, work, { recursive: true });
  fs.writeFileSync(path.join(work, 'SPEED'), speed + '\n');
  fs.writeFileSync(path.join(work, 'script'), '20000 close\n');
  const run = spawnSync('./periwoxs', ['--headless', '--script', 'script', '--trace', 'trace.txt'],
                        { cwd: work, encoding: 'utf8', timeout: 60000 });
  const timeOf = (lines, kind) => Number((lines.find((l) => l.split('\t')[1] === kind) || '').split('\t')[0]);
  const headless = fs.readFileSync(path.join(work, 'trace.txt'), 'utf8').split('\n');
  fs.rmSync(work, { recursive: true, force: true });
  if (!check(run.status === 0, 'the headless run of the title wait: ' + run.stderr)) return;
  const expected = timeOf(headless, 'askPlayerCount') - timeOf(headless, 'titleScreen');
  const page = await openPage('?speed=' + speed);
  if (await waitFor(page, () => window.periwoxs.trace.some((l) => l.split('\t')[1] === 'askPlayerCount'), null,
                    4 * expected + 5000, 'the title wait ends')) {
    const trace = await page.evaluate(() => window.periwoxs.trace);
    const took = timeOf(trace, 'askPlayerCount') - timeOf(trace, 'titleScreen');
    check(Math.abs(took - expected) <= 0.1 * expected + 30,
          `the title wait takes ${took} ms on the page, ${expected} ms on the headless host`);
    console.log(`  the title wait: ${took} ms on the page, ${expected} ms headless`);
  }
  await page.close();
}

// ---- a played run ----------------------------------------------------------------------------

async function playedRun() {
  console.log('played run: keys, clicks and taps in real time (checked)');
  const page = await openPage('', undefined, checked);
  const entered = (kind, count) =>
    waitFor(page, ([k, n]) => window.periwoxs.trace.filter((line) => line.split('\t')[1] === k).length >= n,
            [kind, count], 30000, `the game enters ${kind} (${count})`);
  const dieFace = () =>
    page.evaluate(() => {
      const data = document.getElementById('screen').getContext('2d').getImageData(100, 300, 80, 50).data;
      let sum = 0;
      for (let i = 0; i < data.length; i += 4) sum = (sum * 31 + data[i] + data[i + 1] * 3 + data[i + 2] * 7) >>> 0;
      return sum;
    });
  const rolling = async () => {
    const faces = new Set();
    for (let i = 0; i < 8; ++i) {
      faces.add(await dieFace());
      await sleep(40);
    }
    return faces.size > 1;
  };
  const box = await (await page.$('#screen')).boundingBox();
  const centre = { x: box.x + box.width / 2, y: box.y + box.height / 2 };

  if (!(await entered('titleScreen', 1))) return page.close();
  await page.keyboard.press('Space');  // the title ends at a key; the sound starts
  if (!(await entered('askPlayerCount', 1))) return page.close();
  // Waiting for the answer (the title's sound over), the page waits for
  // input without a timer.
  await sleep(1500);
  const timers = await page.evaluate(async () => {
    let count = 0;
    const original = window.setTimeout;
    window.setTimeout = (...args) => {
      count += 1;
      return original(...args);
    };
    await new Promise((resolve) => original(resolve, 1000));
    window.setTimeout = original;
    return count;
  });
  check(timers <= 2, `an idle prompt runs no timers (${timers} in a second)`);
  await page.keyboard.press('2');
  const stops = [
    ['rollPlayer1Die', 'player1Move', 'a key', () => page.keyboard.press('Space')],
    ['rollPlayer2Die', 'player2Move', 'a click', () => page.mouse.click(centre.x, centre.y)],
    ['rollPlayer1Die', 'player1Move', 'a tap', () => page.touchscreen.tap(centre.x, centre.y)],
  ];
  const counts = {};
  const steps = (kind) => page.evaluate((k) => window.periwoxs.trace.filter((l) => l.split('\t')[1] === k)
                                                 .map((l) => Number(l.split('\t')[0])), kind);
  for (const [roll, move, how, stop] of stops) {
    counts[roll] = (counts[roll] || 0) + 1;
    counts[move] = (counts[move] || 0) + 1;
    if (!(await entered(roll, counts[roll]))) return page.close();
    check(await rolling(), `the die rolls in ${roll}`);
    if (how === 'a tap') {
      // Behind another tab the page draws nothing; shown again, it draws at once.
      const other = await laneBrowser().newPage();
      await other.bringToFront();
      await sleep(200);
      const hiddenDraws = await page.evaluate(() => [document.visibilityState, window.periwoxs.timings.draws]);
      await sleep(600);
      const laterDraws = await page.evaluate(() => window.periwoxs.timings.draws);
      check(hiddenDraws[0] === 'hidden' && laterDraws === hiddenDraws[1],
            `a hidden page draws nothing (${hiddenDraws[0]}, ${laterDraws - hiddenDraws[1]} frames drawn)`);
      await page.bringToFront();
      await other.close();
      await waitFor(page, (n) => window.periwoxs.timings.draws > n, laterDraws, 2000, 'the page draws again when shown');
    }
    await stop();
    if (!(await entered(move, counts[move]))) return page.close();
    console.log(`  ${how} stopped the die`);
  }
  // A key typed during player 1's walk waits in the buffer and stops player
  // 2's die the moment it starts.
  await sleep(200);
  await page.keyboard.press('Space');
  if (!(await entered('player2Move', 2))) return page.close();
  const rolled = (await steps('rollPlayer2Die'))[1];
  const moved = (await steps('player2Move'))[1];
  check(moved - rolled < 100, `a key typed ahead stops the next die at once (after ${moved - rolled} ms)`);
  console.log('  a key typed ahead stopped the next die');
  // Player 1's die: the right button gives up.
  if (!(await entered('rollPlayer1Die', 3))) return page.close();
  await page.mouse.click(centre.x, centre.y, { button: 'right' });
  if (!(await entered('gameOverPrompt', 1))) return page.close();
  await page.keyboard.press('n');
  if (!(await entered('exec', 1))) return page.close();
  await sleep(300);
  await page.screenshot({ path: play.screenshotPath('credits') });
  await page.keyboard.press('Space');
  await waitFor(page, () => window.periwoxs.state === 'ended' && !document.getElementById('play-again').hidden, null,
                5000, 'the credits end and "play again" shows');
  await playedGameReplays(page);
  await page.click('#play-again');
  await entered('startUp', 2);
  const audio = await page.evaluate(() => window.periwoxs.audio);
  check(audio.started && audio.taken > 48000, 'the sound ran after the first key: ' + JSON.stringify(audio));
  // All of a pass's sound is made at its start, ahead of its time: it waits
  // on the page for its time, and the device never has more than it can hold.
  check(audio.trimmed === 0, `no sound was dropped for want of room in the device's queue (${audio.trimmed} samples)`);
  console.log('  the audio graph: ' + JSON.stringify(audio));
  // The volume and mute are remembered by the browser.
  await page.evaluate(() => {
    const volume = document.getElementById('volume');
    volume.value = 40;
    volume.dispatchEvent(new Event('input'));
    document.getElementById('mute').click();
  });
  await page.evaluate(() => localStorage.removeItem('periwoxs.kept'));  // no game to continue
  await page.reload();
  const level = await page.evaluate(() => [document.getElementById('volume').value,
                                           document.getElementById('mute').checked]);
  check(level[0] === '40' && level[1] === true, 'volume and mute are remembered: ' + JSON.stringify(level));
  await page.close();
}

// ---- the size of the site ---------------------------------------------------------------------

// Every file of the site, each as gzip -9 sends it, stays under the budget,
// for good: a feature that adds to the site takes as much off elsewhere
// (bench/web_measure.sh lists the files' sizes).
const siteBudgetBytes = 120 * 1024;
function siteSize() {
  console.log('the size of the site');
  const files = fs.readdirSync(siteDir, { recursive: true, withFileTypes: true }).filter((entry) => entry.isFile());
  let total = 0;
  for (const entry of files) {
    const file = path.join(entry.parentPath ?? entry.path, entry.name);
    total += zlib.gzipSync(fs.readFileSync(file), { level: 9 }).length;
  }
  console.log(`  ${files.length} files, ${(total / 1024).toFixed(1)} KB gzip in all`);
  check(total <= siteBudgetBytes, `the site is ${(total / 1024).toFixed(1)} KB gzip, ` +
                                  `at most ${siteBudgetBytes / 1024} KB`);
}

// PERIWOXS_WEB_TESTS=name,name runs only those (while working on one).
const only = (process.env.PERIWOXS_WEB_TESTS || '').split(',').filter((name) => name !== '');
const t = { get browser() { return laneBrowser(); }, origin, check, waitFor, openPage, sleep, startServer, siteDir };
const tests = [
  ['size', siteSize],
  ['scripted', async () => {
    await scriptedCase('title_and_giving_up', { checkSound: true });
    await scriptedCase('one_player', { checkSound: false });
    await scriptedIdleEnd();
  }],
  // Every step of the game, its credits and its sound on the checked build,
  // every call of the host handing the thread back: a function missing from
  // Asyncify's list traps.
  ['waits', async () => {
    for (const [name, checkSound] of [['title_and_giving_up', true], ['one_player', false], ['two_players', false]]) {
      await scriptedCase(name, { checkSound, at: checked, before: everyCallYields });
    }
  }],
  ['recording', recordedReplay],
  ['big recordings', bigRecordings],
  ['pace', playedPace],
  ['played', playedRun],
  ['layout', () => play.layoutAtShapes(t)],
  ['taps', async () => {
    for (const shape of play.shapes.filter((each) => each.touch && !each.layoutOnly)) await play.tapGame(t, shape);
  }],
  ['address', () => play.addressValues(t)],
  ['keyboard', () => play.keyboardGame(t)],
  ['offline', () => play.offline(t)],
  ['narration', () => narration.screenReader(t)],
  ['gamepad', () => narration.padGame(t)],
  ['continue', () => kept.reloadAndDiscard(t)],
];
// Side by side: the groups that watch or pace a game in real time, the
// played game and the page's shapes, the games by taps, the screen reader
// and the pad; the offline test alone at the end (it stops its own server).
const lanes = [
  ['size', 'scripted', 'waits', 'recording', 'pace', 'continue'],
  ['played', 'layout', 'address', 'keyboard'],
  ['taps'],
  ['narration', 'gamepad'],
];
// Each lane paces games in real time, so it needs cores of its own: on a
// small machine the lanes are joined, down to one after another on two cores.
const cores = typeof os.availableParallelism === 'function' ? os.availableParallelism() : os.cpus().length;
const sideBySide = Math.max(1, Math.min(lanes.length, Math.floor(cores / 3)));
const joinedLanes = Array.from({ length: sideBySide }, (_, i) =>
  lanes.filter((_, j) => j % sideBySide === i).flat());
const byName = new Map(tests);
const laneOf = (names) => names.filter((name) => !only.length || only.includes(name));
async function runTests(names) {
  for (const name of names) {
    const started = Date.now();
    try {
      await byName.get(name)();
    } catch (error) {
      failures += 1;
      console.log('FAIL ' + (error.stack || error));
    }
    console.log(`  (${name}: ${((Date.now() - started) / 1000).toFixed(1)} s)`);
  }
}
const allStarted = Date.now();
try {
  console.log(`  ${sideBySide} lane(s) side by side on ${cores} cores`);
  await Promise.all(joinedLanes.map(laneOf).filter((names) => names.length).map(async (names, i) => {
    const store = { browser: i === 0 ? browser : await launchBrowser(), lines: [] };
    await lane.run(store, () => runTests(names));
    if (store.browser !== browser) await store.browser.close();
    printLine(store.lines.join('\n'));
  }));
  await runTests(laneOf(['offline']));
  console.log(`  (all: ${((Date.now() - allStarted) / 1000).toFixed(1)} s)`);
} finally {
  await browser.close();
  await mainServer.close();
  for (const folder of userDataDirs) fs.rmSync(folder, { recursive: true, force: true });
  fs.rmSync(scratch, { recursive: true, force: true });
}
console.log(failures === 0 ? 'PASS' : `${failures} checks failed`);
process.exit(failures === 0 ? 0 : 1);
