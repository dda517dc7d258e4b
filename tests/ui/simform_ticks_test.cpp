// The simulation window's timer loop: ticks, repaints, the automatic stop, pause, restarts
// and the show after a close.
#include <QApplication>
#include <QLocale>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "SimFormLog.h"
#include "SimFormWatchers.h"
#include "ui/Fonts.h"
#include "ui/Unit2.h"

namespace {

constexpr int kTicksToStop = 20001;

}  // namespace

class SimFormTicksTest : public QObject {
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

  void automaticStopAndResume_data();
  void automaticStopAndResume();
  void repaintOrder_data();
  void repaintOrder();
  void pausedTickOnlyRepaintsArena();
  void restartWhilePausedStaysPausedAndPaintsNothing();
  void showAgainStartsFreshRun();
  void showModalReturnsOnClose();

 private:
  std::unique_ptr<TSimForm> form;
};

void SimFormTicksTest::automaticStopAndResume_data() {
  QTest::addColumn<bool>("byTimer");
  QTest::newRow("the last tick called by the test") << false;
  // Qt holds back a timer's events while its own handler runs: the box must still get ticks.
  QTest::newRow("the last tick from the window's timer") << true;
}

void SimFormTicksTest::automaticStopAndResume() {
  QFETCH(bool, byTimer);
  form->show();
  const int64_t base = form->advances;
  // A small, slow run keeps the ticks cheap.
  form->speedScroll->setValue(0);
  form->scrlbr1->setValue(2);
  // A restart half way leaves the count of simulated time running.
  while (form->advances - base < kTicksToStop / 2) form->tmr1Timer();
  form->colCntScroll->setValue(3);
  const int64_t restarts = form->restarts;
  const TController* run = form->controller.get();
  while (form->advances - base < kTicksToStop - 1) form->tmr1Timer();
  QVERIFY(!form->paused);
  QVERIFY(form->elapsed <= 300);
  QVERIFY(form->elapsed > 299.98);

  // The ticks while the box is open come from the window's timer, started by the show.
  QVERIFY(form->tmr1->isActive());
  BoxSeen seen;
  BoxCloser closer(*form, seen);
  if (byTimer) {
    QTRY_VERIFY_WITH_TIMEOUT(seen.seen && !QApplication::activeModalWidget(), 30000);
  } else {
    form->tmr1Timer();
    QVERIFY(seen.seen);
    QVERIFY(!QApplication::activeModalWidget());
    // After OK the interrupted tick rebuilt the intervals once, repainting chart 1 once.
    QCOMPARE(form->graphArea1->paintCount, seen.chartPaintsAtClose + 1);
  }
  QCOMPARE(seen.text, QString("Симуляция завершена"));
  QCOMPARE(seen.title, QString("Сообщение"));
  QCOMPARE(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
  QCOMPARE(seen.icon, QMessageBox::NoIcon);
  QVERIFY(seen.paused);
  QCOMPARE(seen.elapsed, 0.0);
  QCOMPARE(seen.advances - base, kTicksToStop - 1);
  QCOMPARE(seen.run, run);
  // The ticks while it was open repainted the arena and advanced nothing (checked below).
  QVERIFY(seen.arenaPaintsWhileOpen >= 2);

  // One more advance of the same run than at the stop.
  QVERIFY(form->paused);
  QCOMPARE(form->elapsed, 0.0);
  QCOMPARE(form->advances - base, kTicksToStop);
  QCOMPARE(form->restarts, restarts);
  QCOMPARE(form->controller.get(), run);
  QVERIFY(form->lines);

  // Resuming goes on with the same run and counts the time afresh.
  const Vector before = form->controller->Tracer().pos;
  form->tmr1->stop();
  form->btn1->click();
  QVERIFY(!form->paused);
  form->tmr1Timer();
  QCOMPARE(form->advances - base, kTicksToStop + 1);
  QCOMPARE(form->elapsed, 0.015);
  QCOMPARE(form->restarts, restarts);
  QCOMPARE(form->controller.get(), run);
  QVERIFY(form->controller->Tracer().pos.x != before.x ||
          form->controller->Tracer().pos.y != before.y);
}

void SimFormTicksTest::repaintOrder_data() {
  QTest::addColumn<bool>("paused");
  QTest::addColumn<QString>("action");
  QTest::addColumn<QString>("painted");
  QTest::newRow("running tick") << false << "tick"
                                << "arena, chart 1, chart 2";
  QTest::newRow("paused tick") << true << "tick"
                               << "arena";
  QTest::newRow("pause") << false << "button"
                         << "chart 1, chart 2";
  QTest::newRow("resume") << true << "button"
                          << "chart 1, chart 2";
  QTest::newRow("restart") << false << "bar"
                           << "";
  QTest::newRow("restart while paused") << true << "bar"
                                        << "";
}

// Each repaint happens at once, inside the handler, in this order.
void SimFormTicksTest::repaintOrder() {
  QFETCH(bool, paused);
  QFETCH(QString, action);
  QFETCH(QString, painted);
  form->show();
  QVERIFY(QTest::qWaitForWindowExposed(form.get()));
  form->tmr1->stop();
  form->tmr1Timer();
  if (paused) form->btn1Click();
  QCOMPARE(form->paused, paused);
  PaintRecorder recorder(*form);
  if (action == "tick") {
    form->tmr1Timer();
  } else if (action == "button") {
    form->btn1Click();
  } else {
    form->lengthScroll->setValue(600);
  }
  QCOMPARE(recorder.order.join(", "), painted);
}

void SimFormTicksTest::pausedTickOnlyRepaintsArena() {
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

void SimFormTicksTest::restartWhilePausedStaysPausedAndPaintsNothing() {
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

void SimFormTicksTest::showAgainStartsFreshRun() {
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

void SimFormTicksTest::showModalReturnsOnClose() {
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

QTEST_MAIN(SimFormTicksTest)
#include "simform_ticks_test.moc"
