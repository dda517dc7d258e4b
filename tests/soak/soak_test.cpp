// Long runs of the simulation window driven tick by tick: automatic stops, pauses and bar
// moves, every tick checked, and the heap back at its level after the first restart.
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QtTest>
#include <algorithm>
#include <array>
#include <cstdint>

#include "MemoryGauge.h"
#include "SoakScript.h"
#include "WindowChecks.h"
#include "painters/Fonts.h"
#include "run/RunDefaults.h"
#include "ui/SimulationWindow.h"
#include "ui/SimulationWindowFixture.h"

namespace {

constexpr uint64_t kRunSeed = 1957;     // every run the window starts
constexpr uint64_t kScriptSeed = 2718;  // the script's choices
// One tick of simulated time and the running time after which the window stops itself.
constexpr double kStepSeconds = kStepMs / 1000;
constexpr int64_t kTicksPerStop = 20001;
// A running tick pauses the window with this chance; a pause lasts 1 to kMaxPauseTicks ticks,
// and so does the wait before the operator resumes after an automatic stop.
constexpr double kPauseChance = 1.0 / 1000;
constexpr int kMaxPauseTicks = 100;
// The first bar moves drag N across its range both ways, so that runs with 2 and with 350 discs
// both take ticks; the later moves are random.
constexpr int kScriptedDrags = 2;
constexpr int kMinDiscs = 2, kMaxDiscs = 350;

struct Scenario {
  int64_t minTicks;  // ticks soaked at least
  int64_t stops;     // automatic stops to see
  int barEvery;      // ticks between bar moves
  // 0: every stop comes after a full run of 300 s. Otherwise the counter is set this many steps
  // short of the limit at evenly spaced ticks, so that a short soak sees its stops too.
  int64_t forcedLead;
};

constexpr int64_t kMiB = 1024 * 1024;
const Scenario kLong{60000, 3, 500, 0};
const Scenario kShort{3000, 2, 250, 40};

// Growth allowed from just after the first restart to the end. The heap: what Qt keeps in its
// caches of glyphs, fonts and styled pixmaps meanwhile (under half a MiB), far below what
// one leaked run per restart or one leaked interval list per tick adds up to. The resident set
// also takes in the library code first run later, such as the end-of-run box's (about 2 MiB).
constexpr int64_t kHeapMargin = 1 * kMiB;
constexpr int64_t kResidentMargin = 8 * kMiB;

// The current run must be the one built from the five bars.
QString RunAgainstBars(const SimulationWindow& form) {
  const SimulationRun& run = *form.Page().Run();
  if (static_cast<int>(run.model.discs.size()) != form.Row(Bar::kDiscCount).Slider()->value())
    return QString("run has %1 discs, the bar says %2")
        .arg(run.model.discs.size())
        .arg(form.Row(Bar::kDiscCount).Slider()->value());
  if (run.groupSize != form.Row(Bar::kGroupSize).Slider()->value() ||
      run.radius != form.Page().ValueAt(Bar::kSize, form.Row(Bar::kSize).Slider()->value()) ||
      run.intervalLength !=
          form.Page().ValueAt(Bar::kLength, form.Row(Bar::kLength).Slider()->value()) ||
      run.speed != form.Page().ValueAt(Bar::kSpeed, form.Row(Bar::kSpeed).Slider()->value()))
    return "run parameters differ from the bars";
  return {};
}

std::array<int, 5> Positions(const SimulationWindow& form) {
  return {form.Row(Bar::kDiscCount).Slider()->value(), form.Row(Bar::kSpeed).Slider()->value(),
          form.Row(Bar::kSize).Slider()->value(), form.Row(Bar::kLength).Slider()->value(),
          form.Row(Bar::kGroupSize).Slider()->value()};
}

// The page's histograms that the charts were painted from, valid trees; the run's own count
// tree untouched by the paints (they only read); and both chart images.
QString CheckPaintedState(SimulationWindow& form) {
  const SimulationPage& page = form.Page();
  for (const CountTree* tree : {page.CountHistogram(), page.BinnedLengths()}) {
    if (tree == nullptr) continue;
    const QString problem = CheckCountTree(*tree);
    if (!problem.isEmpty()) return "the page's histograms: " + problem;
  }
  const QImage chart1 = CountChartBox(form)->grab().toImage();
  QString problem =
      CheckChartImage(chart1, CountChartBox(form)->width(), CountChartBox(form)->height(), false);
  if (!problem.isEmpty()) return "chart 1: " + problem;
  const QImage chart2 = LengthChartBox(form)->grab().toImage();
  problem =
      CheckChartImage(chart2, LengthChartBox(form)->width(), LengthChartBox(form)->height(), true);
  if (!problem.isEmpty()) return "chart 2: " + problem;
  if (page.Run()->countTree.Count() != 0) return "a paint filled the run's count tree";
  return {};
}

QString MiB(int64_t bytes) {
  return QString::number(double(bytes) / kMiB, 'f', 2) + " MiB";
}

}  // namespace

class SoakTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { RegisterAppFonts(); }
  void shortSoak() { Soak(kShort); }
  void longSoak() {
    // The stops below are expected on the 20 001st running tick.
    QCOMPARE(TicksToExceed(0, kStepSeconds, kRunLimitSeconds), kTicksPerStop);
    Soak(kLong);
  }

 private:
  void Soak(const Scenario& s);
};

void SoakTest::Soak(const Scenario& s) {
  QElapsedTimer clock;
  clock.start();
  QtMessageTrap trap;
  SimulationWindow form;
  // Every tick comes from the loop below. The show started its run from the clock; the soak
  // restarts it from a fixed seed, with the bars as the show left them.
  QVERIFY(ShowWithoutTimer(form, kRunSeed));
  form.Row(Bar::kGroupSize).Slider()->setValue(kDefaultGroupSize + 1);
  form.Row(Bar::kGroupSize).Slider()->setValue(kDefaultGroupSize);
  const MemoryLevel reference = MeasureMemory();  // just after the first restart
  BoxCloser closer(form);
  SeededRandom script(kScriptSeed);

  int64_t tick = 0, runningTicks = 0, pausedTicks = 0, sinceStop = 0, stops = 0, barMoves = 0;
  int64_t untilStop = TicksToExceed(form.Page().Elapsed(), kStepSeconds, kRunLimitSeconds);
  int64_t resumeAt = -1;  // tick at which the operator resumes; -1 while running
  bool ranMinDiscs = false, ranMaxDiscs = false;
  const int64_t forceEvery = s.forcedLead > 0 ? s.minTicks / (s.stops + 1) : 0;
  const int64_t guard = 2 * std::max(s.minTicks, s.stops * kTicksPerStop);
  QString action = "show";
  for (; tick < s.minTicks || stops < s.stops; ++tick) {
    QVERIFY2(tick < guard, qPrintable(QString("only %1 automatic stops").arg(stops)));
    if (tick > 0 && tick % s.barEvery == 0) {
      const int64_t restartsBefore = form.Page().Restarts();
      const auto before = Positions(form);
      if (barMoves < kScriptedDrags) {
        DragAcross(form.Row(Bar::kDiscCount).Slider());
        action = "N bar dragged across its range";
      } else {
        action = MoveRandomBar(form, script);
      }
      ++barMoves;
      if (Positions(form) != before)
        QVERIFY2(form.Page().Restarts() > restartsBefore, qPrintable(action));
      const QString mismatch = RunAgainstBars(form);
      QVERIFY2(mismatch.isEmpty(), qPrintable(action + ": " + mismatch));
    }
    if (forceEvery > 0 && tick % forceEvery == 0 && tick > 0) {
      form.Page().SetElapsed(kRunLimitSeconds - double(s.forcedLead) * kStepSeconds);
      untilStop = sinceStop + TicksToExceed(form.Page().Elapsed(), kStepSeconds, kRunLimitSeconds);
    }
    if (resumeAt < 0 && script.NextUniform() < kPauseChance) {
      PauseButton(form)->click();
      resumeAt = tick + PickInt(script, 1, kMaxPauseTicks);
    } else if (resumeAt >= 0 && tick >= resumeAt) {
      PauseButton(form)->click();
      resumeAt = -1;
    }
    QCOMPARE(form.Page().Paused(), resumeAt >= 0);

    const bool wasRunning = !form.Page().Paused();
    const int64_t boxesBefore = closer.boxes;
    const int64_t advancesBefore = form.Page().Advances();
    const int64_t arenaBefore = ArenaBox(form)->paintCount;
    const int64_t chart1Before = CountChartBox(form)->paintCount;
    const int64_t chart2Before = LengthChartBox(form)->paintCount;
    form.Tick();
    const int64_t arenaPaints = ArenaBox(form)->paintCount - arenaBefore;
    const int64_t chart1Paints = CountChartBox(form)->paintCount - chart1Before;
    const int64_t chart2Paints = LengthChartBox(form)->paintCount - chart2Before;
    QCoreApplication::processEvents();  // what the window's event loop would do between ticks
    closer.Poll();                      // the operator reads the end-of-run box and closes it

    (wasRunning ? runningTicks : pausedTicks) += 1;
    if (wasRunning) ++sinceStop;
    const bool stopped = closer.boxes != boxesBefore;
    QVERIFY2(closer.problem.isEmpty(), qPrintable(closer.problem));
    if (stopped) {
      QCOMPARE(closer.boxes - boxesBefore, int64_t{1});
      QVERIFY(wasRunning);
      QCOMPARE(sinceStop, untilStop);
      QVERIFY(closer.wasPaused);
      QCOMPARE(closer.elapsedSeen, 0.0);
      QVERIFY(form.Page().Paused());
      QCOMPARE(form.Page().Elapsed(), 0.0);
      ++stops;
      sinceStop = 0;
      untilStop = TicksToExceed(form.Page().Elapsed(), kStepSeconds, kRunLimitSeconds);
      resumeAt = tick + PickInt(script, 1, kMaxPauseTicks);
    } else {
      QVERIFY2(sinceStop < untilStop,
               qPrintable(QString("tick %1 ran past the limit without a stop").arg(tick)));
    }
    // A running tick repaints both charts once, the stopping one included.
    const int64_t chartPaints = wasRunning ? 1 : 0;
    QCOMPARE(arenaPaints, int64_t{1});
    QCOMPARE(chart1Paints, chartPaints);
    QCOMPARE(chart2Paints, chartPaints);
    QCOMPARE(form.Page().Advances() - advancesBefore, int64_t{wasRunning ? 1 : 0});

    QString problem = CheckDiscs(*form.Page().Run(), kStepSeconds);
    if (problem.isEmpty()) problem = CheckPaintedState(form);
    const QStringList said = trap.Take();
    if (problem.isEmpty() && !said.isEmpty()) problem = "Qt reported: " + said.join(" | ");
    QVERIFY2(problem.isEmpty(),
             qPrintable(QString("tick %1, after %2: %3").arg(tick).arg(action, problem)));

    if (wasRunning) {
      const auto discs = form.Page().Run()->model.discs.size();
      ranMinDiscs = ranMinDiscs || discs == kMinDiscs;
      ranMaxDiscs = ranMaxDiscs || discs == kMaxDiscs;
    }
  }
  const MemoryLevel end = MeasureMemory();
  const int64_t seconds = clock.elapsed() / 1000;

  qInfo().noquote() << QString(
                           "soak: %1 ticks (%2 running, %3 paused), %4 restarts, %5 automatic "
                           "stops, %6 bar moves, %7 s")
                           .arg(tick)
                           .arg(runningTicks)
                           .arg(pausedTicks)
                           .arg(form.Page().Restarts())
                           .arg(stops)
                           .arg(barMoves)
                           .arg(seconds);
  qInfo().noquote() << QString("soak: heap in use %1 after the first restart, %2 at the end")
                           .arg(MiB(reference.heapBytes), MiB(end.heapBytes));
  qInfo().noquote() << QString("soak: resident set %1 after the first restart, %2 at the end")
                           .arg(MiB(reference.rssBytes), MiB(end.rssBytes));
  QCOMPARE(stops, s.stops);
  QVERIFY2(ranMinDiscs && ranMaxDiscs, "the runs never took ticks at both ends of the N bar");
  QVERIFY2(end.heapBytes - reference.heapBytes <= kHeapMargin,
           qPrintable(QString("heap grew by %1").arg(MiB(end.heapBytes - reference.heapBytes))));
#if !defined(FREEPATH_SOAK_ASAN)
  // The sanitizer's quarantine holds freed blocks back, so only the plain build's pages count.
  QVERIFY(reference.rssBytes > 0);
  QVERIFY2(
      end.rssBytes - reference.rssBytes <= kResidentMargin,
      qPrintable(QString("resident set grew by %1").arg(MiB(end.rssBytes - reference.rssBytes))));
#endif
}

QTEST_MAIN(SoakTest)
#include "soak_test.moc"
