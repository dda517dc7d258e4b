// The simulation window's lecture tools: each key and each item of the arena's context menu
// reaches the page, the state beside the pause shows slow motion and the exact gas, the key
// help lists every key of the page's table in the installed language, and both charts draw
// the corrected laws' figures when they are on.
#include <QAction>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>
#include <functional>
#include <memory>
#include <vector>

#include "SimulationWindowFixture.h"
#include "page/PageKeys.h"
#include "run/RunDefaults.h"
#include "stats/PathLengths.h"
#include "stats/PoissonLaw.h"
#include "ui/App.h"
#include "ui/CommandLine.h"
#include "ui/KeyHelpWindow.h"
#include "ui/PaintBox.h"
#include "ui/SimulationWindow.h"

namespace {

// Seed of the first run in each fresh window. The checks compare seeds with the state before the
// action, and a restart takes the next one, so the run after E or R has seed 78.
constexpr uint64_t kSeed = 77;

// The state a key or menu item changes, read back from the page.
struct ToolState {
  int64_t steps;
  bool paused;
  // 1 is full speed and n means one step in n ticks: one press of [ gives 2, a second gives 4.
  int divisor;
  bool exact;
  bool trace;
  bool projector;
  bool corrected;
  uint64_t seed;
};

// The values are matched to the fields of ToolState by position, so both lists must keep the same
// order: swapping two neighbouring bools would still compile. The page must already have a run,
// since Run() is dereferenced.
ToolState StateOf(const SimulationWindow& form) {
  const SimulationPage& page = form.Page();
  return {page.StepsThisRun(),      page.Paused(),
          page.SlowMotionDivisor(), page.Run()->Motion() == Dynamics::kExact,
          page.TraceShown(),        page.Projector(),
          page.CorrectedLaws(),     page.RunSeed()};
}

// The paint boxes in the order the window makes them: the arena, chart 1, chart 2.
PaintBox* Box(SimulationWindow& form, int index) {
  // The index rests on child order alone, so a paint box added before these would shift the arena
  // and both charts for every caller.
  return form.findChildren<PaintBox*>().at(index);
}

QLabel* StateLabel(SimulationWindow& form) {
  return form.findChild<QLabel*>(QStringLiteral("toolsStateLabel"));
}

// An exact match: a pixel blended with its neighbours, as antialiasing makes, does not count as
// red.
bool IsRed(const QImage& image, int x, int y) {
  return image.pixelColor(x, y) == QColor(255, 0, 0);
}

// The row of the chart curve's value v, as the charts' band places it (10 % to 90 % of h).
int CurveRow(double v, double maxP, int h) {
  // Rows grow downwards, so a larger value gives a smaller row. With h = 100, v = 0 lands on row
  // 90, half of maxP on row 50 and maxP itself on row 10. maxP must be above zero because it is
  // the divisor.
  return static_cast<int>(std::nearbyint(0.1 * h + 0.8 * h - (v / maxP) * h * 0.8));
}

// Starts from 0, so an empty list gives 0. The result serves as the scale in CurveRow, which
// therefore needs at least one positive value in the list.
double MaxOf(const std::vector<double>& values) {
  double m = 0;
  for (const double v : values) m = std::max(m, v);
  return m;
}

}  // namespace

// Every test starts from a fresh, active window whose run has already made three steps. No timer
// runs, so simulated time moves only when a test calls onTick() or uses a tool that steps, which
// makes the step counts exact.
class LectureToolsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { SetUpSimulationWindowTests(); }
  void init() {
    form = NewSimulationWindow();
    // Must come before the show, because showing the window starts the first run and takes its
    // seed.
    form->SeedRunsFrom(kSeed);
    QVERIFY(ShowWithoutTimer(*form));
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    // With three steps done, a restart is visible as a return to 0, and a tool that must leave the
    // run alone can be checked against exactly 3.
    for (int i = 0; i < 3; ++i) form->onTick();
  }
  // Also called in the middle of a test, followed by init(), to go on with a new window.
  void cleanup() { form.reset(); }

  void keysAndMenuItemsReachThePage_data();
  void keysAndMenuItemsReachThePage();
  void stateBesideThePauseShowsSlowMotionAndDynamics();
  void slowMotionStepsOnEveryFourthTick();
  void keyHelpListsEveryKeyInTheInstalledLanguage();
  void escapeClosesTheWindow();
  void projectorOptionIsReadFromTheCommandLine();
  void exactRunSavesTheToolsJson();
  void chartsDrawTheCorrectedLaws();

 private:
  std::unique_ptr<SimulationWindow> form;
};

using Check = std::function<bool(const ToolState& before, const ToolState& after)>;
// Lets a std::function travel through the QTest data table, both as a column type and through
// QFETCH.
Q_DECLARE_METATYPE(Check)

void LectureToolsTest::keysAndMenuItemsReachThePage_data() {
  QTest::addColumn<QString>("action");  // the object name of its menu item
  QTest::addColumn<int>("key");
  // True presses Space before the state is recorded, for tools whose effect is checked from a
  // paused run.
  QTest::addColumn<bool>("pausedFirst");
  QTest::addColumn<Check>("check");
  // Exactly one step more, and the run stays paused: stepping must not resume it.
  const Check stepped = [](const ToolState& b, const ToolState& a) {
    return a.steps == b.steps + 1 && a.paused;
  };
  QTest::newRow("Right steps") << "stepAction" << int(Qt::Key_Right) << true << stepped;
  QTest::newRow(". steps") << "stepAction" << int(Qt::Key_Period) << true << stepped;
  QTest::newRow("[ slows") << "slowerAction" << int(Qt::Key_BracketLeft) << false
                           << Check([](const ToolState&, const ToolState& a) {
                                return a.divisor == 2;
                              });
  // The divisor is already 1 here and must not go below it.
  QTest::newRow("] at full speed stays")
      << "fasterAction" << int(Qt::Key_BracketRight) << false
      << Check([](const ToolState&, const ToolState& a) { return a.divisor == 1; });
  // Starts paused so that the check also proves that a reset resumes the run, besides zeroing the
  // steps and moving on to the next seed.
  QTest::newRow("R resets") << "resetAction" << int(Qt::Key_R) << true
                            << Check([](const ToolState& b, const ToolState& a) {
                                 return a.steps == 0 && !a.paused && a.seed == b.seed + 1;
                               });
  // The step count of 3 from init() shows that hiding the trace does not restart the run.
  QTest::newRow("T hides the trace")
      << "traceAction" << int(Qt::Key_T) << false
      << Check([](const ToolState&, const ToolState& a) { return !a.trace && a.steps == 3; });
  QTest::newRow("P projector") << "projectorAction" << int(Qt::Key_P) << false
                               << Check([](const ToolState&, const ToolState& a) {
                                    return a.projector;
                                  });
  // Switching the dynamics starts a new run: no steps yet, and the next seed.
  QTest::newRow("E exact") << "dynamicsAction" << int(Qt::Key_E) << false
                           << Check([](const ToolState& b, const ToolState& a) {
                                return a.exact && a.steps == 0 && a.seed == b.seed + 1;
                              });
  QTest::newRow("C corrected laws")
      << "lawsAction" << int(Qt::Key_C) << false
      << Check([](const ToolState&, const ToolState& a) { return a.corrected; });
}

// The key, then the same tool from the arena's context menu on a fresh window.
void LectureToolsTest::keysAndMenuItemsReachThePage() {
  QFETCH(QString, action);
  QFETCH(int, key);
  QFETCH(bool, pausedFirst);
  QFETCH(Check, check);
  for (const bool fromMenu : {false, true}) {
    if (fromMenu) {
      // The key pass has already changed the window. Without a new one the menu would act on top
      // of that: [ would go from 2 to 4 and fail its check for 2.
      cleanup();
      init();
    }
    // Pressed before the snapshot, so that `before` describes the paused state the tool starts
    // from.
    if (pausedFirst) QTest::keyClick(form.get(), Qt::Key_Space);
    const ToolState before = StateOf(*form);
    if (fromMenu) {
      QWidget* arena = Box(*form, 0);
      QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(20, 20),
                                arena->mapToGlobal(QPoint(20, 20)));
      // sendEvent delivers the request directly, before the next line runs, so the menu can be
      // looked up at once; only its appearance on screen is waited for.
      QApplication::sendEvent(arena, &request);
      auto* menu = form->findChild<QMenu*>(QStringLiteral("arenaMenu"));
      QVERIFY(menu != nullptr);
      QTRY_VERIFY(menu->isVisible());
      QAction* item = nullptr;
      for (QAction* a : menu->actions()) {
        if (a->objectName() == action) item = a;
      }
      QVERIFY2(item != nullptr, qPrintable(action));
      // trigger() runs the action without a click and leaves the popup open, so the menu is hidden
      // by hand afterwards.
      item->trigger();
      menu->hide();
    } else {
      // Sent to the focused control, where a user's key press would arrive, so the tool must work
      // from there too. The window itself takes the key when nothing has the focus.
      QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : form.get(),
                      static_cast<Qt::Key>(key));
    }
    QVERIFY2(check(before, StateOf(*form)), fromMenu ? "from the menu" : "from the key");
  }
}

// Walks the label through its states: hidden at full speed with the default dynamics, slow motion
// alone, both parts joined by a comma, dynamics alone, and hidden again. Two presses of [ take the
// divisor from 1 to 4, and two of ] bring it back to 1, which drops the first part.
void LectureToolsTest::stateBesideThePauseShowsSlowMotionAndDynamics() {
  QLabel* label = StateLabel(*form);
  QVERIFY(label != nullptr);
  QVERIFY(!label->isVisible());  // the default window as designed
  QTest::keyClick(form.get(), Qt::Key_BracketLeft);
  QTest::keyClick(form.get(), Qt::Key_BracketLeft);
  QVERIFY(label->isVisible());
  QCOMPARE(label->text(), QStringLiteral("×1/4"));
  QTest::keyClick(form.get(), Qt::Key_E);
  QCOMPARE(label->text(), QStringLiteral("×1/4, точная динамика"));
  QTest::keyClick(form.get(), Qt::Key_BracketRight);
  QTest::keyClick(form.get(), Qt::Key_BracketRight);
  QCOMPARE(label->text(), QStringLiteral("точная динамика"));
  QTest::keyClick(form.get(), Qt::Key_E);
  QVERIFY(!label->isVisible());
  // Clear of the first bar's title and inside the window.
  QVERIFY(label->geometry().bottom() < 64 + 19);
  QVERIFY(form->rect().contains(label->geometry()));
}

// The timer's ticks at 1/4: one step in four ticks, each of kStepMs.
void LectureToolsTest::slowMotionStepsOnEveryFourthTick() {
  QTest::keyClick(form.get(), Qt::Key_BracketLeft);
  QTest::keyClick(form.get(), Qt::Key_BracketLeft);
  const int64_t steps = form->Page().StepsThisRun();
  // 40 ticks hold ten groups of four, so ten steps are due whichever tick of a group makes the
  // step.
  for (int i = 0; i < 40; ++i) form->onTick();
  QCOMPARE(form->Page().StepsThisRun(), steps + 10);
}

void LectureToolsTest::keyHelpListsEveryKeyInTheInstalledLanguage() {
  // The first pass runs without a translator and expects the Russian source texts; the second
  // installs English.
  for (const bool english : {false, true}) {
    QTranslator translator;
    if (english) {
      QVERIFY(InstallLanguage(translator, "en"));
      // The window is rebuilt after the translator is installed, so that its texts are made in
      // English.
      cleanup();
      init();
    }
    // Each pass opens the help with a different key, so both F1 and ? are covered.
    QTest::keyClick(form.get(), english ? Qt::Key_Question : Qt::Key_F1);
    auto* help = form->findChild<KeyHelpWindow*>(QStringLiteral("keyHelpWindow"));
    QVERIFY(help != nullptr);
    QTRY_VERIFY(help->isVisible());
    // Row n of the help must describe entry n of kPageKeys, so the order of the table is checked
    // along with the texts.
    for (int row = 0; row < static_cast<int>(kPageKeys.size()); ++row) {
      const PageKey& key = kPageKeys[static_cast<std::size_t>(row)];
      for (const QKeySequence& sequence : KeySequencesOf(key)) {
        QVERIFY2(help->KeysText(row).contains(sequence.toString(QKeySequence::NativeText)),
                 qPrintable(help->KeysText(row)));
      }
      QCOMPARE(help->HelpText(row), TranslatedHelp(key));
    }
    // One row is compared with literal texts as well, because the loop above takes its expected
    // text from TranslatedHelp and would not notice a missing translation.
    QCOMPARE(help->HelpText(1), english ? QStringLiteral("One 15 ms step (while paused)")
                                        : QStringLiteral("Один шаг 15 мс (на паузе)"));
    QCOMPARE(help->KeysText(1), QStringLiteral("Right, ."));
    // The translator lives only for one pass and must not stay installed for the next or for later
    // tests.
    QCoreApplication::removeTranslator(&translator);
  }
}

void LectureToolsTest::escapeClosesTheWindow() {
  QTest::keyClick(form.get(), Qt::Key_Escape);
  QTRY_VERIFY(!form->isVisible());
}

void LectureToolsTest::projectorOptionIsReadFromTheCommandLine() {
  QVERIFY(!ParseCommandLine({"freepath"}).projector);
  const CommandLine line = ParseCommandLine({"freepath", "--projector", "--seed", "3"});
  QCOMPARE(line.action, CommandLine::Action::Run);
  QVERIFY(line.projector);
  // A missing seed becomes 0 and fails the comparison, instead of reading an empty optional.
  QCOMPARE(line.firstSeed.value_or(0), uint64_t{3});
  QVERIFY(QString::fromStdString(HelpText()).contains(QStringLiteral("--projector")));
  // The option is a plain switch, so giving it a value is an error.
  QCOMPARE(ParseCommandLine({"freepath", "--projector=1"}).action, CommandLine::Action::Error);
}

// E, then 3 s of ticks: the saved JSON is the headless tool's exact run of that seed.
void LectureToolsTest::exactRunSavesTheToolsJson() {
  QTest::keyClick(form.get(), Qt::Key_E);
  for (int i = 0; i < 200; ++i) form->onTick();
  // E started a new run, so the three steps from init() are gone and 200 steps of 15 ms make the 3
  // s asked of the tool below.
  QCOMPARE(form->Page().StepsThisRun(), int64_t{200});
  QTemporaryDir folder;
  QVERIFY(folder.isValid());
  const QString base = folder.filePath(QStringLiteral("exact"));
  QCOMPARE(form->SaveRun(base), QString());
  QFile saved(base + QStringLiteral(".json"));
  QVERIFY(saved.open(QIODevice::ReadOnly));
  QProcess tool;
  tool.start(
      QStringLiteral(FREEPATH_BATCH_EXECUTABLE),
      {QStringLiteral("--seed"), QString::number(form->RunSeed()), QStringLiteral("--seconds"),
       QStringLiteral("3"), QStringLiteral("--dynamics"), QStringLiteral("exact")});
  QVERIFY(tool.waitForFinished(60000));
  QCOMPARE(tool.exitCode(), 0);
  const QByteArray json = saved.readAll();
  // Checked apart from the comparison below, which would also pass if both sides had run the
  // default dynamics.
  QVERIFY(json.contains("\"dynamics\": \"exact\""));
  QCOMPARE(json, tool.readAllStandardOutput());
}

// With the laws corrected, chart 1's step line stands at the Poisson law of the page's
// predicted mean in every column (and not at the dilute law's level), and chart 2's polyline
// passes through the Erlang density at the predicted rate at every column's centre.
void LectureToolsTest::chartsDrawTheCorrectedLaws() {
  // Fills both histograms, which need entries up to at least key 3 for the checks below.
  for (int i = 0; i < 400; ++i) form->onTick();
  QTest::keyClick(form.get(), Qt::Key_C);
  const SimulationPage& page = form->Page();
  // Refers to the page's current run, so nothing below may restart it.
  const SimulationRun& run = *page.Run();
  const PoissonLaw law;

  PaintBox* count = Box(*form, 1);
  const QImage chart1 = count->grab().toImage();
  const int w1 = chart1.width(), h1 = chart1.height();
  const int32_t maxCount = page.CountHistogram()->last->data->key;
  QVERIFY(maxCount >= 3);
  std::vector<double> corrected, dilute;
  for (int32_t k = 0; k <= maxCount; ++k) {
    // The corrected law takes its mean from the page; the dilute one is worked out from the disc
    // count, interval and radius of the run.
    corrected.push_back(law.ProbabilityOfMean(k, page.CountLawMean()));
    dilute.push_back(law.Probability(k, static_cast<int32_t>(run.model.discs.size()),
                                     run.intervalLength, run.radius));
  }
  const double colWidth1 = static_cast<double>(w1) / (maxCount + 1);
  int apart = 0;
  for (int32_t k = 0; k <= maxCount; ++k) {
    // A quarter into the column, clear of its edges, where the step line changes level. With a
    // width of 400 and maxCount 3 the columns are 100 wide, and k = 1 is read at x = 125.
    const int x = static_cast<int>(std::nearbyint(k * colWidth1 + colWidth1 / 4));
    const int y = CurveRow(corrected[k], MaxOf(corrected), h1);
    QVERIFY2(IsRed(chart1, x, y), qPrintable(QStringLiteral("count %1 at row %2").arg(k).arg(y)));
    // Each law is scaled by its own maximum, so this is the row where the line would stand if the
    // dilute law were drawn.
    const int yDilute = CurveRow(dilute[k], MaxOf(dilute), h1);
    // Rows within 3 pixels of each other may be covered by the same line, so only columns with a
    // wider gap can show that the dilute law is absent.
    if (std::abs(yDilute - y) > 3) {
      ++apart;
      QVERIFY(!IsRed(chart1, x, yDilute));
    }
  }
  QVERIFY(apart >= 1);  // the case tells the laws apart

  PaintBox* lengths = Box(*form, 2);
  const QImage chart2 = lengths->grab().toImage();
  const int w2 = chart2.width(), h2 = chart2.height();
  const int32_t maxBin = page.BinnedLengths()->last->data->key;
  QVERIFY(maxBin >= 3);
  std::vector<double> density;
  for (int32_t i = 0; i <= maxBin; ++i) {
    const double centre = BinCentre(i, page.BinWidth());
    density.push_back(law.GroupLengthDensityAtRate(run.groupSize, page.LengthLawRate(), centre));
  }
  const double colWidth2 = static_cast<double>(w2) / (maxBin + 1);
  for (int32_t i = 0; i <= maxBin; ++i) {
    // The polyline is tested at the column's centre, the point whose length BinCentre gave to the
    // density. With a width of 400 and maxBin 3, bin 1 is read at x = 150.
    const int x = static_cast<int>(std::nearbyint(i * colWidth2 + colWidth2 / 2));
    const int y = CurveRow(density[i], MaxOf(density), h2);
    QVERIFY2(IsRed(chart2, x, y), qPrintable(QStringLiteral("bin %1 at row %2").arg(i).arg(y)));
  }
  // Their tooltips say which law is drawn.
  QVERIFY(form->CountChartTooltip().contains(QStringLiteral("с поправками плотного газа")));
  QVERIFY(form->LengthChartTooltip().contains(QStringLiteral("с поправками плотного газа")));
  // A second press switches the corrections off again, and the tooltip must follow.
  QTest::keyClick(form.get(), Qt::Key_C);
  QVERIFY(!form->CountChartTooltip().contains(QStringLiteral("с поправками плотного газа")));
}

QTEST_MAIN(LectureToolsTest)
#include "lecture_tools_test.moc"
