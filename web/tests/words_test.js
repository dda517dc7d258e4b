// The web edition's words and its reading by assistive technology, in headless Chromium against
// the page served on 127.0.0.1: English on every page from ?lang=en and from the menu's choice,
// remembered; axe-core on every page in both languages and both layouts (the window's picture
// and the stacked page of a phone, where Tab follows the order seen); the bars' spoken values;
// the pause's pressed state; reduced motion; the run's description in its live region.
// Usage: node words_test.js WEB_DIR SCRATCH_DIR   (CHROMIUM=path overrides PATH)
'use strict';
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const puppeteer = require('puppeteer-core');
const { FindChromium, WaitFor, Serve, Checks } = require('./harness');

const [webDir, scratch] = process.argv.slice(2);
const kSeed = 424242n;
const kPages = ['menu', 'simulation', 'theory', 'about'];
const kDescriptionPeriodMs = 3000;  // the page's at-most rate of rewriting the description
// The two layouts every page is read in: the window's picture on a landscape screen, and the
// stacked page on a phone held upright (touch, a mobile viewport, three device pixels per CSS
// pixel).
const kLayouts = [
  { name: 'window', stacked: false, viewport: { width: 1100, height: 720, deviceScaleFactor: 1 } },
  { name: 'stacked', stacked: true,
    viewport: { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true } },
];

// The names that the build wrote in place of index.html's placeholders (the institution, the
// authors, the supervisor): the only Russian that an English page may hold.
function ConfiguredNames() {
  const template = fs.readFileSync(path.join(__dirname, '..', 'index.html'), 'utf8');
  // The build also writes each picture's 1x width beside its name; that holds no words.
  const built = fs.readFileSync(path.join(webDir, 'index.html'), 'utf8')
    .replace(/ data-pixels="\d+"/g, '');
  const pieces = template.split(/@(?:INSTITUTION|AUTHOR1|AUTHOR2|SUPERVISOR)@/);
  const escape = (s) => s.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
  const match = new RegExp('^' + pieces.map(escape).join('([\\s\\S]*?)') + '$').exec(built);
  assert.ok(match, 'the built index.html is the template with its names filled in');
  const unescape = (s) => s.replace(/&lt;/g, '<').replace(/&gt;/g, '>').replace(/&quot;/g, '"')
    .replace(/&amp;/g, '&');
  return Array.from(new Set(match.slice(1).map(unescape)));
}

// Opens `page` of the web edition with the address's query and waits for the core.
async function Visit(tab, url, query) {
  await tab.goto(`${url}?${query}`, { waitUntil: 'load' });
  await tab.waitForFunction(() => window.freepath && window.freepath.ready);
}

// Every Cyrillic text of the document, hidden pages included: text nodes, the attributes that
// are read out or shown, and the title; less the configured names and what an element marked
// lang="ru" holds (the language choice's own name).
async function CyrillicTexts(tab, names) {
  return tab.evaluate((names) => {
    const cyrillic = /[\u0400-\u04ff]/;
    const found = [];
    const strip = (text) => names.reduce((t, n) => t.split(n).join(''), text);
    const inRussian = (el) => el && el.closest('[lang="ru"]') && el.closest('[lang]') !== document.documentElement;
    const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      if (node.parentElement.closest('script') || inRussian(node.parentElement)) continue;
      if (cyrillic.test(strip(node.textContent))) found.push(node.textContent.trim());
    }
    for (const el of document.body.querySelectorAll('*')) {
      if (inRussian(el)) continue;
      for (const name of ['alt', 'aria-label', 'aria-valuetext', 'title', 'data-caption']) {
        const value = el.getAttribute(name);
        if (name === 'data-caption') continue;  // the Russian source of a caption, never shown
        if (value && cyrillic.test(strip(value))) found.push(`${name}="${value}"`);
      }
    }
    if (cyrillic.test(document.title)) found.push(`title ${document.title}`);
    return found;
  }, names);
}

// The page shown, its title bar's heading and the document's language.
async function Shown(tab) {
  return tab.evaluate(() => {
    const page = Array.from(document.querySelectorAll('.window')).find((w) => !w.hidden);
    return { id: page.id, heading: page.querySelector('h1').textContent, lang: document.documentElement.lang };
  });
}

// axe-core's violations of every rule, any impact, on the page as it is now.
async function AxeViolations(tab) {
  await tab.addScriptTag({ path: require.resolve('axe-core/axe.min.js') });
  return tab.evaluate(async () => {
    const result = await window.axe.run(document, { resultTypes: ['violations'] });
    return result.violations.map((v) => `${v.id} (${v.impact}): ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
  });
}

// The shown window's controls that Tab reaches, in the document's order (the order Tab visits
// them) and in the order they are seen, top to bottom and each row left to right.
async function FocusOrders(tab) {
  return tab.evaluate(() => {
    const win = Array.from(document.querySelectorAll('.window')).find((w) => !w.hidden);
    const reached = Array.from(win.querySelectorAll('button, input, select, a[href], [tabindex]'))
      .filter((e) => e.offsetParent !== null && !e.disabled && e.tabIndex >= 0);
    const name = (e) => e.id || e.dataset.page || e.dataset.open || e.getAttribute('aria-label') || e.textContent.trim();
    const seen = reached.slice().sort((a, b) => {
      const [p, q] = [a.getBoundingClientRect(), b.getBoundingClientRect()];
      return p.top - q.top || p.left - q.left;
    });
    return { tab: reached.map(name), seen: seen.map(name) };
  });
}

// The five bars' spoken values beside the labels that the page shows for them.
async function BarReadings(tab) {
  return tab.evaluate(() => window.freepath.bars.map((b) => ({
    spoken: b.input.getAttribute('aria-valuetext'),
    shown: b.value.textContent,
    position: b.input.value,
  })));
}

async function Main() {
  fs.mkdirSync(scratch, { recursive: true });
  const names = ConfiguredNames();
  const { server, url } = await Serve(webDir);
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                '--disable-background-networking', '--disable-component-update', '--disable-sync',
                '--window-size=1100,720', '--lang=en-US'];
  // Chromium refuses to start as root with its sandbox; users are not root.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: FindChromium(), args, headless: true,
    userDataDir: fs.mkdtempSync(path.join(scratch, 'profile-')),
  });
  const { check, Report } = Checks();
  const tab = await browser.newPage();
  await tab.setViewport(kLayouts[0].viewport);
  try {
    await check('?lang=en: every page in English, the theory pages typeset in English', async () => {
      for (const id of kPages) {
        await Visit(tab, url, `lang=en&page=${id}`);
        const shown = await Shown(tab);
        assert.deepEqual([shown.id, shown.lang], [id, 'en']);
        assert.doesNotMatch(shown.heading, /[\u0400-\u04ff]/, id);
        assert.deepEqual(await CyrillicTexts(tab, names), [], `Russian left on ${id}`);
        if (id === 'menu') await tab.screenshot({ path: path.join(scratch, 'menu-en.png') });
      }
      // Each theory page shown in turn is the English picture, loaded.
      await Visit(tab, url, 'lang=en&page=theory');
      for (let n = 1; n <= 4; ++n) {
        await tab.click(`[data-page="${n}"]`);
        const picture = await WaitFor(`theory page ${n}`, () => tab.evaluate((n) => {
          const img = document.getElementById('page' + n);
          return img.complete && img.naturalWidth > 0 && img.checkVisibility() &&
            { src: new URL(img.currentSrc).pathname, alt: img.alt, button: document.querySelector(`[data-page="${n}"]`).textContent };
        }, n));
        // Its 1x picture or, where the window shows it larger, its 2x twin.
        assert.match(picture.src, new RegExp(`^/content/theory/en/page${n}(@2x)?\\.jpg$`));
        assert.deepEqual({ alt: picture.alt, button: picture.button }, { alt: `Theory, page ${n}`, button: `Page ${n}` });
      }
      // The Russian page, the default, is the one a visit without ?lang= shows.
      await Visit(tab, url, 'page=theory');
      assert.equal((await Shown(tab)).lang, 'ru');
      assert.match(await tab.evaluate(() => new URL(document.getElementById('page1').currentSrc).pathname),
                   /^\/content\/theory\/page1(@2x)?\.jpg$/);
      assert.equal((await Shown(tab)).heading, 'Теория');
    });

    await check('the menu\'s choice of language: applied at once, remembered, ?lang= above it', async () => {
      await Visit(tab, url, 'page=menu');
      assert.equal(await tab.$eval('#exit', (b) => b.textContent), 'Выход');
      await tab.select('#language', 'en');
      assert.deepEqual(await tab.evaluate(() => [document.documentElement.lang,
        document.getElementById('exit').textContent, document.title,
        document.querySelector('label[for="language"]').textContent]), ['en', 'Exit', 'Program', 'Language']);
      await Visit(tab, url, 'page=about');
      const about = await Shown(tab);
      assert.deepEqual([about.lang, about.heading], ['en', 'About']);
      assert.deepEqual(await CyrillicTexts(tab, names), []);
      await Visit(tab, url, 'page=menu&lang=ru');
      assert.equal((await Shown(tab)).lang, 'ru', 'the address names the language of this visit');
      await Visit(tab, url, 'page=menu');
      assert.equal((await Shown(tab)).lang, 'en', 'the address does not replace the choice');
      await tab.select('#language', 'ru');
      await Visit(tab, url, 'page=menu');
      assert.deepEqual(await tab.evaluate(() => [document.documentElement.lang,
        document.getElementById('exit').textContent]), ['ru', 'Выход']);
    });

    await check('a refused ?seed= is said in the page\'s language, again at a new choice', async () => {
      const kLargest = '18446744073709551615';
      const refusal = () => tab.$eval('#seed-refusal', (r) => (r.hidden ? null : r.textContent));
      await Visit(tab, url, 'seed=-1');
      assert.equal(await refusal(), `зерно «-1» в ?seed= — не целое число от 0 до ${kLargest}`);
      await tab.select('#language', 'en');
      assert.equal(await refusal(), `seed "-1" for ?seed= is not a whole number from 0 to ${kLargest}`);
      assert.deepEqual(await CyrillicTexts(tab, names), []);
      await tab.select('#language', 'ru');
      assert.equal(await refusal(), `зерно «-1» в ?seed= — не целое число от 0 до ${kLargest}`);
    });

    await check('axe-core: no violation on any page, running and paused, in both languages and layouts', async () => {
      const found = [];
      try {
        for (const layout of kLayouts) {
          await tab.setViewport(layout.viewport);
          for (const lang of ['ru', 'en']) {
            for (const id of kPages) {
              await Visit(tab, url, `lang=${lang}&page=${id}`);
              assert.equal(await tab.evaluate(() => document.documentElement.classList.contains('stacked')), layout.stacked,
                           `${layout.name} ${id}: the layout`);
              const where = `${layout.name} ${lang}`;
              if (layout.stacked) {
                const orders = await FocusOrders(tab);
                assert.deepEqual(orders.tab, orders.seen, `${where} ${id}: Tab against the order seen`);
              }
              if (id === 'simulation') {
                await WaitFor('a few ticks', () => tab.evaluate(() => window.freepath.core._fp_page_elapsed() > 0.2));
                for (const v of await AxeViolations(tab)) found.push(`${where} running: ${v}`);
                await tab.click('#pause');
                assert.equal(await tab.evaluate(() => window.freepath.core._fp_page_paused()), 1);
                for (const v of await AxeViolations(tab)) found.push(`${where} paused: ${v}`);
              } else {
                for (const v of await AxeViolations(tab)) found.push(`${where} ${id}: ${v}`);
              }
            }
          }
        }
      } finally {
        await tab.setViewport(kLayouts[0].viewport);
      }
      assert.deepEqual(found, []);
    });

    await check('the bars are read as the values shown, after every move and restart', async () => {
      await Visit(tab, url, 'lang=en&page=simulation');
      const expectSpokenAsShown = async (when) => {
        for (const [i, r] of (await BarReadings(tab)).entries()) {
          assert.equal(r.spoken, r.shown, `bar ${i} ${when}`);
        }
      };
      await expectSpokenAsShown('at the show');
      // The radius bar's default value is 0.035 at some position: a reading of the position
      // would be another text.
      const start = await BarReadings(tab);
      assert.equal(start[2].spoken, '0.035');
      assert.notEqual(start[2].spoken, start[2].position);
      // The keys that move a bar, on each bar; End on the discs moves the coupled radius too.
      for (let i = 0; i < 5; ++i) {
        for (const key of ['ArrowRight', 'PageUp', 'End', 'ArrowLeft', 'Home']) {
          await tab.focus(`#bar${i}`);
          await tab.keyboard.press(key);
          await expectSpokenAsShown(`after ${key} on bar ${i}`);
        }
      }
      const moved = await BarReadings(tab);
      assert.notDeepEqual(moved.map((r) => r.shown), start.map((r) => r.shown));
      // A new show restarts from the default run: the bars and their readings go back.
      await tab.click('#simulation .title-bar button');
      await tab.click('#menu [data-open="simulation"]');
      await expectSpokenAsShown('after a new show');
      assert.deepEqual((await BarReadings(tab)).map((r) => r.spoken), start.map((r) => r.spoken));
    });

    await check('the pause button\'s pressed state; less motion starts each run paused', async () => {
      await Visit(tab, url, 'page=simulation');
      const state = () => tab.evaluate(() => [window.freepath.core._fp_page_paused(),
        document.getElementById('pause').getAttribute('aria-pressed')]);
      assert.deepEqual(await state(), [0, 'false']);
      await tab.click('#pause');
      assert.deepEqual(await state(), [1, 'true']);
      await tab.click('#pause');
      assert.deepEqual(await state(), [0, 'false']);

      await tab.emulateMediaFeatures([{ name: 'prefers-reduced-motion', value: 'reduce' }]);
      await Visit(tab, url, 'page=simulation');
      assert.deepEqual(await state(), [1, 'true']);
      await new Promise((r) => setTimeout(r, 300));
      assert.equal(await tab.evaluate(() => window.freepath.core._fp_page_elapsed()), 0);
      await tab.click('#pause');
      assert.deepEqual(await state(), [0, 'false']);
      await WaitFor('the run to go', () => tab.evaluate(() => window.freepath.core._fp_page_elapsed() > 0.1));
      await tab.emulateMediaFeatures([{ name: 'prefers-reduced-motion', value: 'no-preference' }]);
    });

    await check('the live region follows the run: seed, time, discs, means against the laws', async () => {
      // Each change of the region's lines, timed in the page.
      await tab.evaluateOnNewDocument(() => {
        window.descriptionChanges = [];
        addEventListener('DOMContentLoaded', () => {
          const region = document.getElementById('run-description');
          new MutationObserver(() => {
            window.descriptionChanges.push({ at: performance.now(), text: region.innerText });
          }).observe(region, { childList: true, subtree: true, characterData: true });
        });
      });
      await Visit(tab, url, `lang=en&page=simulation&seed=${kSeed}`);
      const region = await tab.$eval('#run-description', (r) => ({
        live: r.getAttribute('aria-live'),
        described: ['arena', 'chart1', 'chart2'].map((id) => {
          const c = document.getElementById(id);
          return [c.getAttribute('role'), document.getElementById(c.getAttribute('aria-describedby')).parentElement === r,
                  (c.getAttribute('aria-label') ||
                   document.getElementById(c.getAttribute('aria-labelledby')).innerText).replace(/\s+/g, ' ')];
        }),
      }));
      assert.deepEqual(region, { live: 'polite', described: [
        ['img', true, 'The gas in the box: the discs and the tracer\'s path'],
        ['img', true, 'Collisions over a given path length'],
        ['img', true, 'Path length over a given number of collisions']] });
      const lines = () => tab.evaluate(() => ['arena', 'chart1', 'chart2'].map(
        (id) => document.getElementById(id + '-description').textContent));
      const first = await lines();
      assert.match(first[0], new RegExp(`^Seed ${kSeed}, 0 s elapsed, 100 discs\\.$`));
      // Some seconds of the run: the time and both charts' means, beside the laws' of the default
      // run (sqrt(2)·L·r·N = 1.48 collisions per 0.3, k/(sqrt(2)·r·N) = 0.404 over 2 collisions).
      const later = await WaitFor('the description after a few seconds', async () => {
        const l = await lines();
        return /Erlang/.test(l[2]) && l;
      }, 15000);
      await tab.screenshot({ path: path.join(scratch, 'simulation-en.png') });
      const seconds = Number(/, (\d+) s elapsed/.exec(later[0])[1]);
      assert.ok(seconds >= 2, later[0]);
      assert.match(later[0], new RegExp(`^Seed ${kSeed}, \\d+ s elapsed, 100 discs\\.$`));
      assert.match(later[1], /^Collisions per interval: mean \d[\d.]*, by the Poisson law 1\.48\.$/);
      assert.match(later[2], /^Path over 2 collisions: mean \d[\d.]*, by the Erlang law 0\.404\.$/);
      // Paused, the description says so at its next rewrite, and the time stands.
      await tab.click('#pause');
      const paused = await WaitFor('the paused description', async () => {
        const l = await lines();
        return /Paused\.$/.test(l[0]) && l;
      }, 2 * kDescriptionPeriodMs + 1000);
      await new Promise((r) => setTimeout(r, kDescriptionPeriodMs + 500));
      assert.deepEqual(await lines(), paused);
      // Never rewritten more often than the period (the first write is the show's own).
      const changes = await tab.evaluate(() => window.descriptionChanges.map((c) => c.at));
      const times = Array.from(new Set(changes.map((t) => Math.round(t))));
      assert.ok(times.length >= 3, `changes: ${times}`);
      for (let i = 2; i < times.length; ++i) {
        assert.ok(times[i] - times[i - 1] >= kDescriptionPeriodMs - 50, `rewritten after ${times[i] - times[i - 1]} ms`);
      }
      // In Russian, the same run in the desktop's words.
      await Visit(tab, url, `lang=ru&page=simulation&seed=${kSeed}`);
      assert.match((await lines())[0], new RegExp(`^Зерно ${kSeed}, прошло 0 с, частиц: 100\\.$`));
    });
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
