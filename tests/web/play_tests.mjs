// SPDX-License-Identifier: MIT
// The page as players use it, in headless Chromium: where its parts lie at
// the usual window shapes, a whole game by taps on a phone held upright and
// sideways, a whole game by keys with the controls reached from the
// keyboard, what it draws at a prompt, bad address values, and a reload
// without a network.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

export const shapes = [
  { name: '1024x768', width: 1024, height: 768 },
  { name: '1280x800', width: 1280, height: 800 },
  { name: '1920x1080', width: 1920, height: 1080 },
  { name: '390x844', width: 390, height: 844, touch: true },
  { name: '844x390', width: 844, height: 390, touch: true },
];

export function viewportOf(shape) {
  return shape.touch
    ? { width: shape.width, height: shape.height, hasTouch: true, isMobile: true, deviceScaleFactor: 2 }
    : { width: shape.width, height: shape.height };
}

// A quick game: every pause 1/100 of the default.
const fastSpeed = '500';

export function screenshotPath(name) {
  return path.join(os.tmpdir(), `periwoxs-web-${name}.png`);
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
    const page = await t.openPage('?speed=' + fastSpeed, viewportOf(shape));
    if (!(await entered(t, page, ['titleScreen'], 1, `${shape.name}: the title`))) {
      await page.close();
      continue;
    }
    await t.sleep(300);
    const title = await checkLayout(t, page, shape.name + ' at the title');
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
                  .filter((button) => !button.hidden).map((button) => button.getAttribute('aria-label')));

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
// the picture or on "stop"), "N", the companion's credits, "play again".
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
    t.check(JSON.stringify(await keysShown(page)) === '["one player","two players"]', `${shape.name}: the keys 1 and 2 only`);
    await tap('#keys button[data-key="50"]');
    const end = await playToTheEnd(t, page, shape.name, (turn) =>
      tap(turn % 3 === 2 ? '#keys button[data-key="32"][data-for="die"]' : '#screen'));
    if (!t.check(end && end.winner, `${shape.name}: the game ends with a winner`)) return;
    console.log(`  ${end.rolls} rolls to the winner`);
    await t.waitFor(page, () => window.periwoxs.prompt === 'again', null, 5000, `${shape.name}: the question for another game`);
    t.check(JSON.stringify(await keysShown(page)) === '["yes, play again","no, leave"]', `${shape.name}: the keys Y and N only`);
    await checkLayout(t, page, shape.name + ' at the winner');
    await page.screenshot({ path: screenshotPath(shape.name + '-winner') });
    await tap('#keys button[data-key="78"]');
    if (!(await t.waitFor(page, () => window.periwoxs.prompt === 'credits', null, 5000, `${shape.name}: the credits`))) return;
    await t.sleep(200);
    await tap('#screen');
    if (!(await t.waitFor(page, () => window.periwoxs.state === 'ended' && !document.getElementById('play-again').hidden,
                          null, 5000, `${shape.name}: "play again" after the credits`))) return;
    await checkLayout(t, page, shape.name + ' at the end');
    await tap('#play-again');
    await entered(t, page, ['startUp'], 2, `${shape.name}: "play again" starts a new run`);
  } finally {
    await page.close();
  }
}
