// The simulation window driven through its bars, button and timer handlers.
#include <QApplication>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "ui/Fonts.h"
#include "ui/Unit2.h"

namespace {

// The bars by name, so that tables of cases can refer to them.
QScrollBar* Bar(TSimForm& form, const QString& name) {
  if (name == "N") return form.scrlbr1;
  if (name == "speed") return form.speedScroll;
  if (name == "size") return form.sizeScroll;
  if (name == "length") return form.lengthScroll;
  if (name == "k") return form.colCntScroll;
  return nullptr;
}

QLabel* ValueLabel(TSimForm& form, const QString& name) {
  if (name == "N") return form.partCntLabel;
  if (name == "speed") return form.speedLabel;
  if (name == "size") return form.sizeLabel;
  if (name == "length") return form.lengthLabel;
  if (name == "k") return form.colCntLabel;
  return nullptr;
}

struct Change {
  const QScrollBar* bar;
  int position;
  bool restarted;
};

std::vector<Change> Log(const TSimForm& form) {
  std::vector<Change> out;
  for (const auto& c : form.changeLog) out.push_back({c.bar, c.position, c.restarted});
  return out;
}

QString Describe(const TSimForm& form, const std::vector<Change>& log) {
  QStringList parts;
  for (const Change& c : log) {
    const QString name = c.bar == form.scrlbr1        ? "N"
                         : c.bar == form.speedScroll  ? "speed"
                         : c.bar == form.sizeScroll   ? "size"
                         : c.bar == form.lengthScroll ? "length"
                                                      : "k";
    parts << QString("%1@%2%3").arg(name).arg(c.position).arg(c.restarted ? "+restart" : "");
  }
  return parts.join(", ");
}

void CompareLog(const TSimForm& form, const std::vector<Change>& expected) {
  const std::vector<Change> actual = Log(form);
  QCOMPARE(Describe(form, actual), Describe(form, expected));
}

// What the end-of-run box showed, and the window's state while it was open.
struct BoxSeen {
  bool seen = false;
  QString text, title;
  QMessageBox::StandardButtons buttons;
  QMessageBox::Icon icon = QMessageBox::Information;
  bool paused = false;
  double elapsed = -1;
  int64_t advances = -1;
  int64_t arenaPaintsWhileOpen = 0;
};

// Polls for the application-modal message box; once it is open, records it, waits for two
// ticks' arena repaints inside the box's loop, then presses OK.
class BoxCloser : public QObject {
 public:
  BoxCloser(TSimForm& form, BoxSeen& seen) : form_(form), seen_(seen) {
    connect(&poll_, &QTimer::timeout, this, [this] { Poll(); });
    poll_.start(5);
  }

 private:
  void Poll() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    if (!seen_.seen) {
      seen_.seen = true;
      seen_.text = box->text();
      seen_.title = box->windowTitle();
      seen_.buttons = box->standardButtons();
      seen_.icon = box->icon();
      seen_.paused = form_.paused;
      seen_.elapsed = form_.elapsed;
      seen_.advances = form_.advances;
      paintsAtOpen_ = form_.paintBox->paintCount;
      return;
    }
    seen_.arenaPaintsWhileOpen = form_.paintBox->paintCount - paintsAtOpen_;
    if (seen_.arenaPaintsWhileOpen >= 2) {
      poll_.stop();
      box->button(QMessageBox::Ok)->click();
    }
  }

  TSimForm& form_;
  BoxSeen& seen_;
  QTimer poll_;
  int64_t paintsAtOpen_ = 0;
};

constexpr int kTicksToStop = 20001;

}  // namespace

class SimFormTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    RegisterAppFonts();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  }
  void init() {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    form = std::make_unique<TSimForm>();
  }
  void cleanup() { form.reset(); }

  void firstShowSetsBarsAndLabelsWithoutRestart();
  void firstChangeAfterShowStartsRunFromAllBars();
  void barValueAndLabel_data();
  void barValueAndLabel();
  void labelsUseLocaleSeparator();
  void thousandthsText_data();
  void thousandthsText();
  void countMovesSize_data();
  void countMovesSize();
  void sizeMovesCount();
  void threeNestedNotifications();
  void inputMovesBarsByOne_data();
  void inputMovesBarsByOne();
  void focusOrder();
  void automaticStopAndResume();
  void pausedTickOnlyRepaintsArena();
  void restartWhilePausedStaysPausedAndPaintsNothing();
  void showAgainStartsFreshRun();
  void showModalReturnsOnClose();
  void layoutFollowsResize_data();
  void layoutFollowsResize();
  void screenshot();

 private:
  std::unique_ptr<TSimForm> form;
};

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
  CompareLog(*form, {{form->scrlbr1, 100, false},
                     {form->speedScroll, 100, false},
                     {form->sizeScroll, 1000, false},
                     {form->lengthScroll, 500, false},
                     {form->colCntScroll, 2, false}});
  QVERIFY(form->controller);
  QCOMPARE(form->controller->model.discs.size(), std::size_t{100});
  QCOMPARE(form->controller->radius, 0.035);
  QCOMPARE(form->controller->intervalLength, 0.3);
  QCOMPARE(form->controller->groupSize, 2);
  QCOMPARE(form->controller->speed, 1.0);
  QVERIFY(!form->paused);
  QCOMPARE(form->elapsed, 0.0);
  QVERIFY(form->tmr1->isActive());
  QCOMPARE(form->tmr1->interval(), 15);
  QCOMPARE(form->tmr1->timerType(), Qt::PreciseTimer);
}

void SimFormTest::firstChangeAfterShowStartsRunFromAllBars() {
  form->show();
  form->colCntScroll->setValue(5);
  QCOMPARE(form->restarts, 1);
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
}

void SimFormTest::barValueAndLabel_data() {
  QTest::addColumn<QString>("bar");
  QTest::addColumn<int>("position");
  QTest::addColumn<double>("value");
  QTest::addColumn<QString>("label");
  QTest::newRow("speed at Min") << "speed" << 0 << 0.0001 << "0";
  QTest::newRow("speed at 1") << "speed" << 1 << 0.010099 << "0.01";
  QTest::newRow("speed at Max") << "speed" << 100 << 1.0 << "1";
  // 22.5 thousandths and a little more: only wide enough arithmetic rounds it up.
  QTest::newRow("size at 500") << "size" << 500 << 0.0225 << "0.023";
  QTest::newRow("size at Min") << "size" << 0 << 0.01 << "0.01";
  QTest::newRow("length at 2") << "length" << 2 << 0.1008 << "0.101";
  QTest::newRow("length at Max") << "length" << 1000 << 0.5 << "0.5";
}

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
  QVERIFY2(std::fabs(mapped - value) < 1e-15, qPrintable(QString::number(mapped, 'g', 17)));
  QCOMPARE(inRun, mapped);
}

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
  QTest::newRow("half to even, down") << qint64{1234567890123445} << "."
                                      << "1234567890123.44";
  QTest::newRow("half to even, up") << qint64{1234567890123435} << "."
                                    << "1234567890123.44";
  QTest::newRow("carry out of the front") << qint64{9999999999999999} << "."
                                          << "10000000000000";
  QTest::newRow("most negative") << std::numeric_limits<qint64>::min() << "."
                                 << "-9223372036854780";
}

void SimFormTest::thousandthsText() {
  QFETCH(qint64, n);
  QFETCH(QString, separator);
  QFETCH(QString, text);
  QCOMPARE(ThousandthsText(n, separator), text);
}

void SimFormTest::countMovesSize_data() {
  QTest::addColumn<int>("count");
  QTest::addColumn<int>("size");
  QTest::newRow("101") << 101 << 986;
  // 540 leaves N x radius a little above 3.5; nothing corrects it further.
  QTest::newRow("149") << 149 << 540;
  QTest::newRow("200") << 200 << 300;
  QTest::newRow("350") << 350 << 0;
}

void SimFormTest::countMovesSize() {
  QFETCH(int, count);
  QFETCH(int, size);
  form->show();
  form->changeLog.clear();
  form->scrlbr1->setValue(count);
  QCOMPARE(form->sizeScroll->value(), size);
  QCOMPARE(form->scrlbr1->value(), count);
  // The size handler ran nested, innermost first, and both restarted.
  CompareLog(*form, {{form->sizeScroll, size, true}, {form->scrlbr1, count, true}});
  QCOMPARE(form->restarts, 2);
  QCOMPARE(form->controller->model.discs.size(), std::size_t(count));
  QCOMPARE(form->controller->radius, form->SizeFromPosition(size));
  QCOMPARE(form->sizeLabel->text(),
           ThousandthsText(std::llrint(form->SizeFromPosition(size) * 1000.0L), "."));
}

void SimFormTest::sizeMovesCount() {
  form->show();
  form->scrlbr1->setValue(350);
  QCOMPARE(form->sizeScroll->value(), 0);
  form->changeLog.clear();
  form->sizeScroll->setValue(1000);
  QCOMPARE(form->scrlbr1->value(), 100);
  CompareLog(*form, {{form->scrlbr1, 100, true}, {form->sizeScroll, 1000, true}});
  QCOMPARE(form->partCntLabel->text(), QString("100"));

  // N = 100 with the size bar at its end: the product is 3.5 and nothing else moves.
  form->sizeScroll->setValue(999);
  form->changeLog.clear();
  form->sizeScroll->setValue(1000);
  QCOMPARE(form->scrlbr1->value(), 100);
  CompareLog(*form, {{form->sizeScroll, 1000, true}});
}

void SimFormTest::threeNestedNotifications() {
  form->show();
  form->scrlbr1->setValue(102);
  QCOMPARE(form->scrlbr1->value(), 102);
  form->changeLog.clear();
  const int64_t restartsBefore = form->restarts;
  form->sizeScroll->setValue(987);
  QCOMPARE(form->scrlbr1->value(), 101);
  QCOMPARE(form->sizeScroll->value(), 986);
  CompareLog(
      *form,
      {{form->sizeScroll, 986, true}, {form->scrlbr1, 101, true}, {form->sizeScroll, 987, true}});
  QCOMPARE(form->restarts - restartsBefore, 3);
  QCOMPARE(form->controller->model.discs.size(), std::size_t{101});
  QCOMPARE(form->controller->radius, form->SizeFromPosition(986));
  QCOMPARE(form->partCntLabel->text(), QString("101"));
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
  QTest::newRow("home") << int(Qt::Key_Home) << 0.0 << 0;
  QTest::newRow("end") << int(Qt::Key_End) << 0.0 << 1000;
  QTest::newRow("left arrow button") << 0 << 0.005 << 499;
  QTest::newRow("right arrow button") << 0 << 0.995 << 501;
  QTest::newRow("track left of the thumb") << 0 << 0.25 << 499;
  QTest::newRow("track right of the thumb") << 0 << 0.75 << 501;
}

void SimFormTest::inputMovesBarsByOne() {
  QFETCH(int, key);
  QFETCH(double, x);
  QFETCH(int, expected);
  form->show();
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

void SimFormTest::automaticStopAndResume() {
  form->show();
  const int64_t base = form->advances;
  // A small, slow run keeps the ticks cheap; a restart does not reset the count.
  form->speedScroll->setValue(0);
  form->scrlbr1->setValue(2);
  const int64_t restarts = form->restarts;
  while (form->advances - base < kTicksToStop - 1) form->tmr1Timer();
  QVERIFY(!form->paused);
  QVERIFY(form->elapsed <= 300);
  QVERIFY(form->elapsed > 299.98);

  // The next tick comes from the window's own timer, so ticks must keep coming while the box
  // that it opens is waiting for OK.
  BoxSeen seen;
  BoxCloser closer(*form, seen);
  QTRY_VERIFY_WITH_TIMEOUT(seen.seen && !QApplication::activeModalWidget(), 30000);
  QCOMPARE(seen.text, QString("Симуляция завершена"));
  QCOMPARE(seen.title, QString("Сообщение"));
  QCOMPARE(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
  QCOMPARE(seen.icon, QMessageBox::NoIcon);
  QVERIFY(seen.paused);
  QCOMPARE(seen.elapsed, 0.0);
  QCOMPARE(seen.advances - base, kTicksToStop - 1);
  QVERIFY(seen.arenaPaintsWhileOpen >= 2);

  QVERIFY(form->paused);
  QCOMPARE(form->elapsed, 0.0);
  QCOMPARE(form->advances - base, kTicksToStop);
  QCOMPARE(form->restarts, restarts);
  QVERIFY(form->lines);

  // Resuming goes on with the same run and counts the time afresh.
  const std::size_t recorded = form->controller->Tracer().trajectory.size();
  form->tmr1->stop();
  form->btn1->click();
  QVERIFY(!form->paused);
  form->tmr1Timer();
  QCOMPARE(form->advances - base, kTicksToStop + 1);
  QCOMPARE(form->elapsed, 0.015);
  QCOMPARE(form->restarts, restarts);
  QVERIFY(form->controller->Tracer().trajectory.size() >= recorded);
}

void SimFormTest::pausedTickOnlyRepaintsArena() {
  form->show();
  QVERIFY(QTest::qWaitForWindowExposed(form.get()));
  form->tmr1->stop();
  form->tmr1Timer();
  form->btn1Click();
  QVERIFY(form->paused);
  const int64_t advances = form->advances;
  const double elapsed = form->elapsed;
  const int64_t arena = form->paintBox->paintCount;
  const int64_t chart1 = form->graphArea1->paintCount;
  const int64_t chart2 = form->graphArea2->paintCount;
  const BrokenLineList* lines = form->lines.get();
  form->tmr1Timer();
  QCOMPARE(form->paintBox->paintCount, arena + 1);
  QCOMPARE(form->graphArea1->paintCount, chart1);
  QCOMPARE(form->graphArea2->paintCount, chart2);
  QCOMPARE(form->advances, advances);
  QCOMPARE(form->elapsed, elapsed);
  QCOMPARE(form->lines.get(), lines);

  // A running tick repaints the arena, then both charts once each.
  form->btn1Click();
  const int64_t arena2 = form->paintBox->paintCount;
  const int64_t chart1b = form->graphArea1->paintCount;
  const int64_t chart2b = form->graphArea2->paintCount;
  form->tmr1Timer();
  QCOMPARE(form->paintBox->paintCount, arena2 + 1);
  QCOMPARE(form->graphArea1->paintCount, chart1b + 1);
  QCOMPARE(form->graphArea2->paintCount, chart2b + 1);
  QCOMPARE(form->advances, advances + 1);
  QCOMPARE(form->elapsed, elapsed + 0.015);
}

void SimFormTest::restartWhilePausedStaysPausedAndPaintsNothing() {
  form->show();
  QVERIFY(QTest::qWaitForWindowExposed(form.get()));
  form->tmr1->stop();
  for (int i = 0; i < 5; ++i) form->tmr1Timer();
  form->btn1Click();
  QVERIFY(form->paused);
  const int64_t arena = form->paintBox->paintCount;
  const int64_t chart1 = form->graphArea1->paintCount;
  const int64_t chart2 = form->graphArea2->paintCount;
  const BrokenLineList* lines = form->lines.get();
  const double elapsed = form->elapsed;
  form->colCntScroll->setValue(4);
  QCOMPARE(form->restarts, 1);
  QCOMPARE(form->controller->groupSize, 4);
  QVERIFY(form->paused);
  QCOMPARE(form->elapsed, elapsed);
  QCOMPARE(form->lines.get(), lines);
  QCOMPARE(form->paintBox->paintCount, arena);
  QCOMPARE(form->graphArea1->paintCount, chart1);
  QCOMPARE(form->graphArea2->paintCount, chart2);

  // The new run has recorded only its start, so its intervals hold no collisions.
  form->btn1Click();
  QVERIFY(!form->paused);
  QVERIFY(form->lines);
  int32_t collisions = 0;
  for (const BrokenLine& line : *form->lines) collisions += line.collisions;
  QCOMPARE(collisions, 0);
}

void SimFormTest::showAgainStartsFreshRun() {
  form->show();
  form->lengthScroll->setValue(700);
  form->colCntScroll->setValue(5);
  form->btn1Click();
  form->elapsed = 12.5;
  form->close();
  QVERIFY(!form->isVisible());
  QVERIFY(!form->tmr1->isActive());
  // Closing leaves everything else as it was.
  QVERIFY(form->paused);
  QCOMPARE(form->controller->groupSize, 5);

  const int64_t restarts = form->restarts;
  form->changeLog.clear();
  form->show();
  QVERIFY(form->tmr1->isActive());
  QVERIFY(!form->paused);
  QCOMPARE(form->elapsed, 0.0);
  QCOMPARE(form->restarts, restarts);
  // Only the two bars away from the defaults moved, and neither restarted the new run.
  CompareLog(*form, {{form->lengthScroll, 500, false}, {form->colCntScroll, 2, false}});
  QCOMPARE(form->controller->groupSize, 2);
  QCOMPARE(form->controller->intervalLength, 0.3);
  QCOMPARE(form->controller->model.discs.size(), std::size_t{100});
  QCOMPARE(form->lengthLabel->text(), QString("0.3"));
  // The user's first change restarts from all five bars.
  form->speedScroll->setValue(50);
  QCOMPARE(form->restarts, restarts + 1);
  QCOMPARE(form->controller->speed, form->SpeedFromPosition(50));
  QCOMPARE(form->controller->groupSize, 2);
}

void SimFormTest::showModalReturnsOnClose() {
  for (int round = 0; round < 2; ++round) {
    bool wasShown = false;
    Qt::WindowModality modality = Qt::NonModal;
    QTimer::singleShot(50, form.get(), [&] {
      wasShown = form->isVisible() && form->tmr1->isActive();
      modality = form->windowModality();
      form->close();
    });
    QCOMPARE(form->ShowModal(), 0);
    QVERIFY(wasShown);
    QCOMPARE(modality, Qt::ApplicationModal);
    QVERIFY(!form->isVisible());
    QVERIFY(!form->tmr1->isActive());
    QVERIFY(form->controller);
  }
}

void SimFormTest::layoutFollowsResize_data() {
  QTest::addColumn<QString>("control");
  QTest::addColumn<QRect>("before");
  QTest::addColumn<QRect>("after");  // with the client area 100 wider and 50 taller
  QTest::newRow("arena stretches") << "paintBox" << QRect(8, 8, 484, 397) << QRect(8, 8, 584, 447);
  QTest::newRow("chart 1 stretches across")
      << "graphArea1" << QRect(8, 427, 441, 162) << QRect(8, 477, 541, 162);
  QTest::newRow("chart 2 follows the corner")
      << "graphArea2" << QRect(456, 427, 545, 162) << QRect(556, 477, 545, 162);
  QTest::newRow("button follows the right edge")
      << "btn1" << QRect(499, 8, 502, 49) << QRect(599, 8, 502, 49);
  QTest::newRow("bar follows the right edge")
      << "sizeScroll" << QRect(504, 232, 417, 25) << QRect(604, 232, 417, 25);
  QTest::newRow("chart title follows the corner")
      << "lbl10" << QRect(844, 432, 149, 57) << QRect(944, 482, 149, 57);
}

void SimFormTest::layoutFollowsResize() {
  QFETCH(QString, control);
  QFETCH(QRect, before);
  QFETCH(QRect, after);
  form->show();
  QCOMPARE(form->windowTitle(), QString("Симуляция"));
  QCOMPARE(form->size(), QSize(1008, 619));
  const QMap<QString, QWidget*> controls = {
      {"paintBox", form->paintBox},     {"graphArea1", form->graphArea1},
      {"graphArea2", form->graphArea2}, {"btn1", form->btn1},
      {"sizeScroll", form->sizeScroll}, {"lbl10", form->lbl10}};
  QCOMPARE(controls[control]->geometry(), before);
  form->resize(1108, 669);
  QCOMPARE(controls[control]->geometry(), after);
}

void SimFormTest::screenshot() {
  form->show();
  QVERIFY(QTest::qWaitForWindowExposed(form.get()));
  form->tmr1->stop();
  for (int i = 0; i < 400; ++i) form->tmr1Timer();
  const QImage image = form->grab().toImage();
  QVERIFY(image.save("/tmp/simform.png"));
  QCOMPARE(image.size(), QSize(1008, 619));
  // Cream where no control lies, white behind a chart title, the arena's white square.
  QCOMPARE(QColor(image.pixel(3, 3)), QColor(255, 251, 240));
  QCOMPARE(QColor(image.pixel(197, 436)), QColor(255, 255, 255));
  QCOMPARE(QColor(image.pixel(400, 100)).lightness(), 255);

  // The value labels end at the bars' right side, the Min labels start at their left end.
  for (QLabel* label : {form->partCntLabel, form->speedLabel, form->sizeLabel, form->lengthLabel,
                        form->colCntLabel}) {
    QCOMPARE(label->geometry().right() + 1, 996);
  }
  for (QLabel* label :
       {form->partCntMax, form->speedMax, form->sizeMax, form->lengthMax, form->colCntMax}) {
    QCOMPARE(label->geometry().right() + 1, 921);
  }
  for (QLabel* label :
       {form->partCntMin, form->speedMin, form->sizeMin, form->lengthMin, form->colCntMin}) {
    QCOMPARE(label->x(), 504);
  }
  QCOMPARE(form->btn1->font().pixelSize(), 24);
  QVERIFY(form->btn1->font().bold());
  QCOMPARE(form->lbl1->font().pixelSize(), 16);
  QVERIFY(form->lbl1->font().bold());
  QVERIFY(!form->lbl3->font().bold());
  QCOMPARE(form->font().pixelSize(), 11);
  QCOMPARE(form->lbl1->font().family(), AppFontFamily());
}

QTEST_MAIN(SimFormTest)
#include "simform_test.moc"
