// The built page's WOFF faces hold every table of Wine's TrueType files unchanged: each table
// inflates to the original's bytes, with its checksum, and the sizes in the header add up, so
// that the browser draws the same glyphs and hints as from the TrueType file.
// Usage: node fonts_test.js WEB_DIR TTF_DIR
'use strict';
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');

const [webDir, ttfDir] = process.argv.slice(2);
let checked = 0;
for (const name of ['tahoma', 'tahomabd']) {
  const ttfPath = path.join(ttfDir, `${name}.ttf`);
  if (!fs.existsSync(ttfPath)) continue;
  const ttf = fs.readFileSync(ttfPath);
  const woff = fs.readFileSync(path.join(webDir, 'fonts', `${name}.woff`));
  assert.equal(woff.toString('latin1', 0, 4), 'wOFF', `${name}: signature`);
  assert.equal(woff.readUInt32BE(4), ttf.readUInt32BE(0), `${name}: flavour`);
  assert.equal(woff.readUInt32BE(8), woff.length, `${name}: length`);
  const count = woff.readUInt16BE(12);
  assert.equal(count, ttf.readUInt16BE(4), `${name}: table count`);
  const original = new Map();
  for (let i = 0; i < count; ++i) {
    const at = 12 + 16 * i;
    original.set(ttf.toString('latin1', at, at + 4),
                 { checksum: ttf.readUInt32BE(at + 4), bytes: ttf.subarray(ttf.readUInt32BE(at + 8), ttf.readUInt32BE(at + 8) + ttf.readUInt32BE(at + 12)) });
  }
  let sfntSize = 12 + 16 * count;
  let previous = '';
  for (let i = 0; i < count; ++i) {
    const at = 44 + 20 * i;
    const tag = woff.toString('latin1', at, at + 4);
    assert.ok(tag > previous, `${name}: tables sorted by tag`);
    previous = tag;
    const [offset, stored, length, checksum] = [4, 8, 12, 16].map((k) => woff.readUInt32BE(at + k));
    assert.equal(offset % 4, 0, `${name} ${tag}: aligned`);
    const data = woff.subarray(offset, offset + stored);
    const table = stored < length ? zlib.inflateSync(data) : data;
    assert.ok(original.has(tag), `${name}: ${tag} is the TrueType file's`);
    assert.ok(table.equals(original.get(tag).bytes), `${name} ${tag}: the same bytes`);
    assert.equal(checksum, original.get(tag).checksum, `${name} ${tag}: checksum`);
    sfntSize += length + (-length & 3);
  }
  assert.equal(woff.readUInt32BE(16), sfntSize, `${name}: total TrueType size`);
  assert.ok(woff.length < ttf.length * 0.7, `${name}: ${woff.length} bytes for ${ttf.length}`);
  ++checked;
}
assert.ok(checked > 0 || !fs.existsSync(path.join(webDir, 'fonts')), 'no face checked');
console.log(`${checked} faces: every table as in the TrueType file`);
