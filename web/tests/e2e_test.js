// The web edition in headless Chromium against the page served on 127.0.0.1: the menu, the
// running simulation, a bar moved by keyboard, the paused view, the theory pages, and chart 1
// compared with the native painter's image for the same seed and steps.
// Usage: node e2e_test.js WEB_DIR FREEPATH_BATCH SCRATCH_DIR   (CHROMIUM=path overrides PATH)
'use strict';
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const puppeteer = require('puppeteer-core');
const { FindChromium, WaitFor, Serve, Checks } = require('./harness');

const [webDir, batchTool, scratch] = process.argv.slice(2);
const kSeed = 20261231n;
const kSteps = 2000;  // 30 s of simulated time

// Counts of pixels of the given colours on a canvas of the page.
async function ColourCounts(page, id, colours) {
  return page.evaluate((id, colours) => {
    const c = document.getElementById(id);
    const data = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    const counts = colours.map(() => 0);
    for (let i = 0; i < data.length; i += 4) {
      colours.forEach(([r, g, b], k) => {
        if (data[i] === r && data[i + 1] === g && data[i + 2] === b) counts[k] += 1;
      });
    }
    return counts;
  }, id, colours);
}

const kRed = [255, 0, 0];
const kGreen = [0, 128, 0];
const kBlue = [0, 0, 255];
const kBlack = [0, 0, 0];

// Pixels that differ between two RGBA arrays of w x h, leaving out the masked ones.
function Differing(a, b, w, h, masked) {
  const out = [];
  for (let y = 0; y < h; ++y) {
    for (let x = 0; x < w; ++x) {
      if (masked(x, y)) continue;
      const i = (y * w + x) * 4;
      if ([0, 1, 2, 3].some((k) => a[i + k] !== b[i + k])) out.push([x, y]);
    }
  }
  return out;
}

// Chart `index` (1 or 2) of the page after kSteps ticks of a fresh show with kSeed, its text
// cells (grown by two pixels: the browser's and Qt's glyphs differ), its band edges, and the
// native tool's image of the same run decoded by the browser.
async function CompareChart(page, index) {
  const png = path.join(scratch, `chart${index}.png`);
  execFileSync(batchTool, ['--seed', String(kSeed), '--seconds', String(kSteps * 0.015),
                           '--no-progress', '-o', path.join(scratch, `run${index}.json`),
                           `--chart${index}`, png]);
  const nativeUrl = 'data:image/png;base64,' + fs.readFileSync(png).toString('base64');
  return page.evaluate(async (index, seedHigh, seedLow, steps, nativeUrl) => {
    const { core } = window.freepath;
    window.freepath.Stop();
    core._fp_page_show(seedHigh, seedLow);
    core._fp_page_tick(steps);
    window.freepath.PaintPicture(index);
    const c = document.getElementById(`chart${index}`);
    const mine = Array.from(c.getContext('2d').getImageData(0, 0, c.width, c.height).data);
    const size = core._malloc(4);
    const cells = core._fp_page_texts(index, size);
    const cellCount = core.getValue(size, 'i32');
    const boxes = [];
    for (let k = 0; k < cellCount; k += 9) {
      const f = (n) => core.HEAP32[(cells >> 2) + k + n];
      const text = core.UTF8ToString(core._fp_page_text_bytes(index) + f(7), f(8));
      boxes.push({ x: f(0), baseline: f(1), px: f(2), text });
    }
    const edges = core._fp_page_edges(index, size);
    const edgeList = Array.from(core.HEAP32.subarray(edges >> 2, (edges >> 2) + core.getValue(size, 'i32')));
    core._free(size);
    const img = new Image();
    img.src = nativeUrl;
    await img.decode();
    const off = document.createElement('canvas');
    off.width = img.width;
    off.height = img.height;
    const ctx = off.getContext('2d');
    ctx.drawImage(img, 0, 0);
    const native = Array.from(ctx.getImageData(0, 0, img.width, img.height).data);
    return { w: c.width, h: c.height, nw: img.width, nh: img.height, mine, native, boxes, edgeList };
  }, index, Number(kSeed >> 32n), Number(kSeed & 0xffffffffn), kSteps, nativeUrl);
}

// The page's chart equals the native image away from text cells; and the comparison sees a
// planted fault, one pixel of a bar changed.
async function ExpectChartEqualsNative(page, index, barColour) {
  const result = await CompareChart(page, index);
  assert.equal(result.w, result.nw);
  assert.equal(result.h, result.nh);
  const mask = MaskOf(result);
  const differing = Differing(result.mine, result.native, result.w, result.h, mask);
  assert.deepEqual(differing.slice(0, 10), [], `${differing.length} pixels differ`);
  const [r, g, b] = barColour;
  const bars = [];
  for (let i = 0; i < result.mine.length; i += 4) {
    if (result.mine[i] === r && result.mine[i + 1] === g && result.mine[i + 2] === b &&
        !mask((i / 4) % result.w, Math.floor(i / 4 / result.w))) bars.push(i);
  }
  assert.ok(bars.length > 100, `bar pixels away from text: ${bars.length}`);
  const planted = result.mine.slice();
  planted[bars[bars.length >> 1] + 1] ^= 0x40;
  assert.equal(Differing(planted, result.native, result.w, result.h, mask).length, 1);
}

function MaskOf(result) {
  const masked = new Set();
  for (const b of result.boxes) {
    // The cell is at most a character height per character wide; its top is px above the base.
    const top = b.baseline - b.px - 2;
    const width = b.text.length * b.px + 4;
    for (let y = top; y < b.baseline + b.px / 2 + 2; ++y) {
      for (let x = b.x - 2; x < b.x + width; ++x) masked.add(y * result.w + x);
    }
  }
  for (let i = 0; i < result.edgeList.length; i += 2) {
    masked.add(result.edgeList[i + 1] * result.w + result.edgeList[i]);
  }
  return (x, y) => masked.has(y * result.w + x);
}

// The simulation page at a device pixel ratio: a fresh show with kSeed after kSteps ticks, with
// its canvases' pixel and layout sizes, the arena's red tracer pixels, chart 1's text sizes.
async function SimulationAt(browser, url, ratio) {
  const page = await browser.newPage();
  try {
    // The window's size with its title bar and its lecture tools below: shown at one CSS pixel
    // per design pixel.
    await page.setViewport({ width: 1008, height: 773, deviceScaleFactor: ratio });
    await page.goto(`${url}?page=simulation&seed=${kSeed}`, { waitUntil: 'load' });
    await page.waitForFunction(() => window.freepath && window.freepath.ready);
    const state = await page.evaluate((seedHigh, seedLow, steps) => {
      const { core } = window.freepath;
      window.freepath.Stop();
      core._fp_page_show(seedHigh, seedLow);
      core._fp_page_tick(steps);
      window.freepath.PaintAll(true);
      const sizes = ['arena', 'chart1', 'chart2'].map((id) => {
        const c = document.getElementById(id);
        return [c.width, c.height, c.offsetWidth, c.offsetHeight];
      });
      const size = core._malloc(4);
      const cells = core._fp_page_texts(1, size);
      const heights = new Set();
      for (let k = 0; k < core.getValue(size, 'i32'); k += 9) heights.add(core.HEAP32[(cells >> 2) + k + 2]);
      core._free(size);
      return { sizes, textHeights: Array.from(heights), scale: window.freepath.Scale() };
    }, Number(kSeed >> 32n), Number(kSeed & 0xffffffffn), kSteps);
    const [red] = await ColourCounts(page, 'arena', [kRed]);
    await page.screenshot({ path: path.join(scratch, `simulation-${ratio}x.png`) });
    return { ...state, red };
  } finally {
    await page.close();
  }
}

// The theory pages' pictures as loaded at a device pixel ratio: the file each one drew, and its
// width on the page.
async function TheoryPicturesAt(browser, url, ratio) {
  const page = await browser.newPage();
  try {
    // The window's size with its title bar and its lecture tools below: shown at one CSS pixel
    // per design pixel.
    await page.setViewport({ width: 879, height: 619, deviceScaleFactor: ratio });
    await page.goto(`${url}?page=theory`, { waitUntil: 'load' });
    await page.click('#theory [data-page="2"]');
    return await page.$$eval('#theory .page-box img', (imgs) => imgs.map((i) => ({
      file: i.currentSrc.replace(/^.*\//, ''), complete: i.complete, natural: i.naturalWidth,
    })));
  } finally {
    await page.close();
  }
}

// Loads the page in a context of its own, waits for its offline worker, opens the theory window
// once, goes offline and reloads: the menu must still open the simulation, which must run, and
// the theory pictures must show. Returns what was seen; the context is closed again.
async function OfflineVisit(browser, url) {
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(String(e)));
    await page.setViewport({ width: 1100, height: 720 });
    await page.goto(`${url}?seed=${kSeed}`, { waitUntil: 'load' });
    const ready = await page.evaluate(() => Promise.race([
      navigator.serviceWorker.ready.then(() => true),
      new Promise((resolve) => setTimeout(() => resolve(false), 15000))]));
    assert.ok(ready, 'the offline worker did not become active within 15 s');
    // The theory pages are loaded when their window is first opened, and kept from then on.
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
    await page.click('#menu [data-open="theory"]');
    await page.waitForFunction(() => Array.from(document.querySelectorAll('#theory img'))
      .every((i) => i.complete && i.naturalWidth > 0));
    await page.click('#theory .title-bar button');
    const cacheNames = await page.evaluate(() => caches.keys());
    await page.setOfflineMode(true);
    await page.reload({ waitUntil: 'load' });
    await page.waitForFunction(() => window.freepath && window.freepath.ready, { timeout: 20000 });
    const controlled = await page.evaluate(() => navigator.serviceWorker.controller !== null);
    await page.click('#menu [data-open="simulation"]');
    await WaitFor('the tracer to collide offline', () =>
      page.evaluate(() => window.freepath.core._fp_page_tracer_points() >= 3));
    const [red] = await ColourCounts(page, 'arena', [kRed]);
    await page.click('#simulation .title-bar button');
    await page.click('#menu [data-open="theory"]');
    await page.click('#theory [data-page="4"]');
    await page.waitForFunction(() => document.getElementById('page4').complete);
    const picture = await page.$eval('#page4', (i) => i.naturalWidth);
    await page.screenshot({ path: path.join(scratch, 'offline-theory.png') });
    await page.setOfflineMode(false);
    return { cacheNames, controlled, red, picture, errors };
  } finally {
    await context.close();
  }
}

// A tab that opens the page at hostile or careless addresses, one after the other; each visit
// reports, once the core is ready, which windows show, the announced refusal, whether a show
// may start, the seed read, and the script errors.
async function AddressTab(browser) {
  const page = await browser.newPage();
  let errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  return {
    close: () => page.close(),
    async visit(url, query) {
      errors = [];
      await page.goto(`${url}?${query}`, { waitUntil: 'load' });
      await page.waitForFunction(() => window.freepath && window.freepath.ready);
      const seen = await page.evaluate(() => {
        const refusal = document.getElementById('seed-refusal');
        const seed = window.freepath.AddressSeed();
        return {
          shown: Array.from(document.querySelectorAll('.window')).filter((w) => !w.hidden)
            .map((w) => w.id),
          refusal: refusal.hidden ? null : refusal.textContent,
          refusalHeight: refusal.offsetHeight,
          launch: !document.querySelector('#menu [data-open="simulation"]').disabled,
          seed: seed === null ? null : String(seed),
        };
      });
      return { ...seen, errors };
    },
  };
}

const kSeedRange = 'is not a whole number from 0 to 18446744073709551615';

async function Main() {
  fs.mkdirSync(scratch, { recursive: true });
  const { server, url } = await Serve(webDir);
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                '--disable-background-networking', '--disable-component-update', '--disable-sync',
                '--window-size=1100,720'];
  // Chromium refuses to start as root with its sandbox; users are not root.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: FindChromium(), args, headless: true,
    userDataDir: fs.mkdtempSync(path.join(scratch, 'profile-')),
  });
  const { check, Report } = Checks();
  try {
    const page = await browser.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(String(e)));
    // The simulation window's size with its title bar and its lecture tools below: its pictures
    // at their design size, as the native painters draw them.
    await page.setViewport({ width: 1008, height: 773 });
    await page.goto(`${url}?seed=${kSeed}`, { waitUntil: 'load' });
    await page.waitForFunction(() => window.freepath && window.freepath.ready);

    await check('the menu opens the simulation', async () => {
      assert.equal(await page.$eval('#menu', (e) => e.hidden), false);
      await page.click('#menu [data-open="simulation"]');
      assert.equal(await page.$eval('#simulation', (e) => e.hidden), false);
      assert.equal(await page.$eval('#menu', (e) => e.hidden), true);
    });

    await check('the arena moves and shows the red tracer with its path', async () => {
      const first = await page.$eval('#arena', (c) => c.toDataURL());
      await WaitFor('the tracer to collide', () =>
        page.evaluate(() => window.freepath.core._fp_page_tracer_points() >= 3));
      assert.notEqual(await page.$eval('#arena', (c) => c.toDataURL()), first);
      const [red, black] = await ColourCounts(page, 'arena', [kRed, kBlack]);
      assert.ok(red >= 9, `red pixels of the tracer: ${red}`);
      assert.ok(black > 2000, `black pixels of the discs and the path: ${black}`);
    });

    await check('both charts show their bars and red curves', async () => {
      await WaitFor('bars in both charts', async () => {
        const [g, r1] = await ColourCounts(page, 'chart1', [kGreen, kRed]);
        const [b, r2] = await ColourCounts(page, 'chart2', [kBlue, kRed]);
        return g > 50 && r1 > 50 && b > 50 && r2 > 50;
      }, 40000);
    });

    await check('a bar moved by keyboard restarts the run with the new value', async () => {
      const restarts = () => page.evaluate(() => window.freepath.core._fp_page_restarts());
      const label = (i) => page.evaluate((i) => window.freepath.bars[i].value.textContent, i);
      const before = await restarts();
      await page.focus('#bar4');
      await page.keyboard.press('ArrowRight');
      assert.equal(await label(4), '3');
      assert.equal(await page.$eval('#bar4', (e) => e.value), '3');
      assert.equal(await restarts(), before + 1);
      // 101 discs of radius 0.035 fill more than N x r = 3.5: the radius bar comes back to
      // 3.5 / 101, and both moves restart the run.
      await page.focus('#bar0');
      await page.keyboard.press('ArrowRight');
      assert.equal(await label(0), '101');
      assert.equal(await page.$eval('#bar2', (e) => e.value), '986');
      assert.equal(await restarts(), before + 3);
    });

    await check('pause shows the red and green intervals with their counts', async () => {
      await WaitFor('a few intervals', () =>
        page.evaluate(() => window.freepath.core._fp_page_tracer_points() >= 12));
      await page.click('#pause');
      assert.equal(await page.evaluate(() => window.freepath.core._fp_page_paused()), 1);
      const [red, green] = await ColourCounts(page, 'arena', [kRed, kGreen]);
      assert.ok(red > 30 && green > 30, `red ${red}, green ${green}`);
      const labels = await page.evaluate(() => {
        const size = window.freepath.core._malloc(4);
        window.freepath.core._fp_page_texts(0, size);
        const n = window.freepath.core.getValue(size, 'i32');
        window.freepath.core._free(size);
        return n / 9;
      });
      assert.ok(labels >= 2, `interval labels: ${labels}`);
      await page.screenshot({ path: path.join(scratch, 'paused.png') });
      await page.click('#pause');
      assert.equal(await page.evaluate(() => window.freepath.core._fp_page_paused()), 0);
    });

    await check('a hidden tab runs nothing and does not make up the time on return', async () => {
      const elapsed = () => page.evaluate(() => window.freepath.core._fp_page_elapsed());
      // The page reads document.hidden as the browser sets it; headless Chromium's tab never
      // hides, so the property is shadowed as a hidden tab's would read, with its event.
      const setHidden = (hidden) => page.evaluate((hidden) => {
        Object.defineProperty(document, 'hidden', { value: hidden, configurable: true });
        document.dispatchEvent(new Event('visibilitychange'));
      }, hidden);
      await setHidden(true);
      await new Promise((r) => setTimeout(r, 100));
      const hiddenAt = await elapsed();
      await new Promise((r) => setTimeout(r, 1500));
      assert.equal(await elapsed(), hiddenAt, 'the run advanced while hidden');
      await setHidden(false);
      await new Promise((r) => setTimeout(r, 150));
      const back = await elapsed() - hiddenAt;
      assert.ok(back > 0 && back < 0.5, `simulated seconds 150 ms after the return: ${back}`);
      await page.evaluate(() => delete document.hidden);
    });

    await check('chart 1 equals the native painter\'s image away from text cells', () =>
      ExpectChartEqualsNative(page, 1, kGreen));
    await check('chart 2 equals the native painter\'s image away from text cells', () =>
      ExpectChartEqualsNative(page, 2, kBlue));

    await check('the theory page switches pages', async () => {
      await page.click('#simulation .title-bar button');
      await page.click('#menu [data-open="theory"]');
      const visible = () => page.$$eval('#theory .page-box', (b) => b.map((x) => !x.hidden));
      assert.deepEqual(await visible(), [true, false, false, false]);
      await page.click('#theory [data-page="3"]');
      assert.deepEqual(await visible(), [false, false, true, false]);
      const loaded = await page.$eval('#page3', (i) => i.complete && i.naturalWidth);
      assert.ok(loaded > 0, 'page 3 picture loaded');
    });

    await check('at ratio 2 the pictures have two pixels per design pixel, unscaled', async () => {
      const one = await SimulationAt(browser, url, 1);
      const two = await SimulationAt(browser, url, 2);
      assert.deepEqual(one.sizes, [[484, 397, 484, 397], [441, 162, 441, 162], [545, 162, 545, 162]]);
      assert.deepEqual(two.sizes, [[968, 794, 484, 397], [882, 324, 441, 162], [1090, 324, 545, 162]]);
      assert.equal(one.scale, 1);
      assert.equal(two.scale, 2);
      // The window's 11-pixel font, at twice the size; the tracer's disc, filled, four times.
      assert.deepEqual(one.textHeights, [11]);
      assert.deepEqual(two.textHeights, [22]);
      assert.ok(two.red > 3.5 * one.red && two.red < 4.5 * one.red, `red ${one.red} and ${two.red}`);
    });

    await check('a dense screen loads the theory pages\' sharper pictures', async () => {
      const one = await TheoryPicturesAt(browser, url, 1);
      const two = await TheoryPicturesAt(browser, url, 2);
      assert.deepEqual(one.map((p) => p.file), ['page1.jpg', 'page2.jpg', 'page3.jpg', 'page4.jpg']);
      assert.deepEqual(two.map((p) => p.file),
                       ['page1@2x.jpg', 'page2@2x.jpg', 'page3@2x.jpg', 'page4@2x.jpg']);
      // Both in the layout's size: the 2x twin counts two of its pixels to one.
      assert.deepEqual(two.map((p) => p.natural), one.map((p) => p.natural));
      assert.ok(one.every((p) => p.complete && p.natural > 600), JSON.stringify(one));
    });

    const addresses = await AddressTab(browser);
    await check('an unknown ?page= opens the menu', async () => {
      for (const name of ['nosuch', '..%2F..%2Fetc', '%00', '__proto__', 'constructor',
                          'toString', '']) {
        const seen = await addresses.visit(url, `page=${name}`);
        assert.deepEqual(seen.shown, ['menu'], name);
        assert.deepEqual(seen.errors, [], name);
        assert.equal(seen.refusal, null, name);
      }
    });

    await check('a ?seed= that is no 64-bit decimal is refused on the menu, never replaced', async () => {
      const refused = [['abc', 'abc'], ['-1', '-1'], ['1e999', '1e999'],
                       ['18446744073709551621', '18446744073709551621'],
                       ['18446744073709551616', '18446744073709551616'], ['', ''],
                       ['5%00', '5\\x00'], ['%1B%5B31m', '\\x1b[31m'], ['%205', ' 5'], ['0x10', '0x10'], ['%2B5', '+5']];
      for (const [written, value] of refused) {
        // In English, the desktop's own words (words_test.js reads the Russian).
        for (const query of [`lang=en&seed=${written}`, `lang=en&page=simulation&seed=${written}`]) {
          const seen = await addresses.visit(url, query);
          assert.deepEqual(seen.shown, ['menu'], query);
          assert.equal(seen.refusal, `seed "${value}" for ?seed= ${kSeedRange}`, query);
          assert.ok(seen.refusalHeight > 0, `${query}: the refusal is not visible`);
          assert.equal(seen.launch, false, `${query}: a show could start with another seed`);
          assert.equal(seen.seed, null, query);
          assert.deepEqual(seen.errors, [], query);
        }
      }
      for (const [written, seed] of [['18446744073709551615', '18446744073709551615'],
                                     ['007', '7'], ['0', '0']]) {
        const seen = await addresses.visit(url, `seed=${written}`);
        assert.equal(seen.refusal, null, written);
        assert.equal(seen.launch, true, written);
        assert.equal(seen.seed, seed, written);
      }
    });
    await addresses.close();

    await check('once loaded, the page works offline', async () => {
      const seen = await OfflineVisit(browser, url);
      assert.equal(seen.cacheNames.length, 1);
      assert.match(seen.cacheNames[0], /^freepath-[0-9a-f]{16}$/);
      assert.equal(seen.controlled, true);
      assert.ok(seen.red >= 9, `red pixels of the tracer offline: ${seen.red}`);
      assert.ok(seen.picture > 600, `theory page 4 offline: ${seen.picture} pixels wide`);
      assert.deepEqual(seen.errors, []);
    });

    await check('no script error on the page', async () => assert.deepEqual(errors, []));
  } finally {
    await browser.close();
    server.kill();
  }
  Report();
}

Main().catch((e) => {
  console.error(e);
  process.exit(1);
});
