// SPDX-License-Identifier: MIT
// The page as players use it, in headless Chromium: where its parts lie at
// the usual window shapes, a whole game by taps on a phone held upright and
// sideways, a whole game by keys with the controls reached from the
// keyboard, what it draws at a prompt, bad address values, and a reload
// without a network.
import crypto from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

export const shapes = [
  { name: '1024x768', width: 1024, height: 768 },
  { name: '1280x800', width: 1280, height: 800 },
  { name: '1920x1080', width: 1920, height: 1080 },
  { name: '390x844', width: 390, height: 844, touch: true },
  { name: '844x390', width: 844, height: 390, touch: true },
  // A small phone at pixel ratio 1: fewer pixels than the page's columns.
  { name: '360x640', width: 360, height: 640, touch: true, ratio: 1, layoutOnly: true },
];

export function viewportOf(shape) {
  return shape.touch
    ? { width: shape.width, height: shape.height, hasTouch: true, isMobile: true, deviceScaleFactor: shape.ratio ?? 2 }
    : { width: shape.width, height: shape.height };
}

// A quick game: every pause 1/100 of the default.
const fastSpeed = '500';

// Screenshots of what the tests saw, to look at: beside the site, in
// build-web/screenshots/ (the site's folder is the first argument).
export function screenshotPath(name) {
  const folder = path.join(path.dirname(path.resolve(process.argv[2] || os.tmpdir())), 'screenshots');
  fs.mkdirSync(folder, { recursive: true });
  return path.join(folder, `${name}.png`);
}

// The boxes of the picture and of everything shown beside it: each control
// (a label with its input is one), each game key, each note.
async function boxes(page) {
  return page.evaluate(() => {
    const box = (element) => {
      const r = element.getBoundingClientRect();
      return { x: r.x, y: r.y, width: r.width, height: r.height };
    };
    const shown = (element) => element.offsetParent !== null && element.getBoundingClientRect().width > 0;
    const parts = Array.from(document.querySelectorAll(
      '#keys > button, #controls > button, #controls > label, #notes > p, #focus-hint'));
    return {
      viewport: { width: window.innerWidth, height: window.innerHeight },
      picture: box(document.getElementById('screen')),
      parts: parts.filter(shown).map((element) => ({
        name: element.id || element.getAttribute('aria-label') || element.textContent.trim(),
        key: element.parentElement.id === 'keys',
        box: box(element),
      })),
    };
  });
}

function overlap(a, b) {
  const width = Math.min(a.x + a.width, b.x + b.width) - Math.max(a.x, b.x);
  const height = Math.min(a.y + a.height, b.y + b.height) - Math.max(a.y, b.y);
  return width > 0.5 && height > 0.5;
}

function inside(a, viewport) {
  return a.x >= -0.5 && a.y >= -0.5 && a.x + a.width <= viewport.width + 0.5 && a.y + a.height <= viewport.height + 0.5;
}

// Nothing covers the picture, no two parts overlap, all lie in the window,
// and the game's keys are large enough for a finger.
async function checkLayout(t, page, what) {
  const { viewport, picture, parts } = await boxes(page);
  t.check(inside(picture, viewport) && picture.width >= 0.8 * Math.min(viewport.width, (viewport.height * 4) / 3) - 200,
          `${what}: the picture lies in the window, at a fair size (${JSON.stringify(picture)})`);
  t.check(Math.abs(picture.width * 3 - picture.height * 4) < 4, `${what}: the picture is 4:3 (${JSON.stringify(picture)})`);
  for (const [i, part] of parts.entries()) {
    t.check(inside(part.box, viewport), `${what}: ${part.name} lies in the window`);
    t.check(!overlap(part.box, picture), `${what}: ${part.name} does not cover the picture`);
    if (part.key) {
      t.check(part.box.width >= 44 && part.box.height >= 44,
              `${what}: the key ${part.name} is at least 44 x 44 (${part.box.width} x ${part.box.height})`);
    }
    for (const other of parts.slice(i + 1)) {
      t.check(!overlap(part.box, other.box), `${what}: ${part.name} and ${other.name} do not overlap`);
    }
  }
  return { picture, parts: parts.map((part) => part.name) };
}

const traceCount = (kinds) => {
  return window.periwoxs.trace.filter((line) => kinds.includes(line.split('\t')[1])).length;
};

async function entered(t, page, kinds, count, what, timeoutMs = 20000) {
  return t.waitFor(page, ([names, n]) => window.periwoxs.trace.filter((line) => names.includes(line.split('\t')[1]))
                    .length >= n, [kinds, count], timeoutMs, what);
}

async function centreOf(page, selector) {
  const box = await (await page.$(selector)).boundingBox();
  return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
}

// The layout at every shape: at the title (with the note about the sound)
// and at player 1's die, with its keys on touch screens.
export async function layoutAtShapes(t) {
  console.log('layout: nothing covers the picture');
  for (const shape of shapes) {
    // The build's own SPEED: the title stays until a key or a tap.
    const page = await t.openPage('', viewportOf(shape));
    if (!(await entered(t, page, ['titleScreen'], 1, `${shape.name}: the title`))) {
      await page.close();
      continue;
    }
    await t.sleep(1500);  // its lettering drawn
    const title = await checkLayout(t, page, shape.name + ' at the title');
    // Sharp where every column of the page has a device pixel, smoothed
    // where nearest-neighbour scaling would drop columns.
    const smooth = await page.evaluate(() => document.getElementById('screen').classList.contains('smooth'));
    t.check(smooth === (title.picture.width * (shape.ratio ?? (shape.touch ? 2 : 1)) < 640),
            `${shape.name}: the picture is ${smooth ? 'smoothed' : 'sharp'} at ${title.picture.width} px`);
    await page.screenshot({ path: screenshotPath(shape.name + '-title') });
    if (shape.touch) await page.touchscreen.tap(...Object.values(await centreOf(page, '#screen')));
    else await page.keyboard.press('Space');
    await entered(t, page, ['askPlayerCount'], 1, `${shape.name}: the prompt for the players`);
    if (shape.touch) await page.tap('#keys button[data-key="50"]');
    else await page.keyboard.press('2');
    await entered(t, page, ['rollPlayer1Die'], 1, `${shape.name}: player 1's die`);
    await t.sleep(200);
    const die = await checkLayout(t, page, shape.name + ' at the die');
    if (shape.touch) t.check(die.parts.includes('stop the die') && die.parts.includes('give up the game') &&
                             !die.parts.includes('one player'), `${shape.name}: the die's keys only: ${die.parts}`);
    await page.screenshot({ path: screenshotPath(shape.name + '-die') });
    console.log(`  ${shape.name}: the picture ${Math.round(title.picture.width)} x ${Math.round(title.picture.height)}` +
                ` at (${Math.round(title.picture.x)}, ${Math.round(title.picture.y)}); at the die: ${die.parts.join(', ')}`);
    await page.close();
  }
}

// Which keys of the game are shown now (their labels for a screen reader).
const keysShown = (page) =>
  page.evaluate(() => Array.from(document.querySelectorAll('#keys > button'))
                  .filter((button) => !button.hidden)
                  .map((button) => button.getAttribute('aria-label') || button.textContent));

// The rolls of a game so far, and whether it has ended (a winner, or given up).
const progress = (page) =>
  page.evaluate(() => {
    const kinds = window.periwoxs.trace.map((line) => line.split('\t')[1]);
    return {
      rolls: kinds.filter((kind) => kind === 'player1Move' || kind === 'player2Move').length,
      dice: kinds.filter((kind) => kind === 'rollPlayer1Die' || kind === 'rollPlayer2Die').length,
      over: kinds.includes('announceWinner') || kinds.includes('gameOverPrompt'),
      winner: kinds.includes('announceWinner'),
    };
  });

// Plays a two-player game to its winner, with `stop` stopping each die
// once it has rolled a little (a die stopped at once always shows the same face).
async function playToTheEnd(t, page, what, stop) {
  for (let turn = 0; turn < 400; ++turn) {
    // A die rolls that has not stopped yet, or the game is over.
    const waiting = await t.waitFor(page, () => {
      const kinds = window.periwoxs.trace.map((line) => line.split('\t')[1]);
      const count = (pattern) => kinds.filter((kind) => pattern.test(kind)).length;
      return kinds.includes('announceWinner') || kinds.includes('gameOverPrompt') ||
             (window.periwoxs.prompt === 'die' && count(/^rollPlayer[12]Die$/) > count(/^player[12]Move$/));
    }, null, 20000, `${what}: the next die or the winner`);
    if (!waiting) return null;
    const now = await progress(page);
    if (now.over) return now;
    await t.sleep(5 + ((turn * 7) % 11));
    await stop(turn);
    await t.waitFor(page, (n) => window.periwoxs.trace.filter((l) => /^player[12]Move$/.test(l.split('\t')[1])).length > n,
                    now.rolls, 5000, `${what}: the die stops`);
  }
  return progress(page);
}

// A whole game by taps on a phone: the title, two players, every die (a tap on
// the picture or on "stop"), "Y", another game given up, "N", the companion's
// credits, "play again".
export async function tapGame(t, shape) {
  console.log(`a whole game by taps at ${shape.name}`);
  const page = await t.openPage('?speed=' + fastSpeed, viewportOf(shape));
  const tap = async (selector) => {
    const { x, y } = await centreOf(page, selector);
    await page.touchscreen.tap(x, y);
  };
  try {
    if (!(await t.waitFor(page, () => window.periwoxs.prompt === 'title', null, 10000, `${shape.name}: the title`))) return;
    t.check(JSON.stringify(await keysShown(page)) === '["start (a key)"]', `${shape.name}: the title's key only`);
    await tap('#screen');  // a tap on the title is a key
    if (!(await t.waitFor(page, () => window.periwoxs.prompt === 'count', null, 5000, `${shape.name}: the tap ends the title`))) return;
    t.check(JSON.stringify(await keysShown(page)) === '["1: one player","2: two players"]', `${shape.name}: the keys 1 and 2 only`);
    const words = await page.evaluate(() => document.getElementById('status-keys').textContent);
    t.check(words.startsWith('Tap "1"') && !/any key|mouse|Esc/.test(words),
            `${shape.name}: the status speaks of taps: ${JSON.stringify(words)}`);
    await tap('#keys button[data-key="50"]');
    const end = await playToTheEnd(t, page, shape.name, (turn) =>
      tap(turn % 3 === 2 ? '#keys button[data-key="32"][data-for="die"]' : '#screen'));
    if (!t.check(end && end.winner, `${shape.name}: the game ends with a winner`)) return;
    console.log(`  ${end.rolls} rolls to the winner`);
    await t.waitFor(page, () => window.periwoxs.prompt === 'again', null, 5000, `${shape.name}: the question for another game`);
    t.check(JSON.stringify(await keysShown(page)) === '["Y: yes, play again","N: no, leave"]', `${shape.name}: the keys Y and N only`);
    await checkLayout(t, page, shape.name + ' at the winner');
    await page.screenshot({ path: screenshotPath(shape.name + '-winner') });
    // "Y": another game, given up at its first die by the "give up" key.
    await tap('#keys button[data-key="89"]');
    if (!(await entered(t, page, ['newGame'], 2, `${shape.name}: "Y" starts another game`))) return;
    if (!(await t.waitFor(page, () => window.periwoxs.prompt === 'die', null, 10000, `${shape.name}: its first die`))) return;
    // One tap on "give up" only asks; the second gives up.
    await tap('#keys button[data-give-up]');
    await t.sleep(300);
    const asked = await page.evaluate(() => [document.querySelector('#keys button[data-give-up]').textContent,
                                             window.periwoxs.prompt]);
    t.check(asked[0] === 'tap again to give up' && asked[1] === 'die',
            `${shape.name}: one tap on "give up" asks for another: ` + JSON.stringify(asked));
    await tap('#keys button[data-give-up]');
    if (!(await entered(t, page, ['gameOverPrompt'], 1, `${shape.name}: the second tap gives up the game`))) return;
    await t.waitFor(page, () => window.periwoxs.prompt === 'again', null, 5000, `${shape.name}: the question again`);
    await tap('#keys button[data-key="78"]');
    if (!(await t.waitFor(page, () => window.periwoxs.prompt === 'credits', null, 5000, `${shape.name}: the credits`))) return;
    await t.sleep(200);
    await tap('#screen');
    if (!(await t.waitFor(page, () => window.periwoxs.state === 'ended' && !document.getElementById('play-again').hidden,
                          null, 5000, `${shape.name}: "play again" after the credits`))) return;
    await checkLayout(t, page, shape.name + ' at the end');
    const ended = await page.evaluate(() => document.getElementById('status-keys').textContent);
    t.check(ended.startsWith('The game has ended: tap the picture or "play again"') && !/any key/i.test(ended),
            `${shape.name}: the status after the credits says how to play again: ${JSON.stringify(ended)}`);
    // The picture still says PRESS ANY KEY: a tap on it plays again too.
    await tap(shape.name === '390x844' ? '#screen' : '#play-again');
    await entered(t, page, ['startUp'], 2, `${shape.name}: a tap starts a new run`);
  } finally {
    await page.close();
  }
}

// Leaves the title, takes two players and stops player 1's die with keys.
async function playAFewKeys(t, page, what) {
  if (!(await t.waitFor(page, () => window.periwoxs.prompt === 'title', null, 10000, `${what}: the title`))) return false;
  await page.keyboard.press('Space');
  if (!(await t.waitFor(page, () => window.periwoxs.prompt === 'count', null, 5000, `${what}: the prompt`))) return false;
  await page.keyboard.press('2');
  if (!(await entered(t, page, ['rollPlayer1Die'], 1, `${what}: player 1's die`))) return false;
  await t.sleep(100);
  await page.keyboard.press('Space');
  return entered(t, page, ['player1Move'], 1, `${what}: the die stops`);
}

const keptBuild = (page) =>
  page.evaluate(async () => ({
    controlled: navigator.serviceWorker.controller !== null,
    caches: (await caches.keys()).filter((name) => name.startsWith('periwoxs-')),
    css: await (await fetch('page.css')).text(),
  }));

// Another build of the site, as the server would hold it: page.css with a
// line of its own, and the service worker that build makes.
function anotherBuild(siteDir, mark, workerSees = mark) {
  const sha256 = (data) => crypto.createHash('sha256').update(data).digest('hex');
  const css = (m) => Buffer.concat([fs.readFileSync(path.join(siteDir, 'page.css')), Buffer.from(`/* ${m} */\n`)]);
  const original = sha256(fs.readFileSync(path.join(siteDir, 'page.css')));
  return (name, data) => {
    if (name === 'page.css') return css(mark);
    if (name !== 'service_worker.js') return data;
    return Buffer.from(data.toString('utf8')
      .replace(original, sha256(css(workerSees)))
      .replace(/const version ?= ?(['"])[0-9a-f]+\1/, `const version = '${sha256(workerSees).slice(0, 16)}'`));
  };
}

// Installed once, the page loads and plays with the server gone; a new build
// replaces the old one whole at the next reload, and a server caught half
// way between two builds changes nothing.
export async function offline(t) {
  console.log('offline: the page kept by its service worker');
  const server = await t.startServer(null, { maxAge_s: 600 });
  const page = await t.openPage('?speed=' + fastSpeed, { width: 1024, height: 768 }, server.origin);
  try {
    if (!(await t.waitFor(page, () => window.periwoxs.offline === 'kept' && navigator.serviceWorker.controller !== null,
                          null, 15000, 'the service worker keeps the site'))) return;
    // The first visit takes each file once: the worker keeps what the page
    // just loaded (the service worker itself comes past the cache, and the
    // page was asked for under an address of its own, with its query).
    const twice = [...server.sent].filter(([name, count]) => count > 1 &&
                                          !['/service_worker.js', '/index.html'].includes(name));
    t.check(twice.length === 0 && server.sent.size >= 8,
            `the first visit fetches each file once (${server.sent.size} files): ` + JSON.stringify(twice));
    const session = await page.target().createCDPSession();
    const { installabilityErrors } = await session.send('Page.getInstallabilityErrors');
    t.check(installabilityErrors.length === 0, 'the page installs as an app: ' + JSON.stringify(installabilityErrors));
    await session.detach();
    const first = await keptBuild(page);
    t.check(first.caches.length === 1, 'one build kept: ' + first.caches);

    // A new build on the server: the next visit installs it, the reload after
    // that is served by it alone.
    server.setChange(anotherBuild(t.siteDir, 'build 2'));
    await page.evaluate(() => localStorage.removeItem('periwoxs.kept'));  // no game to continue
    await page.reload();
    await t.waitFor(page, () => navigator.serviceWorker.getRegistration().then((r) => r && r.waiting !== null), null,
                    15000, 'the new build waits');
    await page.evaluate(() => localStorage.removeItem('periwoxs.kept'));  // no game to continue
    await page.reload();
    await t.waitFor(page, () => navigator.serviceWorker.getRegistration().then((r) => r && !r.waiting && !r.installing),
                    null, 15000, 'the new build takes over');
    const second = await keptBuild(page);
    t.check(second.css.includes('build 2') && second.caches.length === 1 && second.caches[0] !== first.caches[0],
            'the new build replaces the old whole: ' + JSON.stringify(second.caches));

    // A worker of build 3 while the server still holds build 2's page.css:
    // it is refused, and build 2 goes on.
    server.setChange(anotherBuild(t.siteDir, 'build 2', 'build 3'));
    await page.evaluate(() => localStorage.removeItem('periwoxs.kept'));  // no game to continue
    await page.reload();
    const refused = await page.evaluate(async () => {
      const registration = await navigator.serviceWorker.getRegistration();
      await registration.update();
      const worker = registration.installing;
      if (!worker) return 'not tried: ' + (registration.waiting ? 'waiting' : 'nothing installing');
      const settled = () => ['redundant', 'installed', 'activated'].includes(worker.state);
      await new Promise((resolve) => {
        if (settled()) resolve();
        worker.addEventListener('statechange', () => settled() && resolve());
      });
      return worker.state === 'redundant' ? 'refused' : worker.state;
    });
    t.check(refused === 'refused', 'the worker of a half-made build is refused: ' + refused);
    await page.evaluate(() => localStorage.removeItem('periwoxs.kept'));  // no game to continue
    await page.reload();
    const third = await keptBuild(page);
    console.log(`  kept: ${first.caches}, then ${second.caches}, then ${third.caches}`);
    t.check(third.css.includes('build 2') && JSON.stringify(third.caches) === JSON.stringify(second.caches),
            'a half-made build is not kept: ' + JSON.stringify(third.caches));

    // No network at all.
    await server.close();
    await page.evaluate(() => localStorage.removeItem('periwoxs.kept'));  // no game to continue
    await page.reload();
    const shown = await page.evaluate(() => document.title);
    t.check(shown === "OFF TO PERIWOX's HOUSE", 'the page loads without a network: ' + shown);
    await page.evaluate(() => localStorage.removeItem('periwoxs.kept'));  // no game to continue
    await page.goto(server.origin + '/?speed=' + fastSpeed);
    if (await playAFewKeys(t, page, 'offline')) {
      await t.waitFor(page, () => window.periwoxs.audio.kind === 'worklet', null, 5000, 'offline: the sound starts');
    }
    await page.screenshot({ path: screenshotPath('offline') });
  } finally {
    await page.close();
    await server.close().catch(() => {});
  }
}

// Each value the page cannot use gets a note, and the game starts with the
// default: the page is never blank, and no value is taken as markup.
export async function addressValues(t) {
  console.log('address values the page cannot use');
  const cases = [
    ['?speed=', 'speed= is not a positive number'],
    ['?speed=-5', 'speed=-5 is not a positive number'],
    ['?speed=0', 'speed=0 is not a positive number'],
    ['?speed=1e999', 'speed=1e999 is not a positive number'],
    ['?speed=%3Cscript%3Ealert(1)%3C/script%3E', 'speed=<script>alert(1)</script... is not a positive number'],
    ['?sped=500', 'sped is not an option of this page'],
    ['?speed=0&colour=red', 'colour is not an option of this page'],
    ['?time=12:00:00.00', '?time= is for ?script= only'],
    ['?script=/cases/none/script', 'could not be read (404'],
    ['?script=http://example.invalid/script', 'is not a file of this site'],
    ['?script=/cases/title_and_giving_up/SPEED', 'the game is played without it'],
    ['?script=/cases/title_and_giving_up/script&time=25:00:00', 'is not a time of day'],
    ['?speed=%E2%80%AE5', 'speed=\\u202E5 is not a positive number'],
    ['?replay=1', '?replay= has no recording kept to replay'],
  ];
  for (const [query, note] of cases) {
    const page = await t.openPage(query, { width: 1024, height: 768 });
    try {
      if (!(await t.waitFor(page, () => window.periwoxs.prompt === 'title', null, 10000, `${query}: the title`))) continue;
      const seen = await page.evaluate(() => {
        const status = document.getElementById('status');
        const box = status.getBoundingClientRect();
        return { text: status.textContent, shown: !status.hidden && box.width > 0 && box.height > 0,
                 markup: status.children.length, speed: window.periwoxs.speed,
                 defaultSpeed: document.documentElement.dataset.speed };
      });
      t.check(seen.shown && seen.text.includes(note), `${query}: the note "${note}" shows: ${JSON.stringify(seen.text)}`);
      t.check(seen.markup === 0, `${query}: the note is plain text`);
      t.check(seen.speed === seen.defaultSpeed, `${query}: the default SPEED ${seen.defaultSpeed}, got ${seen.speed}`);
      if (query === cases[6][0]) await checkLayout(t, page, 'two notes');
    } finally {
      await page.close();
    }
  }
  // A good value is taken, without a note.
  const page = await t.openPage('?speed=6000.5', { width: 1024, height: 768 });
  if (await t.waitFor(page, () => window.periwoxs.prompt === 'title', null, 10000, '?speed=6000.5: the title')) {
    const seen = await page.evaluate(() => [window.periwoxs.speed, document.getElementById('status').hidden]);
    t.check(seen[0] === '6000.5' && seen[1], '?speed=6000.5 is taken without a note: ' + JSON.stringify(seen));
  }
  await page.close();
}

// Counts the animation frames the page asks for.
function countFrames() {
  window.framesAsked = 0;
  const ask = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) => {
    window.framesAsked += 1;
    return ask(callback);
  };
}

// At a prompt that waits for a key, the page draws nothing and asks for no
// animation frame.
async function checkStill(t, page, what) {
  await t.sleep(300);
  const before = await page.evaluate(() => [window.periwoxs.timings.draws, window.framesAsked]);
  await t.sleep(1000);
  const after = await page.evaluate(() => [window.periwoxs.timings.draws, window.framesAsked]);
  t.check(after[0] === before[0] && after[1] === before[1],
          `${what}: nothing drawn and no frame asked for in a second (${after[0] - before[0]} drawn, ` +
          `${after[1] - before[1]} asked for)`);
}

// The focus, and whether it is drawn (its own outline or its label's).
const focusNow = (page) =>
  page.evaluate(() => {
    const element = document.activeElement;
    const ring = (e) => e && getComputedStyle(e).outlineStyle !== 'none' && parseFloat(getComputedStyle(e).outlineWidth) >= 2;
    return { id: element.id, visible: ring(element) || ring(element.closest('label')) };
  });

// A whole game by keys at a desktop's shape, the controls reached from the
// keyboard during it without the game seeing their keys.
export async function keyboardGame(t) {
  console.log('a whole game by keys, the controls from the keyboard');
  const page = await t.openPage('?speed=' + fastSpeed, { width: 1280, height: 800 }, t.origin, countFrames);
  const movesSoFar = () => page.evaluate(() => window.periwoxs.trace.filter((l) => /^player[12]Move$|^gameOverPrompt$/
                                                                       .test(l.split('\t')[1])).length);
  try {
    if (!(await t.waitFor(page, () => window.periwoxs.prompt === 'title', null, 10000, 'the title'))) return;
    await page.keyboard.press('Space');
    if (!(await t.waitFor(page, () => window.periwoxs.prompt === 'count', null, 5000, 'the prompt for the players'))) return;
    await checkStill(t, page, 'the prompt for the players');
    await page.keyboard.press('2');
    if (!(await entered(t, page, ['rollPlayer1Die'], 1, "player 1's die"))) return;

    // While the die rolls, the page does what a bare canvas redrawn as often
    // does: one frame asked for per picture drawn, and nothing else on the page changes.
    await t.sleep(300);
    const rolling = await page.evaluate(async () => {
      let changes = 0;
      const observer = new MutationObserver((records) => (changes += records.length));
      observer.observe(document.body, { subtree: true, childList: true, attributes: true, characterData: true });
      const before = [window.periwoxs.timings.draws, window.framesAsked];
      await new Promise((resolve) => setTimeout(resolve, 1000));
      observer.disconnect();
      return { draws: window.periwoxs.timings.draws - before[0], asked: window.framesAsked - before[1], changes };
    });
    // (At this speed the face changes more often than the screen shows frames: at most one picture a frame.)
    t.check(rolling.draws >= 20 && rolling.draws <= 62 && rolling.asked <= rolling.draws + 1 && rolling.changes === 0,
            'the rolling die: a picture a frame at most, a frame asked for each, nothing else changed: ' +
            JSON.stringify(rolling));

    // F10 to the controls while the die rolls: the keys there are theirs.
    const moves = await movesSoFar();
    const level = await page.evaluate(() => [document.getElementById('volume').value, document.getElementById('mute').checked]);
    await page.keyboard.press('F10');
    let focus = await focusNow(page);
    t.check(focus.id === 'volume' && focus.visible, 'F10 takes the focus to the volume, shown: ' + JSON.stringify(focus));
    await page.keyboard.press('ArrowLeft');
    await page.keyboard.press('ArrowLeft');
    await page.keyboard.press('Tab');
    focus = await focusNow(page);
    t.check(focus.id === 'mute' && focus.visible, 'Tab goes on to mute, shown: ' + JSON.stringify(focus));
    await page.keyboard.press('Space');
    await page.keyboard.press('Tab');
    focus = await focusNow(page);
    t.check(focus.id === 'fullscreen' && focus.visible, 'Tab goes on to fullscreen, shown: ' + JSON.stringify(focus));
    await page.keyboard.press('Escape');
    focus = await focusNow(page);
    const changed = await page.evaluate(() => [document.getElementById('volume').value, document.getElementById('mute').checked]);
    t.check(focus.id === 'screen', 'Esc takes the focus back to the game: ' + focus.id);
    t.check(Number(changed[0]) < Number(level[0]) && changed[1] !== level[1],
            `the arrows moved the volume and Space the mute: ${level} to ${changed}`);
    t.check((await movesSoFar()) === moves && (await page.evaluate(() => window.periwoxs.prompt)) === 'die',
            'the game saw none of the controls\' keys (the die still rolls)');

    const end = await playToTheEnd(t, page, 'keys', () => page.keyboard.press('Space'));
    if (!t.check(end && end.winner, 'the game by keys ends with a winner')) return;
    console.log(`  ${end.rolls} rolls to the winner`);
    if (!(await t.waitFor(page, () => window.periwoxs.trace.some((l) => l.split('\t')[1] === 'playAgainWait'), null, 10000,
                          'the question for another game'))) return;
    await checkStill(t, page, 'the question for another game');
    await page.keyboard.press('n');
    if (!(await t.waitFor(page, () => window.periwoxs.prompt === 'credits', null, 5000, 'the credits'))) return;
    await t.sleep(200);
    await page.keyboard.press('Space');
    if (!(await t.waitFor(page, () => !document.getElementById('play-again').hidden, null, 5000, '"play again"'))) return;
    focus = await focusNow(page);
    t.check(focus.id === 'play-again' && focus.visible, '"play again" has the focus, shown: ' + JSON.stringify(focus));
    // What a screen reader is told: every control by its name.
    const tree = await page.accessibility.snapshot();
    const named = [];
    const walk = (node) => {
      if (['button', 'slider', 'checkbox'].includes(node.role)) named.push(`${node.role}:${node.name}`);
      for (const child of node.children || []) walk(child);
    };
    walk(tree);
    for (const control of ['button:play again', 'slider:volume', 'checkbox:mute', 'button:fullscreen']) {
      t.check(named.includes(control), `the accessibility tree names ${control}: ${named}`);
    }
    await page.screenshot({ path: screenshotPath('keys-end') });
    await page.keyboard.press('Enter');
    await entered(t, page, ['startUp'], 2, 'Enter on "play again" starts a new run');
  } finally {
    await page.close();
  }
}
