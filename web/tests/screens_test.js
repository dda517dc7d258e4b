// The web edition on the screens it is used on, in headless Chromium: a phone upright and on its
// side, a tablet, a classroom PC and a projector at one and two device pixels per CSS pixel.
// Every window must fit (each control reachable and inside the viewport, no sideways scroll,
// text of 12 CSS pixels or more, touch targets of 44 on a touch screen), its canvases must have
// as many pixels as they cover device pixels, its pictures the 2x twin when shown larger than
// 1x. Then: a swipe across the arena, Back and Forward, "Выход", a new build deployed at the
// same address by a server that sends only Last-Modified, the first visit's transfer and the
// manifest's installability.
// Usage: node screens_test.js WEB_DIR SCRATCH_DIR   (CHROMIUM=path overrides PATH)
'use strict';
const assert = require('node:assert/strict');
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const puppeteer = require('puppeteer-core');
const { FindChromium, WaitFor, Checks } = require('./harness');

const [webDir, scratch] = process.argv.slice(2);

const kTypes = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm', '.webmanifest': 'application/manifest+json',
  '.png': 'image/png', '.jpg': 'image/jpeg', '.svg': 'image/svg+xml', '.ttf': 'font/ttf',
};

// A static server on the loopback like a plain web host: Last-Modified and If-Modified-Since,
// no ETag, no Cache-Control, so that the browser may keep what it got by its own heuristic.
// Its folder can be switched (a new build at the same address); it counts the bytes it sends
// and the paths asked for.
function Serve(root) {
  const state = { root, bytes: 0, asked: [] };
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    let file = path.join(state.root, path.normalize(name));
    if (file.endsWith(path.sep)) file = path.join(file, 'index.html');
    state.asked.push(name);
    let stat = null;
    try { stat = fs.statSync(file); } catch { stat = null; }
    const send = (status, headers, body) => {
      response.writeHead(status, headers);
      response.end(body);
      state.bytes += (body ? body.length : 0) + 200;  // the body and about its headers
    };
    if (!stat || !stat.isFile() || !file.startsWith(state.root)) return send(404, {}, null);
    const modified = new Date(Math.floor(stat.mtimeMs / 1000) * 1000);
    const since = request.headers['if-modified-since'];
    if (since && new Date(since) >= modified) return send(304, {}, null);
    send(200, { 'Content-Type': kTypes[path.extname(file)] || 'application/octet-stream',
                'Last-Modified': modified.toUTCString() }, fs.readFileSync(file));
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => {
      resolve({ server, state, url: `http://127.0.0.1:${server.address().port}/` });
    });
  });
}

const kViewports = [
  { name: 'phone', width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
  { name: 'phone-side', width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
  { name: 'tablet', width: 1024, height: 768, deviceScaleFactor: 2, hasTouch: true },
  { name: 'pc', width: 1366, height: 768, deviceScaleFactor: 1 },
  { name: 'projector', width: 1920, height: 1080, deviceScaleFactor: 1 },
  { name: 'projector-2x', width: 1920, height: 1080, deviceScaleFactor: 2 },
];
const kWindows = ['menu', 'simulation', 'theory', 'about'];

// What the shown window breaks of the rules of every screen: a list of findings, empty when it
// keeps them all. Each control is scrolled to first, as a user would.
function Findings(touch) {
  const found = [];
  const root = document.documentElement;
  const [vw, vh] = [root.clientWidth, innerHeight];
  if (root.scrollWidth > vw) found.push(`scrolls sideways: ${root.scrollWidth} > ${vw}`);
  const win = Array.from(document.querySelectorAll('.window')).find((w) => !w.hidden);
  const shown = (e) => e.getClientRects().length > 0 && getComputedStyle(e).visibility !== 'hidden';
  const name = (e) => e.id || e.textContent.trim().slice(0, 20) || e.className;
  for (const control of win.querySelectorAll('button, input')) {
    if (!shown(control) || control.closest('dialog')) continue;
    control.scrollIntoView({ block: 'nearest', inline: 'nearest' });
    const r = control.getBoundingClientRect();
    if (r.left < -0.5 || r.top < -0.5 || r.right > vw + 0.5 || r.bottom > vh + 0.5) {
      found.push(`${name(control)} at ${[r.left, r.top, r.right, r.bottom].map(Math.round)}`);
    }
    if (touch && (r.width < 43.5 || r.height < 43.5)) {
      found.push(`${name(control)} is ${Math.round(r.width)} x ${Math.round(r.height)}`);
    }
  }
  // Text: every element with text of its own, at its size on the screen (the window's scale).
  for (const e of win.querySelectorAll('*')) {
    const own = Array.from(e.childNodes).some((n) => n.nodeType === 3 && n.textContent.trim());
    // The live description of the run is read by screen readers and never shown.
    if (!own || !shown(e) || e.closest('dialog') || e.closest('.visually-hidden') ||
        e.offsetHeight === 0) continue;
    const onScreen = parseFloat(getComputedStyle(e).fontSize) *
                     (e.getBoundingClientRect().height / e.offsetHeight);
    if (onScreen < 11.99) found.push(`text "${e.textContent.trim().slice(0, 20)}" at ${onScreen.toFixed(1)} px`);
    // Across the screen, whole: not cut by a box's edge nor by the screen's.
    const r = e.getBoundingClientRect();
    if (r.left < -0.5 || r.right > vw + 0.5) found.push(`text "${e.textContent.trim().slice(0, 20)}" from ${Math.round(r.left)} to ${Math.round(r.right)}`);
    if (e.scrollWidth > e.clientWidth + 1 && getComputedStyle(e).overflowX !== 'visible') found.push(`text "${e.textContent.trim().slice(0, 20)}" cut`);
  }
  const ratio = devicePixelRatio;
  for (const c of win.querySelectorAll('canvas')) {
    const r = c.getBoundingClientRect();
    if (Math.abs(c.width - r.width * ratio) > 1 || Math.abs(c.height - r.height * ratio) > 1) {
      found.push(`${c.id}: ${c.width} x ${c.height} pixels for ${r.width} x ${r.height} CSS at ${ratio}`);
    }
  }
  // A picture shown larger than its 1x pixels is its 2x twin; one shown at 1x or smaller is not.
  for (const img of win.querySelectorAll('img')) {
    if (!shown(img)) continue;
    const larger = (img.getBoundingClientRect().width * ratio) / img.naturalWidth > 1.01;
    if (larger !== /@2x\./.test(img.currentSrc)) {
      found.push(`${img.currentSrc.replace(/^.*\//, '')} shown at ${img.getBoundingClientRect().width} CSS px`);
    }
  }
  // A window other than the menu keeps its way back on the screen, at the end of the page too.
  if (win.id !== 'menu') {
    scrollTo(0, root.scrollHeight);
    const r = win.querySelector('.title-bar button').getBoundingClientRect();
    if (r.top < -0.5 || r.bottom > vh + 0.5 || r.right > vw + 0.5) found.push('no way back at the end');
    scrollTo(0, 0);
  }
  return found;
}

async function ShownWindow(page) {
  return page.evaluate(() => Array.from(document.querySelectorAll('.window'))
    .filter((w) => !w.hidden).map((w) => w.id).join());
}

async function Main() {
  fs.mkdirSync(scratch, { recursive: true });
  const builds = { a: path.join(scratch, 'build-a'), b: path.join(scratch, 'build-b') };
  const { server, state, url } = await Serve(path.resolve(webDir));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                '--disable-background-networking', '--disable-component-update', '--disable-sync'];
  // Chromium refuses to start as root with its sandbox; users are not root.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: FindChromium(), args, headless: true,
    userDataDir: fs.mkdtempSync(path.join(scratch, 'profile-')),
  });
  const { check, Report } = Checks();
  const errors = [];
  try {
    // The screens share one tab; the workers stay out of it (a context without a worker is
    // the first visit of each screen).
    const page = await browser.newPage();
    page.on('pageerror', (e) => errors.push(String(e)));
    await page.setBypassServiceWorker(true);
    for (const viewport of kViewports) {
      await check(`${viewport.name} ${viewport.width}x${viewport.height} at ${viewport.deviceScaleFactor}: every window fits`, async () => {
        await page.setViewport(viewport);
        const found = [];
        for (const id of kWindows) {
          await page.goto(`${url}?page=${id}&seed=7`, { waitUntil: 'load' });
          await page.waitForFunction(() => window.freepath && window.freepath.ready);
          // Half a minute of the run, so that the charts have bars to show.
          await page.evaluate(() => { window.freepath.core._fp_page_tick(2000); window.freepath.PaintAll(); });
          await page.waitForFunction(() => Array.from(document.querySelectorAll('.window:not([hidden]) img'))
            .every((i) => i.complete && i.naturalWidth > 0));
          // The viewport as it is: a capture beyond it would resize it, and the page with it.
          await page.screenshot({ path: path.join(scratch, `${viewport.name}-${id}.png`), captureBeyondViewport: false });
          found.push(...(await page.evaluate(Findings, Boolean(viewport.hasTouch))).map((f) => `${id}: ${f}`));
        }
        assert.deepEqual(found, []);
      });
    }

    await check('the stacked simulation reads: arena, the two charts, then each bar under its title; the charts\' text at 12 px', async () => {
      await page.setViewport(kViewports[0]);
      await page.goto(`${url}?page=simulation&seed=7`, { waitUntil: 'load' });
      await page.waitForFunction(() => window.freepath && window.freepath.ready);
      const tops = await page.evaluate(() => {
        const top = (e) => e.getBoundingClientRect().top + scrollY;
        const titles = Array.from(document.querySelectorAll('#simulation .bar-title'));
        return {
          pictures: ['arena', 'chart1', 'chart2', 'pause'].map((id) => top(document.getElementById(id))),
          bars: window.freepath.bars.map((b, i) => [top(titles.find((t) => t.htmlFor === `bar${i}`)),
                                                   top(b.input), top(b.min)]),
        };
      });
      // The charts' own text, drawn by the painters, at 12 CSS pixels or more too.
      const textPixels = await page.evaluate(() => {
        const { core } = window.freepath;
        core._fp_page_tick(2000);
        window.freepath.PaintAll(true);
        const size = core._malloc(4);
        const heights = [1, 2].flatMap((picture) => {
          const cells = core._fp_page_texts(picture, size);
          const out = [];
          for (let k = 0; k < core.getValue(size, 'i32'); k += 9) out.push(core.HEAP32[(cells >> 2) + k + 2]);
          return out;
        });
        core._free(size);
        return heights.map((h) => h / devicePixelRatio);
      });
      assert.ok(textPixels.length > 0 && textPixels.every((h) => h >= 12), JSON.stringify(textPixels));
      const rising = (list) => list.every((v, i) => i === 0 || v > list[i - 1]);
      assert.ok(rising(tops.pictures), JSON.stringify(tops.pictures));
      assert.ok(rising([tops.pictures[3], ...tops.bars.flat()]), JSON.stringify(tops.bars));
    });

    await check('a swipe across the arena leaves the page and its run where they were', async () => {
      await page.setViewport(kViewports[0]);
      await page.goto(`${url}?seed=7`, { waitUntil: 'load' });
      await page.waitForFunction(() => window.freepath && window.freepath.ready);
      await page.click('#menu [data-open="simulation"]');
      await WaitFor('the run to start', () => page.evaluate(() => window.freepath.core._fp_page_elapsed() > 0.2));
      const before = await page.evaluate(() => ({
        address: location.href, entries: history.length,
        elapsed: window.freepath.core._fp_page_elapsed(), restarts: window.freepath.core._fp_page_restarts(),
      }));
      const box = await (await page.$('#arena')).boundingBox();
      const y = box.y + box.height / 2;
      for (const [from, to] of [[box.x + 4, box.x + box.width - 4], [box.x + box.width - 4, box.x + 4]]) {
        await page.touchscreen.touchStart(from, y);
        for (let k = 1; k <= 8; ++k) await page.touchscreen.touchMove(from + ((to - from) * k) / 8, y);
        await page.touchscreen.touchEnd();
      }
      const session = await page.createCDPSession();
      for (const xDistance of [600, -600]) {
        await session.send('Input.synthesizeScrollGesture', {
          x: Math.round(box.x + box.width / 2), y: Math.round(y), xDistance, yDistance: 0,
          gestureSourceType: 'touch', speed: 2000,
        });
      }
      await session.detach();
      await new Promise((r) => setTimeout(r, 500));
      const after = await page.evaluate(() => ({
        address: location.href, entries: history.length, scrolledSideways: scrollX,
        elapsed: window.freepath.core._fp_page_elapsed(), restarts: window.freepath.core._fp_page_restarts(),
      }));
      assert.equal(await ShownWindow(page), 'simulation');
      assert.equal(after.address, before.address);
      assert.equal(after.entries, before.entries);
      assert.equal(after.scrolledSideways, 0);
      assert.equal(after.restarts, before.restarts);
      assert.ok(after.elapsed > before.elapsed, `the run went from ${before.elapsed} s to ${after.elapsed} s`);
    });

    await check('Back from the simulation shows the menu, Forward reopens it; "Выход" says so', async () => {
      await page.goBack();
      assert.equal(await ShownWindow(page), 'menu');
      assert.equal(await page.evaluate(() => location.search), '?seed=7');
      await page.goForward();
      assert.equal(await ShownWindow(page), 'simulation');
      await WaitFor('the reopened run to advance', () => page.evaluate(() => window.freepath.core._fp_page_elapsed() > 0));
      await page.click('#simulation .title-bar button');
      assert.equal(await ShownWindow(page), 'menu');
      await page.click('#menu [data-open="about"]');
      await page.goBack();
      assert.equal(await ShownWindow(page), 'menu');
      await page.click('#exit');
      assert.equal(await ShownWindow(page), 'menu');
      const note = await page.$eval('#exit-note', (n) => ({ text: n.textContent, height: n.offsetHeight }));
      assert.match(note.text, /^Программа завершена/);
      assert.ok(note.height > 0, 'the note is not shown');
    });

    // Build B: build A with one more line in its page, and its worker's cache named anew, as
    // the build names it by a digest of the files. A's files are two days old, B's new.
    fs.cpSync(webDir, builds.a, { recursive: true });
    fs.cpSync(webDir, builds.b, { recursive: true });
    const indexB = path.join(builds.b, 'index.html');
    fs.writeFileSync(indexB, fs.readFileSync(indexB, 'utf8').replace('<head>', '<head>\n<meta name="freepath-build" content="b">'));
    const workerB = path.join(builds.b, 'service-worker.js');
    fs.writeFileSync(workerB, fs.readFileSync(workerB, 'utf8').replace(/const kCache = 'freepath-([0-9a-f]+)'/, "const kCache = 'freepath-$1b'"));
    const old = new Date(Date.now() - 2 * 86400e3);
    for (const dir of [builds.a, path.join(builds.a, 'content'), path.join(builds.a, 'fonts')]) {
      for (const f of fs.readdirSync(dir, { recursive: true })) fs.utimesSync(path.join(dir, f), old, old);
    }

    await check('a new build at the same address is shown by the second visit, never the old after', async () => {
      const context = await browser.createBrowserContext();
      try {
        const tab = await context.newPage();
        tab.on('pageerror', (e) => errors.push(String(e)));
        await tab.setViewport(kViewports[3]);
        const buildOf = () => tab.evaluate(() => {
          const m = document.querySelector('meta[name="freepath-build"]');
          return m ? m.content : 'a';
        });
        state.root = builds.a;
        await tab.goto(url, { waitUntil: 'load' });
        await tab.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 15000 });
        assert.equal(await buildOf(), 'a');
        await tab.goto(url, { waitUntil: 'load' });  // a second visit of A, from its worker
        assert.equal(await buildOf(), 'a');
        state.root = builds.b;
        const seen = [];
        await tab.goto(url, { waitUntil: 'load' });
        seen.push(await buildOf());
        if (seen[0] === 'a') {
          // The old page hears that the new build is ready and offers to load it.
          await tab.waitForSelector('#new-version button', { timeout: 15000 });
          await Promise.all([tab.waitForNavigation({ waitUntil: 'load' }),
                             tab.click('#new-version button')]);
          seen.push(await buildOf());
        }
        for (let visit = 0; visit < 2; ++visit) {
          await tab.goto(url, { waitUntil: 'load' });
          seen.push(await buildOf());
        }
        assert.ok(seen.length <= 4 && seen.slice(seen.length - 3).every((b) => b === 'b'), seen.join());
      } finally {
        await context.close();
        state.root = path.resolve(webDir);
      }
    });

    await check('the first visit to the menu transfers under 500 KiB, the theory pages come with their window', async () => {
      const context = await browser.createBrowserContext();
      try {
        const tab = await context.newPage();
        tab.on('pageerror', (e) => errors.push(String(e)));
        await tab.setViewport(kViewports[3]);
        state.bytes = 0;
        state.asked = [];
        await tab.goto(url, { waitUntil: 'load' });
        await tab.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 15000 });
        // Quiet: nothing asked for during half a second.
        let count = -1;
        await WaitFor('the network to be quiet', async () => {
          const quiet = state.asked.length === count;
          count = state.asked.length;
          await new Promise((r) => setTimeout(r, 500));
          return quiet;
        });
        const bytes = state.bytes;
        console.log(`     first visit: ${(bytes / 1024).toFixed(0)} KiB in ${state.asked.length} answers`);
        assert.ok(bytes < 500 * 1024, `${bytes} bytes`);
        assert.deepEqual(state.asked.filter((p) => /theory|author/.test(p)), []);
        await tab.click('#menu [data-open="theory"]');
        await WaitFor('the theory pictures', () => tab.evaluate(() =>
          Array.from(document.querySelectorAll('#theory img')).every((i) => i.complete && i.naturalWidth > 0)));
        assert.equal(state.asked.filter((p) => /theory\/page\d(@2x)?\.jpg$/.test(p)).length, 4);
        const kept = await tab.evaluate(async () => {
          const names = await caches.keys();
          const cache = await caches.open(names[0]);
          return Boolean(await cache.match(document.getElementById('page4').currentSrc));
        });
        assert.ok(kept, 'the worker did not keep the theory page it served');
      } finally {
        await context.close();
      }
    });

    await check('the manifest makes the page installable', async () => {
      // A browser installs from a profile of its own, not from a context like an incognito one.
      const tab = await browser.newPage();
      try {
        await tab.setViewport(kViewports[3]);
        await tab.goto(url, { waitUntil: 'load' });
        await tab.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 15000 });
        const session = await tab.createCDPSession();
        const { installabilityErrors } = await session.send('Page.getInstallabilityErrors');
        await session.detach();
        assert.deepEqual(installabilityErrors, []);
        const manifest = await tab.evaluate(async () => (await fetch('manifest.webmanifest')).json());
        assert.match(manifest.name, /[а-я]/);
        assert.match(manifest.translations.en.name, /^[ -~]+$/);
      } finally {
        await tab.close();
      }
    });

    await check('no script error on the page', async () => assert.deepEqual(errors, []));
  } finally {
    await browser.close();
    server.close();
  }
  Report();
}

Main().catch((e) => {
  console.error(e);
  process.exit(1);
});
