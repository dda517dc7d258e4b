// The simulation window at its show and after: the bars, their labels, keys and focus order.
#include <QLocale>
#include <QtTest>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "SimFormLog.h"
#include "ui/Fonts.h"
#include "ui/Unit2.h"

namespace {

// The bars by name, so that tables of cases can refer to them.
QScrollBar* Bar(TSimForm& form, const QString& name) {
  // The branches return the form's own widgets, so the pointers die with the form and nothing here
  // has to delete them.
  if (name == "N") return form.scrlbr1;
  if (name == "speed") return form.speedScroll;
  if (name == "size") return form.sizeScroll;
  if (name == "length") return form.lengthScroll;
  if (name == "k") return form.colCntScroll;
  // An unknown name gives null, and barValueAndLabel uses the result without a check, so a
  // misspelt name in a table crashes the test instead of failing a comparison.
  return nullptr;
}

// The names must match those in Bar, because barValueAndLabel passes the same string to both: it
// moves the bar through one lookup and reads the resulting text through the other.
QLabel* ValueLabel(TSimForm& form, const QString& name) {
  if (name == "N") return form.partCntLabel;
  if (name == "speed") return form.speedLabel;
  if (name == "size") return form.sizeLabel;
  if (name == "length") return form.lengthLabel;
  if (name == "k") return form.colCntLabel;
  return nullptr;
}

}  // namespace

// Each test gets a new TSimForm that has not been shown yet. A test calls show() itself, because
// showing is what sets the bars to their defaults and creates the run they are compared with.
// Locale and form are renewed by init, so the tests don't depend on their order.
class SimFormTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    RegisterAppFonts();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  }
  // Qt calls this before each test and each data row. The locale is set again here because
  // labelsUseLocaleSeparator leaves German as the default, which would turn "0.3" into "0,3" in
  // later tests.
  void init() {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    form = std::make_unique<TSimForm>();
  }
  // Destroys the window along with its timer before the next init builds another one.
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

 private:
  std::unique_ptr<TSimForm> form;
};

// Covers the state right after the first show: bar positions, label texts, notifications, the
// run's parameters and the timer. The log expects false in its last field, meaning that the
// notification did not restart the run.
void SimFormTest::firstShowSetsBarsAndLabelsWithoutRestart() {
  form->show();
  QCOMPARE(form->scrlbr1->value(), 100);
  QCOMPARE(form->speedScroll->value(), 100);
  QCOMPARE(form->sizeScroll->value(), 1000);
  QCOMPARE(form->lengthScroll->value(), 500);
  QCOMPARE(form->colCntScroll->value(), 2);

  const QList<QPair<QLabel*, QString>> labels = {
      {form->partCntMin, "2"},  {form->partCntMax, "350"}, {form->partCntLabel, "100"},
      {form->speedMin, "0"},    {form->speedMax, "1"},     {form->speedLabel, "1"},
      {form->sizeMin, "0.01"},  {form->sizeMax, "0.035"},  {form->sizeLabel, "0.035"},
      {form->lengthMin, "0.1"}, {form->lengthMax, "0.5"},  {form->lengthLabel, "0.3"},
      {form->colCntMin, "2"},   {form->colCntMax, "8"},    {form->colCntLabel, "2"},
  };
  for (const auto& [label, text] : labels) QCOMPARE(label->text(), text);

  // Every bar moved, so each raised one notification; none restarted the run.
  QCOMPARE(form->restarts, 0);
  // The order is part of the check: the show moves the bars from N down to k. N goes to 100 before
  // size goes to 1000, and 100 x 0.035 = 3.5 is still within the coupling's limit, so neither
  // moves the other.
  CompareLog(*form, {{form->scrlbr1, 100, false},
                     {form->speedScroll, 100, false},
                     {form->sizeScroll, 1000, false},
                     {form->lengthScroll, 500, false},
                     {form->colCntScroll, 2, false}});
  QVERIFY(form->controller);
  QCOMPARE(form->controller->model.discs.size(), std::size_t{100});
  // These are the bar positions mapped to values: size 1000 is the top of 0.01..0.035, and length
  // 500 is the middle of 0.1..0.5, which is 0.3.
  QCOMPARE(form->controller->radius, 0.035);
  QCOMPARE(form->controller->intervalLength, 0.3);
  QCOMPARE(form->controller->groupSize, 2);
  QCOMPARE(form->controller->speed, 1.0);
  QVERIFY(!form->paused);
  // QCOMPARE on doubles is relative, so against 0.0 it accepts nothing but zero: no tick may have
  // run yet.
  QCOMPARE(form->elapsed, 0.0);
  QVERIFY(form->tmr1->isActive());
  QCOMPARE(form->tmr1->interval(), 15);
  QCOMPARE(form->tmr1->timerType(), Qt::PreciseTimer);
}

// Moves one bar and checks that the restarted run takes the other four values from their bars as
// well. The restart counter then tells real changes from calls that change nothing.
void SimFormTest::firstChangeAfterShowStartsRunFromAllBars() {
  form->show();
  form->colCntScroll->setValue(5);
  QCOMPARE(form->restarts, 1);
  // This reference is read only until the next change of a bar; the checks after that go through
  // form->controller again, since a restart may put another run there.
  const TController& run = *form->controller;
  QCOMPARE(run.groupSize, 5);
  QCOMPARE(run.model.discs.size(), std::size_t{100});
  QCOMPARE(run.radius, form->SizeFromPosition(1000));
  QCOMPARE(run.intervalLength, form->LengthFromPosition(500));
  QCOMPARE(run.speed, form->SpeedFromPosition(100));
  QCOMPARE(form->colCntLabel->text(), QString("5"));

  // Setting the position a bar already has raises nothing.
  form->colCntScroll->setValue(5);
  QCOMPARE(form->restarts, 1);
  // A position beyond the range is clamped first.
  form->colCntScroll->setValue(42);
  QCOMPARE(form->colCntScroll->value(), 8);
  QCOMPARE(form->controller->groupSize, 8);
  QCOMPARE(form->restarts, 2);
  // Each restart reads all five bars, so the next one keeps the earlier changes.
  form->lengthScroll->setValue(700);
  QCOMPARE(form->restarts, 3);
  QCOMPARE(form->controller->intervalLength, form->LengthFromPosition(700));
  QCOMPARE(form->controller->groupSize, 8);
}

// Positions map linearly to values. Speed runs from 0.0001 to 1 over 100 steps, so position 1
// gives 0.0001 + 0.009999 = 0.010099. The label shows the value rounded to thousandths without
// trailing zeros, here "0.01".
void SimFormTest::barValueAndLabel_data() {
  QTest::addColumn<QString>("bar");
  QTest::addColumn<int>("position");
  QTest::addColumn<double>("value");
  QTest::addColumn<QString>("label");
  // The lowest speed isn't zero, but 0.0001 is a tenth of a thousandth and so rounds to the label
  // "0".
  QTest::newRow("speed at Min") << "speed" << 0 << 0.0001 << "0";
  QTest::newRow("speed at 1") << "speed" << 1 << 0.010099 << "0.01";
  // The show already leaves the speed bar at 100, so setValue raises no notification in this row
  // and the checks read what the show itself set up.
  QTest::newRow("speed at Max") << "speed" << 100 << 1.0 << "1";
  // 22.5 thousandths and a little more: only wide enough arithmetic rounds it up.
  QTest::newRow("size at 500") << "size" << 500 << 0.0225 << "0.023";
  QTest::newRow("size at Min") << "size" << 0 << 0.01 << "0.01";
  // 0.1 + 2 x 0.0004 = 0.1008, which is 100.8 thousandths and rounds up to 101.
  QTest::newRow("length at 2") << "length" << 2 << 0.1008 << "0.101";
  QTest::newRow("length at Max") << "length" << 1000 << 0.5 << "0.5";
}

// Follows one position along three paths that must agree: the label's text, the form's mapping
// function and the parameter the run received.
void SimFormTest::barValueAndLabel() {
  QFETCH(QString, bar);
  QFETCH(int, position);
  QFETCH(double, value);
  QFETCH(QString, label);
  form->show();
  Bar(*form, bar)->setValue(position);
  QCOMPARE(ValueLabel(*form, bar)->text(), label);
  double mapped = 0;
  double inRun = 0;
  // The last branch takes whatever is neither speed nor size as length, so a row for N or k would
  // need a branch of its own.
  if (bar == "speed") {
    mapped = form->SpeedFromPosition(position);
    inRun = form->controller->speed;
  } else if (bar == "size") {
    mapped = form->SizeFromPosition(position);
    inRun = form->controller->radius;
  } else {
    mapped = form->LengthFromPosition(position);
    inRun = form->controller->intervalLength;
  }
  // An absolute tolerance is used since the expected decimals have no exact binary form. It is
  // much tighter than QCOMPARE's relative one, and a failure prints 17 digits, enough to identify
  // the double.
  QVERIFY2(std::fabs(mapped - value) < 1e-15, qPrintable(QString::number(mapped, 'g', 17)));
  QCOMPARE(inRun, mapped);
}

// The form was built under the English locale and German is set only before the show, so the
// separator has to be looked up when the texts are written, not when the form is constructed.
void SimFormTest::labelsUseLocaleSeparator() {
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  form->show();
  QCOMPARE(form->sizeMin->text(), QString("0,01"));
  QCOMPARE(form->sizeMax->text(), QString("0,035"));
  QCOMPARE(form->lengthLabel->text(), QString("0,3"));
  QCOMPARE(form->speedMax->text(), QString("1"));
  form->sizeScroll->setValue(500);
  QCOMPARE(form->sizeLabel->text(), QString("0,023"));
  // Integers never take a separator or grouping.
  QCOMPARE(form->partCntMax->text(), QString("350"));
}

// The input counts thousandths, so 35 is 0.035. The later rows fix the limit of 15 significant
// digits: longer numbers are rounded there, with ties going to the even digit.
void SimFormTest::thousandthsText_data() {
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
  QTest::newRow("negative") << qint64{-5} << "."
                            << "-0.005";
  QTest::newRow("fifteen digits") << qint64{123456789012345} << "."
                                  << "123456789012.345";
  QTest::newRow("sixteen digits round up") << qint64{1234567890123456} << "."
                                           << "1234567890123.46";
  // The 15 digits kept end in 4 and the one dropped is exactly 5: the even 4 stays. In the next
  // row they end in 3, which goes up to 4, so both give the same text.
  QTest::newRow("half to even, down") << qint64{1234567890123445} << "."
                                      << "1234567890123.44";
  QTest::newRow("half to even, up") << qint64{1234567890123435} << "."
                                    << "1234567890123.44";
  // Rounding 16 nines to 15 digits carries through all of them to 10^16 thousandths, which is
  // 10^13 with no fraction left.
  QTest::newRow("carry out of the front") << qint64{9999999999999999} << "."
                                          << "10000000000000";
  // The lowest qint64 has no positive counterpart, so simply negating it would overflow. Its
  // digits 922337203685477|5808 round up to end in 478, and zeros fill the remaining places.
  QTest::newRow("most negative") << std::numeric_limits<qint64>::min() << "."
                                 << "-9223372036854780";
}

void SimFormTest::thousandthsText() {
  QFETCH(qint64, n);
  QFETCH(QString, separator);
  QFETCH(QString, text);
  QCOMPARE(ThousandthsText(n, separator), text);
}

void SimFormTest::inputMovesBarsByOne_data() {
  QTest::addColumn<int>("key");   // 0: a mouse click at x instead
  QTest::addColumn<double>("x");  // fraction of the bar's width
  QTest::addColumn<int>("expected");
  // The length bar stands at 500 of 0..1000 after the show, its thumb in the middle.
  QTest::newRow("right") << int(Qt::Key_Right) << 0.0 << 501;
  QTest::newRow("left") << int(Qt::Key_Left) << 0.0 << 499;
  QTest::newRow("down") << int(Qt::Key_Down) << 0.0 << 501;
  QTest::newRow("up") << int(Qt::Key_Up) << 0.0 << 499;
  QTest::newRow("page down") << int(Qt::Key_PageDown) << 0.0 << 501;
  QTest::newRow("page up") << int(Qt::Key_PageUp) << 0.0 << 499;
  // Home and End are the exceptions to the single step: they jump to the ends of the range.
  QTest::newRow("home") << int(Qt::Key_Home) << 0.0 << 0;
  QTest::newRow("end") << int(Qt::Key_End) << 0.0 << 1000;
  QTest::newRow("left arrow button") << 0 << 0.005 << 499;
  QTest::newRow("right arrow button") << 0 << 0.995 << 501;
  // A click on the track counts as a page step, which is also 1 here, so it moves no further than
  // an arrow.
  QTest::newRow("track left of the thumb") << 0 << 0.25 << 499;
  QTest::newRow("track right of the thumb") << 0 << 0.75 << 501;
}

// Sends a real key press or click to the length bar and expects exactly one notification, one
// restart and the new length in the run.
void SimFormTest::inputMovesBarsByOne() {
  QFETCH(int, key);
  QFETCH(double, x);
  QFETCH(int, expected);
  form->show();
  // The window must be on the screen before input is sent, so that the bar has its final geometry
  // for the click position computed from its width.
  QVERIFY(QTest::qWaitForWindowExposed(form.get()));
  form->changeLog.clear();
  QScrollBar* bar = form->lengthScroll;
  if (key != 0) {
    QTest::keyClick(bar, Qt::Key(key));
  } else {
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier,
                      QPoint(int(x * bar->width()), bar->height() / 2));
  }
  QCOMPARE(bar->value(), expected);
  CompareLog(*form, {{bar, expected, true}});
  QCOMPARE(form->controller->intervalLength, form->LengthFromPosition(expected));
}

// Walks Qt's circular focus chain once from btn1 and keeps the widgets that Tab can reach. Labels
// and other widgets in the chain are passed over.
void SimFormTest::focusOrder() {
  std::vector<QWidget*> order;
  QWidget* w = form->btn1;
  do {
    if (w->focusPolicy() & Qt::TabFocus) order.push_back(w);
    w = w->nextInFocusChain();
  } while (w != form->btn1 && order.size() < 10);
  const std::vector<QWidget*> expected = {form->btn1,       form->scrlbr1,      form->speedScroll,
                                          form->sizeScroll, form->lengthScroll, form->colCntScroll};
  QVERIFY(order == expected);
}

QTEST_MAIN(SimFormTest)
#include "simform_test.moc"
