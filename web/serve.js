#!/usr/bin/env node
// Serves a folder over HTTP on loopback only: the page's site folder for
// playing (scripts/web), and for the page's tests and benchmarks. Regular
// files under the folder only, after resolving links; no listings. Text
// goes out compressed as the browser accepts, and every file carries a
// strong ETag so that a second visit revalidates with 304s.
//   node web/serve.js FOLDER [PORT]     (PORT 0 picks a free one)
'use strict';

const crypto = require('crypto');
const fs = require('fs');
const http = require('http');
const path = require('path');
const zlib = require('zlib');

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.gif': 'image/gif',
  '.png': 'image/png',
  '.woff2': 'font/woff2',
  '.txt': 'text/plain; charset=utf-8',
  '.webmanifest': 'application/manifest+json',
};
// Pictures and fonts are compressed already.
const COMPRESSIBLE = new Set(['.html', '.js', '.css', '.wasm', '.txt', '.webmanifest']);
const ENCODERS = {
  br: (body) => zlib.brotliCompressSync(body, {
    params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11, [zlib.constants.BROTLI_PARAM_SIZE_HINT]: body.length },
  }),
  gzip: (body) => zlib.gzipSync(body, { level: 9 }),
};
const ALLOWED = 'GET, HEAD';

// The path a request names, decoded, or null when it names no file we
// could have: not absolute, badly encoded, a NUL, a dot segment or a
// backslash (which some systems take for a separator).
function requestPath(url) {
  if (!url.startsWith('/')) return null;
  let name;
  try {
    name = decodeURIComponent(url.replace(/[?#].*$/s, ''));
  } catch {
    return null;
  }
  if (name.includes('\0') || name.includes('\\')) return null;
  if (name.split('/').some((segment) => segment === '.' || segment === '..')) return null;
  return name.endsWith('/') ? name + 'index.html' : name;
}

// The encoding to send: the best the browser accepts of ours, else none.
function chooseEncoding(accept = '') {
  const accepted = new Map();
  for (const part of accept.split(',')) {
    const [coding, ...parameters] = part.trim().toLowerCase().split(';');
    const q = parameters.map((p) => p.trim().match(/^q=([\d.]+)$/)).find(Boolean);
    accepted.set(coding, q ? Number(q[1]) : 1);
  }
  return Object.keys(ENCODERS).find((coding) => (accepted.get(coding) ?? accepted.get('*') ?? 0) > 0) || null;
}

// Each file's body, tag and compressed copies, made once per version of
// the file (its inode, size and modification time).
class Files {
  constructor(root) {
    this.root = root;
    this.kept = new Map();
  }

  // Resolves with the file's entry, or null when there is no regular file
  // of a served type at `name` inside the folder.
  async find(name) {
    const type = TYPES[path.extname(name)];
    if (type === undefined) return null;
    let real;
    let stat;
    try {
      real = await fs.promises.realpath(path.join(this.root, name));
      stat = await fs.promises.stat(real);
    } catch {
      return null;
    }
    if (!real.startsWith(this.root + path.sep) || !stat.isFile()) return null;
    const version = `${stat.ino} ${stat.size} ${stat.mtimeMs}`;
    const kept = this.kept.get(real);
    if (kept && kept.version === version) return kept;
    const body = await fs.promises.readFile(real);
    const hash = crypto.createHash('sha256').update(body).digest('base64url').slice(0, 22);
    const entry = { version, type, body, hash, compressible: COMPRESSIBLE.has(path.extname(real)), encoded: new Map() };
    this.kept.set(real, entry);
    return entry;
  }
}

// One representation of a file: the body to send, its tag and encoding.
function represent(entry, encoding) {
  if (!entry.compressible || !encoding) return { body: entry.body, tag: `"${entry.hash}"`, encoding: null };
  if (!entry.encoded.has(encoding)) entry.encoded.set(encoding, ENCODERS[encoding](entry.body));
  return { body: entry.encoded.get(encoding), tag: `"${entry.hash}-${encoding}"`, encoding };
}

function matches(ifNoneMatch, tag) {
  if (!ifNoneMatch) return false;
  return ifNoneMatch.split(',').some((listed) => {
    const t = listed.trim().replace(/^W\//, '');
    return t === '*' || t === tag;
  });
}

async function respond(files, request, response) {
  if (request.method !== 'GET' && request.method !== 'HEAD') {
    response.writeHead(405, { Allow: ALLOWED }).end();
    return;
  }
  const name = requestPath(request.url);
  if (name === null) {
    response.writeHead(400).end();
    return;
  }
  const entry = await files.find(name);
  if (entry === null) {
    response.writeHead(404).end();
    return;
  }
  const { body, tag, encoding } = represent(entry, chooseEncoding(request.headers['accept-encoding']));
  const headers = {
    'Content-Type': entry.type,
    ETag: tag,
    // Names carry no hash, so each use asks again; a 304 costs little.
    'Cache-Control': 'no-cache',
    // An isolated page gets the finer clock that its paint times need.
    'Cross-Origin-Opener-Policy': 'same-origin',
    'Cross-Origin-Embedder-Policy': 'require-corp',
  };
  if (entry.compressible) headers.Vary = 'Accept-Encoding';
  if (matches(request.headers['if-none-match'], tag)) {
    response.writeHead(304, headers).end();
    return;
  }
  if (encoding) headers['Content-Encoding'] = encoding;
  headers['Content-Length'] = body.length;
  response.writeHead(200, headers);
  response.end(request.method === 'HEAD' ? undefined : body);
}

// Resolves with { url, close } once listening on 127.0.0.1.
function serve(folder, port = 0) {
  const files = new Files(fs.realpathSync(path.resolve(folder)));
  const server = http.createServer((request, response) => {
    // Whatever a request does, the server goes on.
    respond(files, request, response).catch(() => {
      if (!response.headersSent) response.writeHead(500);
      response.end();
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => {
      resolve({
        url: `http://127.0.0.1:${server.address().port}/`,
        close: () => new Promise((done) => {
          server.close(done);
          server.closeAllConnections();
        }),
      });
    });
  });
}

module.exports = { serve };

if (require.main === module) {
  const [folder, port] = process.argv.slice(2);
  if (!folder) {
    console.error('usage: serve.js FOLDER [PORT]');
    process.exit(2);
  }
  serve(folder, Number(port || 0)).then(
    ({ url }) => console.log(`Hopwick is served on ${url} (Ctrl+C stops it)`),
    (error) => {
      console.error(`serve.js: ${error.message}`);
      process.exit(1);
    });
}
