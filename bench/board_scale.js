// The board at scale, on a PostgreSQL of its own (tests/support/postgres),
// all on loopback: run by scripts/bench, which prints its figures against
// their targets. Prints one "key value" line a figure.
//   node bench/board_scale.js RUNS PLAYERS QUEUE    (HOPWICK_BOARD names the program)
// 1. Verifies a second with 1 and 2 verifiers on a queue of QUEUE runs
//    filled beforehand.
// 2. Three servers and four verifiers on one database, RUNS distinct
//    winning recordings submitted over HTTP by PLAYERS players, with kill -9
//    of one server and one verifier on the way: every acknowledged run has
//    exactly one result, and the board is an SQLite board's fed the same runs.
// 3. The top 100 of a board of a million runs (100,000 players), each read
//    missing the servers' one-second copy: its latency.
'use strict';

const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const {
  startBoard, startVerifier, request, sleep, program,
} = require('../tests/board/board.js');

const [runs, players, queued] = process.argv.slice(2).map(Number);
const root = path.join(__dirname, '..');
const postgres = path.join(root, 'tests/support/postgres');
const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'hopwick-board-scale-'));
fs.chmodSync(folder, 0o755);

// A winning run a search found (1,562 ticks); every n gives it other
// releases of keys no one holds in front, so another run with the same end.
const bot = ['keydown 39', 'tick 25',
  ...[60, 5, 50, 50, 181, 50, 50, 130, 148, 147, 50, 129, 50, 239, 167, 31].flatMap((n) => ['keydown 38', `tick ${n}`])]
  .join('\n') + '\n';
const UNUSED_KEYS = [40, ...Array.from({ length: 26 }, (_, i) => 65 + i)];
function variant(n) {
  const lines = [];
  for (let rest = n + 1; rest > 0; rest = Math.floor(rest / UNUSED_KEYS.length)) {
    lines.push(`keyup ${UNUSED_KEYS[rest % UNUSED_KEYS.length]}`);
  }
  return `${lines.join('\n')}\n${bot}`;
}

let server;
function database(name) {
  execFileSync('psql', [server, '-q', '-c', `CREATE DATABASE ${name}`]);
  return server.replace(/\/[^/]*$/, `/${name}`);
}
const sql = (db, query) => execFileSync('psql', [db, '-At', '-c', query], { encoding: 'utf8' }).trim();
const say = (key, value) => console.log(`${key} ${value}`);
const now = () => Number(process.hrtime.bigint()) / 1e6;

// Sends runs `from` to `to` - 1 with `lanes` at once, each to the next
// live server; a server that fails is tried no more, and its run is sent
// again elsewhere (it is the same run). Resolves with the acknowledged ids.
async function sendAll(from, to, servers, lanes, tokens, acknowledged, onSent = () => {}) {
  let next = from;
  let turn = 0;
  const lane = async () => {
    while (next < to) {
      const n = next;
      next += 1;
      const name = `Player ${n % players}`;
      for (let tries = 0; ; tries += 1) {
        const live = servers.filter((s) => !s.dead);
        const target = live[turn % live.length];
        turn += 1;
        try {
          const headers = { 'Content-Type': 'text/plain' };
          // A name's first run is sent alone, so that one token is its own.
          while (tokens[name] === null) await sleep(5);
          if (tokens[name]) headers.Authorization = `Bearer ${tokens[name]}`;
          else tokens[name] = null;
          const answer = await request(`${target.url}/api/runs?name=${encodeURIComponent(name)}`, {
            method: 'POST', headers, body: variant(n),
          });
          const json = JSON.parse(answer.body);
          if (answer.status !== 202) throw new Error(`run ${n}: ${answer.status} ${answer.body}`);
          if (json.token) tokens[name] = json.token;
          acknowledged.add(json.id);
          break;
        } catch (error) {
          if (tokens[name] === null) delete tokens[name];
          if (tries > 5 || /run \d+: 4/.test(error.message)) throw error;
          await sleep(50);
        }
      }
      await onSent(n);
    }
  };
  await Promise.all(Array.from({ length: lanes }, lane));
}

async function drained(db, timeoutSeconds) {
  const start = now();
  while (sql(db, 'SELECT COUNT(*) FROM queue') !== '0') {
    if (now() - start > timeoutSeconds * 1000) throw new Error('the queue did not drain');
    await sleep(50);
  }
  return now();
}

async function pace(workers) {
  const db = database(`pace_${workers}`);
  const board = await startBoard({ db, args: ['--workers', '0', '--submit-rate', '0'] });
  await sendAll(0, queued, [board], 8, {}, new Set());
  const verifiers = Array.from({ length: workers }, () => startVerifier(db));
  const start = now();
  const end = await drained(db, 600);
  say(`verify.${workers}_per_s`, Math.round(queued / ((end - start) / 1000)));
  for (const v of verifiers) await v.stop();
  await board.stop();
}

async function scale() {
  const db = database('scale');
  const args = ['--workers', '0', '--submit-rate', '0'];
  const servers = [];
  for (let i = 0; i < 3; i += 1) servers.push(await startBoard({ db, args }));
  const verifiers = Array.from({ length: 4 }, () => startVerifier(db, ['--cpu-seconds', '2']));
  const acknowledged = new Set();
  const start = now();
  await sendAll(0, runs, servers, 32, {}, acknowledged, async (n) => {
    if (n === Math.floor(runs / 3)) {
      servers[0].dead = true;
      await servers[0].kill();
    }
    if (n === Math.floor(runs / 2)) await verifiers[0].kill();
  });
  const sent = now();
  await drained(db, 1800);
  const done = now();
  say('scale.runs', runs);
  say('scale.acknowledged', acknowledged.size);
  say('scale.submitted_per_s', Math.round(runs / ((sent - start) / 1000)));
  say('scale.verified_per_s', Math.round(runs / ((done - start) / 1000)));
  say('scale.results', sql(db, 'SELECT COUNT(*) FROM verifications'));
  say('scale.runs_with_two_results', sql(db, 'SELECT COUNT(*) FROM (SELECT run_id FROM verifications GROUP BY run_id, rules HAVING COUNT(*) > 1) AS twice'));
  const ids = [...acknowledged].join(',');
  say('scale.acknowledged_missing', sql(db, `SELECT ${acknowledged.size} - COUNT(*) FROM runs WHERE id IN (${ids})`));
  say('scale.not_verified', sql(db, "SELECT COUNT(*) FROM runs r WHERE NOT EXISTS (SELECT 1 FROM verifications v WHERE v.run_id = r.id AND v.status = 'verified')"));
  await sleep(1100);
  const board = JSON.parse((await request(`${servers[1].url}/api/boards/unassisted?limit=1000`)).body).runs;
  for (const v of verifiers) await v.stop();
  for (const s of servers) await s.stop();

  // The same runs to a board on SQLite with its own workers.
  const sqlite = await startBoard({ args: ['--submit-rate', '0', '--workers', '2'] });
  await sendAll(0, runs, [sqlite], 16, {}, new Set());
  for (;;) {
    const listed = execFileSync(program, ['list', '--db', sqlite.db], { encoding: 'utf8', maxBuffer: 1 << 28 });
    if (!/\tqueued\t/.test(listed)) break;
    await sleep(500);
  }
  await sleep(1100);
  const reference = JSON.parse((await request(`${sqlite.url}/api/boards/unassisted?limit=1000`)).body).runs;
  await sqlite.stop();
  // The order among equal ticks follows arrival: compare who and how fast.
  const key = (entries) => entries.map((e) => `${e.name} ${e.ticks}`).sort().join('\n');
  say('scale.board_entries', board.length);
  say('scale.board_same_as_sqlite', key(board) === key(reference) ? 1 : 0);
}

async function million() {
  const db = database('million');
  execFileSync(program, ['list', '--db', db]);  // makes the tables
  sql(db, `
INSERT INTO players (id, name, name_key, token_hash, created_at)
  SELECT g, 'p' || g, 'p' || g, 'h', '2026-01-01T00:00:00.000Z' FROM generate_series(1, 100000) g;
INSERT INTO runs (id, identity, player_id, recording, submitted_at)
  SELECT g, 'i' || g, 1 + g % 100000, 'x', '2026-01-01T00:00:00.000Z' FROM generate_series(1, 1000000) g;
INSERT INTO verifications (run_id, rules, status, line, reason, ticks, splits, score, category, verified_at, ordinal)
  SELECT g, 1, 'verified', 'won', '', 1500 + (g::bigint * 7919) % 5000, '1,2,3,4', '100', 'unassisted',
         '2026-01-01T00:00:00.000Z', g FROM generate_series(1, 1000000) g;
INSERT INTO ranked (run_id, rules, level, category, player_id, ticks, ordinal)
  SELECT run_id, 1, 0, 'unassisted', 1 + run_id % 100000, ticks, ordinal FROM verifications;
INSERT INTO best (rules, category, level, player_id, run_id, ticks, ordinal)
  SELECT DISTINCT ON (player_id) 1, 'unassisted', 0, player_id, run_id, ticks, ordinal FROM ranked
  ORDER BY player_id, ticks, ordinal;
ANALYZE;`);
  const board = await startBoard({ db, args: ['--workers', '0'] });
  const times = [];
  // Each limit is asked once: never from the one-second copy.
  for (let limit = 100; limit < 400; limit += 1) {
    const start = now();
    await request(`${board.url}/api/boards/unassisted?limit=${limit === 100 ? 100 : limit}`);
    times.push(now() - start);
  }
  await board.stop();
  times.sort((a, b) => a - b);
  say('million.reads', times.length);
  say('million.p50_ms', times[Math.floor(times.length * 0.5)].toFixed(2));
  say('million.p99_ms', times[Math.floor(times.length * 0.99)].toFixed(2));
}

(async () => {
  server = execFileSync(postgres, ['start', path.join(folder, 'pg')], { encoding: 'utf8' }).trim();
  try {
    await pace(1);
    await pace(2);
    await scale();
    await million();
  } finally {
    execFileSync(postgres, ['stop', path.join(folder, 'pg')]);
    fs.rmSync(folder, { recursive: true, force: true });
  }
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
