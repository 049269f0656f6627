// The board's page, /board, in Debian's Chromium against a real board: what
// the store holds is shown as text, never as markup, even a name the name
// rules would refuse put in the store directly; times, levels and the
// links that watch and race a run; and Watch playing the run in the game's
// page served by the same board. Needs the test build's hopwick-board and
// the web build's site.
//   cd tests/web && node --test board.test.js
'use strict';

const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { after, before, describe, it } = require('node:test');
const { launchBrowser } = require('./browser.js');
const { startBoard, submit, settled } = require('../board/board.js');

const site = process.env.HOPWICK_WEB_DIR || path.join(__dirname, '../../build/web/site');
const winning = fs.readFileSync(path.join(__dirname, '../sim/scenarios/replay_win.sim'), 'utf8');
const HOSTILE = '<img src=x onerror=alert(1)>';

let board;
let browser;
let runId;

before(async () => {
  board = await startBoard({ site });
  const sent = await submit(board, 'Stand In', winning);
  runId = sent.json.id;
  assert.equal((await settled(board, runId)).status, 'verified');
  // The name rules refuse such a name; the store is written directly.
  execFileSync('sqlite3', [board.db, `UPDATE players SET name = '${HOSTILE}' WHERE name_key = 'stand in'`]);
  browser = await launchBrowser();
});

after(async () => {
  if (browser) await browser.close();
  if (board) await board.stop();
});

// Opens a page of the board; collects every page error and dialog (an
// alert is a script that ran).
async function open(target) {
  const page = await (await browser.createBrowserContext()).newPage();
  const problems = [];
  page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
  page.on('dialog', async (dialog) => {
    problems.push(`dialog: ${dialog.message()}`);
    await dialog.dismiss();
  });
  await page.setViewport({ width: 1100, height: 600 });
  await page.goto(board.url + target);
  page.problems = problems;
  return page;
}

async function close(page) {
  const { problems } = page;
  await page.browserContext().close();
  assert.deepEqual(problems, []);
}

// The board's rows as the player reads them, once the run is on it (the
// board may answer a copy up to a second old).
async function rows(page) {
  await page.waitForFunction(() => document.querySelectorAll('#rows tr').length > 0, { timeout: 10000 });
  return page.$$eval('#rows tr', (trs) => trs.map((tr) => [...tr.cells].map((td) => td.textContent)));
}

describe('the board\'s page', () => {
  it('shows a name from the store as text, never as markup', async () => {
    let page = await open('/board');
    for (let tries = 0; (await page.$$eval('#rows tr', (trs) => trs.length)) === 0 && tries < 5; tries += 1) {
      await close(page);
      await new Promise((done) => setTimeout(done, 400));
      page = await open('/board');
    }
    const [row] = await rows(page);
    assert.deepEqual(row.slice(0, 5), ['1', HOSTILE, '0:37.00', '0:08.40 0:06.43 0:05.98 0:16.17', '7025']);
    assert.equal(await page.$$eval('img', (images) => images.length), 0);
    // The player's own page, whose name the API refuses as a name.
    await page.click('#rows td.name a');
    await page.waitForFunction(() => /No player is called/.test(document.getElementById('state').textContent));
    assert.equal(await page.$eval('#state', (p) => p.textContent), `No player is called ${HOSTILE}.`);
    assert.equal(await page.$$eval('img', (images) => images.length), 0);
    await close(page);
  });

  it('gives each run Watch and Race in the game\'s page', async () => {
    const page = await open('/board?category=unassisted&level=2');
    const [row] = await rows(page);
    assert.equal(row[2], '0:06.43');
    const links = await page.$$eval('#rows .play-links a', (as) => as.map((a) => [a.textContent, a.getAttribute('href')]));
    const recording = encodeURIComponent(`/api/runs/${runId}/recording`);
    assert.deepEqual(links, [['Watch', `/?replay=${recording}`], ['Race', `/?ghost=${recording}`]]);
    await page.click('#rows .play-links a');
    await page.waitForFunction(() => window.hopwick && !document.getElementById('replaying').hidden, { timeout: 20000 });
    await close(page);
  });
});
