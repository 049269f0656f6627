// The web page in Debian's Chromium: the page as a player sees it, its menus,
// boxes and end panel, its clock, and keys, fingers and pads reaching the
// game; loading, installing and playing offline. Needs the web build
// (scripts/web --build), whose site is build/web/site.
//   cd tests/web && npm ci && node --test
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { after, before, describe, it } = require('node:test');
const { launchBrowser } = require('./browser.js');
const { serve } = require('../../web/serve.js');

const site = process.env.HOPWICK_WEB_DIR || path.join(__dirname, '../../build/web/site');

const HOW_TO_PLAY = [
  'Objective of Game:',
  '',
  'To go through World 1 and beat Brax Zorbin in the castle',
  '',
  'How to proceed from level to level:',
  '',
  'You must get fro  you starting position in the level to the very right side of the window',
  '',
  'Movement:',
  '',
  'Up Arrow-Key = Jump',
  'Left Arrow-Key = Move Left',
  'Right Arrow-Key = Move Right',
  '',
  'If you have collected a Fireflower:',
  '',
  'Spacebar = Shooting Fireballs',
];

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

let server;
let browser;

before(async () => {
  server = await serve(site);
  browser = await launchBrowser();
});

after(async () => {
  if (browser) await browser.close();
  if (server) await server.close();
});

// Opens the page and waits for its first ticks, or its first box. Every console error, page
// error and failed request is collected; each test ends by asserting none.
// `query` goes after the page's address; `init` runs in the page before
// its own scripts; `files` are served beside the page
// (path to text).
// Each page has a browser context of its own, so that no page meets the
// service worker or the cache that another left.
async function open({ viewport = { width: 1272, height: 500 }, gamepads = false, query = '', files = {}, init = null } = {}) {
  const page = await (await browser.createBrowserContext()).newPage();
  const problems = [];
  page.on('console', (message) => {
    if (message.type() === 'error' || message.type() === 'warning') problems.push(`console: ${message.text()}`);
  });
  page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
  page.on('requestfailed', (request) => problems.push(`request failed: ${request.url()}`));
  page.on('response', (response) => {
    if (response.status() >= 400) problems.push(`HTTP ${response.status()}: ${response.url()}`);
  });
  await page.setViewport(viewport);
  if (init) await page.evaluateOnNewDocument(init);
  if (gamepads) {
    // A pad the test holds: window.testPad.buttons[i] and .axes[0].
    await page.evaluateOnNewDocument(() => {
      window.testPad = {
        index: 0, id: 'test pad', connected: true, mapping: 'standard',
        buttons: Array.from({ length: 17 }, () => ({ pressed: false, value: 0 })),
        axes: [0, 0, 0, 0],
      };
      navigator.getGamepads = () => [window.testPad, null, null, null];
    });
  }
  if (Object.keys(files).length > 0) {
    await page.setRequestInterception(true);
    page.on('request', (request) => {
      const text = files[new URL(request.url()).pathname];
      if (text === undefined) request.continue();
      else request.respond({ status: 200, contentType: 'text/plain', body: text });
    });
  }
  await page.goto(server.url + query);
  // A replay that cannot be fetched opens its box before the first ticks.
  await page.waitForFunction(() => window.hopwick && (window.hopwick.ticks() > 2 || document.getElementById('box').open));
  page.problems = problems;
  return page;
}

async function close(page) {
  const problems = page.problems;
  await page.browserContext().close();
  assert.deepEqual(problems, []);
}

// The player's place on the surface, from the frame's picture operations.
async function player(page) {
  const pictures = await page.evaluate(() => window.hopwick.pictures());
  const found = pictures.find((p) => p.name.startsWith('Tovik') && p.opacity === 100);
  assert.ok(found, 'the player is on the surface');
  return found;
}

const ticks = (page) => page.evaluate(() => window.hopwick.ticks());

// The colour of a surface pixel on the canvas, as [r, g, b].
function pixel(page, x, y) {
  return page.evaluate((sx, sy) => {
    const canvas = document.getElementById('surface');
    const scale = canvas.height / 368;
    const data = canvas.getContext('2d').getImageData(Math.floor((sx + 0.5) * scale), Math.floor((sy + 0.5) * scale), 1, 1).data;
    return [data[0], data[1], data[2]];
  }, x, y);
}

async function holdKey(page, key, ms) {
  await page.keyboard.down(key);
  await sleep(ms);
  await page.keyboard.up(key);
}

async function assertKeysPlay(page) {
  const start = await player(page);
  await holdKey(page, 'ArrowRight', 400);
  assert.ok((await player(page)).x > start.x + 10, 'the keys play');
}

// Drops a file holding `script` on the page, and waits for it to be read.
async function dropReplay(page, script) {
  await page.evaluate((text) => {
    const files = new DataTransfer();
    files.items.add(new File([text], 'run.sim', { type: 'text/plain' }));
    for (const type of ['dragover', 'drop']) {
      window.dispatchEvent(new DragEvent(type, { dataTransfer: files, bubbles: true, cancelable: true }));
    }
  }, script);
  await page.waitForFunction(() => !document.getElementById('replaying').hidden);
}

async function boxRows(page) {
  return page.evaluate(() => {
    const box = document.getElementById('box');
    return box.open ? {
      title: document.getElementById('boxTitle').textContent,
      rows: [...document.querySelectorAll('#boxText > div')].map((row) => row.textContent),
      focused: document.activeElement.id,
    } : null;
  });
}

describe('the page', () => {
  it('shows level 1-1 in its colours under the title "Level 1-1 - Hopwick"', async () => {
    const page = await open();
    assert.equal(await page.title(), 'Level 1-1 - Hopwick');
    const places = [
      [[600, 100], [0, 255, 255]],  // the sky, the window's colour
      [[600, 360], [0, 192, 0]],    // the ground
      [[620, 245], [128, 64, 0]],   // a brick
      [[750, 240], [255, 255, 0]],  // a question block
    ];
    for (const [[x, y], colour] of places) assert.deepEqual(await pixel(page, x, y), colour, `at ${x}, ${y}`);
    const size = await page.$eval('#surface', (canvas) => [canvas.width, canvas.height]);
    assert.deepEqual(size, [1272, 368], 'the whole surface, at one device pixel per pixel');
    await close(page);
  });

  it('moves the player while ArrowRight is held, and not after', async () => {
    const page = await open();
    const start = await player(page);
    await holdKey(page, 'ArrowRight', 500);
    const moved = await player(page);
    assert.ok(moved.x > start.x + 20, `from ${start.x} to ${moved.x}`);
    await sleep(200);
    assert.equal((await player(page)).x, moved.x);
    await close(page);
  });

  it('runs 64 ticks a second', async () => {
    const page = await open();
    const first = await ticks(page);
    await sleep(5000);
    const run = (await ticks(page)) - first;
    assert.ok(run >= 310 && run <= 330, `${run} ticks in 5 s`);
    await close(page);
  });

  it('shows How To Play line by line, holds the game, and closes with Enter', async () => {
    const page = await open();
    await page.click('#mnuHelp');
    await page.click('#mnuHTP');
    assert.deepEqual(await boxRows(page), { title: 'How To Play', rows: HOW_TO_PLAY, focused: 'boxOk' });
    const held = await ticks(page);
    await sleep(300);
    assert.equal(await ticks(page), held, 'no tick while the box is open');
    await page.keyboard.press('Enter');
    assert.equal(await boxRows(page), null);
    await assertKeysPlay(page);
    await close(page);
  });

  it('opens Help with its access key and About from the keyboard; Escape closes it', async () => {
    const page = await open();
    await page.keyboard.down('Alt');
    // With Alt held, puppeteer sends no text, which the access key needs.
    await page.keyboard.press('KeyH', { text: 'h' });
    await page.keyboard.up('Alt');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'mnuHTP');
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('Enter');
    assert.deepEqual(await boxRows(page), { title: 'About', rows: ['Hopwick', 'By: Orlan Vesk'], focused: 'boxOk' });
    await page.keyboard.press('Escape');
    assert.equal(await boxRows(page), null);
    await assertKeysPlay(page);
    await close(page);
  });

  it('ends on File > Exit and starts a new game from the end panel', async () => {
    const page = await open();
    await holdKey(page, 'ArrowRight', 300);
    await page.click('#mnuFile');
    await page.click('#mnuExit');
    assert.equal(await page.$eval('#ended', (panel) => !panel.hidden && panel.textContent.includes('The game has ended')), true);
    const stopped = await ticks(page);
    await sleep(200);
    assert.equal(await ticks(page), stopped, 'no tick after the end');
    await page.click('#newGame');
    assert.equal(await page.$eval('#ended', (panel) => panel.hidden), true);
    await sleep(200);
    assert.ok((await ticks(page)) > stopped, 'the new game ticks');
    assert.equal(await page.title(), 'Level 1-1 - Hopwick');
    assert.equal((await player(page)).x, 168, 'the player is back at the start');
    await close(page);
  });

  it('plays with the touch buttons on a touch screen, several fingers at once', async () => {
    const page = await open({
      viewport: { width: 844, height: 390, deviceScaleFactor: 2, isMobile: true, hasTouch: true, isLandscape: true },
    });
    assert.equal(await page.$eval('#touch', (touch) => !touch.hidden), true);
    const centre = (label) => page.$$eval('[data-touch]', (buttons, text) => {
      const box = buttons.find((b) => b.textContent === text).getBoundingClientRect();
      return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
    }, label);
    const right = await centre('Right');
    const jump = await centre('Jump');
    const client = await page.createCDPSession();
    const touch = (type, points) => client.send('Input.dispatchTouchEvent', {
      type, touchPoints: points.map((p, id) => ({ x: p.x, y: p.y, id: p.id ?? id })),
    });

    const start = await player(page);
    await touch('touchStart', [{ ...right, id: 1 }]);
    await sleep(300);
    await touch('touchStart', [{ ...right, id: 1 }, { ...jump, id: 2 }]);
    await sleep(150);
    const inJump = await player(page);
    assert.ok(inJump.x > start.x + 10, `ran right: ${start.x} to ${inJump.x}`);
    assert.ok(inJump.y < start.y - 10, `jumped: ${start.y} to ${inJump.y}`);
    await touch('touchEnd', [{ ...jump, id: 2 }]);  // the jump finger lifts
    await sleep(100);
    const stillRunning = (await player(page)).x;
    await sleep(100);
    assert.ok((await player(page)).x > stillRunning, 'the other finger still runs');
    await touch('touchEnd', [{ ...right, id: 1 }]);
    await sleep(100);
    const stopped = (await player(page)).x;
    await sleep(200);
    assert.equal((await player(page)).x, stopped, 'no finger, no running');
    await close(page);
  });

  it('plays with a gamepad in the standard layout', async () => {
    const page = await open({ gamepads: true });
    const start = await player(page);
    await page.evaluate(() => { window.testPad.buttons[15] = { pressed: true, value: 1 }; });
    await sleep(400);
    const moved = await player(page);
    assert.ok(moved.x > start.x + 20, `D-pad right: ${start.x} to ${moved.x}`);
    await page.evaluate(() => { window.testPad.buttons[15] = { pressed: false, value: 0 }; });
    await sleep(100);
    const stopped = (await player(page)).x;
    await sleep(200);
    assert.equal((await player(page)).x, stopped, 'let go: no running');
    await page.evaluate(() => { window.testPad.axes[0] = -1; });
    await sleep(300);
    assert.ok((await player(page)).x < stopped - 10, 'the stick runs left');
    await close(page);
  });

  it('saves the session as a replay that plays back to the same place when dropped on the page', async () => {
    const page = await open();
    const downloads = fs.mkdtempSync(path.join(os.tmpdir(), 'hopwick-replays-'));
    const client = await page.createCDPSession();
    await client.send('Browser.setDownloadBehavior',
      { behavior: 'allow', downloadPath: downloads, browserContextId: page.browserContext().id });
    await holdKey(page, 'ArrowRight', 400);
    await sleep(100);
    const played = await player(page);
    await page.click('#mnuFile');
    await page.click('#mnuSaveReplay');
    let saved = [];
    for (let i = 0; i < 50 && !(saved.length === 1 && saved[0].endsWith('.sim')); ++i) {
      await sleep(100);
      saved = fs.readdirSync(downloads);
    }
    assert.match(saved[0] || '', /^hopwick-\d{8}-\d{6}\.sim$/);
    const script = fs.readFileSync(path.join(downloads, saved[0]), 'utf8');
    fs.rmSync(downloads, { recursive: true });
    assert.match(script, /^# Hopwick \S+ session recorded \d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ\nset Form1.Top 0\ntick \d+\nkeydown 39\ntick \d+\nkeyup 39\ntick \d+\ndump\n$/);
    await close(page);

    const watching = await open();
    await dropReplay(watching, script);
    await watching.waitForFunction(() => !document.getElementById('ended').hidden, { timeout: 10000 });
    assert.equal(await watching.$eval('#endedText', (p) => p.textContent), 'The replay is over');
    assert.deepEqual(await player(watching), played, 'the replay ends where the session was saved');
    const over = await ticks(watching);
    await sleep(200);
    assert.equal(await ticks(watching), over, 'the last frame stays');
    await close(watching);
  });

  it('plays the replay named by ?replay=, closing its boxes by itself; Escape goes back to a game', async () => {
    const files = { '/replays/about.sim': 'keydown 39\ntick 32\ncall mnuAbout_Click\ntick 640\n' };
    const page = await open({ query: '?replay=/replays/about.sim', files });
    await page.waitForFunction(() => document.getElementById('box').open, { timeout: 5000 });
    assert.equal((await boxRows(page)).title, 'About');
    await page.keyboard.down('ArrowLeft');
    await page.waitForFunction(() => !document.getElementById('box').open, { timeout: 3000 });
    const before = await player(page);
    await sleep(300);
    await page.keyboard.up('ArrowLeft');
    assert.ok((await player(page)).x > before.x + 10, 'the script runs right, whatever the keyboard holds');
    assert.equal(await page.$eval('#mnuHTP', (item) => item.disabled), true, 'Help is off during a replay');
    await page.keyboard.press('Escape');
    assert.equal(await page.$eval('#ended', (panel) => panel.hidden), true, 'no end panel: a game is on');
    assert.equal(await page.$eval('#replaying', (button) => button.hidden), true);
    assert.equal(await page.$eval('#mnuHTP', (item) => item.disabled), false);
    await assertKeysPlay(page);

    await dropReplay(page, files['/replays/about.sim']);
    await page.click('#replaying');
    assert.equal(await page.$eval('#replaying', (button) => button.hidden), true, 'the menu bar\'s button stops it');
    assert.equal(await page.$eval('#mnuHTP', (item) => item.disabled), false);
    await assertKeysPlay(page);
    await close(page);
  });

  it('says why a replay cannot be played, and plays on', async () => {
    const page = await open({ query: '?replay=/replays/missing.sim' });
    await page.waitForFunction(() => document.getElementById('box').open, { timeout: 5000 });
    const missing = await boxRows(page);
    assert.equal(missing.title, 'Replay');
    assert.match(missing.rows[0], /missing\.sim could not be fetched: 404/);
    await page.keyboard.press('Enter');
    // The missing file's own 404, on the network and in the console.
    const expected = /missing\.sim|status of 404/;
    page.problems.splice(0, page.problems.length, ...page.problems.filter((problem) => !expected.test(problem)));

    await page.click('#mnuFile');
    const [chooser] = await Promise.all([page.waitForFileChooser(), page.click('#mnuOpenReplay')]);
    const broken = path.join(os.tmpdir(), `hopwick-broken-${process.pid}.sim`);
    fs.writeFileSync(broken, 'tick 2\njump\n');
    await chooser.accept([broken]);
    await page.waitForFunction(() => document.getElementById('box').open, { timeout: 5000 });
    fs.rmSync(broken);
    assert.match((await boxRows(page)).rows.join('\n'), /^hopwick-sim: line 2: unknown command "jump"/);
    await page.keyboard.press('Enter');
    await assertKeysPlay(page);
    await close(page);
  });

  it('times the winning replay to the tick, with its splits beside the time; it ends on the win\'s jingle', async () => {
    const files = { '/replays/win.sim': fs.readFileSync(path.join(__dirname, '../sim/scenarios/replay_win.sim'), 'utf8') };
    const page = await open({ query: '?replay=/replays/win.sim', files, init: recordAudio });
    await page.keyboard.press('KeyX');  // not a game key: it only lets the page sound
    const shown = () => page.evaluate(() => ({
      time: document.getElementById('runTime').textContent,
      split: document.getElementById('runSplit').textContent,
    }));
    await page.waitForFunction(() => document.getElementById('runSplit').textContent.startsWith('1-2'), { timeout: 15000 });
    // 538 ticks: level 1-2 began at 8.40 s.
    assert.equal((await shown()).split, '1-2 0:08.40 ');
    await page.waitForFunction(() => !document.getElementById('ended').hidden, { timeout: 60000 });
    // As hopwick-sim --verify times it: 2368 ticks.
    assert.deepEqual(await shown(), { time: '0:37.00', split: 'Win 0:37.00 ' });
    // The jingle last, through the end box, with the castle's tune stopped.
    const { log, lengths, sound } = await page.evaluate(() =>
      ({ log: window.audioLog, lengths: window.hopwick.soundLengths(), sound: window.hopwick.sound() }));
    assert.deepEqual(log.starts.filter((start) => start.loop).map((start) => start.length),
      [lengths[17], lengths[18]], 'each tune once, outdoors then in the castle');
    assert.equal(log.starts.at(-1).length, lengths[15], 'the game-won jingle');
    assert.deepEqual([sound.state, sound.tune], ['running', -1]);
    await close(page);
  });

  it('keeps only records whose runs verify, none for a game without points, and races a ghost from ?ghost=', async () => {
    const page = await open();
    // Three runs into the Wumpet end the game.
    await page.keyboard.down('ArrowRight');
    await page.waitForFunction(() => document.getElementById('box').open, { timeout: 40000 });
    await page.keyboard.up('ArrowRight');
    assert.equal((await boxRows(page)).title, 'Game Over');
    // No points: no record, not even the first game's.
    assert.equal(await page.$eval('#runRecord', (label) => label.hidden), true, 'no New record');
    await page.keyboard.press('Enter');
    assert.match(await page.$eval('#endedText', (p) => p.textContent), /score 0$/);

    // Records another tab kept, one of them forged: loaded after the first
    // frame, each checked by playing its run; the forged one is set aside.
    const bot = fs.readFileSync(path.join(__dirname, '../sim/scenarios/bot_win.sim'), 'utf8');
    await page.evaluate((stored) => {
      for (const [name, text] of Object.entries(stored)) localStorage.setItem(`hopwick.records/${name}`, text);
    }, {
      'records.index': 'hopwick records 1\n'
        + 'fastest-win unassisted 9 1 1800000000 - won bot.sim\n'
        + 'highest-score unassisted 1562 150 1800000000 332,690,1048,1562 won bot.sim\n'
        + 'fastest-win assisted 1 99999 1800000000 1 won forged.sim\n',
      'bot.sim': bot,
      'forged.sim': 'call LoadLevel4\nset Boss.Visible false\ntick\n',
    });
    await page.reload();
    await page.waitForFunction(() => window.hopwick && window.hopwick.ticks() > 10);
    await page.click('#mnuGame');
    await page.click('#mnuRecords');
    const rows = await page.$$eval('#recordsTable tbody tr',
      (lines) => lines.map((line) => [line.cells[0].textContent, line.cells[1].textContent]));
    assert.deepEqual(rows, [['Fastest win', '0:24.40'], ['Highest score', '0:24.40']]);
    const watch = await page.evaluate(() => {
      document.documentElement.classList.add('touch-screen');
      const box = [...document.querySelectorAll('#recordsTable button')].find((b) => b.textContent === 'Watch').getBoundingClientRect();
      document.documentElement.classList.remove('touch-screen');
      return box.width >= 44 && box.height >= 44;
    });
    assert.ok(watch, 'Watch a finger high on a touch screen');
    const held = await ticks(page);
    await sleep(200);
    assert.equal(await ticks(page), held, 'the dialog holds the game');
    assert.equal(await page.evaluate(() => localStorage.getItem('hopwick.records/forged.sim') !== null), true,
      'left as it was');
    await page.click('#recordsClose');
    await close(page);

    const files = { '/ghost.sim': 'keydown 39\ntick 600\n' };
    const raced = await open({ query: '?ghost=/ghost.sim', files });
    await raced.waitForFunction(() => window.hopwick.pictures().some((p) => p.opacity < 100), { timeout: 5000 });
    const ghost = (await raced.evaluate(() => window.hopwick.pictures())).find((p) => p.opacity < 100);
    assert.equal(ghost.opacity, 40);
    assert.ok(ghost.x > (await player(raced)).x, 'the ghost runs ahead of the waiting player');
    await close(raced);
  });

  it('says how to serve it when opened from a file', async () => {
    const page = await browser.newPage();
    await page.goto('file://' + path.join(path.resolve(site), 'index.html'));
    const notice = await page.$eval('#notice', (p) => (p.hidden ? '' : p.textContent));
    assert.match(notice, /http:\/\/127\.0\.0\.1:8064\//);
    await page.close();
  });
});

// What a player meets beyond the game itself: replays of any size and any
// content, menus that hold the game, phones of every shape.
describe('the page around the game', () => {
  const TOUCH = { isMobile: true, hasTouch: true };
  const visible = (page, selector) => page.$eval(selector, (element) => element.getClientRects().length > 0);
  const focused = (page) => page.evaluate(() => document.activeElement.id);

  it('plays a replay of several MB and refuses one too large to be a session, saying so', async () => {
    const page = await open();
    const padding = '# a long comment line, as a large file might have\n';
    const large = padding.repeat(Math.ceil(3.5 * 1024 * 1024 / padding.length)) + 'keydown 39\ntick 640\n';
    await dropReplay(page, large);
    await sleep(300);
    assert.ok((await player(page)).x > 168, 'the replay runs right');

    await page.evaluate((text) => {
      const files = new DataTransfer();
      files.items.add(new File([text], 'huge.sim', { type: 'text/plain' }));
      window.dispatchEvent(new DragEvent('drop', { dataTransfer: files, bubbles: true, cancelable: true }));
    }, padding.repeat(Math.ceil(4.5 * 1024 * 1024 / padding.length)));
    await page.waitForFunction(() => document.getElementById('box').open, { timeout: 5000 });
    assert.deepEqual(await boxRows(page), {
      title: 'Replay', focused: 'boxOk',
      rows: ['This file is 4.5 MB: the page plays replays of up to 4 MB (an hour\'s play records well under 1 MB).'],
    });
    await close(page);
  });

  it('lets Escape and Stop Replay end a replay that keeps opening boxes, back in a game', async () => {
    const page = await open();
    const boxes = 'call mnuAbout_Click\ntick 64\n'.repeat(200);
    for (const stop of ['Escape', 'Stop Replay']) {
      await dropReplay(page, boxes);
      await page.waitForFunction(() => document.getElementById('box').open, { timeout: 5000 });
      const onTop = await page.$eval('#replaying', (button) => {
        const box = button.getBoundingClientRect();
        return document.elementFromPoint(box.x + box.width / 2, box.y + box.height / 2) === button;
      });
      assert.ok(onTop, 'Stop Replay is not covered by the replay\'s box');
      if (stop === 'Escape') await page.keyboard.press('Escape');
      else await page.click('#replaying');
      assert.equal(await page.$eval('#box', (box) => box.open), false, `${stop} closes the box`);
      assert.equal(await page.$eval('#ended', (panel) => panel.hidden), true, `${stop} goes back to a game`);
      await sleep(1200);
      assert.equal(await page.$eval('#box', (box) => box.open), false, `no box after ${stop}`);
    }
    await close(page);
  });

  it('holds the game while a menu is open', async () => {
    const page = await open();
    await page.click('#mnuHelp');
    const held = await ticks(page);
    const start = await player(page);
    await holdKey(page, 'ArrowRight', 300);
    assert.equal(await ticks(page), held, 'no tick under the menu');
    assert.equal((await player(page)).x, start.x);
    await page.keyboard.press('Escape');
    await sleep(200);
    assert.ok((await ticks(page)) > held, 'the game goes on once the menu is closed');
    await assertKeysPlay(page);
    await close(page);
  });

  it('moves into a menu from its first item, and opens a focused title with Space', async () => {
    const page = await open();
    for (const key of ['ArrowDown', 'ArrowUp']) {
      await page.click('#mnuFile');
      await page.keyboard.press(key);
      assert.equal(await focused(page), 'mnuOpenReplay', `${key} after a click`);
      await page.keyboard.press('Escape');
    }
    await page.focus('#mnuHelp');
    await page.keyboard.press('Space');
    assert.equal(await focused(page), 'mnuHTP', 'Space opens the menu as Enter does');
    await page.keyboard.press('Escape');
    assert.equal(await focused(page), 'surface');
    await page.keyboard.press('Tab');
    assert.equal(await focused(page), 'mnuFile', 'Tab from the game goes to File, not out of the page');
    assert.equal(await page.evaluate(() => window.hopwick.paused()), false);
    await close(page);
  });

  it('fills the canvas to its right edge, the game in the middle of the page', async () => {
    // 960 x 600: a portal's frame.
    for (const viewport of [{ width: 1366, height: 768 }, { width: 1920, height: 1080 }, { width: 960, height: 600 },
      { width: 844, height: 390, deviceScaleFactor: 3, ...TOUCH }]) {
      const page = await open({ viewport });
      // Above and below the game alike, down to the touch buttons on a phone.
      const [above, below] = await page.evaluate(() => {
        const game = document.getElementById('window').getBoundingClientRect();
        const touch = document.getElementById('touch');
        return [game.top, innerHeight - touch.offsetHeight - game.bottom];
      });
      assert.ok(Math.abs(above - below) <= 1, `${above} px above, ${below} px below at ${viewport.width} x ${viewport.height}`);
      const edge = await page.evaluate(() => {
        const canvas = document.getElementById('surface');
        const edge = canvas.getContext('2d').getImageData(canvas.width - 1, canvas.height / 4, 1, 1);
        return Array.from(edge.data.slice(0, 3));
      });
      assert.deepEqual(edge, [0, 255, 255], `the sky at the right edge at ${viewport.width} x ${viewport.height}`);
      await close(page);
    }
  });

  it('places moving objects at device pixels, not whole game pixels', async () => {
    const page = await open({ viewport: { width: 1272, height: 600, deviceScaleFactor: 2 } });
    await page.evaluate(() => {
      window.playerAt = [];
      const draw = CanvasRenderingContext2D.prototype.drawImage;
      CanvasRenderingContext2D.prototype.drawImage = function drawImage(image, x, ...rest) {
        if (image.src && image.src.includes('/Tovik')) window.playerAt.push(x);
        return draw.call(this, image, x, ...rest);
      };
    });
    await holdKey(page, 'ArrowRight', 600);
    const places = await page.evaluate(() => window.playerAt);
    assert.ok(places.length > 20, `${places.length} frames`);
    assert.ok(places.some((x) => x % 2 === 1), `at 2 device pixels a game pixel, odd places too: ${places}`);
    await close(page);
  });

  it('fits the touch buttons on any phone, with a hint to turn it when upright', async () => {
    for (const [width, height] of [[320, 568], [360, 740], [390, 844], [844, 390], [568, 320]]) {
      const page = await open({ viewport: { width, height, deviceScaleFactor: 2, ...TOUCH } });
      const buttons = await page.$$eval('[data-touch]', (all) => all.map((button) => {
        const box = button.getBoundingClientRect();
        return { left: box.left, right: box.right, top: box.top, bottom: box.bottom };
      }));
      const size = `${width} x ${height}`;
      for (const button of buttons) {
        assert.ok(button.left >= 0 && button.right <= width && button.bottom <= height, `on screen at ${size}`);
        assert.ok(button.bottom - button.top >= 44, `a finger high at ${size}`);
      }
      const spilt = await page.$$eval('.touch button', (all) => all.filter((b) => b.scrollWidth > b.clientWidth).map((b) => b.textContent));
      assert.deepEqual(spilt, [], `labels inside their buttons at ${size}`);
      const pause = await page.$eval('#touchPause', (button) => button.getBoundingClientRect().height);
      const smallest = Math.min(...buttons.map((button) => button.bottom - button.top));
      assert.ok(pause >= 44 && pause <= smallest, `Pause ${pause} px, the play buttons ${smallest} px at ${size}`);
      for (let i = 1; i < buttons.length; ++i) {
        assert.ok(buttons[i].left - buttons[i - 1].right >= 8, `8 px apart at ${size}: ${JSON.stringify(buttons)}`);
      }
      assert.equal(await visible(page, '#turn'), height > width, `the hint to turn at ${size}`);
      await close(page);
    }
  });

  it('makes every control a finger high on a touch screen', async () => {
    const page = await open({ viewport: { width: 844, height: 390, deviceScaleFactor: 2, ...TOUCH } });
    const heights = (selector) => page.$$eval(selector, (all) => all.filter((e) => e.getClientRects().length > 0)
      .map((e) => `${e.id || e.textContent}: ${e.getBoundingClientRect().height}`));
    const short = (list) => list.filter((entry) => Number(entry.split(': ')[1]) < 44);
    const middle = (selector) => page.$eval(selector, (e) => e.getBoundingClientRect().top + e.getBoundingClientRect().height / 2);
    assert.ok(Math.abs(await middle('#runTimer') - await middle('#mnuFile')) <= 1, 'the timer on the titles\' line');
    // A finger on another title while a menu is open switches to that menu.
    await page.tap('#mnuHelp');
    await page.tap('#mnuGame');
    const expanded = await page.$$eval('.menu .title', (all) => all.map((t) => `${t.id} ${t.getAttribute('aria-expanded')}`));
    assert.deepEqual(expanded, ['mnuFile false', 'mnuHelp false', 'mnuGame true']);
    await page.tap('#mnuGame');
    await page.click('#mnuHelp');
    assert.deepEqual(short(await heights('.menubar button')), []);
    await page.click('#mnuAbout');
    assert.deepEqual(short(await heights('#box button')), []);
    await page.keyboard.press('Enter');
    await page.click('#mnuFile');
    await page.click('#mnuExit');
    assert.deepEqual(short(await heights('#ended button')), []);
    await close(page);
  });

  it('fits its dialogs on a phone held sideways', async () => {
    for (const [width, height] of [[844, 390], [667, 375]]) {
      const page = await open({ viewport: { width, height, deviceScaleFactor: 2, ...TOUCH } });
      const size = `${width} x ${height}`;
      // Whole on screen and the topmost thing where a finger lands on it.
      const reachable = (selector) => page.$eval(selector, (e) => {
        const box = e.getBoundingClientRect();
        const onScreen = box.top >= 0 && box.left >= 0 && box.bottom <= innerHeight && box.right <= innerWidth;
        return onScreen && e.contains(document.elementFromPoint(box.x + box.width / 2, box.y + box.height / 2));
      });
      await page.click('#mnuGame');
      await page.click('#mnuSettings');
      assert.ok(await reachable('#settingsClose'), `Close in reach at ${size}`);
      assert.ok(await reachable('[name="left-handed"]'), `the touch settings in sight first at ${size}`);
      const layout = await page.evaluate(() => {
        const dialog = document.getElementById('settings');
        const scrolls = [dialog, ...dialog.querySelectorAll('*')].filter((e) => e.scrollHeight > e.clientHeight + 1 &&
          ['auto', 'scroll'].includes(getComputedStyle(e).overflowY)).map((e) => e.id || e.className || e.tagName);
        const first = [...dialog.querySelectorAll('label')].sort((a, b) => a.getBoundingClientRect().top - b.getBoundingClientRect().top)[0];
        const controls = [...dialog.querySelectorAll('.keys button, select'), ...[...dialog.querySelectorAll('input[type="checkbox"]')]
          .map((box) => box.closest('label'))];
        const small = controls.map((e) => e.getBoundingClientRect()).filter((box) => box.height < 44 || box.width < 44);
        return { scrolls, first: first.querySelector('select, input').name, small: small.length };
      });
      assert.deepEqual(layout, { scrolls: ['settingsForm'], first: 'left-handed', small: 0 }, size);
      await page.click('#settingsClose');

      await page.click('#mnuHelp');
      await page.click('#mnuHTP');
      assert.ok(await reachable('#boxTitle'), `How To Play's title in sight at ${size}`);
      assert.ok(await reachable('#boxOk'), `and its OK at ${size}`);
      await page.keyboard.press('Enter');
      await close(page);
    }
  });

  it('opens its dialogs without a console error in a portal\'s cross-origin frame', async () => {
    const page = await (await browser.createBrowserContext()).newPage();
    const problems = [];
    page.on('console', (message) => {
      if (message.type() === 'error' || message.type() === 'warning') problems.push(message.text());
    });
    await page.setViewport({ width: 960, height: 600 });
    // The portal's page has another origin than the game's.
    await page.setContent(`<iframe src="${server.url}" style="border: 0; width: 960px; height: 600px"></iframe>`);
    const frame = await (await page.waitForSelector('iframe')).contentFrame();
    await frame.waitForFunction(() => window.hopwick && window.hopwick.ticks() > 2);
    await frame.click('#mnuHelp');
    await frame.click('#mnuAbout');
    assert.equal(await frame.evaluate(() => document.activeElement.id), 'boxOk');
    await frame.click('#boxOk');
    await sleep(300);
    await frame.click('#mnuGame');
    await frame.click('#mnuNewGame');
    assert.equal(await frame.evaluate(() => document.getElementById('confirm').open && document.activeElement.id), 'confirmNo');
    await frame.click('#confirmNo');
    await page.browserContext().close();
    assert.deepEqual(problems, []);
  });

  it('keeps the menu bar and the game clear of a notch', async () => {
    const viewport = { width: 844, height: 390, deviceScaleFactor: 3, isLandscape: true, ...TOUCH };
    const page = await open({ viewport });
    const client = await page.createCDPSession();
    await client.send('Emulation.setSafeAreaInsetsOverride', { insets: { left: 47, right: 47, top: 0, bottom: 21 } });
    await sleep(200);
    const boxes = await page.evaluate(() => ['#mnuFile', '#surface'].map((selector) => {
      const box = document.querySelector(selector).getBoundingClientRect();
      return { left: box.left, right: box.right };
    }));
    for (const box of boxes) assert.ok(box.left >= 47 && box.right <= 844 - 47, JSON.stringify(boxes));
    await close(page);
  });

  it('shows the end of a replay below its last frame', async () => {
    const page = await open();
    await dropReplay(page, 'keydown 39\ntick 20\n');
    await page.waitForFunction(() => !document.getElementById('ended').hidden, { timeout: 5000 });
    await sleep(100);
    const [canvas, strip] = await page.$$eval('#surface, #ended', (all) => all.map((e) => {
      const box = e.getBoundingClientRect();
      return { top: box.top, bottom: box.bottom };
    }));
    assert.ok(strip.top >= canvas.bottom - 0.5, `the strip (${strip.top}) below the frame (${canvas.bottom})`);
    assert.ok(strip.bottom <= 500, 'and on screen');
    await close(page);
  });
});

describe('loading, installing and playing offline', () => {
  // The pictures' names that a page asked the server for.
  const picturesFetched = (requests) => requests.filter((p) => p.startsWith('/pictures/')).map((p) => p.slice(10)).sort();

  it('shows its name and a filling progress bar on a slow link, and fetches only the pictures it shows', async () => {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport({ width: 1272, height: 500 });
    const requests = [];
    page.on('request', (request) => requests.push(new URL(request.url()).pathname));
    const client = await page.createCDPSession();
    await client.send('Network.enable');
    await client.send('Network.emulateNetworkConditions',
      { offline: false, latency: 20, downloadThroughput: 1.6e6 / 8, uploadThroughput: 1.6e6 / 8 });
    // What the loading screen shows, every 20 ms until the game runs.
    await page.evaluateOnNewDocument(() => {
      window.loadingSeen = [];
      const look = setInterval(() => {
        const screen = document.getElementById('loading');
        if (!screen) return;
        window.loadingSeen.push({ shown: !screen.hidden && screen.textContent.includes('Hopwick'),
          value: document.getElementById('loadingProgress').value });
        if (screen.hidden) clearInterval(look);
      }, 20);
    });
    await page.goto(server.url);
    await page.waitForFunction(() => window.hopwick && window.hopwick.ticks() > 2);
    const values = (await page.evaluate(() => window.loadingSeen)).filter((s) => s.shown).map((s) => s.value);
    // The module makes the first four fifths.
    assert.ok(values.some((v) => v > 0.05 && v < 0.75), `the bar fills as the module comes: ${values.join(' ')}`);
    assert.deepEqual(values, [...values].sort((a, b) => a - b), 'and never goes back');
    assert.equal(await page.$eval('#loading', (screen) => screen.hidden), true, 'the game replaces it');

    const shown = [...new Set((await page.evaluate(() => window.hopwick.pictures())).map((p) => p.name))];
    assert.deepEqual(picturesFetched(requests), shown.map((name) => `${name}.gif`).sort());
    for (const later of ['imgMushroom.gif', 'imgFF.gif', 'Boss.gif']) assert.ok(!requests.includes(`/pictures/${later}`));
    await context.close();
  });

  it('installs from its manifest, keeps its files in a service worker and plays level 1-1 with the server gone', async () => {
    const own = await serve(site);
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.goto(own.url);
    await page.waitForFunction(() => window.hopwick && window.hopwick.ticks() > 2);
    const client = await page.createCDPSession();
    const manifest = await client.send('Page.getAppManifest');
    assert.deepEqual(manifest.errors, []);
    const read = JSON.parse(manifest.data);
    assert.equal(read.name, 'Hopwick');
    assert.equal(read.display, 'standalone');
    assert.equal(read.orientation, 'landscape');
    assert.deepEqual(read.icons.map((icon) => `${icon.sizes} ${icon.purpose || 'any'}`),
      ['192x192 any', '512x512 any', '512x512 maskable']);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 10000 });
    assert.equal(await page.evaluate(() => navigator.serviceWorker.ready.then((r) => r.active.state)), 'activated');
    // A test's browser context is incognito, which alone stops an install.
    const { installabilityErrors } = await client.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors.map((error) => error.errorId).filter((id) => id !== 'in-incognito'), []);

    await own.close();
    await page.reload();
    await page.waitForFunction(() => window.hopwick && window.hopwick.ticks() > 2, { timeout: 10000 });
    assert.equal(await page.title(), 'Level 1-1 - Hopwick');
    assert.deepEqual(await pixel(page, 750, 240), [255, 255, 0], 'a question block, drawn offline');
    await assertKeysPlay(page);
    await context.close();
  });

  it('plays a new version of the site from the visit after the one that finds it', async () => {
    const copy = fs.mkdtempSync(path.join(os.tmpdir(), 'hopwick-site-'));
    fs.cpSync(site, copy, { recursive: true });
    const own = await serve(copy);
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    const visit = async () => {
      await page.goto(own.url);
      await page.waitForFunction(() => window.hopwick && window.hopwick.ticks() > 2);
      await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 10000 });
      return page.$eval('meta[name="description"]', (meta) => meta.content);
    };
    const first = await visit();
    // A new build: another page and so another worker.
    const edit = (name, from, to) => fs.writeFileSync(path.join(copy, name), fs.readFileSync(path.join(copy, name), 'utf8').replace(from, to));
    edit('index.html', first, 'A new version');
    edit('sw.js', /const VERSION = '\w+'/, "const VERSION = 'new'");
    assert.equal(await visit(), first, 'the visit that finds the new version plays the kept one');
    await page.waitForFunction(() => caches.keys().then((names) => names.join() === 'hopwick-new'), { timeout: 10000 });
    assert.equal(await visit(), 'A new version', 'the next one plays the new one, with the old files gone');
    await context.close();
    await own.close();
    fs.rmSync(copy, { recursive: true });
  });
});

describe('pause, a new game and the settings', () => {
  const paused = (page) => page.evaluate(() => window.hopwick.paused());

  it('pauses on P under a dimmed frame, lets held keys go, and only the player resumes', async () => {
    const page = await open();
    await page.keyboard.down('ArrowRight');
    await sleep(200);
    await page.keyboard.press('KeyP');
    assert.equal(await paused(page), true);
    assert.equal(await page.$eval('#paused', (p) => !p.hidden && p.textContent.includes('Press P or Escape')), true);
    const held = await ticks(page);
    const x = (await player(page)).x;
    await sleep(300);
    await page.keyboard.up('ArrowRight');
    assert.equal(await ticks(page), held, 'no tick while paused');
    // Losing the keyboard and coming back does not resume.
    await page.evaluate(() => {
      dispatchEvent(new Event('blur'));
      dispatchEvent(new Event('focus'));
    });
    assert.equal(await paused(page), true);
    await page.keyboard.press('Escape');
    assert.equal(await paused(page), false);
    await sleep(200);
    assert.ok((await ticks(page)) > held);
    assert.equal((await player(page)).x, x, 'the held arrow was let go');
    await close(page);
  });

  it('pauses when the page loses the keyboard, unless the setting is off', async () => {
    const page = await open();
    const loseFocus = () => page.evaluate(() => {
      document.hasFocus = () => false;
      dispatchEvent(new Event('blur'));
      document.hasFocus = () => true;
      dispatchEvent(new Event('focus'));
    });
    await loseFocus();
    assert.equal(await paused(page), true);
    await page.keyboard.press('KeyP');
    await page.click('#mnuGame');
    await page.click('#mnuSettings');
    await page.click('input[name="pause-on-focus-loss"]');
    await page.click('#settingsClose');
    await loseFocus();
    assert.equal(await paused(page), false);
    await close(page);
  });

  it('asks before a new game when one is under way', async () => {
    const page = await open();
    await holdKey(page, 'ArrowRight', 300);
    await page.click('#mnuGame');
    await page.click('#mnuNewGame');
    assert.equal(await page.$eval('#confirm', (d) => d.open), true);
    const held = await ticks(page);
    await sleep(200);
    assert.equal(await ticks(page), held, 'the question holds the game');
    await page.click('#confirmYes');
    assert.equal((await player(page)).x, 168, 'the player is back at the start');
    await close(page);
  });

  it('remaps a key, refuses one taken, and keeps the settings over a reload', async () => {
    const page = await open();
    await page.click('#mnuGame');
    await page.click('#mnuSettings');
    assert.equal(await page.$eval('#settings', (d) => d.open), true);
    await page.click('button[data-action="2"][data-slot="0"]');
    await page.keyboard.press('ArrowLeft');
    assert.equal(await page.$eval('#keyRefusal', (p) => p.textContent), 'Left already does left.');
    await page.click('button[data-action="1"][data-slot="0"]');
    await page.keyboard.press('KeyD');
    assert.equal(await page.$eval('button[data-action="1"][data-slot="0"]', (b) => b.textContent), 'D');
    await page.keyboard.press('Escape');
    assert.equal(await page.$eval('#settings', (d) => d.open), false);

    for (const when of ['now', 'after a reload']) {
      const start = await player(page);
      await holdKey(page, 'KeyD', 400);
      assert.ok((await player(page)).x > start.x + 10, `D runs right ${when}`);
      const still = (await player(page)).x;
      await holdKey(page, 'ArrowRight', 300);
      assert.equal((await player(page)).x, still, `the arrow no longer runs ${when}`);
      if (when === 'now') {
        await page.reload();
        await page.waitForFunction(() => window.hopwick && window.hopwick.ticks() > 2);
      }
    }
    await page.evaluate(() => localStorage.clear());
    await close(page);
  });

  it('plays with the defaults and says so in the settings where the storage is blocked', async () => {
    const page = await browser.newPage();
    await page.evaluateOnNewDocument(() => {
      Object.defineProperty(window, 'localStorage', { get() { throw new DOMException('blocked', 'SecurityError'); } });
    });
    await page.goto(server.url);
    await page.waitForFunction(() => window.hopwick && window.hopwick.ticks() > 2);
    await page.click('#mnuGame');
    await page.click('#mnuSettings');
    await page.click('input[name="mute"]');
    const note = await page.$eval('#settingsNote', (p) => (p.hidden ? '' : p.textContent));
    assert.match(note, /does not let the page keep settings/);
    assert.equal(await page.$eval('#mnuSound', (b) => b.getAttribute('aria-checked')), 'false', 'the change applies');
    await page.close();
  });

  it('gives its menus and dialogs roles and names, and says the score when it changes', async () => {
    const script = 'tick 5\nset lblScore.Caption "150"\ntick 200\n';
    const page = await open({ query: '?replay=/score.sim', files: { '/score.sim': script } });
    const roles = await page.evaluate(() => {
      const name = (element) => element.getAttribute('aria-label') ||
        (element.getAttribute('aria-labelledby') || '').split(' ').map((id) => document.getElementById(id)?.textContent).join(' ');
      return {
        bar: document.querySelector('.menubar [aria-label="Menu bar"]').getAttribute('role'),
        game: [...document.querySelectorAll('#mnuGameItems > button')].map((b) => `${b.getAttribute('role')} ${b.childNodes[0].textContent}`),
        menu: `${document.getElementById('mnuGameItems').getAttribute('role')} ${name(document.getElementById('mnuGameItems'))}`,
        dialogs: [...document.querySelectorAll('dialog')].map((d) => name(d)),
      };
    });
    assert.deepEqual(roles, {
      bar: 'menubar',
      game: ['menuitem New Game', 'menuitemcheckbox Pause', 'menuitemcheckbox Sound', 'menuitem Settings...', 'menuitem Records...'],
      menu: 'menu Game',
      dialogs: ['', 'New Game', 'Settings', 'Records'],
    });
    // As Chromium tells assistive technology, with the menu open.
    await page.click('#mnuGame');
    const names = [];
    const walk = (node) => {
      if (/^menu/.test(node.role)) names.push(`${node.role} ${node.name}`);
      (node.children || []).forEach(walk);
    };
    walk(await page.accessibility.snapshot());
    await page.keyboard.press('Escape');
    for (const expected of ['menubar Menu bar', 'menuitem Game', 'menu Game', 'menuitem New Game', 'menuitemcheckbox Pause',
      'menuitemcheckbox Sound', 'menuitem Settings...']) {
      assert.ok(names.includes(expected), `${expected} in ${names.join(', ')}`);
    }
    await page.waitForFunction(() => document.getElementById('status').textContent.includes('Score: 150'), { timeout: 5000 });
    assert.equal(await page.$eval('#status', (s) => `${s.getAttribute('role')} ${s.getAttribute('aria-live')}`), 'status polite');
    await close(page);
  });

  it('says a pause and the end of a game, and names the timer', async () => {
    const page = await open();
    const nodes = async () => {
      const found = [];
      const walk = (node) => {
        found.push(node);
        (node.children || []).forEach(walk);
      };
      walk(await page.accessibility.snapshot());
      return found;
    };
    const timer = await page.accessibility.snapshot({ root: await page.$('#runTimer'), interestingOnly: false });
    assert.equal(`${timer.role} ${timer.name}`, 'timer Game time');
    const said = () => page.$eval('#gameState', (region) => `${region.getAttribute('role')}: ${region.textContent}`);
    await page.keyboard.press('KeyP');
    assert.equal(await said(), 'status: Paused. Press P or Escape to play on');
    await page.keyboard.press('KeyP');
    assert.equal(await said(), 'status: ');
    await page.click('#mnuFile');
    await page.click('#mnuExit');
    const end = await page.$eval('#endedText', (text) => text.textContent);
    assert.match(end, /^The game has ended/);
    assert.equal(await said(), `status: ${end}`);
    const button = (await nodes()).find((node) => node.role === 'button' && node.name === 'New game');
    assert.equal(button.focused && button.description, end, 'the focused New game button is described by the end');
    await close(page);
  });
});

// Counts the page's audio contexts and records each buffer it starts:
// headless Chromium would allow a context at any time, so the page's own
// code path is what is checked.
function recordAudio() {
  window.audioLog = { contexts: 0, starts: [] };
  const Context = window.AudioContext;
  window.AudioContext = class extends Context {
    constructor(...args) {
      super(...args);
      window.audioLog.contexts += 1;
    }
  };
  const start = AudioBufferSourceNode.prototype.start;
  AudioBufferSourceNode.prototype.start = function (...args) {
    window.audioLog.starts.push({ length: this.buffer.length, loop: this.loop });
    return start.apply(this, args);
  };
}

describe('sound', () => {
  it('makes no audio context before the first input, then plays its sound and the tune; M mutes', async () => {
    const page = await open({ init: recordAudio });
    await sleep(500);
    assert.deepEqual(await page.evaluate(() => window.audioLog), { contexts: 0, starts: [] });

    await page.keyboard.down('ArrowUp');
    await page.waitForFunction(() => window.audioLog.starts.some((start) => !start.loop));
    await page.keyboard.up('ArrowUp');
    const { log, lengths, sound } = await page.evaluate(() =>
      ({ log: window.audioLog, lengths: window.hopwick.soundLengths(), sound: window.hopwick.sound() }));
    assert.equal(log.contexts, 1);
    // The effects come first, by cue (the jump is the first), then the two tunes.
    assert.deepEqual(log.starts.filter((start) => !start.loop).map((start) => start.length), [lengths[0]], 'the jump');
    assert.deepEqual(log.starts.filter((start) => start.loop).map((start) => start.length), [lengths[17]], 'the outdoor tune');
    assert.equal(sound.state, 'running');
    assert.equal(sound.master, 1);

    const note = () => page.evaluate(() => !document.getElementById('soundNote').hidden && document.getElementById('soundNote').textContent);
    await page.keyboard.press('KeyM');
    assert.equal((await page.evaluate(() => window.hopwick.sound())).master, 0);
    assert.equal(await note(), 'Sound off');
    await page.keyboard.press('KeyM');
    assert.equal((await page.evaluate(() => window.hopwick.sound())).master, 1);
    assert.equal(await note(), 'Sound on');
    await page.waitForFunction(() => document.getElementById('soundNote').hidden);

    // A pause or a menu holds the game, and the sound with it, until play goes on.
    for (const [hold, release] of [[() => page.keyboard.press('KeyP'), () => page.keyboard.press('KeyP')],
      [() => page.click('#mnuGame'), () => page.keyboard.press('Escape')]]) {
      await hold();
      await page.waitForFunction(() => window.hopwick.sound().state === 'suspended');
      await release();
      await page.waitForFunction(() => window.hopwick.sound().state === 'running');
    }
    assert.equal(await page.evaluate(() => window.audioLog.contexts), 1);
    await close(page);
  });
});
