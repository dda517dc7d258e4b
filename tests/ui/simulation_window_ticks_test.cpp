// The simulation window's timer loop: ticks, repaints, the automatic stop, pause, restarts
// and the show after a close.
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "SimulationWindowFixture.h"
#include "SimulationWindowLog.h"
#include "SimulationWindowWatchers.h"
#include "ui/SimulationWindow.h"

namespace {

constexpr int kTicksToStop = 20001;

}  // namespace

class SimulationWindowTicksTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { SetUpSimulationWindowTests(); }
  void init() { form = NewSimulationWindow(); }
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
  std::unique_ptr<SimulationWindow> form;
};

void SimulationWindowTicksTest::automaticStopAndResume_data() {
  QTest::addColumn<bool>("byTimer");
  QTest::newRow("the last tick called by the test") << false;
  // Qt holds back a timer's events while its own handler runs: the box must still get ticks.
  QTest::newRow("the last tick from the window's timer") << true;
}

void SimulationWindowTicksTest::automaticStopAndResume() {
  QFETCH(bool, byTimer);
  form->show();
  const int64_t base = form->advances;
  // A small, slow run keeps the ticks cheap.
  form->speedBar->setValue(0);
  form->discCountBar->setValue(2);
  // A restart half way leaves the count of simulated time running.
  while (form->advances - base < kTicksToStop / 2) form->onTick();
  form->groupSizeBar->setValue(3);
  const int64_t restarts = form->restarts;
  const SimulationRun* run = form->run.get();
  while (form->advances - base < kTicksToStop - 1) form->onTick();
  QVERIFY(!form->paused);
  QVERIFY(form->elapsed <= 300);
  QVERIFY(form->elapsed > 299.98);

  // The ticks while the box is open come from the window's timer, started by the show.
  QVERIFY(form->tickTimer->isActive());
  BoxSeen seen;
  BoxCloser closer(*form, seen);
  if (byTimer) {
    QTRY_VERIFY_WITH_TIMEOUT(seen.seen && !QApplication::activeModalWidget(), 30000);
  } else {
    form->onTick();
    QVERIFY(seen.seen);
    QVERIFY(!QApplication::activeModalWidget());
    // After OK the interrupted tick rebuilt the intervals once, repainting chart 1 once.
    QCOMPARE(form->countChartBox->paintCount, seen.chartPaintsAtClose + 1);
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
  QCOMPARE(form->run.get(), run);
  QVERIFY(form->lines);

  // Resuming goes on with the same run and counts the time afresh.
  const Vector before = form->run->Tracer().pos;
  form->tickTimer->stop();
  form->pauseButton->click();
  QVERIFY(!form->paused);
  form->onTick();
  QCOMPARE(form->advances - base, kTicksToStop + 1);
  QCOMPARE(form->elapsed, 0.015);
  QCOMPARE(form->restarts, restarts);
  QCOMPARE(form->run.get(), run);
  QVERIFY(form->run->Tracer().pos.x != before.x || form->run->Tracer().pos.y != before.y);
}

void SimulationWindowTicksTest::repaintOrder_data() {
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
void SimulationWindowTicksTest::repaintOrder() {
  QFETCH(bool, paused);
  QFETCH(QString, action);
  QFETCH(QString, painted);
  QVERIFY(ShowWithoutTimer(*form));
  form->onTick();
  if (paused) form->onPauseClicked();
  QCOMPARE(form->paused, paused);
  PaintRecorder recorder(*form);
  if (action == "tick") {
    form->onTick();
  } else if (action == "button") {
    form->onPauseClicked();
  } else {
    form->lengthBar->setValue(600);
  }
  QCOMPARE(recorder.order.join(", "), painted);
}

void SimulationWindowTicksTest::pausedTickOnlyRepaintsArena() {
  QVERIFY(ShowWithoutTimer(*form));
  form->onTick();
  form->onPauseClicked();
  QVERIFY(form->paused);
  const int64_t advances = form->advances;
  const double elapsed = form->elapsed;
  const int64_t arena = form->arenaBox->paintCount;
  const int64_t chart1 = form->countChartBox->paintCount;
  const int64_t chart2 = form->lengthChartBox->paintCount;
  const BrokenLineList* lines = form->lines.get();
  form->onTick();
  QCOMPARE(form->arenaBox->paintCount, arena + 1);
  QCOMPARE(form->countChartBox->paintCount, chart1);
  QCOMPARE(form->lengthChartBox->paintCount, chart2);
  QCOMPARE(form->advances, advances);
  QCOMPARE(form->elapsed, elapsed);
  QCOMPARE(form->lines.get(), lines);

  // A running tick repaints the arena, then both charts once each.
  form->onPauseClicked();
  const int64_t arena2 = form->arenaBox->paintCount;
  const int64_t chart1b = form->countChartBox->paintCount;
  const int64_t chart2b = form->lengthChartBox->paintCount;
  form->onTick();
  QCOMPARE(form->arenaBox->paintCount, arena2 + 1);
  QCOMPARE(form->countChartBox->paintCount, chart1b + 1);
  QCOMPARE(form->lengthChartBox->paintCount, chart2b + 1);
  QCOMPARE(form->advances, advances + 1);
  QCOMPARE(form->elapsed, elapsed + 0.015);
}

void SimulationWindowTicksTest::restartWhilePausedStaysPausedAndPaintsNothing() {
  QVERIFY(ShowWithoutTimer(*form));
  for (int i = 0; i < 5; ++i) form->onTick();
  form->onPauseClicked();
  QVERIFY(form->paused);
  const int64_t arena = form->arenaBox->paintCount;
  const int64_t chart1 = form->countChartBox->paintCount;
  const int64_t chart2 = form->lengthChartBox->paintCount;
  const BrokenLineList* lines = form->lines.get();
  const double elapsed = form->elapsed;
  form->groupSizeBar->setValue(4);
  QCOMPARE(form->restarts, 1);
  QCOMPARE(form->run->groupSize, 4);
  QVERIFY(form->paused);
  QCOMPARE(form->elapsed, elapsed);
  QCOMPARE(form->lines.get(), lines);
  QCOMPARE(form->arenaBox->paintCount, arena);
  QCOMPARE(form->countChartBox->paintCount, chart1);
  QCOMPARE(form->lengthChartBox->paintCount, chart2);

  // The new run has recorded only its start, so its intervals hold no collisions.
  form->onPauseClicked();
  QVERIFY(!form->paused);
  QVERIFY(form->lines);
  int32_t collisions = 0;
  for (const BrokenLine& line : *form->lines) collisions += line.collisions;
  QCOMPARE(collisions, 0);
}

void SimulationWindowTicksTest::showAgainStartsFreshRun() {
  form->show();
  form->lengthBar->setValue(700);
  form->groupSizeBar->setValue(5);
  form->onPauseClicked();
  form->elapsed = 12.5;
  form->close();
  QVERIFY(!form->isVisible());
  QVERIFY(!form->tickTimer->isActive());
  // Closing leaves everything else as it was.
  QVERIFY(form->paused);
  QCOMPARE(form->run->groupSize, 5);

  const int64_t restarts = form->restarts;
  form->changeLog.clear();
  form->show();
  QVERIFY(form->tickTimer->isActive());
  QVERIFY(!form->paused);
  QCOMPARE(form->elapsed, 0.0);
  QCOMPARE(form->restarts, restarts);
  // Only the two bars away from the defaults moved, and neither restarted the new run.
  CompareLog(*form, {{form->lengthBar, 500, false}, {form->groupSizeBar, 2, false}});
  QCOMPARE(form->run->groupSize, 2);
  QCOMPARE(form->run->intervalLength, 0.3);
  QCOMPARE(form->run->model.discs.size(), std::size_t{100});
  QCOMPARE(form->lengthValue->text(), QString("0.3"));
  // The user's first change restarts from all five bars.
  form->speedBar->setValue(50);
  QCOMPARE(form->restarts, restarts + 1);
  QCOMPARE(form->run->speed, form->SpeedFromPosition(50));
  QCOMPARE(form->run->groupSize, 2);
}

void SimulationWindowTicksTest::showModalReturnsOnClose() {
  for (int round = 0; round < 2; ++round) {
    bool wasShown = false;
    Qt::WindowModality modality = Qt::NonModal;
    QTimer::singleShot(50, form.get(), [&] {
      wasShown = form->isVisible() && form->tickTimer->isActive();
      modality = form->windowModality();
      form->close();
    });
    QCOMPARE(form->ShowModal(), 0);
    QVERIFY(wasShown);
    QCOMPARE(modality, Qt::ApplicationModal);
    QVERIFY(!form->isVisible());
    QVERIFY(!form->tickTimer->isActive());
    QVERIFY(form->run);
  }
}

QTEST_MAIN(SimulationWindowTicksTest)
#include "simulation_window_ticks_test.moc"
