// The board answers as docs/board-api.yaml says: every route the server
// routes is in the document, and a real board on loopback answers each
// documented operation with a documented status, content type, headers and
// JSON fields, errors among them.
//   node --test tests/board/api.test.js    (HOPWICK_BOARD names the program)
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { after, before, describe, it } = require('node:test');
const yaml = require('js-yaml');
const { startBoard, request, submit, settled, sleep } = require('./board.js');

const root = path.join(__dirname, '../..');
const doc = yaml.load(fs.readFileSync(path.join(root, 'docs/board-api.yaml'), 'utf8'));
const winning = fs.readFileSync(path.join(root, 'tests/sim/scenarios/replay_win.sim'), 'utf8');
const losing = fs.readFileSync(path.join(root, 'tests/sim/scenarios/replay_lose.sim'), 'utf8');

function resolve(node) {
  while (node && node.$ref) {
    node = node.$ref.replace(/^#\//, '').split('/').reduce((at, key) => at[key], doc);
  }
  return node;
}

// The problems of a value against a schema, in the part of OpenAPI 3.0 the
// document uses: $ref, type, nullable, enum, required, properties, items,
// minimum, maximum, maxLength, pattern.
function problems(value, schema, where = '$') {
  schema = resolve(schema);
  if (value === null) return schema.nullable ? [] : [`${where} is null`];
  const found = [];
  const type = Array.isArray(value) ? 'array' : typeof value;
  const wanted = schema.type;
  if (wanted === 'integer' ? !Number.isInteger(value) : wanted && wanted !== type) {
    return [`${where} is ${JSON.stringify(value)}, not ${wanted}`];
  }
  if (schema.enum && !schema.enum.includes(value)) found.push(`${where} = ${JSON.stringify(value)} is not one of ${schema.enum}`);
  if (schema.minimum !== undefined && value < schema.minimum) found.push(`${where} = ${value} < ${schema.minimum}`);
  if (schema.maximum !== undefined && value > schema.maximum) found.push(`${where} = ${value} > ${schema.maximum}`);
  if (schema.pattern && !new RegExp(schema.pattern).test(String(value))) found.push(`${where} does not match ${schema.pattern}`);
  if (type === 'object') {
    for (const key of schema.required || []) {
      if (!(key in value)) found.push(`${where}.${key} is missing`);
    }
    for (const [key, inner] of Object.entries(schema.properties || {})) {
      if (key in value) found.push(...problems(value[key], inner, `${where}.${key}`));
    }
  }
  if (type === 'array' && schema.items) value.forEach((item, i) => found.push(...problems(item, schema.items, `${where}[${i}]`)));
  return found;
}

// The document's path templates as patterns over a request's path.
const templates = Object.keys(doc.paths).map((template) => ({
  template,
  pattern: new RegExp(`^${template.replace(/[.*+?^$()|[\]\\]/g, '\\$&').replace(/\{[^}]+\}/g, '[^/]+')}$`),
}));

// Any method a path does not document answers 405 method-not-allowed.
const OTHER_METHOD = { responses: { 405: { $ref: '#/components/responses/MethodNotAllowed' } } };

function operationOf(method, target) {
  const pathname = new URL(target, 'http://board').pathname;
  // Outside the API a path names a file of the board's page or the game's site.
  const site = pathname.startsWith('/board/') ? '/board' : '/';
  const found = templates.find(({ pattern }) => pattern.test(pathname))
    || (pathname.startsWith('/api/') ? null : { template: site });
  assert.ok(found, `${pathname} is in no path of the document`);
  const operation = doc.paths[found.template][method.toLowerCase()] || OTHER_METHOD;
  return { template: found.template, operation };
}

const seen = new Set();

// Sends a request and checks the answer against the document; resolves
// with the answer, its JSON parsed when it is JSON.
async function call(board, method, target, { headers = {}, body = null, status } = {}) {
  const answer = await request(board.url + target, { method, headers, body });
  const { template, operation } = operationOf(method, target);
  const where = `${method} ${target} -> ${answer.status}`;
  if (status !== undefined) assert.equal(answer.status, status, `${where}: ${answer.body.slice(0, 300)}`);
  const documented = resolve(operation.responses[String(answer.status)]);
  assert.ok(documented, `${where} is not a documented answer of ${method} ${template}`);
  seen.add(`${method} ${template} ${answer.status}`);
  const type = (answer.headers['content-type'] || '').split(';')[0].trim();
  const content = documented.content || {};
  if (Object.keys(content).length > 0) {
    assert.ok(type in content, `${where}: Content-Type ${type}, documented ${Object.keys(content)}`);
  }
  for (const [name, header] of Object.entries(documented.headers || {})) {
    const value = answer.headers[name.toLowerCase()];
    assert.ok(value !== undefined, `${where}: no ${name}`);
    const schema = resolve(header.schema);
    assert.deepEqual(problems(schema.type === 'integer' ? Number(value) : value, schema, name), [], where);
  }
  if (type === 'application/json') {
    answer.json = JSON.parse(answer.body);
    assert.deepEqual(problems(answer.json, content[type].schema), [], where);
  }
  return answer;
}

let board;
let first;
let token;

before(async () => {
  board = await startBoard({ site: path.join(__dirname, 'fixtures/site'), args: ['--submit-rate', '0'] });
  first = await call(board, 'POST', '/api/runs?name=Ana', { body: winning, status: 202 });
  token = first.json.token;
  await settled(board, first.json.id);
});

after(async () => {
  if (board) await board.stop();
});

describe('the document', () => {
  // The server's router matches a request's path words and methods against
  // literals in board/Api.cpp: each word must be a word of a documented
  // path, each method a documented one (HEAD is answered as GET).
  it('holds every route the server answers', () => {
    const router = fs.readFileSync(path.join(root, 'board/Api.cpp'), 'utf8');
    const literals = [...router.matchAll(/(?:==|starts_with\() *"([^"]*)"/g)].map(([, literal]) => literal);
    const words = new Set(literals.map((l) => l.replace(/^\/|\/$/g, '')).filter((w) => /^[a-z][a-z/-]*$/.test(w)));
    const methods = new Set(literals.filter((l) => /^[A-Z]+$/.test(l)).map((m) => (m === 'HEAD' ? 'GET' : m)));
    assert.ok(words.has('runs') && methods.has('POST'), `the router's words: ${[...words]}`);
    const segments = Object.keys(doc.paths).flatMap((p) => p.split('/')).filter(Boolean);
    for (const word of words) {
      for (const part of word.split('/')) {
        assert.ok(segments.some((s) => s === part || (part.endsWith('-') && s.startsWith(part))), `"${part}" is in no path of the document`);
      }
    }
    const documented = new Set(Object.values(doc.paths).flatMap((item) => Object.keys(item)).map((m) => m.toUpperCase()));
    for (const method of methods) assert.ok(documented.has(method), `${method} is in no operation of the document`);
  });
});

describe('a submission', () => {
  it('is taken with an id, a status and the name\'s token the first time only', async () => {
    assert.equal(typeof token, 'string');
    const again = await call(board, 'POST', '/api/runs?name=Ana', { body: losing, headers: { Authorization: `Bearer ${token}` }, status: 202 });
    assert.equal(again.json.token, undefined);
    const run = await settled(board, again.json.id);
    assert.equal(run.status, 'rejected');
    assert.ok(run.reason, 'a rejected run says why');
    // The same inputs, with comments making it 3 MiB: the same run.
    const padded = `${'# the same run\n'.repeat(3 * 1024 * 1024 / 16)}${winning}`;
    const same = await call(board, 'POST', '/api/runs?name=ana', { body: padded, headers: { Authorization: `Bearer ${token}` }, status: 202 });
    assert.deepEqual(same.json, { id: first.json.id, status: 'verified' });
  });

  // Each refusal with its fixed code.
  const another = `${losing}tick\n`;
  const refusals = [
    ['a name breaking the rules', '/api/runs?name=%3Cimg%20src%3Dx%3E', {}, winning, 400, 'bad-name'],
    ['no name', '/api/runs', {}, winning, 400, 'bad-name'],
    ['an empty body', '/api/runs?name=Carla', {}, '', 400, 'not-a-run'],
    ['a NUL byte', '/api/runs?name=Carla', {}, 'tick\0\n', 400, 'not-a-run'],
    ['invalid UTF-8', '/api/runs?name=Carla', {}, Buffer.from([0x74, 0xff, 0x0a]), 400, 'not-a-run'],
    ['a taken name without its token', '/api/runs?name=ANA', {}, another, 409, 'name-taken'],
    ['a taken name with another token', '/api/runs?name=Ana', { Authorization: 'Bearer nope' }, another, 403, 'bad-token'],
    ['a token not sent as Bearer', '/api/runs?name=Ana', { Authorization: 'Basic QW5hOng=' }, another, 401, 'bad-token'],
    ['another\'s run under a new name', '/api/runs?name=Bertil', {}, winning, 409, 'same-run'],
    ['a body sent in chunks', '/api/runs?name=Carla', { 'Transfer-Encoding': 'chunked' }, another, 411, 'length-required'],
  ];
  for (const [what, target, headers, body, status, code] of refusals) {
    it(`refuses ${what} (${status} ${code})`, async () => {
      const answer = await call(board, 'POST', target, { headers, body, status });
      assert.equal(answer.json.error, code);
    });
  }

  it('refuses a body over 4 MiB from its headers (413)', async () => {
    const answer = await call(board, 'POST', '/api/runs?name=Carla', {
      headers: { 'Content-Length': String(4 * 1024 * 1024 + 1) }, body: 'tick\n', status: 413,
    });
    assert.equal(answer.json.error, 'too-large');
  });

  it('is sent with POST only', async () => {
    await call(board, 'GET', '/api/runs', { status: 405 });
    const answer = await call(board, 'POST', `/api/runs/${first.json.id}`, { body: 'x', status: 405 });
    assert.equal(answer.json.error, 'method-not-allowed');
  });
});

describe('reading', () => {
  it('gives the run, its recording as text and its place on the boards', async () => {
    const id = first.json.id;
    const run = await call(board, 'GET', `/api/runs/${id}`, { status: 200 });
    assert.equal(run.json.status, 'verified');
    assert.match(run.json.line, /^won ticks=2368 splits=538,950,1333,2368 score=7025 /);
    assert.equal(run.json.rank, 1);
    assert.equal(run.json.time, '0:37.00');
    const recording = await call(board, 'GET', `/api/runs/${id}/recording`, { status: 200 });
    assert.equal(recording.body, winning);
    const top = await call(board, 'GET', '/api/boards/unassisted?limit=5', { status: 200 });
    assert.deepEqual(top.json.runs.map((entry) => [entry.rank, entry.name, entry.ticks, entry.id]), [[1, 'Ana', 2368, id]]);
    const level = await call(board, 'GET', '/api/boards/unassisted/level-2', { status: 200 });
    assert.equal(level.json.runs[0].ticks, 950 - 538);
    const sum = await call(board, 'GET', '/api/boards/unassisted/sum-of-best', { status: 200 });
    assert.equal(sum.json.runs[0].ticks, 2368);
    const empty = await call(board, 'GET', '/api/boards/tool-assisted?limit=5000', { status: 200 });
    assert.deepEqual(empty.json.runs, []);
    const player = await call(board, 'GET', '/api/players/ANA', { status: 200 });
    assert.equal(player.json.name, 'Ana');
    assert.deepEqual(player.json.runs.map((r) => r.status), ['verified', 'rejected']);
    assert.equal(player.json.best.unassisted, 1);
    const page = await call(board, 'GET', '/board', { status: 200 });
    assert.match(page.body, /<title>Hopwick board<\/title>/);
    await call(board, 'GET', '/', { status: 200 });
  });

  const misses = [
    ['/api/runs/999999', 404, 'not-found'],
    ['/api/runs/first', 404, 'not-found'],
    ['/api/runs/999999/recording', 404, 'not-found'],
    ['/api/runs/..%2F..%2Fetc%2Fpasswd', 404, 'not-found'],
    ['/api/boards/fastest', 404, 'not-found'],
    ['/api/boards/unassisted/level-9', 404, 'not-found'],
    ['/api/boards/unassisted?limit=0', 400, 'bad-limit'],
    ['/api/boards/unassisted/level-1?limit=many', 400, 'bad-limit'],
    ['/api/boards/unassisted/sum-of-best?rules=new', 400, 'bad-request'],
    ['/api/players/Nobody', 404, 'not-found'],
    ['/api/players/%ZZ', 400, 'bad-name'],
  ];
  for (const [target, status, code] of misses) {
    it(`answers ${target} with ${status} ${code}`, async () => {
      const answer = await call(board, 'GET', target, { status });
      assert.equal(answer.json.error, code);
    });
  }

  it('is all the site allows outside the API', async () => {
    await call(board, 'POST', '/', { body: 'x', status: 405 });
    await call(board, 'GET', '/board/board.css', { status: 200 });
    for (const target of ['/board/..%2F..%2Fetc%2Fpasswd', '/..%2Fetc/passwd', '/missing.html']) {
      assert.equal((await call(board, 'GET', target, { status: 404 })).json.error, 'not-found');
    }
  });
});

describe('a board for pages of another site', () => {
  it('answers the CORS preflight and names the origin', async () => {
    const open = await startBoard({ args: ['--allow-origin', 'https://portal.example'] });
    try {
      const preflight = await call(open, 'OPTIONS', '/api/runs', { status: 204 });
      assert.equal(preflight.headers['access-control-allow-origin'], 'https://portal.example');
      const read = await call(open, 'GET', '/api/boards/assisted', { status: 200 });
      assert.equal(read.headers['access-control-allow-origin'], 'https://portal.example');
    } finally {
      await open.stop();
    }
  });
});

describe('a busy address', () => {
  it('is told to wait (429 with Retry-After) before its body is read', async () => {
    const limited = await startBoard({ args: ['--submit-rate', '1'] });
    try {
      await call(limited, 'POST', '/api/runs?name=Dana', { body: losing, status: 202 });
      const answer = await call(limited, 'POST', '/api/runs?name=Dana', { body: winning, status: 429 });
      assert.equal(answer.json.error, 'rate-limited');
    } finally {
      await limited.stop();
    }
  });
});

describe('a live run', () => {
  // On the board's own clock: 37 s of play sent at once is ahead of it.
  it('is held to the board\'s clock by the workers and says which rule it broke', async () => {
    const started = await call(board, 'POST', '/api/live?name=Eve', { status: 201 });
    const live = { Authorization: `Bearer ${started.json.live}` };
    const firstLine = winning.slice(0, winning.indexOf('\n') + 1);
    const taken = await call(board, 'POST', '/api/live/chunks?offset=0', { headers: live, body: firstLine, status: 200 });
    assert.equal(taken.json.status, 'open');
    await call(board, 'POST', `/api/live/chunks?offset=${firstLine.length}&final=true`, {
      headers: live, body: winning.slice(firstLine.length), status: 200,
    });
    let state;
    for (let i = 0; i < 100; i++) {
      state = await call(board, 'GET', '/api/live', { headers: live, status: 200 });
      if (state.json.status !== 'open') break;
      await sleep(100);
    }
    assert.equal(state.json.status, 'failed');
    assert.match(state.json.reason, /^ahead of the clock: \d+ ticks played after \d+\.\d\d s$/);
    assert.equal(state.json.run, null);
    const forged = { Authorization: 'Bearer forged' };
    assert.equal((await call(board, 'GET', '/api/live', { headers: forged, status: 403 })).json.error, 'bad-token');
    await call(board, 'POST', '/api/live/chunks?offset=0', { headers: forged, body: firstLine, status: 403 });
    await call(board, 'POST', '/api/live?name=Ana', { status: 409 });
  });
});

describe('coverage', () => {
  it('tried every documented operation', () => {
    const operations = Object.entries(doc.paths).flatMap(([p, item]) => Object.keys(item).map((m) => `${m.toUpperCase()} ${p}`));
    for (const operation of operations) {
      assert.ok([...seen].some((answer) => answer.startsWith(`${operation} `)), `${operation} was never called`);
    }
  });
});
