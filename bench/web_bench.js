// Figures of the web edition in headless Chromium (not a test): the whole page's time per tick
// at N = 350 after 300 s and 3000 s of simulated time, the transfer size, and the time from
// navigation to the first frame. Usage: node web_bench.js WEB_DIR   (make web-bench)
'use strict';
const { spawn } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const puppeteer = require(path.join(__dirname, '..', 'web', 'tests', 'node_modules', 'puppeteer-core'));

const webDir = path.resolve(process.argv[2] || 'build/web');
const kMeasuredTicks = 400;

function Serve() {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1',
                                     '--directory', webDir], { stdio: ['ignore', 'pipe', 'pipe'] });
    server.stdout.on('data', (c) => {
      const m = /port (\d+)/.exec(String(c));
      if (m) resolve({ server, url: `http://127.0.0.1:${m[1]}/` });
    });
    server.on('exit', (code) => reject(new Error(`http.server exited with ${code}`)));
  });
}

function Files(dir) {
  return fs.readdirSync(dir, { withFileTypes: true }).flatMap((e) =>
    e.isDirectory() ? Files(path.join(dir, e.name)) : [path.join(dir, e.name)]);
}

async function Main() {
  const files = Files(webDir);
  const raw = files.reduce((s, f) => s + fs.statSync(f).size, 0);
  const gzipped = files.reduce((s, f) => s + zlib.gzipSync(fs.readFileSync(f), { level: 9 }).length, 0);
  console.log(`transfer size: ${files.length} files, ${(raw / 1024).toFixed(0)} KiB before compression, ${(gzipped / 1024).toFixed(0)} KiB gzipped`);

  const { server, url } = await Serve();
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                '--disable-background-networking', '--disable-component-update', '--disable-sync'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium', args, headless: true, protocolTimeout: 0,
  });
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 1100, height: 720 });
    // What a visit loads, by the files' sizes before compression: the menu, the simulation, the
    // four theory pages and the about window, at ratio 1 and at ratio 2.
    for (const ratio of [1, 2]) {
      const visit = await browser.newPage();
      await visit.setViewport({ width: 1100, height: 720, deviceScaleFactor: ratio });
      const loaded = new Set();
      visit.on('response', (r) => { if (r.url().startsWith(url)) loaded.add(new URL(r.url()).pathname); });
      await visit.goto(`${url}?seed=7`, { waitUntil: 'load' });
      await visit.waitForFunction(() => window.freepath && window.freepath.ready);
      for (const [selector, wait] of [['#menu [data-open="simulation"]', 500], ['#simulation .title-bar button', 0],
        ['#menu [data-open="theory"]', 0], ['#theory [data-page="2"]', 0], ['#theory [data-page="3"]', 0],
        ['#theory [data-page="4"]', 0], ['#theory .title-bar button', 0], ['#menu [data-open="about"]', 0]]) {
        await visit.click(selector);
        await new Promise((r) => setTimeout(r, wait));
      }
      await visit.waitForNetworkIdle({ idleTime: 300 });
      let bytes = 0;
      for (const p of loaded) {
        const file = path.join(webDir, decodeURIComponent(p === '/' ? '/index.html' : p));
        if (fs.existsSync(file)) bytes += fs.statSync(file).size;
      }
      console.log(`a visit at ratio ${ratio} loads ${loaded.size} files, ${(bytes / 1024).toFixed(0)} KiB before compression`);
      await visit.close();
    }

    const firstFrames = [];
    for (let i = 0; i < 5; ++i) {
      await page.goto(`${url}?page=simulation&seed=7&visit=${i}`, { waitUntil: 'load' });
      await page.waitForFunction(() => performance.getEntriesByName('freepath-first-frame').length > 0);
      firstFrames.push(await page.evaluate(() => performance.getEntriesByName('freepath-first-frame')[0].startTime));
    }
    firstFrames.sort((a, b) => a - b);
    console.log(`time to first frame: median ${firstFrames[2].toFixed(0)} ms (of 5 loads, ${firstFrames.map((t) => t.toFixed(0)).join(', ')})`);

    // The tick at ratio 1 and at ratio 2, where the pictures have four times the pixels.
    for (const ratio of [1, 2]) {
      // Ticks without painting up to the simulated time; every 2000 ticks are one call, so that no
      // call outlasts the protocol's patience. The automatic stop at 300 s is resumed at once.
      await page.setViewport({ width: 1100, height: 720, deviceScaleFactor: ratio });
      await page.goto(`${url}?page=simulation&seed=7`, { waitUntil: 'load' });
      await page.waitForFunction(() => window.freepath && window.freepath.ready);
      await page.evaluate(() => {
        const { core, Stop } = window.freepath;
        Stop();
        core._fp_page_show(0, 7);
        core._fp_page_move_bar(0, 350);
        window.simulated = 0;
      });
      const runTo = async (seconds) => {
        for (;;) {
          const done = await page.evaluate((seconds) => {
            const { core } = window.freepath;
            const ticks = Math.min(2000, Math.round((seconds - window.simulated) / 0.015));
            if (ticks <= 0) return true;
            if (core._fp_page_tick(ticks) === 1 || core._fp_page_paused()) core._fp_page_toggle_pause();
            window.simulated += ticks * 0.015;
            return false;
          }, seconds);
          if (done) return;
        }
      };
      // The page's tick as its frame loop runs it, one tick per call: the step with the pictures
      // that changed; the automatic stop, which a run to 3000 s meets every 300 s, resumed at once.
      // Also the step alone over the same ticks, and how many pictures were put on the page.
      const measure = () => page.evaluate((measured) => {
        const { core, PaintAll } = window.freepath;
        const resumeAfterStop = (stopped) => {
          if (stopped === 1 || core._fp_page_paused()) core._fp_page_toggle_pause();
        };
        let put = 0;
        const start = performance.now();
        for (let i = 0; i < measured; ++i) {
          resumeAfterStop(core._fp_page_tick(1));
          put += PaintAll();
        }
        const ms = (performance.now() - start) / measured;
        const stepStart = performance.now();
        for (let i = 0; i < measured; ++i) resumeAfterStop(core._fp_page_tick(1));
        const stepMs = (performance.now() - stepStart) / measured;
        window.simulated += 2 * measured * 0.015;
        return { ms, stepMs, put: put / measured, points: core._fp_page_tracer_points() };
      }, kMeasuredTicks);
      console.log(`time per tick at ratio ${ratio} (step, intervals, histograms and the pictures that changed), N = 350, r = 0.01:`);
      for (const seconds of [300, 3000]) {
        const started = Date.now();
        await runTo(seconds);
        const m = await measure();
        console.log(`  after ${String(seconds).padStart(4)} s: ${m.ms.toFixed(3)} ms per tick, of which the step ${m.stepMs.toFixed(3)} ms; ${m.put.toFixed(2)} pictures put per tick (tracer points ${m.points}; reached in ${((Date.now() - started) / 1000).toFixed(0)} s)`);
      }
    }
  } finally {
    await browser.close();
    server.kill();
  }
}

Main().catch((e) => { console.error(e); process.exit(1); });
