// The page's figures in Debian's headless Chromium, one "name value" line
// each (scripts/bench prints them against their targets):
// - what the page fetches before its first frame of level 1-1 at one device
//   pixel per pixel, as serve.js sends it (compressed), with the service
//   worker and the manifest, which it fetches later; everything it may fetch
//   while playing, and every file of the site, as sent;
// - navigation start to the first canvas draw of the game, over fresh loads
//   with the cache off, beside a blank page that draws one rectangle (what
//   the browser and the machine take before any page of ours runs): RUNS
//   runs of LOADS loads each, taken in turn with the blank page, at a
//   desktop size and at a landscape phone's at 3x;
// - a key pressed as soon as the first frame is there, to the first frame
//   that shows the player moved;
// - the page's own compose and draw calls per frame, while playing at 1x.
//   node bench.js [LOADS] [PLAY_SECONDS] [RUNS]
'use strict';

const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const { launchBrowser } = require('./browser.js');
const { serve } = require('../../web/serve.js');

const site = process.env.HOPWICK_WEB_DIR || path.join(__dirname, '../../build/web/site');
const loads = Number(process.argv[2] || 7);
const playSeconds = Number(process.argv[3] || 10);
const runs = Number(process.argv[4] || 3);
const SIZES = {
  desktop: { width: 1272, height: 500, deviceScaleFactor: 1 },
  phone: { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true },
};

const quantile = (values, q) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.ceil(q * sorted.length) - 1)];
};
const report = (name, value) => console.log(`${name} ${value}`);
const sleep = (ms) => new Promise((done) => setTimeout(done, ms));
const kb = (bytes) => (bytes / 1024).toFixed(1);

// A fresh load in a context of its own (no service worker, no cache): the
// first frame's time, and the bytes of every response body that had come by
// then, as sent.
async function open(browser, url, viewport = SIZES.desktop) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setCacheEnabled(false);
  await page.setViewport(viewport);
  await page.goto(url);
  await page.waitForFunction(() => performance.getEntriesByName('hopwick-first-frame').length > 0);
  const load = await page.evaluate(() => {
    const frame = performance.getEntriesByName('hopwick-first-frame')[0].startTime;
    const before = [...performance.getEntriesByType('navigation'), ...performance.getEntriesByType('resource')]
      .filter((entry) => entry.responseEnd <= frame);
    const marks = Object.fromEntries(performance.getEntriesByType('mark')
      .filter((mark) => mark.name.startsWith('hopwick-')).map((mark) => [mark.name, mark.startTime]));
    return { frame, marks, files: before.length, bytes: before.reduce((sum, entry) => sum + entry.encodedBodySize, 0) };
  });
  return { page, context, ...load };
}

// A fresh load with Right pressed as soon as its first frame is drawn (the
// page calls out when it sets the mark): the times from that frame and
// from the key's event to the first frame that draws the player elsewhere.
async function firstMove(browser, url) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setCacheEnabled(false);
  await page.setViewport(SIZES.desktop);
  await page.exposeFunction('benchFirstFrame', () => page.keyboard.down('ArrowRight'));
  await page.evaluateOnNewDocument(() => {
    window.benchMove = new Promise((resolve) => {
      let key;
      addEventListener('keydown', (event) => { key ??= event.timeStamp; }, true);
      new PerformanceObserver((marks, observer) => {
        const frame = marks.getEntriesByName('hopwick-first-frame')[0];
        if (!frame) return;
        observer.disconnect();
        window.benchFirstFrame();
        const from = window.hopwick.x();
        const look = () => {
          if (key !== undefined && window.hopwick.x() !== from) {
            const now = performance.now();
            resolve({ fromFrame: now - frame.startTime, fromKey: now - key });
          } else {
            requestAnimationFrame(look);
          }
        };
        requestAnimationFrame(look);
      }).observe({ type: 'mark' });
    });
  });
  await page.goto(url);
  const moved = await page.evaluate(() => window.benchMove);
  await context.close();
  return moved;
}

// The body of a site file as serve.js sends it to a browser.
function sentBytes(url, name) {
  return new Promise((resolve, reject) => {
    http.get(new URL(name, url), { headers: { 'Accept-Encoding': 'gzip, deflate, br, zstd' } }, (response) => {
      let bytes = 0;
      response.on('data', (chunk) => { bytes += chunk.length; });
      response.on('end', () => (response.statusCode === 200 ? resolve(bytes) : reject(new Error(`${name}: ${response.statusCode}`))));
    }).on('error', reject);
  });
}

function siteFiles(folder, prefix = '') {
  return fs.readdirSync(folder, { withFileTypes: true }).flatMap((entry) => (entry.isDirectory()
    ? siteFiles(path.join(folder, entry.name), `${prefix}${entry.name}/`)
    : [`${prefix}${entry.name}`]));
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
  const browser = await launchBrowser();
  try {
    // One load first, so that the server has compressed its files.
    await (await open(browser, server.url)).context.close();
    // Turn about, so that both meet the same load.
    const overBlank = { desktop: [], phone: [] };
    const marks = new Map();
    let loaded;
    for (let run = 1; run <= runs; ++run) {
      for (const [size, viewport] of Object.entries(SIZES)) {
        const firstFrames = [];
        const blankFrames = [];
        for (let i = 0; i < loads; ++i) {
          const game = await open(browser, server.url, viewport);
          firstFrames.push(game.frame);
          for (const [name, at] of Object.entries(game.marks)) marks.set(name, [...(marks.get(name) || []), at]);
          if (size === 'desktop') loaded = game;
          await game.context.close();
          const plain = await open(browser, blank.url, viewport);
          blankFrames.push(plain.frame);
          await plain.context.close();
        }
        const median = quantile(firstFrames, 0.5);
        const blankMedian = quantile(blankFrames, 0.5);
        overBlank[size].push(median - blankMedian);
        report(`first_frame_ms.${size}.run${run}`, `${(median - blankMedian).toFixed(1)} ${median.toFixed(1)} ` +
          `${blankMedian.toFixed(1)} ${Math.max(...firstFrames).toFixed(1)}`);
      }
    }
    const moves = [];
    for (let i = 0; i < loads; ++i) moves.push(await firstMove(browser, server.url));
    const later = (await sentBytes(server.url, 'sw.js')) + (await sentBytes(server.url, 'hopwick.webmanifest'));
    // The page may fetch any file of the site while playing, but for the
    // icons a browser takes only to install it and the fonts' licence.
    let everything = 0;
    let playing = 0;
    for (const name of siteFiles(site)) {
      const bytes = await sentBytes(server.url, name);
      everything += bytes;
      if (!/^icons\/hopwick-(192|512)\.png$|LICENSE/.test(name)) playing += bytes;
    }
    report('weight.first_frame_files', loaded.files);
    report('weight.first_frame_kb', kb(loaded.bytes + later));
    report('weight.worker_and_manifest_kb', kb(later));
    report('weight.playing_kb', kb(playing));
    report('weight.site_kb', kb(everything));
    report('first_frame.loads', loads);
    report('first_frame.runs', runs);
    for (const size of Object.keys(SIZES)) {
      report(`first_frame_ms.${size}.over_blank_page`, quantile(overBlank[size], 0.5).toFixed(1));
      report(`first_frame_ms.${size}.spread`, `${Math.min(...overBlank[size]).toFixed(1)}..${Math.max(...overBlank[size]).toFixed(1)}`);
    }
    // Where the game's loads spent their time, as the page marks it.
    for (const [name, at] of marks) report(`marks.${name}`, quantile(at, 0.5).toFixed(1));
    const fromFrame = moves.map((move) => move.fromFrame);
    const fromKey = moves.map((move) => move.fromKey);
    report('first_move_ms.from_frame.median', quantile(fromFrame, 0.5).toFixed(1));
    report('first_move_ms.from_frame.max', Math.max(...fromFrame).toFixed(1));
    report('first_move_ms.from_key.median', quantile(fromKey, 0.5).toFixed(1));
    report('first_move_ms.from_key.max', Math.max(...fromKey).toFixed(1));

    // Play: run right and left, jumping, so that the frame changes.
    const { page, context } = await open(browser, server.url);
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
    await context.close();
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
