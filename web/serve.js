#!/usr/bin/env node
// Serves a folder over HTTP on loopback only: the page's site folder for
// playing (scripts/web), and for the page's tests and benchmarks. Regular
// files under the folder only, after resolving links; no listings. Text
// goes out compressed as the client accepts, from the copies that
// web/compress.js made when the site was built (FOLDER-compressed beside
// FOLDER); nothing is compressed while a request waits. Every file carries
// a strong ETag so that a second visit revalidates with 304s.
//   node web/serve.js FOLDER [PORT]     (PORT 0 picks a free one)
'use strict';

const crypto = require('crypto');
const fs = require('fs');
const http = require('http');
const path = require('path');

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.gif': 'image/gif',
  '.png': 'image/png',
  '.woff2': 'font/woff2',
  '.txt': 'text/plain; charset=utf-8',
  '.sim': 'text/plain; charset=utf-8',
  '.webmanifest': 'application/manifest+json',
};
// Each encoding we send, in our order of preference, and its copies' suffix.
const ENCODINGS = new Map([['br', '.br'], ['gzip', '.gz']]);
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

// The encoding to send of those `available` (a Set): the one the client
// weights highest, ours first on a tie; null when it accepts none. A q that
// is not a number from 0 to 1 with up to three decimals accepts nothing,
// and x-gzip is gzip.
function chooseEncoding(accept = '', available) {
  const weights = new Map();
  for (const part of accept.split(',')) {
    const [coding, ...parameters] = part.split(';').map((word) => word.trim().toLowerCase());
    if (!coding) continue;
    let q = 1;
    for (const parameter of parameters) {
      const value = parameter.match(/^q\s*=\s*(.*)$/);
      if (value) q = /^(0(\.\d{0,3})?|1(\.0{0,3})?)$/.test(value[1]) ? Number(value[1]) : 0;
    }
    const name = coding === 'x-gzip' ? 'gzip' : coding;
    if (!weights.has(name)) weights.set(name, q);
  }
  let chosen = null;
  let best = 0;
  for (const [encoding] of ENCODINGS) {
    const q = weights.get(encoding) ?? weights.get('*') ?? 0;
    if (available.has(encoding) && q > best) {
      chosen = encoding;
      best = q;
    }
  }
  return chosen;
}

// The compressed copies of a file as it is now, encoding -> stat: those
// made no earlier than the file and smaller than it.
async function findCopies(name, original) {
  const copies = new Map();
  for (const [encoding, suffix] of ENCODINGS) {
    try {
      const stat = await fs.promises.stat(name + suffix);
      if (stat.isFile() && stat.mtimeMs >= original.mtimeMs && stat.size < original.size) copies.set(encoding, stat);
    } catch {
      // None.
    }
  }
  return copies;
}

// Each file's body, tag and compressed copies, read once per version of
// the file and its copies (their inode, size and modification time).
class Files {
  constructor(root) {
    this.root = root;
    this.copies = root + '-compressed';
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
    const copy = path.join(this.copies, path.relative(this.root, real));
    const copies = await findCopies(copy, stat);
    const version = [stat, ...copies.values()].map((s) => `${s.ino} ${s.size} ${s.mtimeMs}`).join(', ');
    const kept = this.kept.get(real);
    if (kept && kept.version === version) return kept;
    const body = await fs.promises.readFile(real);
    const hash = crypto.createHash('sha256').update(body).digest('base64url').slice(0, 22);
    const encoded = new Map();
    for (const [encoding] of copies) {
      encoded.set(encoding, await fs.promises.readFile(copy + ENCODINGS.get(encoding)));
    }
    const entry = { version, type, body, hash, encoded };
    this.kept.set(real, entry);
    return entry;
  }
}

// One representation of a file: the body to send, its tag and encoding.
function represent(entry, encoding) {
  if (!encoding) return { body: entry.body, tag: `"${entry.hash}"`, encoding: null };
  return { body: entry.encoded.get(encoding), tag: `"${entry.hash}-${encoding}"`, encoding };
}

function matches(ifNoneMatch, tag) {
  if (!ifNoneMatch) return false;
  return ifNoneMatch.split(',').some((listed) => {
    const t = listed.trim().replace(/^W\//, '');
    return t === '*' || t === tag;
  });
}

// An error, with a short text saying which.
function fail(request, response, status, headers = {}) {
  const body = `${status} ${http.STATUS_CODES[status]}\n`;
  response.writeHead(status, { ...headers, 'Content-Type': 'text/plain; charset=utf-8', 'Content-Length': body.length });
  response.end(request.method === 'HEAD' ? undefined : body);
}

async function respond(files, request, response) {
  if (request.method !== 'GET' && request.method !== 'HEAD') {
    fail(request, response, 405, { Allow: ALLOWED });
    return;
  }
  const name = requestPath(request.url);
  if (name === null) {
    fail(request, response, 400);
    return;
  }
  const entry = await files.find(name);
  if (entry === null) {
    fail(request, response, 404);
    return;
  }
  const { body, tag, encoding } =
    represent(entry, chooseEncoding(request.headers['accept-encoding'], new Set(entry.encoded.keys())));
  const headers = {
    'Content-Type': entry.type,
    ETag: tag,
    // Names carry no hash, so each use asks again; a 304 costs little.
    'Cache-Control': 'no-cache',
    // An isolated page gets the finer clock that its paint times need.
    'Cross-Origin-Opener-Policy': 'same-origin',
    'Cross-Origin-Embedder-Policy': 'require-corp',
  };
  if (entry.encoded.size > 0) headers.Vary = 'Accept-Encoding';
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
      if (response.headersSent) response.end();
      else fail(request, response, 500);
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

module.exports = { serve, chooseEncoding };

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
