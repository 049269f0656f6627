// The board on PostgreSQL, as many processes: a board moved from SQLite with
// export | import answers every GET with the same bytes, and so does that
// board restored from pg_dump into a fresh database; two servers behind
// nginx and two verifiers share one database, and kill -9 of one server and
// one verifier in the middle of a stream of submissions loses no
// acknowledged run and gives none two results. Uses the PostgreSQL whose
// address is in the file HOPWICK_TEST_POSTGRES names (the tests' own, see
// CMakeLists.txt), else starts one (tests/support/postgres); starts nginx;
// all on loopback.
//   node --test tests/board/postgres.test.js    (HOPWICK_BOARD names the program)
'use strict';

const assert = require('node:assert/strict');
const { execFileSync, spawn } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { after, before, it } = require('node:test');
const {
  startBoard, startVerifier, request, submit, settled, freePort, sleep, program,
} = require('./board.js');

const root = path.join(__dirname, '../..');
const postgres = path.join(root, 'tests/support/postgres');
const site = path.join(__dirname, 'fixtures/site');
const scenario = (name) => fs.readFileSync(path.join(root, 'tests/sim/scenarios', name), 'utf8');
// The short winning run a search found: every copy with a few more key
// releases of a key no one holds is another legal win of 1,562 ticks.
const bot = ['keydown 39', 'tick 25',
  ...[60, 5, 50, 50, 181, 50, 50, 130, 148, 147, 50, 129, 50, 239, 167, 31].flatMap((n) => ['keydown 38', `tick ${n}`])]
  .join('\n') + '\n';
const variant = (n) => `${'keyup 40\n'.repeat(n)}${bot}`;

let folder;
let server;

// A database of its own on the test server.
function database(name) {
  execFileSync('psql', [server, '-q', '-c', `DROP DATABASE IF EXISTS ${name}`], { stdio: 'ignore' });
  execFileSync('psql', [server, '-q', '-c', `CREATE DATABASE ${name}`]);
  return server.replace(/\/[^/]*$/, `/${name}`);
}

function sql(address, query) {
  return execFileSync('psql', [address, '-At', '-c', query], { encoding: 'utf8' }).trim();
}

let ownServer = false;

before(() => {
  folder = fs.mkdtempSync(path.join(os.tmpdir(), 'hopwick-pg-test-'));
  fs.chmodSync(folder, 0o755);
  const given = process.env.HOPWICK_TEST_POSTGRES;
  ownServer = !given;
  server = given ? fs.readFileSync(given, 'utf8').trim()
    : execFileSync(postgres, ['start', path.join(folder, 'pg')], { encoding: 'utf8' }).trim();
});

after(() => {
  if (ownServer) execFileSync(postgres, ['stop', path.join(folder, 'pg')]);
  if (folder) fs.rmSync(folder, { recursive: true, force: true });
});

// Everything a reader can GET of a board with these runs and players.
function targets(ids, names) {
  const list = ['/board', '/board/board.js'];
  for (const id of ids) list.push(`/api/runs/${id}`, `/api/runs/${id}/recording`);
  for (const name of names) list.push(`/api/players/${encodeURIComponent(name)}`);
  for (const category of ['unassisted', 'assisted', 'tool-assisted']) {
    for (const board of ['', '/level-1', '/level-2', '/level-3', '/level-4', '/sum-of-best']) {
      list.push(`/api/boards/${category}${board}?limit=10`);
    }
  }
  return list;
}

async function read(board, list) {
  const answers = {};
  for (const target of list) {
    const { status, headers, body } = await request(board.url + target);
    answers[target] = { status, type: headers['content-type'], body };
  }
  return answers;
}

it('moves a board from SQLite to PostgreSQL and restores it from a dump, every GET answering the same bytes', async () => {
  const sqlite = await startBoard({ site });
  const runs = [
    ['Ana', scenario('replay_win.sim')],
    ['Zoë K.', bot],
    ['Robo', `# tool-assisted\n${variant(1)}`],
    ['Carla', scenario('replay_lose.sim')],
  ];
  const ids = [];
  for (const [name, recording] of runs) ids.push((await submit(sqlite, name, recording)).json.id);
  for (const id of ids) await settled(sqlite, id);
  execFileSync(program, ['remove', String(ids[1]), '--reason', 'a test of removal', '--db', sqlite.db]);
  await sleep(1100);  // past the boards' one-second copies
  const list = targets([...ids, 999], [...runs.map(([name]) => name), 'nobody']);
  const before = await read(sqlite, list);
  // While it serves, as an operator would.
  const exported = execFileSync(program, ['export', '--db', sqlite.db], { encoding: 'utf8' });
  await sqlite.stop();

  const moved = database('moved');
  execFileSync(program, ['import', '--db', moved], { input: exported });
  // The backup an operator takes, restored into an empty database.
  const dump = path.join(folder, 'board.dump');
  execFileSync('pg_dump', ['--format=custom', `--file=${dump}`, moved]);
  const restored = database('restored');
  execFileSync('pg_restore', ['--no-owner', `--dbname=${restored}`, dump]);
  for (const db of [moved, restored]) {
    const pg = await startBoard({ site, db });
    try {
      await sleep(1100);
      const after = await read(pg, list);
      for (const target of list) assert.deepEqual(after[target], before[target], `${db}: ${target}`);
      assert.equal(JSON.parse(after['/api/boards/unassisted?limit=10'].body).runs[0].name, 'Ana');
    } finally {
      await pg.stop();
    }
  }
});

// nginx on loopback in front of the servers, as docs/board-deployment.md has it.
async function startNginx(ports) {
  const dir = path.join(folder, 'nginx');
  fs.mkdirSync(dir, { recursive: true });
  const port = await freePort();
  const servers = ports.map((p) => `    server 127.0.0.1:${p} max_fails=1 fail_timeout=5s;`).join('\n');
  fs.writeFileSync(path.join(dir, 'nginx.conf'), `
daemon off;
worker_processes 1;
pid ${dir}/nginx.pid;
error_log ${dir}/error.log;
events { worker_connections 256; }
http {
  access_log off;
  client_body_temp_path ${dir}/body;
  proxy_temp_path ${dir}/proxy;
  fastcgi_temp_path ${dir}/fastcgi;
  uwsgi_temp_path ${dir}/uwsgi;
  scgi_temp_path ${dir}/scgi;
  upstream hopwick_board {
${servers}
  }
  server {
    listen 127.0.0.1:${port};
    client_max_body_size 4m;
    location / {
      proxy_pass http://hopwick_board;
      proxy_http_version 1.1;
      proxy_set_header Connection "";
      proxy_set_header X-Forwarded-For $remote_addr;
      proxy_next_upstream error timeout;
    }
  }
}
`);
  const child = spawn('/usr/sbin/nginx', ['-p', dir, '-c', path.join(dir, 'nginx.conf'), '-e', path.join(dir, 'error.log')],
    { stdio: 'ignore' });
  const url = `http://127.0.0.1:${port}`;
  for (let waited = 0; ; waited += 50) {
    try {
      await request(`${url}/api/boards/unassisted`);
      break;
    } catch (error) {
      if (waited > 10000) throw new Error(`nginx did not answer: ${fs.readFileSync(path.join(dir, 'error.log'), 'utf8')}`);
      await sleep(50);
    }
  }
  return {
    url,
    stop: () => new Promise((done) => {
      child.on('exit', done);
      child.kill('SIGQUIT');
    }),
  };
}

it('shares one database between two servers behind nginx and two verifiers, through kill -9 of one of each', async () => {
  const db = database('shared');
  const args = ['--workers', '0', '--submit-rate', '0', '--trusted-proxy', '127.0.0.1'];
  const servers = [await startBoard({ site, db, args }), await startBoard({ site, db, args })];
  // A short lease: a run the killed verifier held is taken again after 7 s.
  const verifiers = [startVerifier(db, ['--cpu-seconds', '1']), startVerifier(db, ['--cpu-seconds', '1'])];
  const nginx = await startNginx(servers.map((s) => s.port));
  const front = { url: nginx.url };
  try {
    const tokens = {};
    const acknowledged = new Set();
    const total = 40;
    for (let n = 1; n <= total; n += 1) {
      if (n === 15) {
        await verifiers[0].kill();
        await servers[0].kill();
      }
      const name = `Player ${n % 8}`;
      // A request the killed server held fails: sent again, it is the same run.
      let answer;
      for (let tries = 0; ; tries += 1) {
        try {
          answer = await submit(front, name, variant(n), tokens[name]);
          if (answer.status === 202) break;
        } catch (error) {
          if (tries > 3) throw error;
        }
        assert.ok(tries < 3, `submission ${n}: ${answer && answer.body}`);
        await sleep(200);
      }
      if (answer.json.token) tokens[name] = answer.json.token;
      acknowledged.add(answer.json.id);
    }
    assert.equal(acknowledged.size, total);
    for (const id of acknowledged) {
      const run = await settled(front, id);
      assert.equal(run.status, 'verified', JSON.stringify(run));
    }
    assert.equal(sql(db, 'SELECT COUNT(*) FROM verifications'), String(total));
    assert.equal(sql(db, 'SELECT COUNT(*) FROM (SELECT run_id FROM verifications GROUP BY run_id, rules HAVING COUNT(*) > 1) AS twice'), '0');
    assert.equal(sql(db, 'SELECT COUNT(*) FROM queue'), '0');
    await sleep(1100);  // past the boards' one-second copies
    const board = JSON.parse((await request(`${front.url}/api/boards/unassisted?limit=100`)).body);
    assert.equal(board.runs.length, 8);
    assert.ok(board.runs.every((run) => run.ticks === 1562));
  } finally {
    await nginx.stop();
    for (const verifier of verifiers) await verifier.stop();
    for (const s of servers) await s.stop();
  }
});
