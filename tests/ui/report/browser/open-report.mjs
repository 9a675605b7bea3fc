// Opens a library report page in headless Chromium and prints one JSON line: the
// console errors, whether the charts drew, what the folder arrows did, and writes a
// screenshot. Usage: node open-report.mjs <page.html> <shot.png> <online|offline>
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import puppeteer from 'puppeteer-core';

const [pagePath, shotPath, mode] = process.argv.slice(2);
const require = createRequire(import.meta.url);
const chartFile = require.resolve('chart.js').replace(/chart\.cjs$/, 'chart.umd.js');
const chartBytes = readFileSync(chartFile);

const browser = await puppeteer.launch({
  executablePath: process.env.QUILLO_CHROMIUM || '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--disable-gpu', '--allow-file-access-from-files'],
});
const result = { errors: [], chartPixels: 0, afterOpen: 0, afterNested: 0, afterClose: 0, arrowsOpenAfterClose: 0, text: false };
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 1200, height: 2400 });
  page.on('console', (m) => { if (m.type() === 'error') result.errors.push(m.text()); });
  page.on('pageerror', (e) => result.errors.push(String(e)));
  await page.setRequestInterception(true);
  page.on('request', (r) => {
    const url = r.url();
    if (url.startsWith('file:')) return r.continue();
    if (mode === 'online' && url.includes('chart.js@4.4.2/dist/chart.umd.js'))
      return r.respond({ status: 200, contentType: 'application/javascript', headers: { 'Access-Control-Allow-Origin': '*' }, body: chartBytes });
    return r.abort();
  });
  await page.goto('file://' + pagePath, { waitUntil: 'load' });
  await new Promise((done) => setTimeout(done, 700)); // chart animations settle
  if (mode === 'offline')
    result.errors = result.errors.filter((e) => !e.includes('net::ERR_FAILED') && !e.includes('Failed to load resource'));
  result.chartPixels = await page.evaluate(() => {
    const c = document.getElementById('genreChart');
    if (!c || !c.width || !c.height) return 0;
    const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    let n = 0;
    for (let i = 3; i < d.length; i += 4) if (d[i] !== 0) n++;
    return n;
  });
  result.text = await page.evaluate(() => document.body.innerText.includes('Per-Folder Breakdown'));
  const visible = () => page.evaluate(() => [...document.querySelectorAll('tr.sub-row')].filter((r) => r.style.display !== 'none').length);
  await page.click("tr[data-folder='f0'] .toggle-arrow");
  result.afterOpen = await visible();
  await page.click("tr[data-node-id='f0-0'] .toggle-arrow");
  result.afterNested = await visible();
  await page.click("tr[data-folder='f0'] .toggle-arrow");
  result.afterClose = await visible();
  result.arrowsOpenAfterClose = await page.evaluate(() => document.querySelectorAll('.toggle-arrow.open').length);
  await page.screenshot({ path: shotPath, fullPage: false });
} finally {
  await browser.close();
}
console.log(JSON.stringify(result));
