// The texts that only the web page shows, in Russian as the code writes every text; lupdate
// reads the markers, so that their English stands in the desktop's translation files beside the
// windows' own. This file is plain script that lupdate can parse: nothing newer than ES2017.
'use strict';

// A marker for lupdate; at run time it gives the Russian text back.
function QT_TRANSLATE_NOOP(context, text) {
  return text;
}

const kWebTexts = {
  close: QT_TRANSLATE_NOOP('WebPage', 'Закрыть'),
  language: QT_TRANSLATE_NOOP('WebPage', 'Язык'),
  theoryPage: QT_TRANSLATE_NOOP('WebPage', 'Теория, страница %1'),
  // A seed in the address that is refused: %1 as written, %2 "?seed=", %3 the largest seed.
  seedRefusal: QT_TRANSLATE_NOOP('WebPage', 'зерно «%1» в %2 — не целое число от 0 до %3'),
  arena: QT_TRANSLATE_NOOP('WebPage', 'Газ в ящике: диски и путь меченой частицы'),
  // The run's description that a screen reader reads: seed, simulated seconds, disc count.
  run: QT_TRANSLATE_NOOP('WebPage', 'Зерно %1, прошло %2 с, частиц: %3.'),
  paused: QT_TRANSLATE_NOOP('WebPage', 'Пауза.'),
  // The charts' measured means beside their laws'.
  countMeans: QT_TRANSLATE_NOOP('WebPage', 'Столкновений за интервал: среднее %1, по закону Пуассона %2.'),
  lengthMeans: QT_TRANSLATE_NOOP('WebPage', 'Путь за %1 столкн.: среднее %2, по закону Эрланга %3.'),
  // The notice of a new build of the page, and its button that loads it.
  newVersion: QT_TRANSLATE_NOOP('WebPage', 'Доступна новая версия программы'),
  reload: QT_TRANSLATE_NOOP('WebPage', 'Обновить'),
  // The note "Выход" leaves where the browser does not let a page close its tab.
  exited: QT_TRANSLATE_NOOP('WebPage', 'Программа завершена. Вкладку браузера можно закрыть.'),
};
