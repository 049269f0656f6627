// The site folder that the web build lays out (build/web/site), the zip
// made of it for an upload, and the list of files its service worker keeps:
// each holds exactly the page's files, nothing of the build tree; and the
// compressed copies the servers send, beside it.
// Needs the web build (scripts/web --build).
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const { describe, it } = require('node:test');

const build = process.env.HOPWICK_WEB_BUILD || path.join(__dirname, '../../build/web');
const site = path.join(build, 'site');

// The pictures the desktop embeds, from their one list.
const pictures = fs.readFileSync(path.join(__dirname, '../../assets/Pictures.cmake'), 'utf8')
  .replace(/#.*/g, '').match(/\S+\.gif/g).map((file) => `pictures/${file}`);
const SITE_FILES = [
  'index.html', 'page.js', 'page.css', 'hopwick.wasm', 'hopwick.webmanifest', 'sw.js',
  'fonts/LICENSE.txt', 'fonts/label-regular.woff2', 'fonts/label-bold.woff2',
  'icons/hopwick-32.png', 'icons/hopwick-192.png', 'icons/hopwick-512.png', 'icons/hopwick-maskable-512.png',
  'screenshots/level-1-1.png', 'screenshots/level-1-4.png',
  ...pictures,
].sort();

function filesUnder(folder, prefix = '') {
  return fs.readdirSync(folder, { withFileTypes: true }).flatMap((entry) => (entry.isDirectory()
    ? filesUnder(path.join(folder, entry.name), `${prefix}${entry.name}/`)
    : [`${prefix}${entry.name}`]));
}

// A zip's entries as name -> contents, from its central directory.
function unzip(file) {
  const zip = fs.readFileSync(file);
  const end = zip.lastIndexOf(Buffer.from([0x50, 0x4b, 0x05, 0x06]));
  assert.ok(end >= 0, 'a zip');
  const entries = new Map();
  let at = zip.readUInt32LE(end + 16);
  for (let i = zip.readUInt16LE(end + 10); i > 0; --i) {
    assert.equal(zip.readUInt32LE(at), 0x02014b50);
    const method = zip.readUInt16LE(at + 10);
    const size = zip.readUInt32LE(at + 20);
    const nameLength = zip.readUInt16LE(at + 28);
    const local = zip.readUInt32LE(at + 42);
    const name = zip.toString('utf8', at + 46, at + 46 + nameLength);
    const start = local + 30 + zip.readUInt16LE(local + 26) + zip.readUInt16LE(local + 28);
    const stored = zip.subarray(start, start + size);
    entries.set(name, method === 8 ? zlib.inflateRawSync(stored) : stored);
    at += 46 + nameLength + zip.readUInt16LE(at + 30) + zip.readUInt16LE(at + 32);
  }
  return entries;
}

describe('the site', () => {
  it('holds the page\'s files and nothing else', () => {
    assert.deepEqual(filesUnder(site).sort(), SITE_FILES);
  });

  it('is packed whole into hopwick-web.zip, as plain files', () => {
    const entries = unzip(path.join(build, 'hopwick-web.zip'));
    assert.deepEqual([...entries.keys()].sort(), SITE_FILES);
    for (const [name, contents] of entries) assert.ok(contents.equals(fs.readFileSync(path.join(site, name))), name);
  });

  it('has its text and module compressed beside it, each copy smaller than its file', () => {
    const copies = path.join(build, 'site-compressed');
    const decoders = { '.br': zlib.brotliDecompressSync, '.gz': zlib.gunzipSync };
    const made = filesUnder(copies).sort();
    for (const name of ['index.html', 'page.js', 'hopwick.wasm']) {
      assert.ok(made.includes(`${name}.br`) && made.includes(`${name}.gz`), name);
    }
    for (const copy of made) {
      const name = copy.replace(/\.(br|gz)$/, '');
      assert.ok(SITE_FILES.includes(name), `${copy} is of a file of the site`);
      const plain = fs.readFileSync(path.join(site, name));
      const packed = fs.readFileSync(path.join(copies, copy));
      assert.ok(packed.length < plain.length, `${copy}: ${packed.length} of ${plain.length}`);
      assert.ok(decoders[path.extname(copy)](packed).equals(plain), copy);
    }
  });

  it('names in its manifest an id, icons (one maskable) and screenshots, each a file of it at its size', () => {
    const manifest = JSON.parse(fs.readFileSync(path.join(site, 'hopwick.webmanifest'), 'utf8'));
    assert.equal(manifest.id, 'io.github.hopwick.Hopwick');
    assert.deepEqual(manifest.icons.filter((icon) => icon.purpose === 'maskable').map((icon) => icon.sizes), ['512x512']);
    assert.ok(manifest.screenshots.length >= 1);
    for (const image of [...manifest.icons, ...manifest.screenshots]) {
      const png = fs.readFileSync(path.join(site, image.src));
      assert.equal(`${png.readUInt32BE(16)}x${png.readUInt32BE(20)}`, image.sizes, image.src);
    }
    // What an install prompt takes: 320 to 3840 pixels a side, neither more
    // than 2.3 times the other.
    for (const { src, sizes } of manifest.screenshots) {
      const [width, height] = sizes.split('x').map(Number);
      assert.ok(Math.min(width, height) >= 320 && Math.max(width, height) <= 3840, src);
      assert.ok(Math.max(width, height) <= 2.3 * Math.min(width, height), src);
    }
  });

  it('has a service worker that keeps every other file of it', () => {
    const worker = fs.readFileSync(path.join(site, 'sw.js'), 'utf8');
    const kept = JSON.parse(worker.match(/^const FILES = (\[.*\]);$/m)[1]);
    assert.deepEqual(kept.sort(), SITE_FILES.filter((name) => name !== 'sw.js'));
    assert.match(worker, /^const VERSION = '[0-9a-f]{16}';$/m);
  });
});
