// The simulation page's lecture tools: the keys, the row of touch-sized controls below the
// window's picture, the run's seed and figures, saving the run's files and full screen. It is
// appended to freepath.js after the page's own code and starts when the page's core is ready.
// Every rule is the core's (the page layer through the exports); this file only maps keys,
// buttons and texts to it.
(function () {
  'use strict';
  if (typeof document === 'undefined') return;

  // ---- texts ----
  // The texts this file shows, in Russian. Those the desktop window also shows are its own
  // texts, word for word, so that its translation serves both (web/tests/texts_test.js checks
  // each against the desktop's translation file); the rest are the web page's own, marked for
  // lupdate, which reads this file into the same file of translations in the context WebPage.
  // A language table (window.freepathTexts, source -> translation) replaces any of them.
  function QT_TRANSLATE_NOOP(context, text) { return text; }
  const kWindowTexts = {
    countTooltip: 'Столкновений за интервал: среднее %1, дисперсия %2 (интервалов: %3)\n' +
      'Фактор Фано (дисперсия / среднее): %4, у закона Пуассона 1\n' +
      'Закон Пуассона (красная линия): среднее %5\n' +
      '  из них с учётом плотности газа: %6 с дисками и %7 ударов о стенки,\n' +
      '  всего %8 (измерено: %9 с дисками, %10 о стенки)\n' +
      'Шаг 15 мс: S·dt/λ = %11, шаговый газ теряет около %12 % столкновений\n' +
      'Критерий χ² против закона: p = %13',
    lengthTooltip: 'Путь за %1 столкн.: среднее %2, дисперсия %3 (групп: %4)\n' +
      'Закон Эрланга (красная линия) при ν₀ = √2·r·N = %5: среднее k/ν₀ = %6\n' +
      'Средний свободный пробег: %7, по закону 1/ν₀ = %8\n' +
      'Критерий χ² против закона: p = %9',
    noIntervals: 'Интервалов пока нет.',
    noGroups: 'Групп столкновений пока нет.',
    noFigure: 'нет данных',
    // The last line of a chart's tooltip while the corrected laws are drawn.
    correctedLaw: '\nКрасная линия сейчас: закон с поправками плотного газа, среднее %1',
    // The key help's title, which the row's control also reads, and the exact gas's name.
    keyHelp: 'Клавиши',
    exactDynamics: 'точная динамика',
  };
  const kWebTexts = {
    seed: QT_TRANSLATE_NOOP('WebPage', 'Зерно этого запуска: %1 (повторить: ?seed=%1)'),
    // The row's controls, by the role of their action in the page's table of keys.
    step: QT_TRANSLATE_NOOP('WebPage', 'Шаг'),
    slower: QT_TRANSLATE_NOOP('WebPage', 'Медленнее'),
    faster: QT_TRANSLATE_NOOP('WebPage', 'Быстрее'),
    reset: QT_TRANSLATE_NOOP('WebPage', 'Сначала'),
    trace: QT_TRANSLATE_NOOP('WebPage', 'След'),
    projector: QT_TRANSLATE_NOOP('WebPage', 'Проектор'),
    dynamics: QT_TRANSLATE_NOOP('WebPage', 'Точная динамика'),
    correctedLaws: QT_TRANSLATE_NOOP('WebPage', 'Законы с поправками'),
    save: QT_TRANSLATE_NOOP('WebPage', 'Сохранить'),
    fullScreen: QT_TRANSLATE_NOOP('WebPage', 'Весь экран'),
    toolRow: QT_TRANSLATE_NOOP('WebPage', 'Инструменты лекции'),
  };
  // A Russian source text in the page's language.
  // The table's sources have their runs of white space made one space, as the page's own
  // lookups compare them.
  function Translated(source) {
    const table = window.freepathTexts;
    const key = source.replace(/\s+/g, ' ').trim();
    return table && Object.hasOwn(table, key) ? table[key] : source;
  }
  function Text(key) {
    return Translated(Object.hasOwn(kWindowTexts, key) ? kWindowTexts[key] : kWebTexts[key]);
  }
  // Qt's arg(): %1, %2, ... replaced by the arguments; an undefined figure reads noFigure.
  function WithArgs(template, args) {
    return template.replace(/%(\d+)/g, (whole, n) => {
      const i = Number(n) - 1;
      if (i < 0 || i >= args.length) return whole;
      return args[i] === '' ? Text('noFigure') : args[i];
    });
  }

  // ---- the run's seed and figures ----
  // Which lines of a chart's tooltip its visible line repeats: the measured mean and variance,
  // the law's mean (the second), the p-value.
  const kVisibleLines = { 1: [0, 2, 6], 2: [0, 1, 3] };
  const kLines = { 1: 7, 2: 4 };  // lines of each tooltip with the dilute laws drawn
  const kFigurePeriodMs = 500; // how often the figures follow the run

  // The chart's tooltip, as the desktop window's; null when the chart has nothing yet.
  function ChartTooltip(core, chart) {
    const args = core.UTF8ToString(core._fp_page_figure_texts(chart));
    if (args === '') return null;
    const text = WithArgs(Text(chart === 1 ? 'countTooltip' : 'lengthTooltip'), args.split('\n'));
    const corrected = core.UTF8ToString(core._fp_page_corrected_law_mean(chart));
    return corrected === '' ? text : text + WithArgs(Text('correctedLaw'), [corrected]);
  }

  function WriteFigures(core) {
    const seed = core.UTF8ToString(core._fp_page_run_seed_text());
    document.getElementById('run-seed').textContent = WithArgs(Text('seed'), [seed]);
    for (const chart of [1, 2]) {
      const tooltip = ChartTooltip(core, chart);
      const none = Text(chart === 1 ? 'noIntervals' : 'noGroups');
      const lines = tooltip === null ? [] : tooltip.split('\n');
      document.getElementById('chart' + chart).title = tooltip === null ? none : tooltip;
      // While the corrected law is drawn, its line in place of the dilute law's.
      const shown = kVisibleLines[chart].map((i, k) => (k === 1 && lines.length > kLines[chart] ? kLines[chart] : i));
      document.getElementById('figures' + chart).textContent = tooltip === null
        ? none : shown.map((i) => lines[i].trim()).join('; ');
    }
  }

  // ---- saving ----
  function Download(name, blob) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    // The download has read the blob by then.
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
  }

  function CanvasPng(canvas) {
    return new Promise((resolve) => canvas.toBlob(resolve, 'image/png'));
  }

  // The desktop's three files for the current run: NAME.json (its figures, the headless tool's
  // JSON for the same seed and steps), NAME-chart1.png and NAME-chart2.png (the charts as shown,
  // at the screen's pixels), NAME being freepath-SEED as the desktop's save dialog proposes.
  function SaveRun(core, paintAll) {
    const json = core.UTF8ToString(core._fp_page_run_json());
    if (json === '') return Promise.resolve([]);
    const name = 'freepath-' + core.UTF8ToString(core._fp_page_run_seed_text());
    // The charts as of the same step as the figures: painted now, copied by toBlob at once.
    paintAll();
    const charts = [1, 2].map((i) => CanvasPng(document.getElementById('chart' + i)));
    return Promise.all(charts).then((pngs) => {
      const files = [[name + '.json', new Blob([json], { type: 'application/json' })],
                     [name + '-chart1.png', pngs[0]],
                     [name + '-chart2.png', pngs[1]]];
      for (const [file, blob] of files) Download(file, blob);
      return files.map(([file]) => file);
    });
  }

  // ---- full screen ----
  // The browser may refuse (no user gesture, a frame without the permission): nothing changes.
  function ToggleFullScreen() {
    const change = document.fullscreenElement ? document.exitFullscreen()
      : document.documentElement.requestFullscreen();
    return change.catch(() => {});
  }

  // ---- the row of controls ----
  // Each control: its id, its text and its help; `act` runs it.
  function BuildRow(controls) {
    const row = document.getElementById('tool-row');
    row.setAttribute('aria-label', Text('toolRow'));
    for (const c of controls) {
      const button = document.createElement('button');
      button.type = 'button';
      button.id = c.id;
      button.className = 'tool';
      button.textContent = c.text;
      button.title = c.help;
      button.addEventListener('click', () => c.act());
      row.appendChild(button);
    }
  }

  // ---- keys ----
  function SimulationShown() {
    const simulation = document.getElementById('simulation');
    return simulation !== null && !simulation.hidden;
  }
  // An open dialog keeps its own keys (Escape closes it, Space presses its button).
  function DialogOpen() {
    return document.querySelector('dialog[open]') !== null;
  }
  function ShownWindow() {
    return Array.from(document.querySelectorAll('.window')).find((w) => !w.hidden) || null;
  }

  // ---- the page's table of keys ----
  // Every keyed action of the page from the core's table: its role (which the front end names),
  // its keys in the names both front ends map, its help text and whether the row offers it.
  function KeyTable(core) {
    const rows = [];
    for (let i = 0; i < core._fp_page_key_count(); ++i) {
      rows.push({
        action: core._fp_page_key_action(i),
        role: core.UTF8ToString(core._fp_page_key_role(i)),
        keys: [0, 1].map((k) => core.UTF8ToString(core._fp_page_key_name(i, k))).filter((k) => k !== ''),
        help: core.UTF8ToString(core._fp_page_key_help(i)),  // Russian; shown through Translated
        inRow: core._fp_page_key_in_menu(i) === 1,
      });
    }
    return rows;
  }

  // The name the table gives the key of a keydown: letters, the period and the brackets by
  // their place on the keyboard (so that a Russian layout's R is still R), the rest by the key.
  function KeyName(e) {
    if (e.altKey) return null;
    const letter = /^Key([A-Z])$/.exec(e.code);
    const placed = { Period: '.', BracketLeft: '[', BracketRight: ']' }[e.code];
    if (e.ctrlKey || e.metaKey) return letter ? 'Ctrl+' + letter[1] : null;
    if (e.key === ' ') return 'Space';
    if (e.key === 'ArrowRight') return 'Right';
    if (e.key === 'Escape' || /^F\d+$/.test(e.key)) return e.key;
    if (e.key === '?') return '?';
    if (letter && !e.shiftKey) return letter[1];
    if (placed && !e.shiftKey) return placed;
    return null;
  }
  // How the help writes a key's name: as the desktop's help does.
  function ShownKeyName(name) {
    return name === 'Escape' ? 'Esc' : name;
  }

  // The key help: a dialog listing every key of the page's table with what it does.
  function BuildKeyHelp(table) {
    const dialog = document.createElement('dialog');
    dialog.id = 'key-help';
    dialog.setAttribute('aria-labelledby', 'key-help-title');
    const form = document.createElement('form');
    form.method = 'dialog';
    const title = document.createElement('p');
    title.id = 'key-help-title';
    title.className = 'dialog-title';
    title.textContent = Text('keyHelp');
    const list = document.createElement('table');
    list.className = 'key-list';
    for (const row of table) {
      const line = list.insertRow();
      const keys = document.createElement('th');
      keys.scope = 'row';
      keys.textContent = row.keys.map(ShownKeyName).join(', ');
      line.appendChild(keys);
      line.insertCell().textContent = Translated(row.help);
    }
    const close = document.createElement('button');
    close.textContent = 'OK';
    form.append(title, list, close);
    dialog.appendChild(form);
    document.getElementById('simulation').appendChild(dialog);
    return dialog;
  }

  document.addEventListener('freepath-ready', () => {
    const { core, PaintAll } = window.freepath;
    const paintAll = () => PaintAll();
    const table = KeyTable(core);
    let keyHelp = BuildKeyHelp(table);

    // The row's state, read back from the page after every action: the toggles' pressed state,
    // the slow-motion factor and the dynamics in words.
    const kPressed = {
      trace: () => core._fp_page_trace_shown() === 1,
      projector: () => core._fp_page_projector() === 1,
      dynamics: () => core._fp_page_exact_dynamics() === 1,
      correctedLaws: () => core._fp_page_corrected_laws() === 1,
    };
    function WriteToolsState() {
      for (const [role, pressed] of Object.entries(kPressed)) {
        const button = document.getElementById('tool-' + role);
        if (button) button.setAttribute('aria-pressed', String(pressed()));
      }
      const exact = Text('exactDynamics');
      const bytes = core.lengthBytesUTF8(exact) + 1;
      const name = core._malloc(bytes);
      core.stringToUTF8(exact, name, bytes);
      document.getElementById('tools-state').textContent = core.UTF8ToString(core._fp_page_tools_state(name));
      core._free(name);
    }

    // The front end's own actions; every other one is the page's, done by fp_page_act.
    const kOwnActions = {
      pause: () => document.getElementById('pause').click(),
      save: () => SaveRun(core, paintAll),
      fullScreen: () => ToggleFullScreen(),
      keyHelp: () => { if (!keyHelp.open) keyHelp.showModal(); },
      close: () => {
        const shown = ShownWindow();
        const close = shown && shown.id !== 'menu' ? shown.querySelector('.title-bar button') : null;
        if (close) close.click();
      },
    };
    function Act(row) {
      if (Object.hasOwn(kOwnActions, row.role)) {
        kOwnActions[row.role]();
        return;
      }
      core._fp_page_act(row.action);
      paintAll();
      WriteToolsState();
      WriteFigures(core);
    }

    BuildRow(table.filter((row) => row.inRow || row.role === 'save' || row.role === 'fullScreen')
      .map((row) => ({
        id: 'tool-' + row.role,
        text: Text(row.role),
        help: `${Translated(row.help)} (${row.keys.map(ShownKeyName).join(', ')})`,
        act: () => Act(row),
      })));
    for (const role of Object.keys(kPressed)) {
      const button = document.getElementById('tool-' + role);
      if (button) button.setAttribute('aria-pressed', 'false');
    }
    // Full screen only where the browser allows it (not in a frame that forbids it, say).
    const fullScreenButton = document.getElementById('tool-fullScreen');
    if (fullScreenButton) fullScreenButton.disabled = !document.fullscreenEnabled;
    // ?projector=1 starts in the projector's colours, as the desktop's --projector does.
    if (new URLSearchParams(location.search).get('projector') === '1') core._fp_page_set_projector(1);
    WriteToolsState();

    // A new language from the menu: the row's words, the key help and the figures rewritten.
    document.addEventListener('freepath-language', () => {
      document.getElementById('tool-row').setAttribute('aria-label', Text('toolRow'));
      for (const row of table) {
        const button = document.getElementById('tool-' + row.role);
        if (!button) continue;
        button.textContent = Text(row.role);
        button.title = `${Translated(row.help)} (${row.keys.map(ShownKeyName).join(', ')})`;
      }
      keyHelp.remove();
      keyHelp = BuildKeyHelp(table);
      WriteToolsState();
      WriteFigures(core);
    });

    const byKey = new Map();
    for (const row of table) for (const key of row.keys) byKey.set(key, row);
    // Window-wide keys come before the focused control's own: Space pauses whichever control
    // has the focus, as on the desktop (a focused button would otherwise click on Space itself).
    // A focused bar keeps its arrow keys, with which it moves; the period steps everywhere.
    document.addEventListener('keydown', (e) => {
      if (DialogOpen()) return;
      const name = KeyName(e);
      const row = name === null ? undefined : byKey.get(name);
      if (row === undefined) return;
      if (row.role !== 'close' && !SimulationShown()) return;
      if (name === 'Right' && e.target instanceof HTMLInputElement && e.target.type === 'range') return;
      if (row.role === 'close' && (ShownWindow() || {}).id === 'menu') return;
      e.preventDefault();
      if (!e.repeat || row.role === 'step') Act(row);
    }, true);
    // A focused button clicks when Space comes up: that click is the pause's already.
    document.addEventListener('keyup', (e) => {
      if (e.key === ' ' && SimulationShown() && !DialogOpen()) e.preventDefault();
    }, true);

    let shownFigures = '';
    function FollowRun() {
      if (!SimulationShown()) return;
      const stamp = [core._fp_page_elapsed(), core._fp_page_restarts(), core._fp_page_paused(),
                     core.UTF8ToString(core._fp_page_run_seed_text())].join();
      if (stamp === shownFigures) return;
      shownFigures = stamp;
      WriteFigures(core);
    }
    setInterval(FollowRun, kFigurePeriodMs);
    FollowRun();
    window.freepath.tools = {
      SaveRun: () => SaveRun(core, paintAll),
      WriteFigures: () => WriteFigures(core),
      table,
    };
  });
})();
