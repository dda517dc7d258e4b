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
  // announced on the menu, in the page's language, and no show may start, as the desktop
  // program does not start on it.
  function ReadAddressSeed(core) {
    const text = new URLSearchParams(location.search).get('seed');
    if (text === null) return true;
    SetRefusalWords(core);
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

  // The core's words of a refusal in the page's language.
  function SetRefusalWords(core) {
    const words = WebText('seedRefusal');
    const bytes = core.lengthBytesUTF8(words) + 1;
    const wordsCell = core._malloc(bytes);
    core.stringToUTF8(words, wordsCell, bytes);
    core._fp_page_set_refusal_words(wordsCell);
    core._free(wordsCell);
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

  // ---- language ----
  // Russian, the page's own language, unless the address's ?lang= or the choice remembered from
  // the menu names one that the translation files have (kTranslations, which the build writes
  // from them); the browser's language does not change it, as the environment's does not change
  // the desktop program's. The decimal separator is the browser's, as the desktop's is the
  // system's, whatever the language.
  const kLanguageKey = 'freepath-language';
  const kLanguages = ['ru', ...Object.keys(kTranslations).sort()];
  let language = 'ru';

  function RememberedLanguage() {
    try {
      return localStorage.getItem(kLanguageKey);
    } catch (blocked) {  // storage refused, as in some private windows: nothing remembered
      return null;
    }
  }
  function StartLanguage() {
    const asked = new URLSearchParams(location.search).get('lang');
    for (const code of [asked, RememberedLanguage()]) {
      if (kLanguages.includes(code)) return code;
    }
    return 'ru';
  }

  // The text of `source`, Russian as the code writes it, in the page's language: the entry of
  // the translation files for it in `context` (compared with its white space made single
  // spaces, as the build keys them), else the Russian itself.
  function Translate(context, source) {
    if (language === 'ru') return source;
    const table = (kTranslations[language] || {})[context] || {};
    const found = table[source.replace(/\s+/g, ' ').trim()];
    return found === undefined ? source : found;
  }
  function WebText(key) {
    return Translate('WebPage', kWebTexts[key]);
  }
  // The template with %1, %2, ... replaced by the values in order.
  function Fill(template, ...values) {
    return values.reduce((text, v, i) => text.split('%' + (i + 1)).join(String(v)), template);
  }

  // Every element marked data-tr: its Russian kept the first time, then its text in the page's
  // language. A <br> of the Russian is a line break of the files' text and back; a
  // data-tr-arg is the %1 of the files' text ("Страница %1").
  function TranslateMarked() {
    for (const el of document.querySelectorAll('[data-tr]')) {
      if (el.dataset.source === undefined) el.dataset.source = el.innerHTML;
      if (language === 'ru') {
        el.innerHTML = el.dataset.source;
        continue;
      }
      const context = el.dataset.tr || el.closest('[data-context]').dataset.context;
      const arg = el.dataset.trArg;
      let source = el.dataset.source.replace(/<br>/g, '\n');
      if (arg !== undefined) source = source.replace(arg, '%1');
      const text = arg === undefined ? Translate(context, source) : Fill(Translate(context, source), arg);
      const lines = [];
      text.split('\n').forEach((line, i) => {
        if (i > 0) lines.push(document.createElement('br'));
        lines.push(document.createTextNode(line));
      });
      el.replaceChildren(...lines);
    }
  }

  // The theory pages typeset in the page's language, as the desktop's translations name them.
  function TranslateTheoryPictures() {
    for (let n = 1; n <= 4; ++n) {
      const picture = document.getElementById('page' + n);
      const file = Translate('TheoryWindow', `:/content/theory/page${n}.jpg`).replace(/^:\//, '');
      // Named only: the picture loads when the theory window shows it (ShowPictures).
      if (picture.dataset.src !== file) {
        picture.dataset.src = file;
        picture.removeAttribute('srcset');
      }
      picture.alt = Fill(WebText('theoryPage'), n);
    }
    if (current && current.id === 'theory') ShowPictures(current);
  }

  // A language's name in itself, as a choice of languages shows it.
  function LanguageName(code) {
    const name = new Intl.DisplayNames([code], { type: 'language' }).of(code);
    return name.charAt(0).toLocaleUpperCase(code) + name.slice(1);
  }

  const onLanguage = [];  // the texts that the page writes itself, rewritten at a change
  function SetLanguage(code) {
    language = code;
    document.documentElement.lang = code;
    // The lecture tools' script (web/tools.js) reads the language's texts of every context.
    window.freepathTexts = Object.assign({}, ...Object.values(kTranslations[code] || {}));
    TranslateMarked();
    TranslateTheoryPictures();
    for (const f of onLanguage) f();
    document.dispatchEvent(new Event('freepath-language'));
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
    // Below the client area some windows have more (the simulation's lecture tools).
    const below = parseFloat(current.style.getPropertyValue('--below')) || 0;
    const h = parseFloat(current.style.getPropertyValue('--h')) + below;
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
    document.title = Translate(current.dataset.context, current.dataset.caption);
    scrollTo(0, 0);
    Fit();
    if (Object.hasOwn(onShow, current.id)) onShow[current.id]();
    const first = current.querySelector('.client button, .client input');
    // Without scrolling: a stacked window starts at its top, the arena first.
    if (first) first.focus({ preventScroll: true });
  }

  // Each window's title bar; its caption is the page's one heading.
  for (const w of windows) {
    const bar = document.createElement('div');
    bar.className = 'title-bar';
    bar.appendChild(document.createElement('h1'));
    if (w.id !== 'menu') {
      const close = document.createElement('button');
      close.textContent = '×';
      close.addEventListener('click', () => Navigate('menu'));
      bar.appendChild(close);
    }
    w.prepend(bar);
  }
  function WriteTitleBars() {
    for (const w of windows) {
      w.querySelector('.title-bar h1').textContent = Translate(w.dataset.context, w.dataset.caption);
      const close = w.querySelector('.title-bar button');
      if (close) close.setAttribute('aria-label', WebText('close'));
    }
    if (current) document.title = Translate(current.dataset.context, current.dataset.caption);
  }
  onLanguage.push(WriteTitleBars);

  // The menu's choice of language, remembered for the next visit; a choice made here replaces
  // the address's ?lang=, which a reload would otherwise bring back.
  const languageChoice = document.getElementById('language');
  for (const code of kLanguages) {
    const option = document.createElement('option');
    option.value = code;
    option.lang = code;
    option.textContent = LanguageName(code);
    languageChoice.appendChild(option);
  }
  languageChoice.addEventListener('change', () => {
    try {
      localStorage.setItem(kLanguageKey, languageChoice.value);
    } catch (blocked) {  // kept for this visit only
    }
    const address = new URL(location.href);
    if (address.searchParams.has('lang')) {
      address.searchParams.delete('lang');
      history.replaceState(history.state, '', address);
    }
    SetLanguage(languageChoice.value);
  });
  onLanguage.push(() => {
    document.getElementById('arena').setAttribute('aria-label', WebText('arena'));
  });
  onLanguage.push(() => {
    languageChoice.value = language;
    document.querySelector('label[for="language"]').textContent = WebText('language');
  });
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
    note.textContent = WebText('exited');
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

    // ---- the run told to screen readers ----
    // The pause button is pressed while the run is paused.
    const pauseButton = document.getElementById('pause');
    function WritePauseState() {
      pauseButton.setAttribute('aria-pressed', core._fp_page_paused() === 1 ? 'true' : 'false');
    }
    // Each canvas's line of the run's description, a polite live region: rewritten at most every
    // kDescriptionPeriodMs (a screen reader reads each change), and only where its text changed.
    const kDescriptionPeriodMs = 3000;
    const kFigureDigits = 3;  // significant digits of a mean read out
    const descriptions = kPictures.map((id) => document.getElementById(id + '-description'));
    const meansCell = core._malloc(5 * 8);
    const seedCell = core._malloc(8);
    let describedAt = -Infinity;
    function DescriptionTexts() {
      const figure = new Intl.NumberFormat(navigator.language, { maximumSignificantDigits: kFigureDigits });
      const discs = core._fp_page_run_seed(seedCell);
      const seed = (BigInt(core.getValue(seedCell, 'i32') >>> 0) << 32n) |
        BigInt(core.getValue(seedCell + 4, 'i32') >>> 0);
      const seconds = Math.floor(core._fp_page_elapsed());
      let run = Fill(WebText('run'), seed, seconds, discs);
      if (core._fp_page_paused() === 1) run += ' ' + WebText('paused');
      core._fp_page_means(meansCell);
      const mean = (i) => core.getValue(meansCell + 8 * i, 'double');
      const counts = Number.isNaN(mean(0))
        ? Translate('SimulationWindow', 'Интервалов пока нет.')
        : Fill(WebText('countMeans'), figure.format(mean(0)), figure.format(mean(1)));
      const lengths = Number.isNaN(mean(2))
        ? Translate('SimulationWindow', 'Групп столкновений пока нет.')
        : Fill(WebText('lengthMeans'), mean(4), figure.format(mean(2)), figure.format(mean(3)));
      return [run, counts, lengths];
    }
    // `force`: at once (a new show, a new language); else only when the period has passed.
    function DescribeRun(now, force = false) {
      if (!force && now - describedAt < kDescriptionPeriodMs) return;
      describedAt = now;
      DescriptionTexts().forEach((text, i) => {
        if (descriptions[i].textContent !== text) descriptions[i].textContent = text;
      });
    }
    onLanguage.push(() => {
      if (current && current.id === 'simulation') DescribeRun(performance.now(), true);
    });
    // A user who asks for less motion sees each run paused at its start (its paused view, the
    // path cut into intervals) and starts it with the pause button.
    const lessMotion = matchMedia('(prefers-reduced-motion: reduce)');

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
      if (core._fp_page_advance(realMs) === 1) {
        WritePauseState();
        if (!endDialog.open) endDialog.showModal();
      }
      PaintAll();
      DescribeRun(now);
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
    // A new layout, a move to a screen of another density, or a zoom: new pixel sizes.
    onLayout.push(() => {
      if (FitCanvases() && current && current.id === 'simulation') PaintAll(true);
    });

    onShow.simulation = () => {
      const seed = SeedOfShow();
      core._fp_page_show(Number(seed >> 32n), Number(seed & 0xffffffffn));
      if (lessMotion.matches) core._fp_page_toggle_pause();
      WriteBars();
      WritePauseState();
      PaintAll(true);
      DescribeRun(performance.now(), true);
      if (performance.getEntriesByName('freepath-first-frame').length === 0) {
        performance.mark('freepath-first-frame');
      }
      running = true;
      Resume();
    };
    onHide.simulation = () => { running = false; };
    pauseButton.addEventListener('click', () => {
      core._fp_page_toggle_pause();
      WritePauseState();
      PaintAll();
    });
    // For tests and benchmarks: the page's state and its core, read-only by convention.
    window.freepath = {
      core, bars, PaintAll, PaintPicture, ready: true,
      Scale() { return scales[0]; },
      Scales() { return scales.slice(); },
      AddressSeed() { return addressSeed; },
      Stop() { running = false; },
      Start() { running = true; Resume(); },
    };
    // A refusal on the menu is said again in a newly chosen language.
    onLanguage.push(() => {
      if (!document.getElementById('seed-refusal').hidden) ReadAddressSeed(core);
    });
    document.dispatchEvent(new Event('freepath-ready'));
    if (!ReadAddressSeed(core)) {
      if (current && current.id === 'simulation') Open('menu');
    } else if (current && current.id === 'simulation') {
      onShow.simulation();
    }
  });

  SetLanguage(StartLanguage());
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
    text.textContent = WebText('newVersion');
    const reload = document.createElement('button');
    reload.type = 'button';
    reload.textContent = WebText('reload');
    reload.addEventListener('click', () => location.reload());
    notice.append(text, reload);
    document.body.appendChild(notice);
  }
})();
