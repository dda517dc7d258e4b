<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru">
<context>
    <name>AboutWindow</name>
    <message>
        <source>Компьютерная демонстрация по курсу лекций</source>
        <translation>A computer demonstration for the lecture course</translation>
    </message>
    <message>
        <source>Статистическая физика</source>
        <translation>Statistical Physics</translation>
    </message>
    <message>
        <source>Соотношение статистических свойств длины</source>
        <translation>How the statistics of the path length</translation>
    </message>
    <message>
        <source>траектории и числа столкновений молекул</source>
        <translation>and of the number of collisions of molecules relate</translation>
    </message>
    <message>
        <source>Авторы</source>
        <translation>Authors</translation>
    </message>
    <message>
        <source>О программе</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Руководитель</source>
        <translation>Supervisor</translation>
    </message>
    <message>
        <source>Версия %1</source>
        <translation>Version %1</translation>
    </message>
    <message>
        <source>Запуск!</source>
        <translation>Start!</translation>
    </message>
    <message>
        <source>Выход</source>
        <translation>Exit</translation>
    </message>
</context>
<context>
    <name>KeyHelpWindow</name>
    <message>
        <source>Клавиши</source>
        <translation>Keys</translation>
    </message>
</context>
<context>
    <name>MainMenuWindow</name>
    <message>
        <source>Компьютерная демонстрация по курсу лекций</source>
        <translation>A computer demonstration for the lecture course</translation>
    </message>
    <message>
        <source>Статистическая физика</source>
        <translation>Statistical Physics</translation>
    </message>
    <message>
        <source>Соотношение статистических свойств длины</source>
        <translation>How the statistics of the path length</translation>
    </message>
    <message>
        <source>траектории и числа столкновений молекул</source>
        <translation>and of the number of collisions of molecules relate</translation>
    </message>
    <message>
        <source>Программа</source>
        <translation>Program</translation>
    </message>
    <message>
        <source>Запуск!</source>
        <translation>Start!</translation>
    </message>
    <message>
        <source>Теория</source>
        <translation>Theory</translation>
    </message>
    <message>
        <source>Об авторах</source>
        <translation>About the authors</translation>
    </message>
    <message>
        <source>Выход</source>
        <translation>Exit</translation>
    </message>
</context>
<context>
    <name>PageKeys</name>
    <message>
        <source>Пауза или продолжение</source>
        <translation>Pause or resume</translation>
    </message>
    <message>
        <source>Один шаг 15 мс (на паузе)</source>
        <translation>One 15 ms step (while paused)</translation>
    </message>
    <message>
        <source>Медленнее (до ×1/8)</source>
        <translation>Slower (down to ×1/8)</translation>
    </message>
    <message>
        <source>Быстрее (до ×1)</source>
        <translation>Faster (up to ×1)</translation>
    </message>
    <message>
        <source>Начать заново</source>
        <translation>Start again</translation>
    </message>
    <message>
        <source>След молекулы</source>
        <translation>The molecule&apos;s path</translation>
    </message>
    <message>
        <source>Цвета для проектора</source>
        <translation>Projector colours</translation>
    </message>
    <message>
        <source>Точная динамика вместо шагов по 15 мс</source>
        <translation>Exact dynamics instead of 15 ms steps</translation>
    </message>
    <message>
        <source>Законы с поправками плотного газа</source>
        <translation>Laws with the dense-gas corrections</translation>
    </message>
    <message>
        <source>Список клавиш</source>
        <translation>List of keys</translation>
    </message>
    <message>
        <source>Сохранить запуск и графики</source>
        <translation>Save the run and the charts</translation>
    </message>
    <message>
        <source>Во весь экран и обратно</source>
        <translation>Full screen and back</translation>
    </message>
    <message>
        <source>Закрыть окно</source>
        <translation>Close the window</translation>
    </message>
    <message>
        <source>точная динамика</source>
        <translation>exact dynamics</translation>
    </message>
</context>
<context>
    <name>SimulationWindow</name>
    <message>
        <source>Симуляция завершена</source>
        <translation>The simulation has ended</translation>
    </message>
    <message>
        <source>Сообщение</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>Симуляция</source>
        <translation>Simulation</translation>
    </message>
    <message>
        <source>Пауза/запуск</source>
        <translation>Pause/resume</translation>
    </message>
    <message>
        <source>Количество частиц</source>
        <translation>Number of discs</translation>
    </message>
    <message>
        <source>Скорость</source>
        <translation>Speed</translation>
    </message>
    <message>
        <source>Размер</source>
        <translation>Radius</translation>
    </message>
    <message>
        <source>Длина интервала</source>
        <translation>Interval length</translation>
    </message>
    <message>
        <source>Число столкновений</source>
        <translation>Collisions</translation>
    </message>
    <message>
        <source>Число реализаций</source>
        <translation>Occurrences</translation>
    </message>
    <message>
        <source>Число столкновений на заданной
длине траектории</source>
        <translation>Collisions over a given
path length</translation>
    </message>
    <message>
        <source>Длина траектории при заданном
числе столкновений</source>
        <translation>Path length over
a given number
of collisions</translation>
    </message>
    <message>
        <source>Длина траектории</source>
        <translation>Path length</translation>
    </message>
    <message>
        <source>нет данных</source>
        <translation>no data</translation>
    </message>
    <message>
        <source>Интервалов пока нет.</source>
        <translation>No interval yet.</translation>
    </message>
    <message>
        <source>Столкновений за интервал: среднее %1, дисперсия %2 (интервалов: %3)
Фактор Фано (дисперсия / среднее): %4, у закона Пуассона 1
Закон Пуассона (красная линия): среднее %5
  из них с учётом плотности газа: %6 с дисками и %7 ударов о стенки,
  всего %8 (измерено: %9 с дисками, %10 о стенки)
Шаг 15 мс: S·dt/λ = %11, шаговый газ теряет около %12 % столкновений
Критерий χ² против закона: p = %13</source>
        <translation>Collisions per interval: mean %1, variance %2 (intervals: %3)
Fano factor (variance / mean): %4, 1 for a Poisson law
Poisson law (red line): mean %5
  with the gas density taken into account: %6 with discs and %7 wall bounces,
  %8 in all (measured: %9 with discs, %10 off the walls)
Step of 15 ms: S·dt/λ = %11, the stepped gas misses about %12 % of the collisions
χ² test against the law: p = %13</translation>
    </message>
    <message>
        <source>Групп столкновений пока нет.</source>
        <translation>No group of collisions yet.</translation>
    </message>
    <message>
        <source>Путь за %1 столкн.: среднее %2, дисперсия %3 (групп: %4)
Закон Эрланга (красная линия) при ν₀ = √2·r·N = %5: среднее k/ν₀ = %6
Средний свободный пробег: %7, по закону 1/ν₀ = %8
Критерий χ² против закона: p = %9</source>
        <translation>Path over %1 collisions: mean %2, variance %3 (groups: %4)
Erlang law (red line) at ν₀ = √2·r·N = %5: mean k/ν₀ = %6
Mean free path: %7, by the law 1/ν₀ = %8
χ² test against the law: p = %9</translation>
    </message>
    <message>
        <source>Зерно этого запуска: %1 (повторить: freepath --seed %1)</source>
        <translation>Seed of this run: %1 (to repeat: freepath --seed %1)</translation>
    </message>
    <message>
        <source>Нечего сохранять: запуск ещё не начат.</source>
        <translation>Nothing to save: no run has started yet.</translation>
    </message>
    <message>
        <source>Не удалось сохранить «%1»: %2</source>
        <translation>Could not save “%1”: %2</translation>
    </message>
    <message>
        <source>Сохранить графики и данные запуска</source>
        <translation>Save the charts and the run&apos;s figures</translation>
    </message>
    <message>
        <source>Данные запуска (*.json)</source>
        <translation>Run figures (*.json)</translation>
    </message>
    <message>
        <source>Сохранение</source>
        <translation>Saving</translation>
    </message>
    <message>
        <source>
Красная линия сейчас: закон с поправками плотного газа, среднее %1</source>
        <translation>
Red line now: the law with the dense-gas corrections, mean %1</translation>
    </message>
</context>
<context>
    <name>TheoryWindow</name>
    <message>
        <source>:/content/theory/page1.jpg</source>
        <translation>:/content/theory/en/page1.jpg</translation>
    </message>
    <message>
        <source>:/content/theory/page2.jpg</source>
        <translation>:/content/theory/en/page2.jpg</translation>
    </message>
    <message>
        <source>:/content/theory/page3.jpg</source>
        <translation>:/content/theory/en/page3.jpg</translation>
    </message>
    <message>
        <source>:/content/theory/page4.jpg</source>
        <translation>:/content/theory/en/page4.jpg</translation>
    </message>
    <message>
        <source>Теория</source>
        <translation>Theory</translation>
    </message>
    <message>
        <source>Страница %1</source>
        <translation>Page %1</translation>
    </message>
</context>
<context>
    <name>WebPage</name>
    <message>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Язык</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>Теория, страница %1</source>
        <translation>Theory, page %1</translation>
    </message>
    <message>
        <source>Газ в ящике: диски и путь меченой частицы</source>
        <translation>The gas in the box: the discs and the tracer&apos;s path</translation>
    </message>
    <message>
        <source>Зерно %1, прошло %2 с, частиц: %3.</source>
        <translation>Seed %1, %2 s elapsed, %3 discs.</translation>
    </message>
    <message>
        <source>Пауза.</source>
        <translation>Paused.</translation>
    </message>
    <message>
        <source>Столкновений за интервал: среднее %1, по закону Пуассона %2.</source>
        <translation>Collisions per interval: mean %1, by the Poisson law %2.</translation>
    </message>
    <message>
        <source>Путь за %1 столкн.: среднее %2, по закону Эрланга %3.</source>
        <translation>Path over %1 collisions: mean %2, by the Erlang law %3.</translation>
    </message>
    <message>
        <source>зерно «%1» в %2 — не целое число от 0 до %3</source>
        <translation>seed &quot;%1&quot; for %2 is not a whole number from 0 to %3</translation>
    </message>
    <message>
        <source>Доступна новая версия программы</source>
        <translation>A new version of the program is ready</translation>
    </message>
    <message>
        <source>Обновить</source>
        <translation>Reload</translation>
    </message>
    <message>
        <source>Программа завершена. Вкладку браузера можно закрыть.</source>
        <translation>The program has ended. You may close the browser tab.</translation>
    </message>
    <message>
        <source>Зерно этого запуска: %1 (повторить: ?seed=%1)</source>
        <translation>Seed of this run: %1 (to repeat: ?seed=%1)</translation>
    </message>
    <message>
        <source>Шаг</source>
        <translation>Step</translation>
    </message>
    <message>
        <source>Медленнее</source>
        <translation>Slower</translation>
    </message>
    <message>
        <source>Быстрее</source>
        <translation>Faster</translation>
    </message>
    <message>
        <source>Сначала</source>
        <translation>Start over</translation>
    </message>
    <message>
        <source>След</source>
        <translation>Trace</translation>
    </message>
    <message>
        <source>Проектор</source>
        <translation>Projector</translation>
    </message>
    <message>
        <source>Точная динамика</source>
        <translation>Exact dynamics</translation>
    </message>
    <message>
        <source>Законы с поправками</source>
        <translation>Corrected laws</translation>
    </message>
    <message>
        <source>Сохранить</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Весь экран</source>
        <translation>Full screen</translation>
    </message>
    <message>
        <source>Инструменты лекции</source>
        <translation>Lecture tools</translation>
    </message>
</context>
</TS>
