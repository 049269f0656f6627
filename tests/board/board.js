// A real board for a test: hopwick-board serve on loopback, at a free port,
// with its SQLite file in a temporary folder (or the database `db` names),
// stopped and removed after.
//   const board = await startBoard({ site, args, db });  board.url, board.db, board.kill(), board.stop()
// HOPWICK_BOARD names the program (the test build's by default).
'use strict';

const { spawn } = require('node:child_process');
const fs = require('node:fs');
const http = require('node:http');
const net = require('node:net');
const os = require('node:os');
const path = require('node:path');

const program = process.env.HOPWICK_BOARD || path.join(__dirname, '../../build/test/board/hopwick-board');

function freePort() {
  return new Promise((resolve, reject) => {
    const probe = net.createServer();
    probe.on('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

// One request exactly as written, resolving with { status, headers, body }
// (body a string).
function request(url, { method = 'GET', headers = {}, body = null } = {}) {
  const target = new URL(url);
  const named = Object.keys(headers).map((name) => name.toLowerCase());
  if (body !== null && !named.includes('content-length') && !named.includes('transfer-encoding')) {
    headers = { ...headers, 'Content-Length': String(Buffer.byteLength(body)) };
  }
  return new Promise((resolve, reject) => {
    const sent = http.request({
      host: target.hostname, port: target.port, path: target.pathname + target.search, method, headers, agent: false,
    }, (response) => {
      const chunks = [];
      response.on('data', (chunk) => chunks.push(chunk));
      response.on('end', () => resolve({
        status: response.statusCode, headers: response.headers, body: Buffer.concat(chunks).toString('utf8'),
      }));
    });
    sent.on('error', reject);
    sent.end(body);
  });
}

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

async function startBoard({ site = null, args = [], db = null } = {}) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'hopwick-board-'));
  db = db || path.join(folder, 'board.sqlite');
  const port = await freePort();
  const url = `http://127.0.0.1:${port}`;
  const log = [];
  const child = spawn(program, ['serve', '--listen', `127.0.0.1:${port}`, '--db', db,
    ...(site ? ['--site', site] : []), ...args], { stdio: ['ignore', 'pipe', 'pipe'] });
  child.stdout.on('data', (chunk) => log.push(chunk.toString()));
  child.stderr.on('data', (chunk) => log.push(chunk.toString()));
  let exited = null;
  child.on('exit', (code, signal) => { exited = { code, signal }; });
  // Up when it answers a board.
  for (let waited = 0; ; waited += 50) {
    if (exited) throw new Error(`hopwick-board stopped (${JSON.stringify(exited)}):\n${log.join('')}`);
    try {
      await request(`${url}/api/boards/unassisted`);
      break;
    } catch (error) {
      if (waited > 10000) throw new Error(`hopwick-board did not answer in 10 s:\n${log.join('')}`);
      await sleep(50);
    }
  }
  return {
    url,
    db,
    log,
    port,
    // kill -9: nothing of the board's own shutdown runs.
    async kill() {
      if (exited) return;
      const gone = new Promise((done) => child.on('exit', done));
      child.kill('SIGKILL');
      await gone;
    },
    async stop() {
      if (!exited) {
        const gone = new Promise((done) => child.on('exit', done));
        child.kill('SIGTERM');
        await gone;
      }
      fs.rmSync(folder, { recursive: true, force: true });
    },
  };
}

// A verifier on the board's database: hopwick-board verify, killed with
// kill() (-9) or stopped with stop().
function startVerifier(db, args = []) {
  const child = spawn(program, ['verify', '--db', db, ...args], { stdio: ['ignore', 'ignore', 'pipe'] });
  const log = [];
  child.stderr.on('data', (chunk) => log.push(chunk.toString()));
  let exited = false;
  child.on('exit', () => { exited = true; });
  const end = (signal) => {
    if (exited) return Promise.resolve();
    const gone = new Promise((done) => child.on('exit', done));
    child.kill(signal);
    return gone;
  };
  return { log, kill: () => end('SIGKILL'), stop: () => end('SIGTERM') };
}

// Sends a recording; resolves with the answer, its JSON parsed.
async function submit(board, name, recording, token = null) {
  const headers = { 'Content-Type': 'text/plain' };
  if (token) headers.Authorization = `Bearer ${token}`;
  const answer = await request(`${board.url}/api/runs?name=${encodeURIComponent(name)}`, {
    method: 'POST', headers, body: recording,
  });
  return { ...answer, json: JSON.parse(answer.body) };
}

// Waits until a worker has verified or rejected the run; resolves with it.
async function settled(board, id) {
  for (let waited = 0; waited < 20000; waited += 50) {
    const run = JSON.parse((await request(`${board.url}/api/runs/${id}`)).body);
    if (run.status !== 'queued') return run;
    await sleep(50);
  }
  throw new Error(`run ${id} still queued after 20 s`);
}

module.exports = { startBoard, startVerifier, request, submit, settled, freePort, sleep, program };
