// The page's figures in Debian's headless Chromium, one "name value" line
// each (scripts/bench prints them against their targets):
// - what the page loads, each file gzipped, at one device pixel per pixel,
//   and every file it could load at any density;
// - navigation start to the first canvas draw, over fresh loads, beside a
//   blank page that draws one rectangle (what the browser and the machine
//   take before any page of ours runs);
// - the page's own compose and draw calls per frame, while playing at 1x.
//   node bench.js [LOADS] [PLAY_SECONDS]
'use strict';

const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const zlib = require('node:zlib');
const puppeteer = require('puppeteer-core');
const { serve } = require('../../web/serve.js');

const site = process.env.HOPWICK_WEB_DIR || path.join(__dirname, '../../build/web');
const chromium = process.env.CHROMIUM || '/usr/bin/chromium';
const loads = Number(process.argv[2] || 5);
const playSeconds = Number(process.argv[3] || 10);

const gzipped = (bytes) => zlib.gzipSync(bytes, { level: 9 }).length;
const quantile = (values, q) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.ceil(q * sorted.length) - 1)];
};
const report = (name, value) => console.log(`${name} ${value}`);
const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

async function open(browser, url) {
  const page = await browser.newPage();
  await page.setCacheEnabled(false);
  await page.setViewport({ width: 1272, height: 500, deviceScaleFactor: 1 });
  const files = new Set();
  page.on('requestfinished', (request) => files.add(new URL(request.url()).pathname));
  await page.goto(url);
  await page.waitForFunction(() => performance.getEntriesByName('hopwick-first-frame').length > 0);
  return { page, files };
}

// The median of `loads` fresh loads' first canvas draws from `url`.
async function firstFrame(browser, url) {
  const times = [];
  let files;
  for (let i = 0; i < loads; ++i) {
    const opened = await open(browser, url);
    times.push(await opened.page.evaluate(() => performance.getEntriesByName('hopwick-first-frame')[0].startTime));
    files = opened.files;
    await opened.page.close();
  }
  return { times, files };
}

function blankSite() {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'hopwick-blank-'));
  fs.writeFileSync(path.join(folder, 'index.html'), '<!DOCTYPE html><html><head><meta charset="utf-8">' +
    '<link rel="icon" href="data:,"><title>blank</title></head><body><canvas width="8" height="8"></canvas><script>' +
    'requestAnimationFrame(() => { document.querySelector("canvas").getContext("2d").fillRect(0, 0, 4, 4); ' +
    'performance.mark("hopwick-first-frame"); });</script></body></html>');
  return folder;
}

async function main() {
  const server = await serve(site);
  const blankFolder = blankSite();
  const blank = await serve(blankFolder);
  const browser = await puppeteer.launch({ executablePath: chromium, headless: true, args: ['--no-sandbox', '--disable-gpu'] });
  try {
    const { times: firstFrames, files: loaded } = await firstFrame(browser, server.url);
    const { times: blankFrames } = await firstFrame(browser, blank.url);
    const fileBytes = (name) => fs.readFileSync(path.join(site, name === '/' ? 'index.html' : name));
    let loadedGzip = 0;
    for (const name of loaded) loadedGzip += gzipped(fileBytes(name));
    // Everything the page may load: itself, its script, module, style,
    // fonts, and every rendering of every picture.
    const everything = ['/', '/hopwick.js', '/hopwick.wasm', '/page.js', '/page.css',
      ...fs.readdirSync(path.join(site, 'fonts')).filter((f) => f.endsWith('.woff2')).map((f) => `/fonts/${f}`),
      ...fs.readdirSync(path.join(site, 'pictures')).map((f) => `/pictures/${f}`)];
    let everythingGzip = 0;
    for (const name of everything) everythingGzip += gzipped(fileBytes(name));
    report('weight.loaded_files', loaded.size);
    report('weight.loaded_gzip_kb', (loadedGzip / 1024).toFixed(1));
    report('weight.all_files_gzip_kb', (everythingGzip / 1024).toFixed(1));
    report('first_frame.loads', loads);
    report('first_frame_ms.median', quantile(firstFrames, 0.5).toFixed(1));
    report('first_frame_ms.max', Math.max(...firstFrames).toFixed(1));
    report('first_frame_ms.blank_page_median', quantile(blankFrames, 0.5).toFixed(1));

    // Play: run right and left, jumping, so that the frame changes.
    const { page } = await open(browser, server.url);
    const end = Date.now() + playSeconds * 1000;
    for (let i = 0; Date.now() < end; ++i) {
      const key = i % 2 ? 'ArrowLeft' : 'ArrowRight';
      await page.keyboard.down(key);
      await page.keyboard.press('ArrowUp');
      await sleep(700);
      await page.keyboard.up(key);
    }
    const times = await page.evaluate(() => window.hopwick.paintTimes());
    report('paint.frames', times.length);
    report('paint_ms.median', quantile(times, 0.5).toFixed(3));
    report('paint_ms.p99', quantile(times, 0.99).toFixed(3));
    report('paint.clock_isolated', await page.evaluate(() => (window.crossOriginIsolated ? 1 : 0)));
  } finally {
    await browser.close();
    await server.close();
    await blank.close();
    fs.rmSync(blankFolder, { recursive: true });
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
