// The simulation window at its show and after: the bars, their labels, keys and focus order.
#include <QLocale>
#include <QtTest>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "SimulationWindowFixture.h"
#include "SimulationWindowLog.h"
#include "ui/SimulationWindow.h"

namespace {

// The bars by name, so that tables of cases can refer to them.
QScrollBar* BarNamed(SimulationWindow& form, const QString& name) {
  // The names are those in the "bar" column of barValueAndLabel_data(). Any other name gives null,
  // and barValueAndLabel() uses the result at once, so a new row must keep to these spellings.
  if (name == "N") return form.Row(Bar::kDiscCount).Slider();
  if (name == "speed") return form.Row(Bar::kSpeed).Slider();
  if (name == "size") return form.Row(Bar::kSize).Slider();
  if (name == "length") return form.Row(Bar::kLength).Slider();
  if (name == "k") return form.Row(Bar::kGroupSize).Slider();
  return nullptr;
}

// Takes the same names as BarNamed() and gives the label of the bar's current value, not those of
// its two ends.
QLabel* ValueLabel(SimulationWindow& form, const QString& name) {
  if (name == "N") return form.Row(Bar::kDiscCount).ValueLabel();
  if (name == "speed") return form.Row(Bar::kSpeed).ValueLabel();
  if (name == "size") return form.Row(Bar::kSize).ValueLabel();
  if (name == "length") return form.Row(Bar::kLength).ValueLabel();
  if (name == "k") return form.Row(Bar::kGroupSize).ValueLabel();
  return nullptr;
}

}  // namespace

// Qt Test runs init() and cleanup() around every test function and around every row of a data
// table, so each case starts from a window that has not been shown yet and no case inherits bar
// positions, restarts or a log from another.
class SimulationWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { SetUpSimulationWindowTests(); }
  void init() { form = NewSimulationWindow(); }
  // Destroys the window here, so that the next init() builds its own with no earlier one still
  // alive.
  void cleanup() { form.reset(); }

  void firstShowSetsBarsAndLabelsWithoutRestart();
  void firstChangeAfterShowStartsRunFromAllBars();
  void barValueAndLabel_data();
  void barValueAndLabel();
  void labelsUseLocaleSeparator();
  void thousandthsText_data();
  void thousandthsText();
  void inputMovesBarsByOne_data();
  void inputMovesBarsByOne();
  void focusOrder();
  void widgetsShowThePageState();

 private:
  std::unique_ptr<SimulationWindow> form;
};

void SimulationWindowTest::firstShowSetsBarsAndLabelsWithoutRestart() {
  form->show();
  QCOMPARE(form->Row(Bar::kDiscCount).Slider()->value(), 100);
  QCOMPARE(form->Row(Bar::kSpeed).Slider()->value(), 100);
  // The size bar starts at its upper end. Its 1000 steps cover 0.01 to 0.035, and the length bar's
  // 1000 steps cover 0.1 to 0.5, so position 500 there is 0.1 + 500 * 0.0004 = 0.3.
  QCOMPARE(form->Row(Bar::kSize).Slider()->value(), 1000);
  QCOMPARE(form->Row(Bar::kLength).Slider()->value(), 500);
  QCOMPARE(form->Row(Bar::kGroupSize).Slider()->value(), 2);

  // Labels show values rounded to thousandths with trailing zeros dropped. The lowest speed is
  // 0.0001, a tenth of a thousandth, so its label reads "0" although the value is not zero.
  const QList<QPair<QLabel*, QString>> labels = {
      {form->Row(Bar::kDiscCount).MinLabel(), "2"},
      {form->Row(Bar::kDiscCount).MaxLabel(), "350"},
      {form->Row(Bar::kDiscCount).ValueLabel(), "100"},
      {form->Row(Bar::kSpeed).MinLabel(), "0"},
      {form->Row(Bar::kSpeed).MaxLabel(), "1"},
      {form->Row(Bar::kSpeed).ValueLabel(), "1"},
      {form->Row(Bar::kSize).MinLabel(), "0.01"},
      {form->Row(Bar::kSize).MaxLabel(), "0.035"},
      {form->Row(Bar::kSize).ValueLabel(), "0.035"},
      {form->Row(Bar::kLength).MinLabel(), "0.1"},
      {form->Row(Bar::kLength).MaxLabel(), "0.5"},
      {form->Row(Bar::kLength).ValueLabel(), "0.3"},
      {form->Row(Bar::kGroupSize).MinLabel(), "2"},
      {form->Row(Bar::kGroupSize).MaxLabel(), "8"},
      {form->Row(Bar::kGroupSize).ValueLabel(), "2"},
  };
  for (const auto& [label, text] : labels) QCOMPARE(label->text(), text);

  // Every bar moved, so each raised one notification; none restarted the run.
  QCOMPARE(form->Page().Restarts(), 0);
  // Each entry holds the bar, the position it reached and whether that change restarted the run.
  CompareLog(*form, {{form->Row(Bar::kDiscCount).Slider(), 100, false},
                     {form->Row(Bar::kSpeed).Slider(), 100, false},
                     {form->Row(Bar::kSize).Slider(), 1000, false},
                     {form->Row(Bar::kLength).Slider(), 500, false},
                     {form->Row(Bar::kGroupSize).Slider(), 2, false}});
  QVERIFY(form->Page().Run() != nullptr);
  // QCOMPARE needs both sides to have the same type, hence the std::size_t literal.
  QCOMPARE(form->Page().Run()->model.discs.size(), std::size_t{100});
  // For doubles QCOMPARE allows a tiny relative difference, so a value computed from a bar
  // position still matches its decimal literal.
  QCOMPARE(form->Page().Run()->radius, 0.035);
  QCOMPARE(form->Page().Run()->intervalLength, 0.3);
  QCOMPARE(form->Page().Run()->groupSize, 2);
  QCOMPARE(form->Page().Run()->speed, 1.0);
  QVERIFY(!form->Page().Paused());
  // Against zero that relative tolerance vanishes: only an elapsed time of exactly 0 passes.
  QCOMPARE(form->Page().Elapsed(), 0.0);
  QVERIFY(TickTimer(*form)->isActive());
  QCOMPARE(TickTimer(*form)->interval(), 15);
  // Qt's default coarse timers may drift by some percent of the interval; the precise type aims at
  // millisecond accuracy.
  QCOMPARE(TickTimer(*form)->timerType(), Qt::PreciseTimer);
}

void SimulationWindowTest::firstChangeAfterShowStartsRunFromAllBars() {
  form->show();
  form->Row(Bar::kGroupSize).Slider()->setValue(5);
  QCOMPARE(form->Page().Restarts(), 1);
  // Good only until the next bar change. The checks further down ask the page for its run again
  // instead of relying on this reference to outlive a restart.
  const SimulationRun& run = *form->Page().Run();
  QCOMPARE(run.groupSize, 5);
  QCOMPARE(run.model.discs.size(), std::size_t{100});
  // The untouched bars must feed the new run from the positions the show gave them: 1000, 500 and
  // 100.
  QCOMPARE(run.radius, form->Page().ValueAt(Bar::kSize, 1000));
  QCOMPARE(run.intervalLength, form->Page().ValueAt(Bar::kLength, 500));
  QCOMPARE(run.speed, form->Page().ValueAt(Bar::kSpeed, 100));
  QCOMPARE(form->Row(Bar::kGroupSize).ValueLabel()->text(), QString("5"));

  // Setting the position a bar already has raises nothing.
  form->Row(Bar::kGroupSize).Slider()->setValue(5);
  QCOMPARE(form->Page().Restarts(), 1);
  // A position beyond the range is clamped first.
  form->Row(Bar::kGroupSize).Slider()->setValue(42);
  QCOMPARE(form->Row(Bar::kGroupSize).Slider()->value(), 8);
  QCOMPARE(form->Page().Run()->groupSize, 8);
  // Going from 5 to 42 arrives as a single change from 5 to 8, so the count rises by one, from 1
  // to 2.
  QCOMPARE(form->Page().Restarts(), 2);
  // Each restart reads all five bars, so the next one keeps the earlier changes.
  form->Row(Bar::kLength).Slider()->setValue(700);
  QCOMPARE(form->Page().Restarts(), 3);
  QCOMPARE(form->Page().Run()->intervalLength, form->Page().ValueAt(Bar::kLength, 700));
  // The clamped 8 is kept, neither the requested 42 nor the 2 of the show.
  QCOMPARE(form->Page().Run()->groupSize, 8);
}

// Rows may name only speed, size and length: barValueAndLabel() reads every name other than the
// first two as the length bar.
void SimulationWindowTest::barValueAndLabel_data() {
  QTest::addColumn<QString>("bar");
  QTest::addColumn<int>("position");
  QTest::addColumn<double>("value");
  QTest::addColumn<QString>("label");
  QTest::newRow("speed at Min") << "speed" << 0 << 0.0001 << "0";
  // 0.0001 + 1 * 0.9999 / 100 = 0.010099, which is 10.099 thousandths; it rounds to 10 and loses
  // its last zero.
  QTest::newRow("speed at 1") << "speed" << 1 << 0.010099 << "0.01";
  QTest::newRow("speed at Max") << "speed" << 100 << 1.0 << "1";
  // 22.5 thousandths and a little more: only wide enough arithmetic rounds it up.
  QTest::newRow("size at 500") << "size" << 500 << 0.0225 << "0.023";
  QTest::newRow("size at Min") << "size" << 0 << 0.01 << "0.01";
  // 0.1 + 2 * 0.0004 = 0.1008, or 100.8 thousandths, rounds up to 101.
  QTest::newRow("length at 2") << "length" << 2 << 0.1008 << "0.101";
  QTest::newRow("length at Max") << "length" << 1000 << 0.5 << "0.5";
}

void SimulationWindowTest::barValueAndLabel() {
  QFETCH(QString, bar);
  QFETCH(int, position);
  QFETCH(double, value);
  QFETCH(QString, label);
  form->show();
  // Must follow the show, which puts the bars at their starting positions. For "speed at Max" the
  // bar already stands at 100, so nothing changes and the run checked below is the one from the
  // show.
  BarNamed(*form, bar)->setValue(position);
  QCOMPARE(ValueLabel(*form, bar)->text(), label);
  double mapped = 0;
  double inRun = 0;
  if (bar == "speed") {
    mapped = form->Page().ValueAt(Bar::kSpeed, position);
    inRun = form->Page().Run()->speed;
  } else if (bar == "size") {
    mapped = form->Page().ValueAt(Bar::kSize, position);
    inRun = form->Page().Run()->radius;
  } else {
    mapped = form->Page().ValueAt(Bar::kLength, position);
    inRun = form->Page().Run()->intervalLength;
  }
  // Much stricter than QCOMPARE's tolerance, to pin the mapping's arithmetic. On failure the 17
  // digits printed are enough to tell any two doubles apart.
  QVERIFY2(std::fabs(mapped - value) < 1e-15, qPrintable(QString::number(mapped, 'g', 17)));
  QCOMPARE(inRun, mapped);
}

void SimulationWindowTest::labelsUseLocaleSeparator() {
  // init() has already built the window, so these texts come out right only if the separator is
  // looked up after construction.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  form->show();
  QCOMPARE(form->Row(Bar::kSize).MinLabel()->text(), QString("0,01"));
  QCOMPARE(form->Row(Bar::kSize).MaxLabel()->text(), QString("0,035"));
  QCOMPARE(form->Row(Bar::kLength).ValueLabel()->text(), QString("0,3"));
  QCOMPARE(form->Row(Bar::kSpeed).MaxLabel()->text(), QString("1"));
  form->Row(Bar::kSize).Slider()->setValue(500);
  QCOMPARE(form->Row(Bar::kSize).ValueLabel()->text(), QString("0,023"));
  // Integers never take a separator or grouping.
  QCOMPARE(form->Row(Bar::kDiscCount).MaxLabel()->text(), QString("350"));
}

// Here n counts thousandths and the separator is passed in, so the rows do not depend on the
// locale. The numbers are written as qint64{...} because a row's values must have exactly the type
// of their column.
void SimulationWindowTest::thousandthsText_data() {
  QTest::addColumn<qint64>("n");
  QTest::addColumn<QString>("separator");
  QTest::addColumn<QString>("text");
  QTest::newRow("zero") << qint64{0} << "."
                        << "0";
  QTest::newRow("thousandths") << qint64{35} << "."
                               << "0.035";
  QTest::newRow("trailing zeros dropped") << qint64{500} << "."
                                          << "0.5";
  QTest::newRow("whole") << qint64{1000} << "."
                         << "1";
  QTest::newRow("whole, comma") << qint64{3000} << ","
                                << "3";
  QTest::newRow("comma") << qint64{23} << ","
                         << "0,023";
  QTest::newRow("above one") << qint64{12340} << ","
                             << "12,34";
  // The whole part of -5 / 1000 is zero and carries no sign, so the minus has to be written
  // separately.
  QTest::newRow("negative") << qint64{-5} << "."
                            << "-0.005";
  QTest::newRow("fifteen digits") << qint64{123456789012345} << "."
                                  << "123456789012.345";
  // At most fifteen significant digits are kept: the sixteenth, 6, rounds ...345 up to ...346,
  // leaving two decimals.
  QTest::newRow("sixteen digits round up") << qint64{1234567890123456} << "."
                                           << "1234567890123.46";
  // The dropped digit is exactly 5, a tie, and the 4 before it is even, so it stays.
  QTest::newRow("half to even, down") << qint64{1234567890123445} << "."
                                      << "1234567890123.44";
  // The same tie after an odd 3 goes up to 4, which gives the same text as the row above.
  QTest::newRow("half to even, up") << qint64{1234567890123435} << "."
                                    << "1234567890123.44";
  // Rounding turns fifteen nines into a one with fifteen zeros, so the result gains a digit and
  // has no fraction left.
  QTest::newRow("carry out of the front") << qint64{9999999999999999} << "."
                                          << "10000000000000";
  // The magnitude of this number does not fit in a qint64, so plain negation would overflow. Its
  // nineteen digits round at the fifteenth, from ...4775808 to ...4780000 thousandths.
  QTest::newRow("most negative") << std::numeric_limits<qint64>::min() << "."
                                 << "-9223372036854780";
}

void SimulationWindowTest::thousandthsText() {
  QFETCH(qint64, n);
  QFETCH(QString, separator);
  QFETCH(QString, text);
  QCOMPARE(ThousandthsText(n, separator), text);
}

void SimulationWindowTest::inputMovesBarsByOne_data() {
  QTest::addColumn<int>("key");   // 0: a mouse click at x instead
  QTest::addColumn<double>("x");  // fraction of the bar's width
  QTest::addColumn<int>("expected");
  // The length bar stands at 500 of 0..1000 after the show, its thumb in the middle.
  QTest::newRow("right") << int(Qt::Key_Right) << 0.0 << 501;
  QTest::newRow("left") << int(Qt::Key_Left) << 0.0 << 499;
  QTest::newRow("down") << int(Qt::Key_Down) << 0.0 << 501;
  QTest::newRow("up") << int(Qt::Key_Up) << 0.0 << 499;
  // Page keys, like the clicks on the track below, also move by one: the page step equals the
  // single step.
  QTest::newRow("page down") << int(Qt::Key_PageDown) << 0.0 << 501;
  QTest::newRow("page up") << int(Qt::Key_PageUp) << 0.0 << 499;
  QTest::newRow("home") << int(Qt::Key_Home) << 0.0 << 0;
  QTest::newRow("end") << int(Qt::Key_End) << 0.0 << 1000;
  // Fractions just inside the ends hit the arrow buttons; 1.0 would give x equal to the width, one
  // pixel outside the bar.
  QTest::newRow("left arrow button") << 0 << 0.005 << 499;
  QTest::newRow("right arrow button") << 0 << 0.995 << 501;
  QTest::newRow("track left of the thumb") << 0 << 0.25 << 499;
  QTest::newRow("track right of the thumb") << 0 << 0.75 << 501;
}

void SimulationWindowTest::inputMovesBarsByOne() {
  QFETCH(int, key);
  QFETCH(double, x);
  QFETCH(int, expected);
  QVERIFY(ShowExposed(*form));
  // Drops the changes logged by the show, so that the log compared below holds the input's change
  // alone.
  form->Page().ForgetChanges();
  QScrollBar* bar = form->Row(Bar::kLength).Slider();
  if (key != 0) {
    QTest::keyClick(bar, Qt::Key(key));
  } else {
    // Press and release follow each other directly, so the scroll bar's auto-repeat has no time to
    // add a second step.
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier,
                      QPoint(int(x * bar->width()), bar->height() / 2));
  }
  QCOMPARE(bar->value(), expected);
  // Exactly one change that restarts the run, even for Home and End, which jump 500 positions at
  // once.
  CompareLog(*form, {{bar, expected, true}});
  QCOMPARE(form->Page().Run()->intervalLength, form->Page().ValueAt(Bar::kLength, expected));
}

void SimulationWindowTest::focusOrder() {
  std::vector<QWidget*> order;
  QWidget* w = PauseButton(*form);
  // The focus chain is a ring, so the walk ends on returning to the pause button. The cap of ten
  // also ends it when too many widgets take Tab focus, and the comparison then fails on length.
  do {
    if (w->focusPolicy() & Qt::TabFocus) order.push_back(w);
    w = w->nextInFocusChain();
  } while (w != PauseButton(*form) && order.size() < 10);
  const std::vector<QWidget*> expected = {PauseButton(*form),
                                          form->Row(Bar::kDiscCount).Slider(),
                                          form->Row(Bar::kSpeed).Slider(),
                                          form->Row(Bar::kSize).Slider(),
                                          form->Row(Bar::kLength).Slider(),
                                          form->Row(Bar::kGroupSize).Slider()};
  QVERIFY(order == expected);
}

// Whatever the user does with the real widgets, every bar, label, the pause and the tooltip
// show the page's state.
void SimulationWindowTest::widgetsShowThePageState() {
  // With the timer out of play, the run advances only through the explicit Tick() below, and
  // nothing changes between an action and its comparison.
  QVERIFY(ShowWithoutTimer(*form, 600));
  // A failing QVERIFY2 returns from this lambda only; the test goes on but is still marked as
  // failed, and the text passed in tells after which action.
  const auto compare = [&](const char* after) {
    // Indexed by the numeric value of Bar, so the order here must follow that enum.
    const QScrollBar* bars[] = {form->Row(Bar::kDiscCount).Slider(),
                                form->Row(Bar::kSpeed).Slider(), form->Row(Bar::kSize).Slider(),
                                form->Row(Bar::kLength).Slider(),
                                form->Row(Bar::kGroupSize).Slider()};
    // The three columns follow the numeric order of BarLabel: lower end, upper end, current value.
    const QLabel* labels[][3] = {
        {form->Row(Bar::kDiscCount).MinLabel(), form->Row(Bar::kDiscCount).MaxLabel(),
         form->Row(Bar::kDiscCount).ValueLabel()},
        {form->Row(Bar::kSpeed).MinLabel(), form->Row(Bar::kSpeed).MaxLabel(),
         form->Row(Bar::kSpeed).ValueLabel()},
        {form->Row(Bar::kSize).MinLabel(), form->Row(Bar::kSize).MaxLabel(),
         form->Row(Bar::kSize).ValueLabel()},
        {form->Row(Bar::kLength).MinLabel(), form->Row(Bar::kLength).MaxLabel(),
         form->Row(Bar::kLength).ValueLabel()},
        {form->Row(Bar::kGroupSize).MinLabel(), form->Row(Bar::kGroupSize).MaxLabel(),
         form->Row(Bar::kGroupSize).ValueLabel()}};
    const SimulationPage& page = form->Page();
    for (int b = 0; b < kBarCount; ++b) {
      const auto bar = static_cast<Bar>(b);
      QVERIFY2(bars[b]->value() == page.Position(bar), after);
      for (int which = 0; which < 3; ++which) {
        QVERIFY2(
            labels[b][which]->text().toStdString() == page.Label(bar, static_cast<BarLabel>(which)),
            after);
      }
    }
    QVERIFY2(form->toolTip().contains(QString::number(page.RunSeed())), after);
  };
  compare("the show");
  // The size bar stands at its maximum after the show, so the page can only lower it here. Its
  // widget must follow a move that the user did not make on it.
  form->Row(Bar::kDiscCount).Slider()->setValue(349);  // moves the size bar too
  compare("N moved");
  form->Row(Bar::kSize).Slider()->setFocus();
  QTest::keyClick(form->Row(Bar::kSize).Slider(), Qt::Key_End);  // moves N back
  compare("End on the size bar");
  QTest::keyClick(form->Row(Bar::kLength).Slider(), Qt::Key_Left);
  compare("Left on the length bar");
  form->Tick();
  PauseButton(*form)->click();
  QVERIFY(form->Page().Paused());
  form->Row(Bar::kGroupSize).Slider()->setValue(7);
  compare("k moved while paused");
  // The bar change above starts a new run, and that must not lift the pause.
  QVERIFY(form->Page().Paused());
}

// Supplies main() with the application object that widgets need. The moc output is included below
// because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_MAIN(SimulationWindowTest)
#include "simulation_window_test.moc"
