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
  // each against the desktop's translation file); the rest are the web page's own. A language
  // table (window.freepathTexts, source -> translation) replaces any of them.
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
  };
  const kWebTexts = {
    seed: 'Зерно этого запуска: %1 (повторить: ?seed=%1)',
    save: 'Сохранить',
    saveHelp: 'Сохранить графики и данные запуска (Ctrl+S)',
    fullScreen: 'Весь экран',
    fullScreenHelp: 'Во весь экран и обратно',
    toolRow: 'Инструменты лекции',
  };
  // A Russian source text in the page's language.
  function Translated(source) {
    const table = window.freepathTexts;
    return table && Object.hasOwn(table, source) ? table[source] : source;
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
  // the law's mean, the p-value.
  const kVisibleLines = { 1: [0, 2, 6], 2: [0, 1, 3] };
  const kFigurePeriodMs = 500; // how often the figures follow the run

  // The chart's tooltip, as the desktop window's; null when the chart has nothing yet.
  function ChartTooltip(core, chart) {
    const args = core.UTF8ToString(core._fp_page_figure_texts(chart));
    if (args === '') return null;
    return WithArgs(Text(chart === 1 ? 'countTooltip' : 'lengthTooltip'), args.split('\n'));
  }

  function WriteFigures(core) {
    const seed = core.UTF8ToString(core._fp_page_run_seed());
    document.getElementById('run-seed').textContent = WithArgs(Text('seed'), [seed]);
    for (const chart of [1, 2]) {
      const tooltip = ChartTooltip(core, chart);
      const none = Text(chart === 1 ? 'noIntervals' : 'noGroups');
      const lines = tooltip === null ? [] : tooltip.split('\n');
      document.getElementById('chart' + chart).title = tooltip === null ? none : tooltip;
      document.getElementById('figures' + chart).textContent = tooltip === null
        ? none : kVisibleLines[chart].map((i) => lines[i].trim()).join('; ');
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
  async function SaveRun(core, paintAll) {
    const json = core.UTF8ToString(core._fp_page_run_json());
    if (json === '') return [];
    const name = 'freepath-' + core.UTF8ToString(core._fp_page_run_seed());
    // The charts as of the same step as the figures: painted now, copied by toBlob at once.
    paintAll();
    const charts = [1, 2].map((i) => CanvasPng(document.getElementById('chart' + i)));
    const files = [[name + '.json', new Blob([json], { type: 'application/json' })],
                   [name + '-chart1.png', await charts[0]],
                   [name + '-chart2.png', await charts[1]]];
    for (const [file, blob] of files) Download(file, blob);
    return files.map(([file]) => file);
  }

  // ---- full screen ----
  function ToggleFullScreen() {
    if (document.fullscreenElement) return document.exitFullscreen();
    return document.documentElement.requestFullscreen();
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

  document.addEventListener('freepath-ready', () => {
    const { core, PaintAll } = window.freepath;
    const paintAll = () => PaintAll();

    const fullScreen = {
      id: 'tool-fullscreen', text: Text('fullScreen'), help: Text('fullScreenHelp'),
      act: () => ToggleFullScreen(),
    };
    const save = {
      id: 'tool-save', text: Text('save'), help: Text('saveHelp'), act: () => SaveRun(core, paintAll),
    };
    BuildRow([save, fullScreen]);
    // Full screen only where the browser allows it (not in a frame that forbids it, say).
    document.getElementById('tool-fullscreen').disabled = !document.fullscreenEnabled;

    // Window-wide keys come before the focused control's own: Space pauses whichever control
    // has the focus, as on the desktop (a focused button would otherwise click on Space itself).
    document.addEventListener('keydown', (e) => {
      if (DialogOpen()) return;
      if (e.key === 'Escape') {
        const shown = ShownWindow();
        const close = shown && shown.id !== 'menu' ? shown.querySelector('.title-bar button') : null;
        if (close) {
          e.preventDefault();
          close.click();
        }
        return;
      }
      if (!SimulationShown()) return;
      if (e.key === ' ' && !e.ctrlKey && !e.altKey && !e.metaKey) {
        e.preventDefault();
        if (!e.repeat) document.getElementById('pause').click();
      } else if ((e.ctrlKey || e.metaKey) && !e.altKey && e.key.toLowerCase() === 's') {
        e.preventDefault();
        if (!e.repeat) SaveRun(core, paintAll);
      }
    }, true);
    // A focused button clicks when Space comes up: that click is the pause's already.
    document.addEventListener('keyup', (e) => {
      if (e.key === ' ' && SimulationShown() && !DialogOpen()) e.preventDefault();
    }, true);

    let shownFigures = '';
    function FollowRun() {
      if (!SimulationShown()) return;
      const stamp = [core._fp_page_elapsed(), core._fp_page_restarts(), core._fp_page_paused(),
                     core.UTF8ToString(core._fp_page_run_seed())].join();
      if (stamp === shownFigures) return;
      shownFigures = stamp;
      WriteFigures(core);
    }
    setInterval(FollowRun, kFigurePeriodMs);
    FollowRun();
    window.freepath.tools = { SaveRun: () => SaveRun(core, paintAll), WriteFigures: () => WriteFigures(core) };
  });
})();
