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
</TS>
