// SPDX-License-Identifier: MIT
// The timings of bench/web_measure.sh: drives the page in headless Chromium
// from a local server.
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const tests = path.join(here, '..', 'tests', 'web');
const require = createRequire(path.join(tests, 'package.json'));
const puppeteer = (await import(require.resolve('puppeteer-core'))).default;
const { chromiumPath, chromiumArgs } = await import(path.join(tests, 'chromium.mjs'));

const site = path.resolve(process.argv[2]);
const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm' };
// The floor: a bare canvas of the same size and scaling whose die-sized corner
// changes as often as the rolling die's face. What it costs the browser here
// is what any page animating a canvas that often costs.
const floorPage = `<!DOCTYPE html><html><body style="margin:0;background:#000">
<canvas id="c" width="640" height="350" style="display:block;margin:0 auto;width:1024px;height:768px;image-rendering:pixelated"></canvas>
<script>const ctx = document.getElementById('c').getContext('2d', {alpha: false});
const image = new ImageData(640, 350); let n = 0;
for (let i = 3; i < image.data.length; i += 4) image.data[i] = 255;
setInterval(() => { n++; for (let y = 300; y < 350; ++y) for (let x = 100; x < 180; ++x) image.data[(y * 640 + x) * 4] = (n * 40) & 255;
requestAnimationFrame(() => ctx.putImageData(image, 0, 0, 100, 300, 80, 50)); }, 27);</script></body></html>`;
const server = http.createServer((req, res) => {
  const name = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
  if (name === '/floor.html') return res.writeHead(200, { 'Content-Type': 'text/html' }).end(floorPage);
  const file = path.normalize(path.join(site, name === '/' ? 'index.html' : name));
  if (!file.startsWith(site + path.sep)) return res.writeHead(403).end();
  fs.readFile(file, (error, data) => {
    if (error) return res.writeHead(404).end();
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'text/plain' }).end(data);
  });
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const origin = `http://127.0.0.1:${server.address().port}`;
const userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'periwoxs-measure-'));
const browser = await puppeteer.launch({ executablePath: chromiumPath(), headless: true, userDataDir,
                                         args: chromiumArgs() });
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};

async function open(query = '') {
  const page = await browser.newPage();
  await page.setViewport({ width: 1024, height: 768 });
  await page.goto(origin + '/index.html' + query, { waitUntil: 'load' });
  return page;
}
const entered = (page, kind, count = 1) =>
  page.waitForFunction(([k, n]) => window.periwoxs.trace.filter((l) => l.split('\t')[1] === k).length >= n,
                       { timeout: 30000, polling: 10 }, [kind, count]);

// CPU time of the page's renderer process and of the whole browser over `ms`.
async function cpuOver(page, ms) {
  const session = await browser.target().createCDPSession();
  const sample = async () => (await session.send('SystemInfo.getProcessInfo')).processInfo;
  const before = await sample();
  await sleep(ms);
  const after = await sample();
  const sum = (info, type) => info.filter((p) => !type || p.type === type).reduce((t, p) => t + p.cpuTime, 0);
  return { renderer: (100 * (sum(after, 'renderer') - sum(before, 'renderer'))) / (ms / 1000),
           all: (100 * (sum(after) - sum(before))) / (ms / 1000) };
}

// First picture after the page loads: navigation start to the first frame drawn.
const firsts = [];
for (let i = 0; i < 5; ++i) {
  const page = await open();
  await page.waitForFunction(() => window.periwoxs.timings.firstDraw !== null, { timeout: 10000 });
  firsts.push(await page.evaluate(() => window.periwoxs.timings.firstDraw));
  await page.close();
}
console.log(`first picture: median ${median(firsts).toFixed(0)} ms after navigation start ` +
            `(${firsts.map((t) => t.toFixed(0)).join(', ')}; target < 300 ms)`);

// Key to canvas change: the key's event time to the frame drawn for it, the
// prompt's "1" drawing the board.
const keys = [];
for (let i = 0; i < 5; ++i) {
  const page = await open();
  await entered(page, 'titleScreen');
  await page.keyboard.press('Space');
  await entered(page, 'askPlayerCount');
  await sleep(300);
  await page.evaluate(() => {
    window.addEventListener('keydown', (event) => { window.periwoxs.timings.lastKey = event.timeStamp; },
                            { capture: true, once: true });
  });
  const draws = await page.evaluate(() => window.periwoxs.timings.draws);
  await page.keyboard.press('1');
  await page.waitForFunction((n) => window.periwoxs.timings.draws > n, { timeout: 5000 }, draws);
  keys.push(await page.evaluate(() => window.periwoxs.timings.lastDraw - window.periwoxs.timings.lastKey));
  if (i === 4) {
    // CPU while the die rolls (player 1's, until a key), then at the prompt.
    await entered(page, 'rollPlayer1Die');
    const drawsBefore = await page.evaluate(() => window.periwoxs.timings.draws);
    const rolling = await cpuOver(page, 5000);
    const drawn = (await page.evaluate(() => window.periwoxs.timings.draws)) - drawsBefore;
    console.log(`cpu while the die rolls: renderer ${rolling.renderer.toFixed(2)} % of a core, ` +
                `all of the browser ${rolling.all.toFixed(2)} % (target < 5 %), ${(drawn / 5).toFixed(1)} frames/s`);
  }
  await page.close();
}
{
  const page = await browser.newPage();
  await page.setViewport({ width: 1024, height: 768 });
  await page.goto(origin + '/floor.html');
  await sleep(1500);
  const floor = await cpuOver(page, 5000);
  console.log(`cpu of a bare canvas changing 37 times a second (the floor here): renderer ` +
              `${floor.renderer.toFixed(2)} % of a core, all of the browser ${floor.all.toFixed(2)} %`);
  await page.close();
}
console.log(`key to canvas change: median ${median(keys).toFixed(1)} ms (${keys.map((t) => t.toFixed(1)).join(', ')}; ` +
            `target < one frame, 16.7 ms at 60 Hz)`);

{
  const page = await open();
  await entered(page, 'titleScreen');
  await page.keyboard.press('Space');
  await entered(page, 'askPlayerCount');
  // The title's tune plays on over the prompt; then the sound pauses.
  await page.waitForFunction(() => window.periwoxs.audio.pauses > 0, { timeout: 30000 });
  await sleep(500);
  const waiting = await cpuOver(page, 10000);
  console.log(`cpu waiting at the prompt: renderer ${waiting.renderer.toFixed(2)} % of a core, ` +
              `all of the browser ${waiting.all.toFixed(2)} % (target < 1 %)`);
  // Hidden: nothing drawn, and the cost while waiting.
  await page.evaluate(() => { window.periwoxs.timings.hiddenDraws = window.periwoxs.timings.draws; });
  const other = await browser.newPage();  // takes the foreground in its window
  await other.goto('about:blank');
  await page.evaluate(() => document.visibilityState).then((state) => console.log('page is ' + state));
  await sleep(2000);  // the other tab's own start-up is not the hidden page's cost
  const hidden = await cpuOver(page, 10000);
  console.log(`cpu hidden at the prompt: renderer ${hidden.renderer.toFixed(2)} % of a core`);
  await other.close();
  await page.close();
}

{
  // Gaps at tab switches: a long title wait plays its tunes on; the tab is
  // hidden and shown three times. A gap is a quantum the device found empty
  // while sound was coming.
  const page = await open('?speed=30000');
  await sleep(300);
  await page.mouse.click(300, 300);  // the gesture that starts the sound
  await page.waitForFunction(() => window.periwoxs.audio.taken > 0, { timeout: 10000 });
  await sleep(500);
  // While a tune plays: what the page queues, the audio graph's own latency and
  // the device's output latency as the browser reports them.
  const latency = await page.evaluate(() => window.periwoxs.latencyMs());
  console.log(`sound: queue-to-ear ${(latency.queued + latency.base + latency.output).toFixed(1)} ms ` +
              `(queued ${latency.queued.toFixed(1)}, graph ${latency.base.toFixed(1)}, device ` +
              `${latency.output.toFixed(1)}; target < 50 ms)`);
  const before = await page.evaluate(() => window.periwoxs.audio.underruns);
  for (let i = 0; i < 3; ++i) {
    const other = await browser.newPage();
    await other.bringToFront();
    await sleep(1000);
    await page.bringToFront();
    await other.close();
    await sleep(700);
  }
  const after = await page.evaluate(() => window.periwoxs.audio);
  console.log(`sound at tab switches: ${after.underruns - before} short quanta in three hide-and-show cycles ` +
              `(lead now ${((after.lead || 1024) / 48).toFixed(1)} ms)`);
  await page.close();
}

await browser.close();
server.close();
fs.rmSync(userDataDir, { recursive: true, force: true });
