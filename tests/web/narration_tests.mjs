// SPDX-License-Identifier: MIT
// The page for a player who cannot see it, and for one with only a game
// controller, in headless Chromium: the accessibility tree holds the live
// region and the status text and both follow the game; the query keys answer
// while narrating and are the game's keys otherwise; the narrate switch is
// labelled, reached from the keyboard and remembered; a stub gamepad plays a
// whole game through every prompt.

// A quick game: every pause 1/100 of the default.
const fastSpeed = '500';
// The pad's game: quick too, with a title long enough (0.4 s, as on the
// headless host: the page keeps the game's own pace) for A to end it.
const padSpeed = '1500';

// The prompts as the page is told them (the order of host::Prompt).
const Prompt = { wait: 0, anyKey: 1, playerCount: 2, die: 3, playAgain: 4 };

// The accessibility tree's view of the regions a screen reader uses: each
// node by its name, with its role, live setting and the text inside it.
async function regions(page) {
  const client = await page.target().createCDPSession();
  try {
    const { nodes } = await client.send('Accessibility.getFullAXTree');
    const byId = new Map(nodes.map((node) => [node.nodeId, node]));
    const textOf = (node) => {
      if (!node) return '';
      if (node.role?.value === 'StaticText' || node.role?.value === 'InlineTextBox') {
        return node.role.value === 'StaticText' ? node.name?.value || '' : '';
      }
      return (node.childIds || []).map((id) => textOf(byId.get(id))).filter((text) => text !== '').join('\n');
    };
    const found = {};
    for (const node of nodes) {
      const name = node.name?.value;
      if (node.ignored || !['narration', 'answers', 'game status', 'narrate'].includes(name)) continue;
      const live = (node.properties || []).find((property) => property.name === 'live');
      found[name] = { role: node.role?.value, live: live?.value?.value ?? null, text: textOf(node),
                      checked: (node.properties || []).find((p) => p.name === 'checked')?.value?.value ?? null,
                      focusable: Boolean((node.properties || []).find((p) => p.name === 'focusable')?.value?.value) };
    }
    return found;
  } finally {
    await client.detach();
  }
}

const lines = (text) => text.split('\n').filter((line) => line !== '');
const kindsOf = (page) => page.evaluate(() => window.periwoxs.trace.map((line) => line.split('\t')[1]));
const countOf = async (page, kind) => (await kindsOf(page)).filter((each) => each === kind).length;

async function until(t, page, test, arg, what, timeoutMs = 20000) {
  return t.waitFor(page, test, arg, timeoutMs, what);
}
const promptIs = (t, page, prompt, what, timeoutMs) =>
  until(t, page, (p) => window.periwoxs.status?.prompt === p, prompt, what, timeoutMs);

// The narration in the accessibility tree, the query keys, the switch.
export async function screenReader(t) {
  console.log('narration: the live region, the status text, the query keys and the switch');
  // A keyboard's player: the status speaks of keys.
  const page = await t.openPage('?narrate=1&speed=' + fastSpeed, { width: 800, height: 600 });
  try {
    if (!(await promptIs(t, page, Prompt.anyKey, 'the title'))) return;
    let tree = await regions(page);
    t.check(tree.narration?.role === 'log' && tree.narration.live === 'polite',
            'the narration is a polite live region: ' + JSON.stringify(tree.narration));
    t.check(tree.answers?.live === 'assertive', 'the answers cut in: ' + JSON.stringify(tree.answers));
    t.check(lines(tree.narration?.text || '').includes("Off to Periwox's House, by KoRu Software."),
            'the title is told: ' + JSON.stringify(tree.narration?.text));
    t.check(tree['game status']?.text.startsWith('The title.\nAny key ends the title.'),
            'the status at the title: ' + JSON.stringify(tree['game status']?.text));
    t.check(tree.narrate?.role === 'checkbox' && tree.narrate.checked === 'true' && tree.narrate.focusable,
            'the narrate switch is a labelled checkbox, on, focusable: ' + JSON.stringify(tree.narrate));

    await page.focus('#screen');
    await page.keyboard.press('Space');
    if (!(await promptIs(t, page, Prompt.playerCount, 'the question of the players'))) return;
    await page.keyboard.press('2');
    if (!(await promptIs(t, page, Prompt.die, "player 1's die"))) return;
    tree = await regions(page);
    const told = lines(tree.narration.text);
    t.check(told.includes('2 players.') && told.at(-1).startsWith('The die is rolling'),
            'the narration follows the game: ' + JSON.stringify(told.slice(-4)));
    t.check(tree['game status'].text.includes("Player 1 is in the start area, player 2 is in the start area. Player 1's turn.") &&
            tree['game status'].text.includes('F2'),
            "the status at player 1's die, with the query keys: " + JSON.stringify(tree['game status'].text));

    // The query keys answer in the answers region and never reach the game:
    // the die goes on rolling. The same question twice is said twice.
    for (const key of ['F2', 'F3', 'F3', 'F1']) await page.keyboard.press(key);
    await t.sleep(300);
    tree = await regions(page);
    const answers = lines(tree.answers.text);
    t.check(JSON.stringify(answers.slice(-4)) === JSON.stringify([
      "Player 1 is in the start area, player 2 is in the start area. Player 1's turn.",
      'The die is rolling. Press any key to stop it.',
      'The die is rolling. Press any key to stop it.',
      'Any key or the left mouse button stops the die. Esc or the right mouse button gives up the game.',
    ]), 'F2, F3, F3 and F1 are answered: ' + JSON.stringify(answers));
    t.check((await countOf(page, 'player1Move')) === 0 && (await page.evaluate(() => window.periwoxs.status.prompt)) === Prompt.die,
            'the query keys do not stop the die');

    await page.keyboard.press('Space');
    if (!(await until(t, page, () => window.periwoxs.status?.prompt === 3 &&
                      window.periwoxs.trace.some((line) => line.split('\t')[1] === 'rollPlayer2Die'), null,
                      "player 2's die"))) return;
    tree = await regions(page);
    const moved = lines(tree.narration.text).map((line) => line.match(/^Player 1 rolled ([1-6]): start to ([1-6])[.,]/))
      .find((match) => match);
    t.check(moved && moved[1] === moved[2],
            "player 1's roll and move are told: " + JSON.stringify(lines(tree.narration.text).slice(-6)));
    t.check(!lines(tree.narration.text).slice(0, -1).includes('The die is rolling. Press any key to stop it.'),
            'the stale "die is rolling" hint leaves the region');
    t.check(tree['game status'].text.includes("Player 2's turn."), "the status says player 2's turn");

    // F10 and Tab reach the switch with a visible focus; switched off, F2 is
    // the game's key again and stops the die; the choice is remembered.
    await page.keyboard.press('F10');
    for (const control of ['volume', 'mute', 'fullscreen']) {
      if (await page.evaluate((id) => document.activeElement.id === id, control)) await page.keyboard.press('Tab');
    }
    const focus = await page.evaluate(() => {
      const focused = document.activeElement;
      return { id: focused.id, outline: getComputedStyle(focused.closest('.control') || focused).outlineStyle };
    });
    t.check(focus.id === 'narrate' && focus.outline === 'solid', 'F10 and Tab put a visible focus on the switch: ' + JSON.stringify(focus));
    const answered = await page.evaluate(() => document.getElementById('answers').childElementCount);
    await page.keyboard.press('F1');
    t.check(await page.evaluate((n) => document.getElementById('answers').childElementCount === n + 1 &&
                                document.activeElement.id === 'narrate', answered),
            'the query keys answer on the controls too, and leave the focus there');
    await page.keyboard.press('Space');
    await page.keyboard.press('Escape');
    t.check(!(await page.evaluate(() => document.getElementById('narrate').checked)), 'Space switches narration off');
    await page.keyboard.press('F2');
    if (!(await until(t, page, () => window.periwoxs.trace.some((line) => line.split('\t')[1] === 'player2Move'), null,
                      'with narration off, F2 stops the die'))) return;
    await page.evaluate(() => localStorage.removeItem('periwoxs.kept'));  // no game to continue
    await page.goto(page.url().replace('narrate=1&', ''));
    await until(t, page, () => window.periwoxs.status !== undefined, null, 'the page again');
    t.check(!(await page.evaluate(() => document.getElementById('narrate').checked)), 'the switch is remembered off');
    await page.click('#narrate');
    const greeting = await page.evaluate(() => document.getElementById('answers').lastElementChild?.textContent || '');
    t.check(greeting.startsWith('Narration on. F1 tells what to press'),
            'switched on, the narration says so and names the query keys: ' + JSON.stringify(greeting));
    await page.evaluate(() => localStorage.removeItem('periwoxs.kept'));  // no game to continue
    await page.reload();
    await until(t, page, () => window.periwoxs.status !== undefined, null, 'the page once more');
    t.check(await page.evaluate(() => document.getElementById('narrate').checked), 'the switch is remembered on');
    await page.evaluate(() => localStorage.removeItem('periwoxs.narrate'));  // later pages start as a first visit
  } finally {
    await page.close();
  }
}

// A stub gamepad of the standard layout in place of the browser's: the test
// presses its buttons by index.
function installStubPad() {
  const pressed = new Array(17).fill(false);
  const pad = {
    id: 'stub pad (standard)',
    index: 0,
    connected: true,
    mapping: 'standard',
    axes: [0, 0, 0, 0],
    get buttons() {
      return pressed.map((down) => ({ pressed: down, touched: down, value: down ? 1 : 0 }));
    },
  };
  let plugged = false;
  navigator.getGamepads = () => (plugged ? [pad, null, null, null] : [null, null, null, null]);
  window.stubPad = {
    plug(on) {
      plugged = on;
      window.dispatchEvent(new Event(on ? 'gamepadconnected' : 'gamepaddisconnected'));
    },
    set(index, down) {
      pressed[index] = down;
    },
  };
}

const Pad = { a: 0, b: 1, x: 2, back: 8, start: 9 };

// A whole game with only the stub pad: A at the title and for one player,
// B at the die gives nothing up, Back gives the game up, A for another, A
// stops every die to the winner, B leaves, A ends the credits.
export async function padGame(t) {
  console.log('a whole game with only a game controller');
  const page = await t.browser.newPage();
  page.on('pageerror', (error) => t.check(false, 'no script error on the page: ' + error.message));
  await page.evaluateOnNewDocument(installStubPad);
  await page.setViewport({ width: 1024, height: 768 });
  await page.goto(t.origin + '/index.html?narrate=1&speed=' + padSpeed);
  const press = async (button) => {
    await page.evaluate((index) => window.stubPad.set(index, true), button);
    await t.sleep(60);
    await page.evaluate((index) => window.stubPad.set(index, false), button);
    await t.sleep(60);
  };
  try {
    if (!(await until(t, page, () => window.periwoxs?.state === 'running', null, 'the game runs'))) return;
    t.check(await page.evaluate(() => document.getElementById('pad-help').hidden), 'no pad, no mapping shown');
    await page.evaluate(() => window.stubPad.plug(true));
    if (!(await until(t, page, () => !document.getElementById('pad-help').hidden, null, 'the mapping shows'))) return;
    const help = await page.evaluate(() => document.getElementById('pad-help').innerText);
    t.check(help.includes('stub pad') && help.includes('A: stops the die') && help.includes('Back: Esc, which gives up'),
            'the mapping names the pad and its buttons: ' + JSON.stringify(help));
    // The title keeps the game's own pace: A as soon as it is up.
    if (!(await promptIs(t, page, Prompt.anyKey, 'the title'))) return;
    await press(Pad.a);
    if (!(await promptIs(t, page, Prompt.playerCount, 'A ends the title'))) return;
    await until(t, page, () => document.getElementById('status-keys').textContent.includes('On the game controller: A'),
                null, 'while narrating, the status says what the pad does');
    await page.screenshot({ path: '/tmp/periwoxs-web-pad.png' });
    await press(Pad.a);
    if (!(await promptIs(t, page, Prompt.die, "A chose one player: player 1's die"))) return;
    t.check((await page.evaluate(() => window.periwoxs.narration)).includes('1 player: you are player 1.'),
            'one player against the computer');
    await press(Pad.x);  // while narrating: the last message again
    const answered = await until(t, page, () => document.getElementById('answers').lastElementChild?.textContent ===
                                 'The die is rolling. Press any key to stop it.', null, 'X repeats the last message');
    t.check(answered && (await countOf(page, 'player1Move')) === 0, 'X does not stop the die');
    await press(Pad.b);
    await t.sleep(200);
    t.check((await countOf(page, 'player1Move')) === 0 && (await countOf(page, 'gameOverPrompt')) === 0,
            'B at the die gives nothing up');
    await press(Pad.back);
    if (!(await until(t, page, () => window.periwoxs.trace.some((line) => line.split('\t')[1] === 'gameOverPrompt'),
                      null, 'Back gives up'))) return;
    if (!(await promptIs(t, page, Prompt.playAgain, 'the question for another game'))) return;
    await press(Pad.a);
    if (!(await until(t, page, () => window.periwoxs.trace.filter((line) => line.split('\t')[1] === 'newGame').length === 2,
                      null, 'A plays another game'))) return;

    let dice = 0;
    for (; dice < 300; ++dice) {
      const next = await until(t, page, () => window.periwoxs.status?.prompt === 3 ||
                               window.periwoxs.trace.some((line) => line.split('\t')[1] === 'announceWinner'),
                               null, 'the next die or the winner');
      if (!next || (await countOf(page, 'announceWinner')) > 0) break;
      await t.sleep(5 + ((dice * 7) % 13));
      const moves = await countOf(page, 'player1Move');
      await press(Pad.a);
      if (!(await until(t, page, (n) => window.periwoxs.trace.filter((line) => line.split('\t')[1] === 'player1Move').length > n,
                        moves, 'A stops the die', 5000))) return;
    }
    if (!t.check((await countOf(page, 'announceWinner')) === 1, 'the game ends with a winner')) return;
    console.log(`  ${dice} dice stopped with A to the winner`);
    if (!(await promptIs(t, page, Prompt.playAgain, 'the question after the winner'))) return;
    await press(Pad.b);
    if (!(await promptIs(t, page, Prompt.anyKey, 'B leaves: the credits'))) return;
    await t.sleep(200);
    await press(Pad.a);
    if (!(await until(t, page, () => window.periwoxs.state === 'ended', null, 'A ends the credits'))) return;
    const narration = await page.evaluate(() => window.periwoxs.narration);
    t.check(narration.some((line) => / is visiting Quilloby\./.test(line)) && narration.some((line) => line.includes('Thank you for playing. Press any key.')),
            'the winner and the credits are told');
    await page.evaluate(() => window.stubPad.plug(false));
    await until(t, page, () => document.getElementById('pad-help').hidden, null, 'the mapping goes with the pad');
  } finally {
    await page.close();
  }
}
