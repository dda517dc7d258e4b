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
  void closingTheWindowClosesTheEndOfRunBox();

 private:
  std::unique_ptr<SimulationWindow> form;
};

void SimulationWindowTicksTest::automaticStopAndResume_data() {
  QTest::addColumn<bool>("byTimer");
  QTest::newRow("the last tick called by the test") << false;
  QTest::newRow("the last tick from the window's timer") << true;
}

void SimulationWindowTicksTest::automaticStopAndResume() {
  QFETCH(bool, byTimer);
  QVERIFY(ShowExposed(*form));
  const int64_t base = form->Page().Advances();
  // A small, slow run keeps the ticks cheap.
  form->Row(Bar::kSpeed).Slider()->setValue(0);
  form->Row(Bar::kDiscCount).Slider()->setValue(2);
  // A restart half way leaves the count of simulated time running.
  while (form->Page().Advances() - base < kTicksToStop / 2) form->Tick();
  form->Row(Bar::kGroupSize).Slider()->setValue(3);
  const int64_t restarts = form->Page().Restarts();
  const SimulationRun* run = form->Page().Run();
  while (form->Page().Advances() - base < kTicksToStop - 1) form->Tick();
  QVERIFY(!form->Page().Paused());
  QVERIFY(form->Page().Elapsed() <= 300);
  QVERIFY(form->Page().Elapsed() > 299.98);

  // The ticks while the box is open come from the window's timer, started by the show; the
  // stopping tick opens the box and returns without waiting for it.
  QVERIFY(TickTimer(*form)->isActive());
  BoxSeen seen;
  BoxCloser closer(*form, seen);
  if (!byTimer) {
    const int64_t chart1 = CountChartBox(*form)->paintCount;
    form->Tick();
    QVERIFY(qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr);
    QVERIFY(!seen.seen);
    // The stopping tick advanced once more and repainted both charts once, box or no box.
    QCOMPARE(CountChartBox(*form)->paintCount, chart1 + 1);
  }
  QTRY_VERIFY_WITH_TIMEOUT(seen.seen && !QApplication::activeModalWidget(), 30000);
  // Ticks that came while it was open repainted the arena and nothing else.
  QCOMPARE(CountChartBox(*form)->paintCount, seen.chartPaintsAtClose);
  QCOMPARE(seen.text, QString("Симуляция завершена"));
  QCOMPARE(seen.title, QString("Сообщение"));
  QCOMPARE(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
  QCOMPARE(seen.icon, QMessageBox::NoIcon);
  QVERIFY(seen.paused);
  QCOMPARE(seen.elapsed, 0.0);
  QCOMPARE(seen.advances - base, kTicksToStop);
  QCOMPARE(seen.run, run);
  // The timer's ticks while it was open repainted the arena and advanced nothing.
  QVERIFY(seen.arenaPaintsWhileOpen >= 2);

  // Closed, the run stays paused, one advance of the same run beyond the last before the stop.
  QVERIFY(form->Page().Paused());
  QCOMPARE(form->Page().Elapsed(), 0.0);
  QCOMPARE(form->Page().Advances() - base, kTicksToStop);
  QCOMPARE(form->Page().Restarts(), restarts);
  QCOMPARE(form->Page().Run(), run);
  QVERIFY(form->Page().Lines() != nullptr);

  // Resuming goes on with the same run and counts the time afresh.
  const Vector before = form->Page().Run()->Tracer().pos;
  TickTimer(*form)->stop();
  PauseButton(*form)->click();
  QVERIFY(!form->Page().Paused());
  form->Tick();
  QCOMPARE(form->Page().Advances() - base, kTicksToStop + 1);
  QCOMPARE(form->Page().Elapsed(), 0.015);
  QCOMPARE(form->Page().Restarts(), restarts);
  QCOMPARE(form->Page().Run(), run);
  QVERIFY(form->Page().Run()->Tracer().pos.x != before.x ||
          form->Page().Run()->Tracer().pos.y != before.y);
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
  form->Tick();
  if (paused) PauseButton(*form)->click();
  QCOMPARE(form->Page().Paused(), paused);
  PaintRecorder recorder(*form);
  if (action == "tick") {
    form->Tick();
  } else if (action == "button") {
    PauseButton(*form)->click();
  } else {
    form->Row(Bar::kLength).Slider()->setValue(600);
  }
  QCOMPARE(recorder.order.join(", "), painted);
}

void SimulationWindowTicksTest::pausedTickOnlyRepaintsArena() {
  QVERIFY(ShowWithoutTimer(*form));
  form->Tick();
  PauseButton(*form)->click();
  QVERIFY(form->Page().Paused());
  const int64_t advances = form->Page().Advances();
  const double elapsed = form->Page().Elapsed();
  const int64_t arena = ArenaBox(*form)->paintCount;
  const int64_t chart1 = CountChartBox(*form)->paintCount;
  const int64_t chart2 = LengthChartBox(*form)->paintCount;
  const BrokenLineList* lines = form->Page().Lines();
  form->Tick();
  QCOMPARE(ArenaBox(*form)->paintCount, arena + 1);
  QCOMPARE(CountChartBox(*form)->paintCount, chart1);
  QCOMPARE(LengthChartBox(*form)->paintCount, chart2);
  QCOMPARE(form->Page().Advances(), advances);
  QCOMPARE(form->Page().Elapsed(), elapsed);
  QCOMPARE(form->Page().Lines(), lines);

  // A running tick repaints the arena, then both charts once each.
  PauseButton(*form)->click();
  const int64_t arena2 = ArenaBox(*form)->paintCount;
  const int64_t chart1b = CountChartBox(*form)->paintCount;
  const int64_t chart2b = LengthChartBox(*form)->paintCount;
  form->Tick();
  QCOMPARE(ArenaBox(*form)->paintCount, arena2 + 1);
  QCOMPARE(CountChartBox(*form)->paintCount, chart1b + 1);
  QCOMPARE(LengthChartBox(*form)->paintCount, chart2b + 1);
  QCOMPARE(form->Page().Advances(), advances + 1);
  QCOMPARE(form->Page().Elapsed(), elapsed + 0.015);
}

void SimulationWindowTicksTest::restartWhilePausedStaysPausedAndPaintsNothing() {
  QVERIFY(ShowWithoutTimer(*form));
  for (int i = 0; i < 5; ++i) form->Tick();
  PauseButton(*form)->click();
  QVERIFY(form->Page().Paused());
  const int64_t arena = ArenaBox(*form)->paintCount;
  const int64_t chart1 = CountChartBox(*form)->paintCount;
  const int64_t chart2 = LengthChartBox(*form)->paintCount;
  const BrokenLineList* lines = form->Page().Lines();
  const double elapsed = form->Page().Elapsed();
  form->Row(Bar::kGroupSize).Slider()->setValue(4);
  QCOMPARE(form->Page().Restarts(), 1);
  QCOMPARE(form->Page().Run()->groupSize, 4);
  QVERIFY(form->Page().Paused());
  QCOMPARE(form->Page().Elapsed(), elapsed);
  QCOMPARE(form->Page().Lines(), lines);
  QCOMPARE(ArenaBox(*form)->paintCount, arena);
  QCOMPARE(CountChartBox(*form)->paintCount, chart1);
  QCOMPARE(LengthChartBox(*form)->paintCount, chart2);

  // The new run has recorded only its start, so its intervals hold no collisions.
  PauseButton(*form)->click();
  QVERIFY(!form->Page().Paused());
  QVERIFY(form->Page().Lines() != nullptr);
  int32_t collisions = 0;
  for (const BrokenLine& line : *form->Page().Lines()) collisions += line.collisions;
  QCOMPARE(collisions, 0);
}

void SimulationWindowTicksTest::showAgainStartsFreshRun() {
  form->show();
  form->Row(Bar::kLength).Slider()->setValue(700);
  form->Row(Bar::kGroupSize).Slider()->setValue(5);
  PauseButton(*form)->click();
  form->Page().SetElapsed(12.5);
  form->close();
  QVERIFY(!form->isVisible());
  QVERIFY(!TickTimer(*form)->isActive());
  // Closing leaves everything else as it was.
  QVERIFY(form->Page().Paused());
  QCOMPARE(form->Page().Run()->groupSize, 5);

  const int64_t restarts = form->Page().Restarts();
  form->Page().ForgetChanges();
  form->show();
  QVERIFY(TickTimer(*form)->isActive());
  QVERIFY(!form->Page().Paused());
  QCOMPARE(form->Page().Elapsed(), 0.0);
  QCOMPARE(form->Page().Restarts(), restarts);
  // Only the two bars away from the defaults moved, and neither restarted the new run.
  CompareLog(*form, {{form->Row(Bar::kLength).Slider(), 500, false},
                     {form->Row(Bar::kGroupSize).Slider(), 2, false}});
  QCOMPARE(form->Page().Run()->groupSize, 2);
  QCOMPARE(form->Page().Run()->intervalLength, 0.3);
  QCOMPARE(form->Page().Run()->model.discs.size(), std::size_t{100});
  QCOMPARE(form->Row(Bar::kLength).ValueLabel()->text(), QString("0.3"));
  // The user's first change restarts from all five bars.
  form->Row(Bar::kSpeed).Slider()->setValue(50);
  QCOMPARE(form->Page().Restarts(), restarts + 1);
  QCOMPARE(form->Page().Run()->speed, form->Page().ValueAt(Bar::kSpeed, 50));
  QCOMPARE(form->Page().Run()->groupSize, 2);
}

void SimulationWindowTicksTest::showModalReturnsOnClose() {
  for (int round = 0; round < 2; ++round) {
    bool wasShown = false;
    Qt::WindowModality modality = Qt::NonModal;
    QTimer::singleShot(50, form.get(), [&] {
      wasShown = form->isVisible() && TickTimer(*form)->isActive();
      modality = form->windowModality();
      form->close();
    });
    QCOMPARE(form->ShowModal(), 0);
    QVERIFY(wasShown);
    QCOMPARE(modality, Qt::ApplicationModal);
    QVERIFY(!form->isVisible());
    QVERIFY(!TickTimer(*form)->isActive());
    QVERIFY(form->Page().Run() != nullptr);
  }
}

void SimulationWindowTicksTest::closingTheWindowClosesTheEndOfRunBox() {
  QVERIFY(ShowWithoutTimer(*form));
  form->Page().SetElapsed(300);  // the next running tick stops the run
  form->Tick();
  QVERIFY(form->Page().Paused());
  QVERIFY(qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr);
  form->close();
  QVERIFY(qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) == nullptr);
  // The next show starts afresh, with no box.
  QVERIFY(ShowWithoutTimer(*form));
  QVERIFY(!form->Page().Paused());
  QVERIFY(qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) == nullptr);
}

QTEST_MAIN(SimulationWindowTicksTest)
#include "simulation_window_ticks_test.moc"
