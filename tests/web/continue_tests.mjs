// SPDX-License-Identifier: MIT
// The game kept in the browser's storage: a game played by keys, the page
// reloaded mid-game, asked "Continue the game you left? (Y/N)" in the panel
// and continued with the key y; then the tab frozen and discarded (Chromium's
// page lifecycle) and opened again, continued with the Y button. Each time
// the continued trace and page digests start with those shown before, line
// for line; the game then goes on to its end, and its kept recording replays
// headless to the page's trace and digests.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

const runDir = process.argv[3];

const stepsOf = (kinds) => window.periwoxs.trace.filter((line) => kinds.includes(line.split('\t')[1])).length;

async function entered(t, page, kinds, count, what) {
  return t.waitFor(page, ([names, n]) => window.periwoxs.trace.filter((line) => names.includes(line.split('\t')[1]))
                    .length >= n, [kinds, count], 20000, what);
}

const shown = (page) => page.evaluate(() => ({ trace: [...window.periwoxs.trace], digests: [...window.periwoxs.digests] }));

function startsWith(t, now, before, what) {
  const same = (a, b) => b.every((line, i) => a[i] === line);
  if (!t.check(now.trace.length >= before.trace.length && same(now.trace, before.trace),
               `${what}: the continued trace starts with the one shown before (${before.trace.length} lines)`)) {
    console.log('    before: ' + JSON.stringify(before.trace) + '\n    now: ' + JSON.stringify(now.trace));
  }
  t.check(now.digests.length >= before.digests.length && same(now.digests, before.digests),
          `${what}: the continued digests start with those shown before (${before.digests.length} lines)`);
}

// Asked, answered, caught up; returns how long from the answer to the board shown.
async function continueAfter(t, page, answer, what, before) {
  if (!(await t.waitFor(page, () => !document.getElementById('continue-question').hidden, null, 10000,
                        `${what}: the question to continue`))) return null;
  t.check((await page.evaluate(() => window.periwoxs.trace.length)) === 0, `${what}: nothing runs while it asks`);
  await answer();
  if (!(await t.waitFor(page, () => window.periwoxs.timings.caughtUp, null, 10000, `${what}: the game caught up`))) {
    return null;
  }
  const ms = await page.evaluate(() => window.periwoxs.timings.caughtUp - window.periwoxs.timings.continueAsked);
  // The steps after the last event come as the game goes on from it.
  await t.waitFor(page, (n) => window.periwoxs.trace.length >= n, before.trace.length, 10000, `${what}: the game goes on`);
  return ms;
}

export async function reloadAndDiscard(t) {
  console.log('a game kept in the browser: reloaded, discarded, continued');
  // A page of its own, whose loads keep what the one before kept.
  let page = await t.browser.newPage();
  page.on('pageerror', (error) => t.check(false, 'no script error on the page: ' + error.message));
  await page.setViewport({ width: 1280, height: 800 });
  const session = await page.createCDPSession();
  await session.send('Storage.clearDataForOrigin', { origin: t.origin, storageTypes: 'local_storage' });
  await page.goto(t.origin + '/index.html?speed=500');
  try {
    if (!(await t.waitFor(page, () => window.periwoxs.prompt === 'title', null, 10000, 'the title'))) return;
    await page.keyboard.press('Space');
    if (!(await t.waitFor(page, () => window.periwoxs.prompt === 'count', null, 5000, 'the prompt for the players'))) return;
    await page.keyboard.press('1');
    if (!(await entered(t, page, ['rollPlayer1Die'], 1, "player 1's die"))) return;
    await t.sleep(100);
    await page.keyboard.press('Space');
    if (!(await entered(t, page, ['rollComputerDie'], 1, "the computer's die"))) return;
    const beforeReload = await shown(page);

    await page.reload();
    const reloadMs = await continueAfter(t, page, () => page.keyboard.press('y'), 'reloaded', beforeReload);
    if (reloadMs === null) return;
    startsWith(t, await shown(page), beforeReload, 'reloaded');
    console.log(`  reloaded: the board ${reloadMs.toFixed(1)} ms after y`);

    if (!(await entered(t, page, ['rollPlayer1Die'], 2, "player 1's second die"))) return;
    await t.sleep(100);
    await page.keyboard.press('Space');
    if (!(await entered(t, page, ['rollComputerDie'], 2, "the computer's second die"))) return;
    const beforeDiscard = await shown(page);
    // Frozen in the background, then discarded: the tab opened again loads the page anew.
    await session.send('Page.setWebLifecycleState', { state: 'frozen' });
    await t.sleep(200);
    const url = page.url();
    await page.close();
    page = await t.browser.newPage();
    await page.setViewport({ width: 1280, height: 800 });
    await page.goto(url);
    const discardMs = await continueAfter(t, page, () => page.click('#continue-yes'), 'discarded', beforeDiscard);
    if (discardMs === null) return;
    startsWith(t, await shown(page), beforeDiscard, 'discarded');
    console.log(`  discarded: the board ${discardMs.toFixed(1)} ms after Y`);

    // On to the end: Esc gives up, n leaves, the credits end the run.
    if (!(await entered(t, page, ['rollPlayer1Die'], 3, "player 1's third die"))) return;
    await t.sleep(100);
    await page.keyboard.press('Escape');
    if (!(await entered(t, page, ['playAgainWait'], 1, 'the question for another game'))) return;
    await page.keyboard.press('n');
    if (!(await t.waitFor(page, () => window.periwoxs.prompt === 'credits', null, 5000, 'the credits'))) return;
    await t.sleep(200);
    await page.keyboard.press('Space');
    if (!(await t.waitFor(page, () => window.periwoxs.state === 'ended', null, 5000, 'the end of the run'))) return;
    const end = await page.evaluate(() => ({ kept: localStorage.getItem('periwoxs.kept'),
                                             trace: window.periwoxs.trace, digests: window.periwoxs.digests }));
    t.check(end.kept !== null && end.kept.trimEnd().endsWith('# end'), 'the kept game is finished at its end');

    const work = fs.mkdtempSync(path.join(os.tmpdir(), 'periwoxs-kept-'));
    try {
      for (const file of ['periwoxs', 'CREDIT.EXE']) fs.copyFileSync(path.join(runDir, file), path.join(work, file));
      fs.chmodSync(path.join(work, 'periwoxs'), 0o755);
      fs.chmodSync(path.join(work, 'CREDIT.EXE'), 0o755);
      fs.writeFileSync(path.join(work, 'kept.rec'), end.kept);
      const run = spawnSync('./periwoxs', ['--headless', '--script', 'kept.rec', '--trace', 'trace.txt', '--digests',
                                           'digests.txt'], { cwd: work, encoding: 'utf8', timeout: 120000 });
      t.check(run.status === 0, 'the kept game replays headless: ' + run.stderr);
      const lines = (file) => fs.readFileSync(path.join(work, file), 'utf8').split('\n').filter((l) => l !== '');
      const trace = lines('trace.txt');
      t.check(trace.length > 0 && end.trace.every((line, i) => line === trace[i]) && trace.length === end.trace.length,
              `the page's trace is the headless replay's (${end.trace.length} and ${trace.length} lines)`);
      const digests = lines('digests.txt');
      t.check(end.digests.every((line, i) => line === digests[i]) && digests.length === end.digests.length,
              `the page's digests are the headless replay's (${end.digests.length} and ${digests.length} lines)`);
    } finally {
      fs.rmSync(work, { recursive: true, force: true });
    }
    // Finished: the next start asks nothing.
    await page.reload();
    await t.sleep(500);
    t.check(await page.evaluate(() => document.getElementById('continue-question').hidden),
            'a finished game is not offered');
  } finally {
    await page.close();
  }
}
