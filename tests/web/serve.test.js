// The loopback server (web/serve.js) on a small folder of its own, with
// its compressed copies made as the build makes them (web/compress.js):
// what it refuses, that it lives through every request, and what it sends.
//   cd tests/web && node --test serve.test.js
'use strict';

const assert = require('node:assert/strict');
const crypto = require('node:crypto');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const zlib = require('node:zlib');
const { after, before, describe, it } = require('node:test');
const { compressSite } = require('../../web/compress.js');
const { chooseEncoding, serve } = require('../../web/serve.js');

const PAGE = '<!DOCTYPE html><title>page</title>' + '<p>Hopwick</p>'.repeat(100);
const SCRIPT = 'console.log("a script that compresses");\n'.repeat(50);

let folder;
let outside;
let server;

// One request exactly as written (no normalisation of the path), resolving
// with { status, headers, body }.
function request(target, { method = 'GET', headers = {} } = {}) {
  const { port } = new URL(server.url);
  return new Promise((resolve, reject) => {
    const sent = http.request({ host: '127.0.0.1', port, path: target, method, headers, agent: false }, (response) => {
      const chunks = [];
      response.on('data', (chunk) => chunks.push(chunk));
      response.on('end', () => resolve({ status: response.statusCode, headers: response.headers, body: Buffer.concat(chunks) }));
    });
    sent.on('error', reject);
    sent.end();
  });
}

before(async () => {
  folder = fs.mkdtempSync(path.join(os.tmpdir(), 'hopwick-serve-'));
  outside = fs.mkdtempSync(path.join(os.tmpdir(), 'hopwick-outside-'));
  fs.writeFileSync(path.join(folder, 'index.html'), PAGE);
  fs.writeFileSync(path.join(folder, 'page.js'), SCRIPT);
  fs.mkdirSync(path.join(folder, 'pictures'));
  fs.writeFileSync(path.join(folder, 'pictures', 'a.gif'), 'GIF89a' + 'x'.repeat(2000));
  fs.writeFileSync(path.join(folder, 'CMakeCache.notserved'), 'secret');
  fs.writeFileSync(path.join(outside, 'secret.txt'), 'outside the folder');
  fs.mkdirSync(path.join(outside, 'dir'));
  fs.symlinkSync(path.join(outside, 'secret.txt'), path.join(folder, 'x.gif'));
  fs.symlinkSync(path.join(outside, 'dir'), path.join(folder, 'away'));
  fs.writeFileSync(path.join(outside, 'dir', 'in.txt'), 'through a linked folder');
  fs.symlinkSync('index.html', path.join(folder, 'same.html'));
  fs.mkdirSync(path.join(folder, 'replays'));
  fs.writeFileSync(path.join(folder, 'replays', 'win.sim'), 'keydown 39\ntick 32\n');
  // Random bytes: no compression makes them smaller.
  fs.writeFileSync(path.join(folder, 'noise.txt'), crypto.randomBytes(4096));
  await compressSite(folder, folder + '-compressed');
  server = await serve(folder);
});

after(async () => {
  if (server) await server.close();
  fs.rmSync(folder, { recursive: true, force: true });
  fs.rmSync(folder + '-compressed', { recursive: true, force: true });
  fs.rmSync(outside, { recursive: true, force: true });
});

describe('serve.js', () => {
  it('answers every address it cannot map with 400 or 404, and goes on serving', async () => {
    const hostile = [
      '/100%', '/%E0%A4%A.html', '/index.html%00.gif', '/%00', '//', '///etc/hostname', '/..', '/../../etc/hostname',
      '/%2e%2e/%2e%2e/etc/hostname', '/pictures/..%2f..%2fetc/hostname', '/pictures%5c..%5cindex.html', '/pictures',
      '/pictures/', '/missing.html', '/CMakeCache.notserved', '/x.gif', '/away/in.txt', '/index.html/', '*',
      '/' + 'a'.repeat(5000) + '.html',
    ];
    for (const target of hostile) {
      const { status, headers, body } = await request(target);
      if (target === '//' && status === 200) continue;
      assert.ok(status === 400 || status === 404, `${target}: ${status}`);
      assert.equal(body.toString(), status === 400 ? '400 Bad Request\n' : '404 Not Found\n', `${target}: a short body`);
      assert.equal(headers['content-type'], 'text/plain; charset=utf-8');
      assert.equal((await request('/')).status, 200, `the server still serves after ${target}`);
    }
  });

  it('serves a link that stays inside the folder, and the query is not part of the name', async () => {
    assert.equal((await request('/same.html')).body.toString(), PAGE);
    assert.equal((await request('/index.html?replay=/x.sim#top')).body.toString(), PAGE);
  });

  it('serves a replay as text, as the page fetches it for ?replay=', async () => {
    const { status, headers, body } = await request('/replays/win.sim');
    assert.equal(status, 200);
    assert.equal(headers['content-type'], 'text/plain; charset=utf-8');
    assert.equal(body.toString(), 'keydown 39\ntick 32\n');
  });

  it('answers other methods with 405 and the ones it allows', async () => {
    for (const method of ['POST', 'PUT', 'DELETE', 'OPTIONS']) {
      const { status, headers, body } = await request('/index.html', { method });
      assert.equal(status, 405, method);
      assert.equal(headers.allow, 'GET, HEAD', method);
      assert.equal(body.toString(), '405 Method Not Allowed\n', method);
    }
    const head = await request('/index.html', { method: 'HEAD' });
    assert.equal(head.status, 200);
    assert.equal(head.body.length, 0);
    assert.equal(Number(head.headers['content-length']), PAGE.length);
  });

  it('follows the weights the client gives each encoding', () => {
    const both = new Set(['br', 'gzip']);
    const cases = [
      ['gzip, deflate, br', 'br'],
      ['br;q=0.1, gzip;q=1.0', 'gzip'],
      ['gzip;q=0.5, br;q=0.5', 'br'],
      ['br;q=0, gzip;q=0.5', 'gzip'],
      ['gzip;q=abc', null],
      ['gzip;q=1.5, br;q=-1', null],
      ['br;q=0.0001, gzip;q=0.001', 'gzip'],
      ['x-gzip', 'gzip'],
      ['X-GZIP ; Q=0.3, br;q=0.2', 'gzip'],
      ['*', 'br'],
      ['*;q=0.5, br;q=0', 'gzip'],
      ['identity', null],
      ['', null],
    ];
    for (const [accept, expected] of cases) assert.equal(chooseEncoding(accept, both), expected, `"${accept}"`);
    assert.equal(chooseEncoding('br, gzip', new Set(['gzip'])), 'gzip', 'only what there is a copy of');
  });

  it('sends the copies the build compressed, only where they are smaller, and never a picture', async () => {
    const cases = [
      ['/page.js', 'gzip, deflate, br', 'br', zlib.brotliDecompressSync],
      ['/page.js', 'gzip, deflate', 'gzip', zlib.gunzipSync],
      ['/page.js', '', undefined, (body) => body],
      ['/page.js', 'identity', undefined, (body) => body],
      ['/noise.txt', 'gzip, br', undefined, (body) => body],
      ['/pictures/a.gif', 'gzip, br', undefined, (body) => body],
    ];
    for (const [target, accept, encoding, decode] of cases) {
      const { status, headers, body } = await request(target, { headers: { 'Accept-Encoding': accept } });
      const plain = fs.readFileSync(path.join(folder, target));
      assert.equal(status, 200);
      assert.equal(headers['content-encoding'], encoding, `${target} with "${accept}"`);
      assert.equal(Number(headers['content-length']), body.length);
      assert.deepEqual(decode(body), plain);
      if (encoding) assert.ok(body.length < plain.length / 4, `${encoding}: ${body.length} of ${plain.length}`);
    }
    assert.ok(!fs.existsSync(path.join(folder + '-compressed', 'noise.txt.br')), 'no copy that is not smaller');
    assert.ok(!fs.existsSync(path.join(folder + '-compressed', 'pictures')));
  });

  it('compresses nothing while a request waits: a file without a copy goes out as it is', async () => {
    const large = 'a text the build never compressed\n'.repeat(60000);
    fs.writeFileSync(path.join(folder, 'late.txt'), large);
    const { headers, body } = await request('/late.txt', { headers: { 'Accept-Encoding': 'br, gzip' } });
    assert.equal(headers['content-encoding'], undefined);
    assert.equal(body.toString(), large);
  });

  it('tags each representation and answers a revalidation with 304 until the file changes', async () => {
    const first = await request('/page.js', { headers: { 'Accept-Encoding': 'gzip' } });
    const plain = await request('/page.js');
    assert.match(first.headers.etag, /^"[^"]+"$/, 'a strong tag');
    assert.notEqual(first.headers.etag, plain.headers.etag, 'compressed and plain bodies differ, so do their tags');
    assert.equal(first.headers.vary, 'Accept-Encoding');

    const again = await request('/page.js', { headers: { 'Accept-Encoding': 'gzip', 'If-None-Match': first.headers.etag } });
    assert.equal(again.status, 304);
    assert.equal(again.body.length, 0);
    assert.equal(again.headers.etag, first.headers.etag);
    const other = await request('/page.js', { headers: { 'If-None-Match': '"something else"' } });
    assert.equal(other.status, 200);

    // A copy older than its file is stale: the file goes out plain until
    // the next build compresses it again.
    fs.writeFileSync(path.join(folder, 'page.js'), SCRIPT + '// changed\n');
    const changed = await request('/page.js', { headers: { 'Accept-Encoding': 'gzip', 'If-None-Match': first.headers.etag } });
    assert.equal(changed.status, 200);
    assert.notEqual(changed.headers.etag, first.headers.etag);
    assert.equal(changed.headers['content-encoding'], undefined);
    assert.equal(changed.body.toString(), SCRIPT + '// changed\n');
    await compressSite(folder, folder + '-compressed');
    const rebuilt = await request('/page.js', { headers: { 'Accept-Encoding': 'gzip' } });
    assert.equal(zlib.gunzipSync(rebuilt.body).toString(), SCRIPT + '// changed\n');
  });
});
