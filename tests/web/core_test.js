// The WebAssembly core under Node: the golden run's hash, and the statistics of fixed runs
// equal to those of the native headless tool.
// Usage: node --no-experimental-fetch core_test.js BUILD_WEB_DIR FREEPATH_BATCH
'use strict';
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const path = require('node:path');

const [webDir, batchTool] = process.argv.slice(2);
const createFreepath = require(path.resolve(webDir, 'freepath.js'));

// FNV-1a over the bytes of positions and velocities, disc after disc, then the tracer's
// points: the native golden test's hash, byte for byte (both sides are little-endian).
function hashState(core) {
  const sizeCell = core._malloc(4);
  const address = core._fp_state(sizeCell);
  const size = core.getValue(sizeCell, 'i32');
  core._free(sizeCell);
  const bytes = new Uint8Array(core.HEAPF64.buffer, address, size * 8);
  let hash = 0xcbf29ce484222325n;
  for (const b of bytes) hash = ((hash ^ BigInt(b)) * 0x100000001b3n) & 0xffffffffffffffffn;
  return hash;
}

function readBuffer(core, exported, Heap) {
  const sizeCell = core._malloc(4);
  const address = exported(sizeCell);
  const size = core.getValue(sizeCell, 'i32');
  core._free(sizeCell);
  return Array.from(new Heap(Heap === Int32Array ? core.HEAP32.buffer : core.HEAPF64.buffer,
                             address, size));
}

function start(core, c) {
  const seed = BigInt(c.seed);
  assert.equal(core._fp_start(Number(seed >> 32n), Number(seed & 0xffffffffn), c.discs,
                              c.radius, c.length, c.group, c.speed), 1);
}

const failures = [];
function check(name, body) {
  try {
    body();
    console.log(`ok   ${name}`);
  } catch (e) {
    failures.push(name);
    console.log(`FAIL ${name}\n${e.message}`);
  }
}

// Pairs [a, b, a, b, ...] as [[a, b], ...].
function pairs(flat) {
  const out = [];
  for (let i = 0; i < flat.length; i += 2) out.push([flat[i], flat[i + 1]]);
  return out;
}

function runCase(core, c) {
  const native = JSON.parse(execFileSync(batchTool, [
    '--seed', String(c.seed), '--discs', String(c.discs), '--radius', String(c.radius),
    '--length', String(c.length), '--group', String(c.group), '--speed', String(c.speed),
    '--seconds', String(c.seconds), '--no-progress'], { encoding: 'utf8' }));
  start(core, c);
  core._fp_advance(native.parameters.steps);
  assert.equal(core._fp_tracer_points(), native.tracer_points, 'tracer points');
  const counts = pairs(readBuffer(core, core._fp_count_histogram, Int32Array));
  assert.deepEqual(counts, native.collision_histogram.map((b) => [b.collisions, b.intervals]),
                   'intervals per collision count');
  assert.equal(counts.reduce((s, [, n]) => s + n, 0), native.intervals, 'intervals');
  const bins = pairs(readBuffer(core, core._fp_length_histogram, Int32Array));
  assert.equal(core._fp_bin_width(), native.bin_width, 'bin width');
  // The tool lists every bin from 0 to the last one; the tree holds the bins that occur.
  const occupied = native.path_length_histogram.filter((b) => b.groups > 0);
  assert.deepEqual(bins, occupied.map((b) => [b.bin, b.groups]), 'groups per length bin');
}

const cases = [
  { name: 'window defaults', seed: 5, discs: 100, radius: 0.035, length: 0.3, group: 2,
    speed: 1, seconds: 30 },
  { name: 'many small discs, long groups', seed: 20261231, discs: 350, radius: 0.01,
    length: 0.1, group: 3, speed: 2, seconds: 20 },
  { name: 'few large discs, short intervals', seed: 18446744073709551557n, discs: 12,
    radius: 0.15, length: 0.05, group: 1, speed: 0.5, seconds: 40 },
];

createFreepath().then((core) => {
  check('golden run: trajectory size and hash', () => {
    start(core, { seed: 20261231, discs: 100, radius: 0.035, length: 0.3, group: 2, speed: 1 });
    core._fp_advance(20000);
    assert.equal(core._fp_tracer_points(), 1307);
    assert.equal(hashState(core), 6179235236834576974n);
  });
  check('a parameter outside the run\'s preconditions is refused', () => {
    assert.equal(core._fp_start(0, 1, 0, 0.035, 0.3, 2, 1), 0);
    assert.equal(core._fp_start(0, 1, 10, 0, 0.3, 2, 1), 0);
    assert.equal(core._fp_start(0, 1, 10, 0.035, 0.3, 0, 1), 0);
  });
  for (const c of cases) check(`statistics equal the native tool's: ${c.name}`, () => runCase(core, c));
  if (failures.length > 0) {
    console.log(`${failures.length} failed: ${failures.join('; ')}`);
    process.exit(1);
  }
});
