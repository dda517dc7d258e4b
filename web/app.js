// The page's code: the windows as pages, the simulation's bars, tick loop and pictures. It is
// appended to freepath.js after the WebAssembly factory and starts only in a browser.
(function () {
  'use strict';
  if (typeof document === 'undefined') return;

  const kStepMs = 15;          // one tick: the run's time step and the desktop timer's period
  const kMaxTicksPerFrame = 8; // a late frame catches up by at most this many ticks' real time
  // The five bars' tops in the window's order (discs, speed, radius, L, k); every bar stands
  // at x 504, 417 x 25 pixels, its value label to its right and its ends under it.
  const kBars = [{ top: 96 }, { top: 160 }, { top: 232 }, { top: 304 }, { top: 376 }];
  const kPictures = ['arena', 'chart1', 'chart2'];
  const kWindowChrome = 24;    // pixels of the title bar above each window's client area

  // The seed of every show: the address's ?seed=N reproduces a run (read by the core, with the
  // desktop's rule and words when it is refused); else 64 random bits per show.
  let addressSeed = null;
  function SeedOfShow() {
    if (addressSeed !== null) return addressSeed;
    const words = crypto.getRandomValues(new Uint32Array(2));
    return (BigInt(words[0]) << 32n) | BigInt(words[1]);
  }

  // Reads the address's seed, if any, into addressSeed. False when the core refuses it: that is
  // announced on the menu and no show may start, as the desktop program does not start on it.
  function ReadAddressSeed(core) {
    const text = new URLSearchParams(location.search).get('seed');
    if (text === null) return true;
    const length = core.lengthBytesUTF8(text);
    const textCell = core._malloc(length + 1);
    const wordsCell = core._malloc(8);
    core.stringToUTF8(text, textCell, length + 1);
    const read = core._fp_page_read_seed(textCell, length, wordsCell) === 1;
    if (read) {
      const high = BigInt(core.getValue(wordsCell, 'i32') >>> 0);
      const low = BigInt(core.getValue(wordsCell + 4, 'i32') >>> 0);
      addressSeed = (high << 32n) | low;
    }
    core._free(textCell);
    core._free(wordsCell);
    if (read) return true;
    const refusal = document.getElementById('seed-refusal');
    refusal.textContent = core.UTF8ToString(core._fp_page_seed_refusal());
    refusal.hidden = false;
    for (const b of document.querySelectorAll('[data-open="simulation"]')) b.disabled = true;
    return false;
  }

  // Halves to even, as the desktop rounds logical to device pixels.
  function RoundHalfEven(v) {
    const r = Math.round(v);
    return Math.abs(v % 1) === 0.5 && r % 2 !== 0 ? r - 1 : r;
  }

  function DecimalSeparator() {
    const parts = new Intl.NumberFormat(navigator.language).formatToParts(1.5);
    const decimal = parts.find((p) => p.type === 'decimal');
    return decimal ? decimal.value : '.';
  }

  // ---- windows as pages ----
  const windows = Array.from(document.querySelectorAll('.window'));
  let current = null;
  const onShow = {};
  const onHide = {};

  function Fit() {
    if (!current) return;
    const w = parseFloat(current.style.getPropertyValue('--w'));
    // Below the client area some windows have more (the simulation's lecture tools).
    const below = parseFloat(current.style.getPropertyValue('--below')) || 0;
    const h = parseFloat(current.style.getPropertyValue('--h')) + kWindowChrome + below;
    const scale = Math.min(innerWidth / w, innerHeight / h);
    current.style.setProperty('--scale', String(scale));
  }

  // Shows the window `id`; the menu for a name that is no window (an address's ?page=).
  function Open(id) {
    const next = windows.find((w) => w.id === id) || document.getElementById('menu');
    if (current && Object.hasOwn(onHide, current.id)) onHide[current.id]();
    for (const w of windows) w.hidden = w !== next;
    current = next;
    document.title = current.dataset.caption;
    Fit();
    if (Object.hasOwn(onShow, current.id)) onShow[current.id]();
    const first = current.querySelector('.client button, .client input');
    if (first) first.focus();
  }

  for (const w of windows) {
    const bar = document.createElement('div');
    bar.className = 'title-bar';
    bar.innerHTML = '<span></span>';
    bar.firstChild.textContent = w.dataset.caption;
    if (w.id !== 'menu') {
      const close = document.createElement('button');
      close.textContent = '×';
      close.setAttribute('aria-label', 'Закрыть');
      close.addEventListener('click', () => Open('menu'));
      bar.appendChild(close);
    }
    w.prepend(bar);
  }
  for (const b of document.querySelectorAll('[data-open]')) {
    b.addEventListener('click', () => Open(b.dataset.open));
  }
  // A page cannot close the browser's tab it did not open; the menu then stays.
  document.getElementById('exit').addEventListener('click', () => window.close());
  document.getElementById('about-exit').addEventListener('click', () => Open('menu'));
  addEventListener('resize', Fit);

  // ---- theory ----
  const pageBoxes = Array.from(document.querySelectorAll('#theory .page-box'));
  for (const b of document.querySelectorAll('[data-page]')) {
    b.addEventListener('click', () => {
      pageBoxes.forEach((box, i) => { box.hidden = i + 1 !== Number(b.dataset.page); });
    });
  }
  onShow.theory = () => pageBoxes.forEach((box, i) => { box.hidden = i !== 0; });

  // ---- simulation ----
  // The canvas measures text cells in Tahoma: both weights are loaded before the first paint.
  const fontsLoaded = document.fonts
    ? Promise.all([document.fonts.load('11px Tahoma'), document.fonts.load('bold 11px Tahoma')])
      .catch(() => [])
    : Promise.resolve([]);
  Promise.all([createFreepath(), fontsLoaded]).then(([core]) => {
    const client = document.querySelector('#simulation .client');
    const separator = DecimalSeparator();
    const bytes = core.lengthBytesUTF8(separator) + 1;
    const separatorCell = core._malloc(bytes);
    core.stringToUTF8(separator, separatorCell, bytes);
    core._fp_page_init(separatorCell);
    core._free(separatorCell);

    const bars = kBars.map((b, i) => {
      const input = document.createElement('input');
      input.type = 'range';
      input.id = 'bar' + i;
      input.className = 'box';
      input.min = core._fp_page_bar_min(i);
      input.max = core._fp_page_bar_max(i);
      input.step = 1;
      input.style.left = '504px';
      input.style.top = b.top + 'px';
      const label = (cls, left, right) => {
        const s = document.createElement('span');
        s.className = 'box bar-label' + cls;
        if (left !== null) s.style.left = left + 'px';
        if (right !== null) s.style.right = right + 'px';
        s.style.top = (cls === ' right-edge value' ? b.top : b.top + 24) + 'px';
        client.appendChild(s);
        return s;
      };
      client.appendChild(input);
      return {
        input,
        min: label('', 504, null),
        max: label(' right-edge', null, 1008 - 921),
        value: label(' right-edge value', null, 1008 - 996),
      };
    });
    // Every way of moving a bar steps by 1, Page Up and Page Down too, as on the desktop.
    bars.forEach((b, i) => {
      b.input.addEventListener('input', () => {
        core._fp_page_move_bar(i, Number(b.input.value));
        WriteBars();
      });
      b.input.addEventListener('keydown', (e) => {
        if (e.key !== 'PageUp' && e.key !== 'PageDown') return;
        e.preventDefault();
        core._fp_page_move_bar(i, Number(b.input.value) + (e.key === 'PageUp' ? 1 : -1));
        WriteBars();
      });
    });

    function WriteBars() {
      bars.forEach((b, i) => {
        b.input.value = core._fp_page_position(i);
        b.min.textContent = core.UTF8ToString(core._fp_page_label(i, 0));
        b.max.textContent = core.UTF8ToString(core._fp_page_label(i, 1));
        b.value.textContent = core.UTF8ToString(core._fp_page_label(i, 2));
        b.input.setAttribute('aria-valuetext', b.value.textContent);
      });
    }

    const canvases = kPictures.map((id) => document.getElementById(id));
    const contexts = canvases.map((c) => c.getContext('2d'));
    const sizeCell = core._malloc(4);
    // Each canvas keeps its design size on the page and has devicePixelRatio pixels per design
    // pixel, so that a dense screen shows it unscaled; the painters scale pens and fonts.
    const designSizes = canvases.map((c) => [c.width, c.height]);
    let scale = 0;
    function FitCanvases() {
      const ratio = window.devicePixelRatio > 0 ? window.devicePixelRatio : 1;
      if (ratio === scale) return false;
      scale = ratio;
      canvases.forEach((c, i) => {
        const [w, h] = designSizes[i];
        c.style.width = w + 'px';
        c.style.height = h + 'px';
        c.width = RoundHalfEven(w * scale);
        c.height = RoundHalfEven(h * scale);
      });
      return true;
    }
    FitCanvases();

    // Puts the picture's pixels and text cells on its canvas: painted anew when `force`, else
    // only when it changed since its last paint. Returns whether the canvas changed.
    function PaintPicture(i, force = true) {
      const c = canvases[i];
      if (force) {
        core._fp_page_paint(i, c.width, c.height, scale);
      } else if (core._fp_page_refresh(i, c.width, c.height, scale) === 0) {
        return false;
      }
      const address = core._fp_page_pixels(i);
      // A view of the module's memory, not a copy; putImageData copies it at once.
      const pixels = new Uint8ClampedArray(core.HEAPU8.buffer, address, c.width * c.height * 4);
      const ctx = contexts[i];
      ctx.putImageData(new ImageData(pixels, c.width, c.height), 0, 0);
      const cells = core._fp_page_texts(i, sizeCell);
      const count = core.getValue(sizeCell, 'i32');
      const textBase = core._fp_page_text_bytes(i);
      ctx.textBaseline = 'alphabetic';
      for (let k = 0; k < count; k += 9) {
        const f = (n) => core.HEAP32[(cells >> 2) + k + n];
        ctx.font = (f(3) ? 'bold ' : '') + f(2) + 'px Tahoma, "DejaVu Sans", Verdana, sans-serif';
        ctx.fillStyle = `rgb(${f(4)}, ${f(5)}, ${f(6)})`;
        ctx.fillText(core.UTF8ToString(textBase + f(7), f(8)), f(0), f(1));
      }
      return true;
    }
    // Every picture whose content changed (all of them when `force`).
    function PaintAll(force = false) {
      let changed = 0;
      for (let i = 0; i < kPictures.length; ++i) changed += PaintPicture(i, force) ? 1 : 0;
      return changed;
    }

    const endDialog = document.getElementById('end-of-run');
    let running = false;
    let lastFrame = 0;
    let frameAsked = false;  // one loop of frames at most
    // Each frame hands the real time since the last one to the page, which turns it into ticks
    // at its slow motion (one per kStepMs at x1) and keeps the remainder.
    function Frame(now) {
      frameAsked = false;
      if (!running || document.hidden) return;
      // A hidden tab or a stall: the real time beyond a few ticks' worth is dropped, not piled up.
      const realMs = Math.min(Math.max(now - lastFrame, 0), kMaxTicksPerFrame * kStepMs);
      lastFrame = now;
      if (core._fp_page_advance(realMs) === 1 && !endDialog.open) endDialog.showModal();
      PaintAll();
      frameAsked = true;
      requestAnimationFrame(Frame);
    }
    function Resume() {
      lastFrame = performance.now();
      if (frameAsked) return;
      frameAsked = true;
      requestAnimationFrame(Frame);
    }
    // A hidden tab runs nothing: the browser stops its frames, and on return the clock starts
    // from then, so that the missed time is not made up.
    document.addEventListener('visibilitychange', () => {
      if (!document.hidden && running) Resume();
    });
    // A move to a screen of another density, or a zoom, changes the ratio: new pixel sizes.
    addEventListener('resize', () => {
      if (FitCanvases() && current && current.id === 'simulation') PaintAll(true);
    });

    onShow.simulation = () => {
      const seed = SeedOfShow();
      core._fp_page_show(Number(seed >> 32n), Number(seed & 0xffffffffn));
      WriteBars();
      PaintAll(true);
      if (performance.getEntriesByName('freepath-first-frame').length === 0) {
        performance.mark('freepath-first-frame');
      }
      running = true;
      Resume();
    };
    onHide.simulation = () => { running = false; };
    document.getElementById('pause').addEventListener('click', () => {
      core._fp_page_toggle_pause();
      PaintAll();
    });
    // For tests and benchmarks: the page's state and its core, read-only by convention.
    window.freepath = {
      core, bars, PaintAll, PaintPicture, ready: true,
      Scale() { return scale; },
      AddressSeed() { return addressSeed; },
      Stop() { running = false; },
      Start() { running = true; Resume(); },
    };
    document.dispatchEvent(new Event('freepath-ready'));
    if (!ReadAddressSeed(core)) {
      if (current && current.id === 'simulation') Open('menu');
    } else if (current && current.id === 'simulation') {
      onShow.simulation();
    }
  });

  Open(new URLSearchParams(location.search).get('page') || 'menu');

  // Offline once loaded: the worker keeps the page's files. Browsers allow one only in a secure
  // context (https, or the loopback); elsewhere the page simply needs the network.
  if ('serviceWorker' in navigator && window.isSecureContext) {
    addEventListener('load', () => {
      navigator.serviceWorker.register('service-worker.js')
        .catch((e) => console.warn('freepath: no offline copy:', e));
    });
  }
})();
