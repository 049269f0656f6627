#!/usr/bin/env node
// Compresses the site once, when it is built, so that no visitor waits for
// it: for each text file and the module in SITE, NAME.br and NAME.gz at the
// same place under COPIES, each kept only where it is smaller than the
// file. COPIES holds nothing else; web/serve.js serves from it.
//   node web/compress.js SITE COPIES
'use strict';

const fs = require('fs');
const path = require('path');
const { promisify } = require('util');
const zlib = require('zlib');

// Pictures and fonts are compressed already.
const COMPRESSIBLE = new Set(['.html', '.js', '.css', '.wasm', '.txt', '.sim', '.webmanifest']);
const ENCODERS = [
  ['.br', (body) => promisify(zlib.brotliCompress)(body, {
    params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11, [zlib.constants.BROTLI_PARAM_SIZE_HINT]: body.length },
  })],
  ['.gz', (body) => promisify(zlib.gzip)(body, { level: 9 })],
];

async function compressSite(site, copies) {
  fs.rmSync(copies, { recursive: true, force: true });
  const names = fs.readdirSync(site, { recursive: true })
    .filter((name) => COMPRESSIBLE.has(path.extname(name)) && fs.statSync(path.join(site, name)).isFile());
  // Each on a thread of its own: together, not one after another.
  await Promise.all(names.flatMap((name) => {
    const body = fs.readFileSync(path.join(site, name));
    return ENCODERS.map(async ([suffix, encode]) => {
      const encoded = await encode(body);
      if (encoded.length >= body.length) return;
      const copy = path.join(copies, name + suffix);
      fs.mkdirSync(path.dirname(copy), { recursive: true });
      fs.writeFileSync(copy, encoded);
    });
  }));
}

module.exports = { compressSite };

if (require.main === module) {
  const [site, copies] = process.argv.slice(2);
  if (!site || !copies) {
    console.error('usage: compress.js SITE COPIES');
    process.exit(2);
  }
  compressSite(site, copies).catch((error) => {
    console.error(`compress.js: ${error.message}`);
    process.exit(1);
  });
}
