import puppeteer from 'puppeteer-core';
import { chromiumPath, chromiumArgs } from './chromium.mjs';
const browser = await puppeteer.launch({ executablePath: chromiumPath(), args: chromiumArgs(), headless: true });
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const port = process.env.PORT || 8765;
const keys = [];
for (let i = 0; i < 10; ++i) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1024, height: 768 });
  await page.goto(`http://localhost:${port}/`);
  const entered = (k) => page.waitForFunction((k) => window.periwoxs.trace.some((l) => l.split('\t')[1] === k), { timeout: 20000 }, k);
  await entered('titleScreen');
  await page.keyboard.press('Space');
  await entered('askPlayerCount');
  await sleep(Number(process.env.DELAY || 300));
  await page.evaluate(() => { window.addEventListener('keydown', (e) => { window.periwoxs.timings.lastKey = e.timeStamp; }, { capture: true, once: true }); });
  const draws = await page.evaluate(() => window.periwoxs.timings.draws);
  await page.keyboard.press('1');
  await page.waitForFunction((n) => window.periwoxs.timings.draws > n, { timeout: 5000 }, draws);
  keys.push(await page.evaluate(() => window.periwoxs.timings.lastDraw - window.periwoxs.timings.lastKey));
  await page.close();
}
console.log(keys.map((k) => k.toFixed(1)).join(' '));
await browser.close();
