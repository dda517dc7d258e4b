// The simulation page's lecture tools in headless Chromium: the saved files against the headless
// tool's for the same seed and steps, the keys that reach the page from any control, the seed
// and the charts' figures on the page, full screen, and the row's touch-sized controls.
// Usage: node tools_test.js WEB_DIR FREEPATH_BATCH SCRATCH_DIR   (CHROMIUM=path overrides PATH)
'use strict';
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const puppeteer = require('puppeteer-core');
const { FindChromium, WaitFor, Serve, Checks } = require('./harness');

const [webDir, batchTool, scratch] = process.argv.slice(2);
const kSeed = 20270102n;
const kSteps = 2000;  // 30 s of simulated time
const kSeedHigh = Number(kSeed >> 32n);
const kSeedLow = Number(kSeed & 0xffffffffn);
const kMinTouch = 44;  // CSS pixels of a control a finger can hit

// The page's downloads go to a fresh folder; returns it.
let downloads = 0;
async function FreshDownloads(page) {
  const folder = path.join(scratch, `downloads-${++downloads}`);
  fs.rmSync(folder, { recursive: true, force: true });
  fs.mkdirSync(folder, { recursive: true });
  const cdp = await page.createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: folder });
  return folder;
}

// The names of the finished files in the folder once there are `count` of them.
function Finished(folder, count) {
  return WaitFor(`${count} downloads in ${folder}`, () => {
    const names = fs.readdirSync(folder).sort();
    return names.length === count && names.every((n) => !n.endsWith('.crdownload')) ? names : null;
  });
}

// A fresh show with kSeed, kSteps ticks, the frame loop stopped: the state the files are of.
async function RunToSteps(page) {
  await page.evaluate((high, low, steps) => {
    const { core } = window.freepath;
    window.freepath.Stop();
    core._fp_page_show(high, low);
    core._fp_page_tick(steps);
    window.freepath.PaintAll(true);
    window.freepath.tools.WriteFigures();
  }, kSeedHigh, kSeedLow, kSteps);
}

// Decodes a PNG in the page: its size and RGBA pixels; and the chart's text cells (grown by two
// pixels, the browser's and Qt's glyphs differ) and the wide bands' edge pixels, which the
// native image may draw differently.
function DecodeWithMask(page, pngs, chart) {
  return page.evaluate(async (urls, chart) => {
    const { core } = window.freepath;
    const images = [];
    for (const url of urls) {
      const img = new Image();
      img.src = url;
      await img.decode();
      const canvas = document.createElement('canvas');
      canvas.width = img.width;
      canvas.height = img.height;
      const ctx = canvas.getContext('2d');
      ctx.drawImage(img, 0, 0);
      images.push({ w: img.width, h: img.height,
                    rgba: Array.from(ctx.getImageData(0, 0, img.width, img.height).data) });
    }
    const size = core._malloc(4);
    const cells = core._fp_page_texts(chart, size);
    const masked = [];
    for (let k = 0; k < core.getValue(size, 'i32'); k += 9) {
      const f = (n) => core.HEAP32[(cells >> 2) + k + n];
      const text = core.UTF8ToString(core._fp_page_text_bytes(chart) + f(7), f(8));
      const [x, baseline, px] = [f(0), f(1), f(2)];
      for (let y = baseline - px - 2; y < baseline + px / 2 + 2; ++y) {
        for (let xx = x - 2; xx < x + text.length * px + 4; ++xx) masked.push([xx, y]);
      }
    }
    const edges = core._fp_page_edges(chart, size);
    const count = core.getValue(size, 'i32');
    for (let i = 0; i < count; i += 2) {
      masked.push([core.HEAP32[(edges >> 2) + i], core.HEAP32[(edges >> 2) + i + 1]]);
    }
    core._free(size);
    return { images, masked };
  }, pngs.map((p) => 'data:image/png;base64,' + fs.readFileSync(p).toString('base64')), chart);
}

// The pixels, outside the masked ones, where two w x h RGBA images differ in colour (the
// browser's PNG has an alpha channel that the native one has not; both are opaque).
function Differing(a, b, w, h, masked) {
  const skip = new Set(masked.map(([x, y]) => y * w + x));
  const out = [];
  for (let i = 0; i < w * h; ++i) {
    if (skip.has(i)) continue;
    if ([0, 1, 2].some((k) => a[i * 4 + k] !== b[i * 4 + k])) out.push([i % w, Math.floor(i / w)]);
  }
  return out;
}

// The page's state that the keys and controls change.
function State(page) {
  return page.evaluate(() => {
    const { core } = window.freepath;
    return {
      paused: core._fp_page_paused(),
      shown: Array.from(document.querySelectorAll('.window')).filter((w) => !w.hidden).map((w) => w.id),
    };
  });
}

async function Main() {
  fs.mkdirSync(scratch, { recursive: true });
  const { server, url } = await Serve(webDir);
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                '--disable-background-networking', '--disable-component-update', '--disable-sync'];
  // Chromium refuses to start as root with its sandbox; users are not root.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: FindChromium(), args, headless: true,
    userDataDir: fs.mkdtempSync(path.join(scratch, 'profile-')),
  });
  const { check, Report } = Checks();
  // The headless tool's JSON and chart images of the same seed and steps.
  const native = {
    json: path.join(scratch, 'native.json'),
    chart1: path.join(scratch, 'native-chart1.png'),
    chart2: path.join(scratch, 'native-chart2.png'),
  };
  execFileSync(batchTool, ['--seed', String(kSeed), '--seconds', String(kSteps * 0.015),
                           '--no-progress', '-o', native.json,
                           '--chart1', native.chart1, '--chart2', native.chart2]);
  try {
    const page = await browser.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(String(e)));
    // The window's design size with its title bar: the row below makes it scale down to fit.
    await page.setViewport({ width: 1008, height: 773 });
    await page.goto(`${url}?page=simulation&seed=${kSeed}`, { waitUntil: 'load' });
    await page.waitForFunction(() => window.freepath && window.freepath.tools);
    const name = `freepath-${kSeed}`;

    await check('Ctrl+S downloads the JSON of the headless tool for the same seed and steps', async () => {
      await RunToSteps(page);
      const folder = await FreshDownloads(page);
      await page.focus('#bar1');
      await page.keyboard.down('Control');
      await page.keyboard.press('s');
      await page.keyboard.up('Control');
      const names = await Finished(folder, 3);
      assert.deepEqual(names, [`${name}-chart1.png`, `${name}-chart2.png`, `${name}.json`]);
      const saved = fs.readFileSync(path.join(folder, `${name}.json`));
      assert.ok(saved.equals(fs.readFileSync(native.json)), 'the saved JSON differs from the tool\'s');
      const figures = JSON.parse(saved);
      assert.equal(BigInt(figures.first_seed), kSeed);
      assert.equal(figures.parameters.steps, kSteps);
      // The comparison sees one step more.
      const later = await page.evaluate(() => {
        const { core } = window.freepath;
        core._fp_page_tick(1);
        return core.UTF8ToString(core._fp_page_run_json());
      });
      assert.notEqual(later, saved.toString('utf8'));
    });

    await check('the saved charts are the native images in size and in every pixel away from text', async () => {
      await RunToSteps(page);
      const folder = await FreshDownloads(page);
      await page.click('#tool-save');
      await Finished(folder, 3);
      for (const chart of [1, 2]) {
        const saved = path.join(folder, `${name}-chart${chart}.png`);
        const { images: [mine, theirs], masked } =
          await DecodeWithMask(page, [saved, native[`chart${chart}`]], chart);
        assert.deepEqual([mine.w, mine.h], [theirs.w, theirs.h], `chart ${chart} size`);
        const canvas = await page.$eval(`#chart${chart}`, (c) => [c.width, c.height]);
        assert.deepEqual([mine.w, mine.h], canvas);
        const differing = Differing(mine.rgba, theirs.rgba, mine.w, mine.h, masked);
        assert.deepEqual(differing.slice(0, 10), [], `chart ${chart}: ${differing.length} pixels differ`);
        // Most of the picture is compared: the text cells are a small part of it.
        assert.ok(masked.length < 0.2 * mine.w * mine.h, `chart ${chart}: ${masked.length} masked`);
      }
    });

    await check('Space pauses and resumes from any control, once per press', async () => {
      await page.evaluate(() => { if (window.freepath.core._fp_page_paused()) window.freepath.core._fp_page_toggle_pause(); });
      for (const control of ['#pause', '#bar0', '#bar4', '#tool-save']) {
        await page.focus(control);
        await page.keyboard.press('Space');
        assert.equal((await State(page)).paused, 1, control);
        await page.keyboard.press('Space');
        assert.equal((await State(page)).paused, 0, control);
      }
      // Space moved no bar.
      assert.equal(await page.$eval('#bar4', (b) => b.value), '2');
    });

    await check('the seed and the charts\' figures are on the page, as the tooltips give them', async () => {
      await RunToSteps(page);
      const figures = JSON.parse(fs.readFileSync(native.json));
      const seen = await page.evaluate(() => ({
        seed: document.getElementById('run-seed').textContent,
        line1: document.getElementById('figures1').textContent,
        line2: document.getElementById('figures2').textContent,
        tip1: document.getElementById('chart1').title,
        tip2: document.getElementById('chart2').title,
        heights: ['figures1', 'figures2', 'run-seed'].map((id) => document.getElementById(id).offsetHeight),
      }));
      assert.equal(seen.seed, `Зерно этого запуска: ${kSeed} (повторить: ?seed=${kSeed})`);
      const g = (v) => String(Number(v.toPrecision(6)));
      const mean = figures.mean_collisions;
      assert.ok(seen.line1.startsWith(`Столкновений за интервал: среднее ${g(mean)}, дисперсия `), seen.line1);
      assert.match(seen.line1, /; Закон Пуассона \(красная линия\): среднее [0-9.]+; Критерий χ² против закона: p = [0-9.e-]+$/);
      assert.match(seen.line2, /^Путь за 2 столкн\.: среднее [0-9.]+, дисперсия [0-9.]+ \(групп: \d+\); Закон Эрланга/);
      assert.equal(seen.tip1.split('\n').length, 7);
      assert.equal(seen.tip2.split('\n').length, 4);
      assert.ok(seen.heights.every((h) => h > 0), `figure lines shown: ${seen.heights}`);
    });

    await check('the row\'s controls are touch-sized, below the window\'s picture', async () => {
      const boxes = await page.$$eval('#tool-row button', (buttons) => buttons.map((b) => {
        const r = b.getBoundingClientRect();
        return { id: b.id, w: r.width, h: r.height, top: r.top, bottom: r.bottom, right: r.right };
      }));
      const picture = await page.$eval('#simulation .client', (c) => c.getBoundingClientRect().bottom);
      assert.deepEqual(boxes.map((b) => b.id), ['step', 'slower', 'faster', 'reset', 'trace',
        'projector', 'dynamics', 'correctedLaws', 'keyHelp', 'save', 'fullScreen'].map((r) => `tool-${r}`));
      for (const b of boxes) {
        assert.ok(b.w >= kMinTouch && b.h >= kMinTouch, `${b.id}: ${b.w} x ${b.h}`);
        assert.ok(b.top >= picture && b.bottom <= 773 && b.right <= 1008, `${b.id} at ${b.top}..${b.bottom}`);
      }
      await page.screenshot({ path: path.join(scratch, 'tools-1x.png') });
    });

    await check('each key and each row control reaches the page, read back from it', async () => {
      await RunToSteps(page);
      const tools = () => page.evaluate(() => {
        const { core } = window.freepath;
        return {
          paused: core._fp_page_paused(), steps: core._fp_page_steps_this_run(),
          divisor: core._fp_page_slow_motion_divisor(), trace: core._fp_page_trace_shown(),
          projector: core._fp_page_projector(), exact: core._fp_page_exact_dynamics(),
          corrected: core._fp_page_corrected_laws(), generation: core.UTF8ToString(core._fp_page_run_seed_text()),
          state: document.getElementById('tools-state').textContent,
          pressed: Object.fromEntries(Array.from(document.querySelectorAll('#tool-row [aria-pressed]'),
                                                 (b) => [b.id, b.getAttribute('aria-pressed')])),
        };
      });
      await page.click('#pause');
      const start = await tools();
      assert.equal(start.paused, 1);
      // One row per way in: a key (with the focus on the pause button) or a row control.
      const cases = [
        ['.', { steps: start.steps + 1 }],
        ['ArrowRight', { steps: start.steps + 2 }],
        ['#tool-step', { steps: start.steps + 3 }],
        ['[', { divisor: 2, state: '×1/2' }],
        ['#tool-slower', { divisor: 4, state: '×1/4' }],
        [']', { divisor: 2 }],
        ['#tool-faster', { divisor: 1, state: '' }],
        ['KeyT', { trace: 0, pressed: ['tool-trace', 'false'] }],
        ['#tool-trace', { trace: 1, pressed: ['tool-trace', 'true'] }],
        ['KeyP', { projector: 1, pressed: ['tool-projector', 'true'] }],
        ['#tool-projector', { projector: 0 }],
        ['KeyC', { corrected: 1, pressed: ['tool-correctedLaws', 'true'] }],
        ['#tool-correctedLaws', { corrected: 0 }],
        ['KeyE', { exact: 1, pressed: ['tool-dynamics', 'true'], state: 'точная динамика' }],
        ['#tool-dynamics', { exact: 0, state: '' }],
      ];
      for (const [way, expected] of cases) {
        if (way.startsWith('#')) {
          await page.click(way);
        } else {
          await page.focus('#pause');
          await page.keyboard.press(way);
        }
        const now = await tools();
        for (const [key, value] of Object.entries(expected)) {
          if (key === 'pressed') {
            assert.equal(now.pressed[value[0]], value[1], `${way}: ${JSON.stringify(now.pressed)}`);
          } else {
            assert.equal(now[key], value, `${way}: ${key} in ${JSON.stringify(now)}`);
          }
        }
        assert.equal(now.paused, 1, `${way} left the pause`);
      }
      // Reset: the first run again, as a show starts it: running, no steps yet.
      for (const way of ['KeyR', '#tool-reset']) {
        if (way.startsWith('#')) await page.click(way); else await page.keyboard.press(way);
        const now = await tools();
        assert.equal(now.steps, 0, way);
        assert.equal(now.paused, 0, way);
        await page.evaluate(() => window.freepath.core._fp_page_toggle_pause());
      }
      // The row's toggles as in the default state again: the trace shown, nothing else on.
      const last = await tools();
      assert.deepEqual(last.pressed, { 'tool-trace': 'true', 'tool-projector': 'false',
                                       'tool-dynamics': 'false', 'tool-correctedLaws': 'false' });
    });

    await check('in exact dynamics the saved JSON is the headless tool\'s --dynamics exact', async () => {
      const exactJson = path.join(scratch, 'native-exact.json');
      execFileSync(batchTool, ['--seed', String(kSeed), '--seconds', String(kSteps * 0.015),
                               '--dynamics', 'exact', '--no-progress', '-o', exactJson]);
      await page.focus('#pause');
      await page.keyboard.press('KeyE');
      await RunToSteps(page);
      const folder = await FreshDownloads(page);
      await page.keyboard.down('Control');
      await page.keyboard.press('KeyS');
      await page.keyboard.up('Control');
      await Finished(folder, 3);
      const saved = fs.readFileSync(path.join(folder, `${name}.json`));
      await page.keyboard.press('KeyE');
      assert.equal(JSON.parse(saved).dynamics, 'exact');
      assert.ok(saved.equals(fs.readFileSync(exactJson)), 'the saved JSON differs from the tool\'s');
      assert.equal(await page.evaluate(() => window.freepath.core._fp_page_exact_dynamics()), 0);
    });

    await check('with the corrected laws the figures give the law drawn, the tool\'s prediction', async () => {
      await page.focus('#pause');
      await page.keyboard.press('KeyC');
      await RunToSteps(page);
      const figures = JSON.parse(fs.readFileSync(native.json));
      const [line1, line2, tip1] = await page.evaluate(() => [
        document.getElementById('figures1').textContent, document.getElementById('figures2').textContent,
        document.getElementById('chart1').title]);
      await page.keyboard.press('KeyC');
      const drawn = 'Красная линия сейчас: закон с поправками плотного газа, среднее ';
      const g = (v) => String(Number(v.toPrecision(6)));
      assert.ok(line1.includes(drawn + g(figures.predicted_mean) + ';'), line1);
      assert.ok(!line1.includes('Закон Пуассона'), line1);
      assert.ok(line2.includes(drawn), line2);
      assert.ok(tip1.endsWith('\n' + drawn + g(figures.predicted_mean)), tip1);
    });

    await check('the frame loop runs at the page\'s slow motion', async () => {
      await RunToSteps(page);
      const elapsedOver = (ms) => page.evaluate(async (ms) => {
        const { core } = window.freepath;
        window.freepath.Start();
        const before = core._fp_page_elapsed();
        await new Promise((r) => setTimeout(r, ms));
        window.freepath.Stop();
        return core._fp_page_elapsed() - before;
      }, ms);
      const normal = await elapsedOver(600);
      await page.keyboard.press('[');
      await page.keyboard.press('[');
      await page.keyboard.press('[');
      assert.equal(await page.evaluate(() => window.freepath.core._fp_page_slow_motion_divisor()), 8);
      const slow = await elapsedOver(600);
      await page.keyboard.press(']');
      await page.keyboard.press(']');
      await page.keyboard.press(']');
      // Real time on a shared machine: only far apart, as x1 and x1/8 are.
      assert.ok(normal > 0.3, `x1: ${normal} s in 0.6 s`);
      assert.ok(slow > 0 && slow < normal / 3, `x1/8: ${slow} s against ${normal} s`);
    });

    await check('the tools\' state shows below the picture, the toggles pressed', async () => {
      for (const [ratio, tab] of [[1, page], [2, null]]) {
        const shot = tab || await browser.newPage();
        try {
          if (!tab) {
            await shot.setViewport({ width: 1008, height: 773, deviceScaleFactor: ratio });
            await shot.goto(`${url}?page=simulation&seed=${kSeed}`, { waitUntil: 'load' });
            await shot.waitForFunction(() => window.freepath && window.freepath.tools);
          }
          await RunToSteps(shot);
          await shot.focus('#pause');
          const keys = ['[', '[', 'KeyE', 'KeyC', 'KeyT', 'KeyP'];
          for (const key of keys) await shot.keyboard.press(key);
          for (let i = 0; i < 300; ++i) await shot.evaluate(() => window.freepath.core._fp_page_tick(1));
          await shot.evaluate(() => { window.freepath.PaintAll(); window.freepath.tools.WriteFigures(); });
          const state = await shot.$eval('#tools-state', (e) => [e.textContent, e.offsetHeight]);
          assert.equal(state[0], '×1/4, точная динамика');
          assert.ok(state[1] > 0);
          await shot.screenshot({ path: path.join(scratch, `tools-on-${ratio}x.png`) });
          // Back to the default state: as fast as real time, the stepped gas, the dilute laws.
          for (const key of [']', ']', 'KeyE', 'KeyC', 'KeyT', 'KeyP']) await shot.keyboard.press(key);
          assert.equal(await shot.$eval('#tools-state', (e) => e.textContent), '');
        } finally {
          if (!tab) await shot.close();
        }
      }
    });

    await check('F1 and ? open the key help with every key of the page; Escape closes only it', async () => {
      const count = await page.evaluate(() => window.freepath.core._fp_page_key_count());
      for (const key of ['F1', '?']) {
        await page.focus('#pause');
        await page.keyboard.press(key);
        const help = await page.evaluate(() => {
          const d = document.getElementById('key-help');
          return { open: d.open, rows: Array.from(d.querySelectorAll('tr'), (r) => [r.cells[0].textContent, r.cells[1].textContent]) };
        });
        assert.equal(help.open, true, key);
        assert.equal(help.rows.length, count);
        assert.deepEqual(help.rows[0], ['Space', 'Пауза или продолжение']);
        assert.ok(help.rows.some(([k]) => k === 'Right, .'), JSON.stringify(help.rows));
        await page.keyboard.press('Escape');
        assert.equal(await page.$eval('#key-help', (d) => d.open), false);
        assert.deepEqual((await State(page)).shown, ['simulation']);
      }
    });

    await check('the full-screen control enters and leaves full screen', async () => {
      assert.equal(await page.$eval('#tool-fullScreen', (b) => b.disabled), false);
      await page.click('#tool-fullScreen');
      await WaitFor('full screen', () => page.evaluate(() => document.fullscreenElement !== null), 5000);
      await page.click('#tool-fullScreen');
      await WaitFor('no full screen', () => page.evaluate(() => document.fullscreenElement === null), 5000);
    });

    await check('Escape closes a page back to the menu, and leaves the menu', async () => {
      await page.keyboard.press('Escape');
      assert.deepEqual((await State(page)).shown, ['menu']);
      await page.keyboard.press('Escape');
      assert.deepEqual((await State(page)).shown, ['menu']);
      await page.click('#menu [data-open="theory"]');
      await page.keyboard.press('Escape');
      assert.deepEqual((await State(page)).shown, ['menu']);
      // Space on the menu pauses nothing and opens nothing but the focused button's own.
      await page.click('#menu [data-open="simulation"]');
      assert.deepEqual((await State(page)).shown, ['simulation']);
    });

    await check('at ratio 2 the row and the figures keep their place', async () => {
      const dense = await browser.newPage();
      try {
        await dense.setViewport({ width: 1008, height: 773, deviceScaleFactor: 2 });
        await dense.goto(`${url}?page=simulation&seed=${kSeed}`, { waitUntil: 'load' });
        await dense.waitForFunction(() => window.freepath && window.freepath.tools);
        await RunToSteps(dense);
        const size = await dense.$eval('#tool-save', (b) => [b.getBoundingClientRect().width, b.getBoundingClientRect().height]);
        assert.ok(size[0] >= kMinTouch && size[1] >= kMinTouch, `save ${size}`);
        // The charts saved at the screen's pixels, as the desktop's grab at a ratio of 2.
        const folder = await FreshDownloads(dense);
        await dense.click('#tool-save');
        await Finished(folder, 3);
        const { images } = await DecodeWithMask(dense, [1, 2].map((i) => path.join(folder, `${name}-chart${i}.png`)), 1);
        assert.deepEqual(images.map((i) => [i.w, i.h]), [[882, 324], [1090, 324]]);
        await dense.screenshot({ path: path.join(scratch, 'tools-2x.png') });
      } finally {
        await dense.close();
      }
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
