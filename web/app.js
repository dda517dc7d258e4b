// The page's code: the windows as pages, the simulation's bars, tick loop and pictures. It is
// appended to freepath.js after the WebAssembly factory and starts only in a browser.
(function () {
  'use strict';
  if (typeof document === 'undefined') return;

  const kStepMs = 15;          // one tick: the run's time step and the desktop timer's period
  const kMaxTicksPerFrame = 8; // a late frame catches up by at most this many ticks
  // The five bars' tops in the window's order (discs, speed, radius, L, k); every bar stands
  // at x 504, 417 x 25 pixels, its value label to its right and its ends under it.
  const kBars = [{ top: 96 }, { top: 160 }, { top: 232 }, { top: 304 }, { top: 376 }];
  const kPictures = ['arena', 'chart1', 'chart2'];
  const kWindowChrome = 24;    // pixels of the title bar above each window's client area

  // The page's own words that the desktop windows do not have, in one place until the page's
  // strings come from the translations: the notice of a new version and the exit's note.
  const kScreenWords = {
    newVersion: 'Доступна новая версия программы',
    reload: 'Обновить',
    exited: 'Программа завершена. Вкладку браузера можно закрыть.',
  };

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

  // ---- layout: the window's picture, or the stacked page on a narrow screen ----
  // The window's picture is scaled to the browser's window as long as its smallest text (16
  // design pixels) stays at 12 CSS pixels or more; below that the page is stacked: its boxes in
  // reading order, one column as wide as the screen, scrolled up and down.
  const kMinPictureScale = 0.75;
  const kTouchTarget = 44;  // CSS pixels of the smallest control on a touch screen
  const kMinTextPixels = 12; // CSS pixels of the smallest text of the stacked page
  const touchScreen = matchMedia('(any-pointer: coarse)').matches || navigator.maxTouchPoints > 0;
  document.documentElement.classList.toggle('touch', touchScreen);
  let pictureScale = 1;     // CSS pixels per design pixel of the shown window (1 when stacked)
  let stacked = false;
  const onLayout = [];      // called after every change of layout, size or pixel ratio

  // The regions of a window that stack one below the other, each in reading order: the
  // simulation's arena, its two charts, then its controls; any other window is one region.
  const kStackRegions = {
    simulation: [[0, 0, 492, 410], [0, 410, 449, 619], [449, 410, 1008, 619], [492, 0, 1008, 410]],
  };
  // Gives every box of the window's client its place in the stacked page (CSS order), from its
  // design rectangle: by region, then rows of equal middles top to bottom, each left to right.
  // A box placed from the right (the bars' labels) counts from its right edge.
  function StackOrder(win) {
    const width = parseFloat(win.style.getPropertyValue('--w'));
    const regions = kStackRegions[win.id] || [[0, 0, Infinity, Infinity]];
    const places = Array.from(win.querySelectorAll('.client > .box')).map((box) => {
      const style = box.style;
      const top = parseFloat(style.top) || 0;
      // A canvas's height attribute counts device pixels once fitted: its design height is kept.
      if (box.tagName === 'CANVAS' && !box.dataset.designHeight) {
        box.dataset.designHeight = box.getAttribute('height');
      }
      const height = Number(box.dataset.designHeight) || parseFloat(style.height) || 20;
      const x = style.left !== '' ? parseFloat(style.left) : width - (parseFloat(style.right) || 0) - 1;
      const region = regions.findIndex(([l, t, r, b]) => x >= l && x < r && top >= t && top < b);
      return { box, region: region < 0 ? regions.length : region, x, middle: top + height / 2 };
    });
    places.sort((a, b) => a.region - b.region || a.middle - b.middle);
    let rowMiddle = -Infinity;
    let rowRegion = -1;
    let row = 0;
    for (const p of places) {
      if (p.region !== rowRegion || p.middle - rowMiddle > 4) {
        rowRegion = p.region;
        rowMiddle = p.middle;
        ++row;
      }
      p.row = row;
    }
    places.sort((a, b) => a.region - b.region || a.row - b.row || a.x - b.x);
    places.forEach((p, i) => { p.box.style.order = String(i); });
  }

  // The viewport in CSS pixels, without a scroll bar.
  function ViewportSize() {
    return [document.documentElement.clientWidth || innerWidth, innerHeight];
  }

  function Fit() {
    if (!current) return;
    const w = parseFloat(current.style.getPropertyValue('--w'));
    const h = parseFloat(current.style.getPropertyValue('--h'));
    const [viewWidth, viewHeight] = ViewportSize();
    let scale = Math.min(viewWidth / w, viewHeight / (h + kWindowChrome));
    // A touch screen's title bar is kTouchTarget CSS pixels high, whatever the scale.
    if (touchScreen && kWindowChrome * scale < kTouchTarget) {
      scale = Math.min(viewWidth / w, (viewHeight - kTouchTarget) / h);
    }
    const wasStacked = stacked;
    stacked = scale < kMinPictureScale;
    document.documentElement.classList.toggle('stacked', stacked);
    if (stacked) {
      pictureScale = 1;
      current.style.removeProperty('--scale');
      current.style.transform = '';
    } else {
      pictureScale = scale;
      const chrome = touchScreen ? Math.max(kWindowChrome * scale, kTouchTarget) : kWindowChrome * scale;
      const x = (viewWidth - w * scale) / 2;
      const y = (viewHeight - h * scale - chrome) / 2;
      current.style.setProperty('--scale', String(scale));
      current.style.transform = `translate(${x}px, ${y}px) scale(${scale})`;
    }
    if (wasStacked !== stacked) scrollTo(0, 0);
    ShowPictures(current);
    for (const f of onLayout) f();
  }

  // The pictures of a window, loaded when it is first shown: each at 1x, or its 2x twin when it
  // shows larger than its 1x pixels (data-pixels, its width written by the build): on a dense
  // screen, in a window scaled up. Only the chosen file is named, so only it loads.
  function ShowPictures(win) {
    const ratio = window.devicePixelRatio > 0 ? window.devicePixelRatio : 1;
    for (const img of win.querySelectorAll('img[data-src]')) {
      const one = img.dataset.src;
      const pixels = Number(img.dataset.pixels) || 0;
      // CSS pixels on the screen: a stacked picture as laid out, else its width in the
      // window's design (its own pixels when it has none) at the window's scale.
      const laidOut = parseFloat(img.style.width) || pixels;
      const shown = stacked && img.clientWidth > 0 ? img.clientWidth : laidOut * pictureScale;
      const twin = pixels > 0 && shown * ratio > pixels * 1.01;
      const wanted = twin ? one.replace(/(\.[a-z]+)$/, '@2x$1') + ' 2x' : one + ' 1x';
      if (img.getAttribute('srcset') !== wanted) img.srcset = wanted;
    }
  }

  // Shows the window `id`; the menu for a name that is no window (an address's ?page=).
  function Open(id) {
    const next = windows.find((w) => w.id === id) || document.getElementById('menu');
    if (next === current) return;
    if (current && Object.hasOwn(onHide, current.id)) onHide[current.id]();
    for (const w of windows) w.hidden = w !== next;
    current = next;
    document.title = current.dataset.caption;
    scrollTo(0, 0);
    Fit();
    if (Object.hasOwn(onShow, current.id)) onShow[current.id]();
    const first = current.querySelector('.client button, .client input');
    // Without scrolling: a stacked window starts at its top, the arena first.
    if (first) first.focus({ preventScroll: true });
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
      close.addEventListener('click', () => Navigate('menu'));
      bar.appendChild(close);
    }
    w.prepend(bar);
  }
  for (const b of document.querySelectorAll('[data-open]')) {
    b.addEventListener('click', () => Navigate(b.dataset.open));
  }
  document.getElementById('exit').addEventListener('click', Exit);
  document.getElementById('about-exit').addEventListener('click', () => Navigate('menu'));
  addEventListener('resize', Fit);
  for (const w of windows) StackOrder(w);

  // ---- history: every window opened is an entry of the browser's history ----
  // Back returns to the window before (the menu from any other), Forward reopens the next; the
  // address keeps its query (?seed=) with the window's name in ?page=.
  function AddressOf(id) {
    const query = new URLSearchParams(location.search);
    if (id === 'menu') query.delete('page'); else query.set('page', id);
    const text = query.toString();
    return location.pathname + (text ? '?' + text : '') + location.hash;
  }
  function Navigate(id) {
    if (current && current.id === id) return;
    Open(id);
    history.pushState({ page: current.id }, '', AddressOf(current.id));
  }
  addEventListener('popstate', (event) => {
    const id = event.state && typeof event.state.page === 'string' ? event.state.page : 'menu';
    Open(id);
  });

  // "Выход" ends the program: a tab that a script opened is closed; any other tab, which a page
  // may not close, is left on the menu with a note that the program has ended.
  function Exit() {
    Navigate('menu');
    window.close();
    let note = document.getElementById('exit-note');
    if (!note) {
      note = document.createElement('p');
      note.id = 'exit-note';
      note.className = 'box exit-note';
      note.setAttribute('role', 'status');
      Object.assign(note.style, { left: '8px', top: '506px', width: '966px' });
      document.querySelector('#menu .client').appendChild(note);
      StackOrder(document.getElementById('menu'));
    }
    note.textContent = kScreenWords.exited;
  }

  // ---- theory ----
  const pageBoxes = Array.from(document.querySelectorAll('#theory .page-box'));
  for (const b of document.querySelectorAll('[data-page]')) {
    b.addEventListener('click', () => {
      pageBoxes.forEach((box, i) => { box.hidden = i + 1 !== Number(b.dataset.page); });
    });
  }
  onShow.theory = () => pageBoxes.forEach((box, i) => { box.hidden = i !== 0; });

  // ---- simulation ----
  // The canvas measures text cells in Tahoma, of which the pictures use the normal weight only:
  // it is loaded before the first paint. The bold one the browser loads when a window shows it.
  const fontsLoaded = document.fonts
    ? document.fonts.load('11px Tahoma').catch(() => [])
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
    StackOrder(document.getElementById('simulation'));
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
    // Each canvas has as many pixels as it covers device pixels (its CSS size on the screen,
    // the window's scale included, times devicePixelRatio), so that it is sharp at any fit,
    // zoom or screen; the painters draw at that many device pixels per design pixel.
    const designSizes = canvases.map((c) => [c.width, c.height]);
    const scales = canvases.map(() => 0);
    let fitKey = '';
    function FitCanvases() {
      const ratio = window.devicePixelRatio > 0 ? window.devicePixelRatio : 1;
      const widths = designSizes.map(([w, h]) => StackedWidth(w, h));
      const key = [ratio, pictureScale, stacked, ...widths].join();
      if (key === fitKey) return false;
      fitKey = key;
      canvases.forEach((c, i) => {
        const [w, h] = designSizes[i];
        const cssWidth = stacked ? widths[i] : w;
        const cssHeight = cssWidth * h / w;
        c.style.width = cssWidth + 'px';
        c.style.height = cssHeight + 'px';
        const onScreen = stacked ? 1 : pictureScale;
        // The stacked page draws the pictures' text at 12 CSS pixels at least; the window's
        // picture keeps the window's proportions, as the desktop draws them.
        const textFloor = stacked ? kMinTextPixels / core._fp_page_font_pixels() : 0;
        scales[i] = Math.max((cssWidth / w) * onScreen, textFloor) * ratio;
        c.width = Math.max(1, RoundHalfEven(cssWidth * onScreen * ratio));
        c.height = Math.max(1, RoundHalfEven(cssHeight * onScreen * ratio));
      });
      return true;
    }
    // A canvas's CSS width on the stacked page: the client's width, but no taller than the
    // viewport below the title bar, so that the whole picture can be seen at once.
    function StackedWidth(w, h) {
      if (!stacked) return w;
      const [viewWidth, viewHeight] = ViewportSize();
      const bar = current ? current.querySelector('.title-bar') : null;
      const room = viewHeight - (bar ? bar.offsetHeight : kWindowChrome) - 16;
      return Math.floor(Math.max(1, Math.min(viewWidth - 16, (room * w) / h)));
    }
    FitCanvases();

    // Puts the picture's pixels and text cells on its canvas: painted anew when `force`, else
    // only when it changed since its last paint. Returns whether the canvas changed.
    function PaintPicture(i, force = true) {
      const c = canvases[i];
      if (force) {
        core._fp_page_paint(i, c.width, c.height, scales[i]);
      } else if (core._fp_page_refresh(i, c.width, c.height, scales[i]) === 0) {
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
    let lastTick = 0;
    let frameAsked = false;  // one loop of frames at most
    function Frame(now) {
      frameAsked = false;
      if (!running || document.hidden) return;
      let due = Math.floor((now - lastTick) / kStepMs);
      if (due > kMaxTicksPerFrame) {
        // A hidden tab or a stall: the work it missed is dropped, not piled up.
        due = kMaxTicksPerFrame;
        lastTick = now;
      } else {
        lastTick += due * kStepMs;
      }
      if (due > 0) {
        if (core._fp_page_tick(due) === 1 && !endDialog.open) endDialog.showModal();
        PaintAll();
      }
      frameAsked = true;
      requestAnimationFrame(Frame);
    }
    function Resume() {
      lastTick = performance.now();
      if (frameAsked) return;
      frameAsked = true;
      requestAnimationFrame(Frame);
    }
    // A hidden tab runs nothing: the browser stops its frames, and on return the clock starts
    // from then, so that the missed time is not made up.
    document.addEventListener('visibilitychange', () => {
      if (!document.hidden && running) Resume();
    });
    // A new layout, a move to a screen of another density, or a zoom: new pixel sizes.
    onLayout.push(() => {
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
      Scale() { return scales[0]; },
      Scales() { return scales.slice(); },
      AddressSeed() { return addressSeed; },
      Stop() { running = false; },
    };
    if (!ReadAddressSeed(core)) {
      if (current && current.id === 'simulation') Open('menu');
    } else if (current && current.id === 'simulation') {
      onShow.simulation();
    }
  });

  Open(new URLSearchParams(location.search).get('page') || 'menu');
  history.replaceState({ page: current.id }, '', location.href);

  // Offline once loaded: the worker keeps the page's files. Browsers allow one only in a secure
  // context (https, or the loopback); elsewhere the page simply needs the network.
  if ('serviceWorker' in navigator && window.isSecureContext) {
    addEventListener('load', () => {
      // A page that a worker already serves hears of the next build when that build's worker
      // takes over; the first worker of a visit is no news.
      const served = navigator.serviceWorker.controller !== null;
      navigator.serviceWorker.addEventListener('controllerchange', () => {
        if (served) AnnounceNewVersion();
      });
      navigator.serviceWorker.register('service-worker.js')
        .catch((e) => console.warn('freepath: no offline copy:', e));
    });
  }

  // ---- updates: the notice that a new build is ready ----
  // A line at the top of the page, with a button that loads the new build.
  function AnnounceNewVersion() {
    if (document.getElementById('new-version')) return;
    const notice = document.createElement('div');
    notice.id = 'new-version';
    notice.className = 'new-version';
    notice.setAttribute('role', 'status');
    const text = document.createElement('span');
    text.textContent = kScreenWords.newVersion;
    const reload = document.createElement('button');
    reload.type = 'button';
    reload.textContent = kScreenWords.reload;
    reload.addEventListener('click', () => location.reload());
    notice.append(text, reload);
    document.body.appendChild(notice);
  }
})();
