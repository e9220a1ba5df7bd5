import puppeteer from 'puppeteer-core';
import { chromiumPath, chromiumArgs } from './chromium.mjs';
const browser = await puppeteer.launch({ executablePath: chromiumPath(), args: chromiumArgs(), headless: true });
const page = await browser.newPage();
page.on('console', (m) => console.log('console:', m.text()));
await page.goto('http://localhost:' + (process.env.PORT || 8765) + '/' + (process.argv[2] || ''));
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
await page.waitForFunction(() => window.periwoxs.trace.some((l) => l.includes('titleScreen')), { timeout: 20000 });
await page.keyboard.press('Space');
for (let i = 0; i < 8; ++i) {
  await sleep(1000);
  console.log(JSON.stringify(await page.evaluate(() => ({ a: window.periwoxs.audio, t: window.periwoxs.trace.slice(-2), r: window.periwoxs.recording }))));
}
await browser.close();
