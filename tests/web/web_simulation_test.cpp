// The web page's simulation state against the desktop window: the same bar moves give the same
// positions, labels, restarts and runs, and the same ticks the same tracer.
#include <QScrollBar>
#include <QtTest>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "painters/ArenaPainter.h"
#include "painters/ChartPainters.h"
#include "ui/SimulationWindow.h"
#include "ui/SimulationWindowFixture.h"
#include "web/PagePictures.h"
#include "web/WebSimulation.h"

namespace {

struct Move {
  Bar bar;
  int position;
};

QScrollBar* BarOf(SimulationWindow& form, Bar bar) {
  QScrollBar* bars[] = {form.discCountBar, form.speedBar, form.sizeBar, form.lengthBar,
                        form.groupSizeBar};
  return bars[static_cast<int>(bar)];
}

QStringList LabelsOf(SimulationWindow& form, Bar bar) {
  QLabel* labels[][3] = {{form.discCountMin, form.discCountMax, form.discCountValue},
                         {form.speedMin, form.speedMax, form.speedValue},
                         {form.sizeMin, form.sizeMax, form.sizeValue},
                         {form.lengthMin, form.lengthMax, form.lengthValue},
                         {form.groupSizeMin, form.groupSizeMax, form.groupSizeValue}};
  QStringList out;
  for (QLabel* l : labels[static_cast<int>(bar)]) out << l->text();
  return out;
}

QStringList LabelsOf(const WebSimulation& web, Bar bar) {
  QStringList out;
  for (int i = 0; i < 3; ++i) out << QString::fromStdString(web.Label(bar, i));
  return out;
}

// Empty when both runs have the same parameters, discs and tracer record, bit for bit.
QString RunDifference(const SimulationRun& a, const SimulationRun& b) {
  if (a.model.discs.size() != b.model.discs.size()) return QStringLiteral("disc counts differ");
  if (a.radius != b.radius || a.intervalLength != b.intervalLength || a.speed != b.speed ||
      a.groupSize != b.groupSize || a.binWidth != b.binWidth) {
    return QStringLiteral("parameters differ");
  }
  for (std::size_t i = 0; i < a.model.discs.size(); ++i) {
    const Particle& p = a.model.discs[i];
    const Particle& q = b.model.discs[i];
    if (std::memcmp(&p.pos, &q.pos, sizeof p.pos) != 0 ||
        std::memcmp(&p.vel, &q.vel, sizeof p.vel) != 0) {
      return QStringLiteral("disc %1 differs").arg(i);
    }
  }
  const auto& ta = a.Tracer().trajectory;
  const auto& tb = b.Tracer().trajectory;
  if (ta.size() != tb.size() || std::memcmp(ta.data(), tb.data(), ta.size() * sizeof(Vector))) {
    return QStringLiteral("tracer records differ (%1 and %2 points)").arg(ta.size()).arg(tb.size());
  }
  return QString();
}

}  // namespace

Q_DECLARE_METATYPE(std::vector<Move>)

class WebSimulationTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { SetUpSimulationWindowTests(); }
  void barMovesMatchTheWindow_data();
  void barMovesMatchTheWindow();
  void endOfRunPausesAndResetsTheClock();
  void keptPathLayerPaintsTheFullArena();
  void chartsEqualTheFullRecomputation_data();
  void chartsEqualTheFullRecomputation();
};

void WebSimulationTest::barMovesMatchTheWindow_data() {
  QTest::addColumn<std::vector<Move>>("moves");
  QTest::newRow("k up, then down") << std::vector<Move>{{Bar::kGroupSize, 3}, {Bar::kGroupSize, 2}};
  QTest::newRow("discs past N x r = 3.5 bring the radius back")
      << std::vector<Move>{{Bar::kDiscCount, 101}, {Bar::kDiscCount, 350}};
  QTest::newRow("radius up with many discs brings N back")
      << std::vector<Move>{{Bar::kSize, 0}, {Bar::kDiscCount, 300}, {Bar::kSize, 700}};
  QTest::newRow("speed and length, within their ranges")
      << std::vector<Move>{{Bar::kSpeed, 37}, {Bar::kLength, 999}, {Bar::kLength, 0}};
  QTest::newRow("the same position again restarts nothing")
      << std::vector<Move>{{Bar::kSpeed, 100}, {Bar::kGroupSize, 3}, {Bar::kGroupSize, 3}};
}

void WebSimulationTest::barMovesMatchTheWindow() {
  QFETCH(std::vector<Move>, moves);
  constexpr uint64_t kSeed = 424242;
  auto form = NewSimulationWindow();
  QVERIFY(ShowWithoutTimer(*form, kSeed));
  WebSimulation web(".");
  web.Show(1);
  web.Seed(kSeed);
  for (int b = 0; b < kBarCount; ++b) {
    QCOMPARE(web.Position(static_cast<Bar>(b)), BarOf(*form, static_cast<Bar>(b))->value());
    QCOMPARE(LabelsOf(web, static_cast<Bar>(b)), LabelsOf(*form, static_cast<Bar>(b)));
  }
  const int64_t restartsBefore = form->restarts;
  for (const Move& m : moves) {
    BarOf(*form, m.bar)->setValue(m.position);
    web.MoveBar(m.bar, m.position);
    for (int b = 0; b < kBarCount; ++b) {
      QCOMPARE(web.Position(static_cast<Bar>(b)), BarOf(*form, static_cast<Bar>(b))->value());
      QCOMPARE(LabelsOf(web, static_cast<Bar>(b)), LabelsOf(*form, static_cast<Bar>(b)));
    }
    QCOMPARE(web.Restarts(), form->restarts - restartsBefore);
    // Before the first restart each holds its show's run, from different seeds.
    if (web.Restarts() == 0) continue;
    const QString difference = RunDifference(*web.Run(), *form->run);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
  }
  QVERIFY(web.Restarts() > 0);
  for (int i = 0; i < 400; ++i) {
    form->onTick();
    web.Tick();
  }
  QCOMPARE(web.Elapsed(), form->elapsed);
  // The window's length chart raised its bin width at every tick; the page's does it when it
  // paints, which is this.
  const std::unique_ptr<LengthTree> lengths = web.Run()->GroupLengths();
  web.Run()->BinLengths(lengths.get());
  const QString difference = RunDifference(*web.Run(), *form->run);
  QVERIFY2(difference.isEmpty(), qPrintable(difference));
  QCOMPARE(web.Lines()->size(), form->lines->size());
}

void WebSimulationTest::endOfRunPausesAndResetsTheClock() {
  WebSimulation web(",");
  web.Show(9);
  QCOMPARE(web.Label(Bar::kSize, 2), std::string("0,035"));
  const int ticksTo300 = 20000;  // 300 s of 15 ms
  for (int i = 0; i < ticksTo300; ++i) web.Tick();
  QVERIFY(!web.Paused());
  QVERIFY(!web.TakeEndOfRun());
  const std::size_t points = web.Run()->Tracer().trajectory.size();
  web.Tick();  // beyond 300 s: pauses, yet this tick still advances
  QVERIFY(web.Paused());
  QVERIFY(web.TakeEndOfRun());
  QVERIFY(!web.TakeEndOfRun());
  QCOMPARE(web.Elapsed(), 0.0);
  QVERIFY(web.Run()->Tracer().trajectory.size() >= points);
  const std::vector<Vector> before = web.Run()->Tracer().trajectory;
  for (int i = 0; i < 50; ++i) web.Tick();
  const std::vector<Vector>& after = web.Run()->Tracer().trajectory;
  QCOMPARE(after.size(), before.size());
  QVERIFY(std::memcmp(after.data(), before.data(), after.size() * sizeof(Vector)) == 0);
  web.TogglePause();
  QVERIFY(!web.Paused());
}

namespace {

// Cells of a fixed size: the arena draws no text while running.
class FixedMeasure final : public TextMeasure {
 public:
  int Advance(std::string_view text, FontSpec) const override {
    return 7 * static_cast<int>(text.size());
  }
  int Height(FontSpec font) const override { return font.pixelHeight + 2; }
  int Ascent(FontSpec font) const override { return font.pixelHeight; }
};

}  // namespace

// The page adds each paint's new lines to a kept layer; after any number of ticks, a restart
// and a pause, its arena is the one PaintArena paints whole.
void WebSimulationTest::keptPathLayerPaintsTheFullArena() {
  const FixedMeasure measure;
  PagePictures pictures(measure);
  WebSimulation web(".");
  web.Show(77);
  const auto compare = [&](const char* when) {
    pictures.Paint(Picture::kArena, 484, 397, 1, web, ".");
    RgbaCanvas whole(484, 397, Rgb{255, 251, 240}, measure, FontSpec{}, ".");
    whole.SetBrushColor(Rgb{255, 255, 255});
    PaintArena(whole, 484, 397, web.Run(), web.Paused(), web.Lines());
    QVERIFY2(pictures.Canvas(Picture::kArena)->Pixels() == whole.Pixels(), when);
  };
  for (int frame = 0; frame < 60; ++frame) {
    for (int i = 0; i < 1 + frame % 7; ++i) web.Tick();
    compare("running");
  }
  QVERIFY(web.Run()->Tracer().trajectory.size() > 10);
  web.MoveBar(Bar::kGroupSize, 5);
  for (int i = 0; i < 100; ++i) web.Tick();
  compare("after a restart");
  web.TogglePause();
  compare("paused");
  web.TogglePause();
  web.Tick();
  compare("resumed");
}

namespace {

// One step of a chart test: ticks, then what is done to the simulation before the pictures.
enum class Then { kNothing, kPause, kResume, kMoveLength, kMoveGroupSize, kRestartShow };
struct ChartStep {
  int ticks;
  Then then;
};

// The charts the window paints from its whole record: the count chart from intervals cut
// afresh, the length chart from all group lengths, raising the run's own bin width.
std::unique_ptr<RgbaCanvas> FullChart(Picture picture, WebSimulation& web,
                                      const TextMeasure& measure) {
  const int width = picture == Picture::kCountChart ? 441 : 545;
  auto canvas =
      std::make_unique<RgbaCanvas>(width, 162, Rgb{255, 251, 240}, measure, FontSpec{}, ".");
  RgbaCanvas& whole = *canvas;
  whole.SetBrushColor(Rgb{255, 251, 240});
  const PoissonLaw poisson;
  if (picture == Picture::kCountChart) {
    const std::unique_ptr<BrokenLineList> lines = web.Run()->BuildIntervals();
    PaintCountChart(whole, width, 162, web.Run(), lines.get(), poisson);
  } else {
    PaintLengthChart(whole, width, 162, web.Run(), poisson);
  }
  return canvas;
}

}  // namespace

Q_DECLARE_METATYPE(std::vector<ChartStep>)

void WebSimulationTest::chartsEqualTheFullRecomputation_data() {
  QTest::addColumn<std::vector<ChartStep>>("steps");
  QTest::addColumn<int>("discs");
  QTest::newRow("many short growths, then long ones")
      << std::vector<ChartStep>{{1, Then::kNothing},  {1, Then::kNothing},   {3, Then::kNothing},
                                {40, Then::kNothing}, {400, Then::kNothing}, {2000, Then::kNothing}}
      << 350;
  QTest::newRow("paused and resumed") << std::vector<ChartStep>{{300, Then::kPause},
                                                                {50, Then::kNothing},
                                                                {0, Then::kResume},
                                                                {300, Then::kNothing}}
                                      << 200;
  QTest::newRow("L and k changed: the new run's statistics from its start")
      << std::vector<ChartStep>{{600, Then::kMoveLength},
                                {5, Then::kNothing},
                                {600, Then::kMoveGroupSize},
                                {1, Then::kNothing},
                                {900, Then::kNothing}}
      << 350;
  QTest::newRow("a new show") << std::vector<ChartStep>{{800, Then::kRestartShow},
                                                        {1, Then::kNothing},
                                                        {700, Then::kNothing}}
                              << 100;
}

// The page extends its statistics as the record grows and repaints a chart only when they
// change; after every step, each chart is the window's from the whole record, and a picture
// left unpainted is the one the full recomputation gives.
void WebSimulationTest::chartsEqualTheFullRecomputation() {
  QFETCH(std::vector<ChartStep>, steps);
  QFETCH(int, discs);
  const FixedMeasure measure;
  PagePictures pictures(measure);
  WebSimulation web(".");
  web.Show(31);
  web.MoveBar(Bar::kDiscCount, discs);
  for (const ChartStep& step : steps) {
    for (int i = 0; i < step.ticks; ++i) web.Tick();
    switch (step.then) {
      case Then::kNothing:
        break;
      case Then::kPause:
      case Then::kResume:
        web.TogglePause();
        break;
      case Then::kMoveLength:
        web.MoveBar(Bar::kLength, 700);
        break;
      case Then::kMoveGroupSize:
        web.MoveBar(Bar::kGroupSize, 6);
        break;
      case Then::kRestartShow:
        web.Show(32);
        break;
    }
    // The window's intervals follow the run only from the next tick after a restart.
    if (step.then == Then::kMoveLength || step.then == Then::kMoveGroupSize) web.Tick();
    for (const Picture p : {Picture::kCountChart, Picture::kLengthChart}) {
      const int width = p == Picture::kCountChart ? 441 : 545;
      pictures.Refresh(p, width, 162, 1, web, ".");
      const std::unique_ptr<RgbaCanvas> whole = FullChart(p, web, measure);
      QVERIFY(pictures.Canvas(p) != nullptr);
      QVERIFY2(pictures.Canvas(p)->Pixels() == whole->Pixels(),
               qPrintable(QStringLiteral("picture %1 after %2 ticks")
                              .arg(static_cast<int>(p))
                              .arg(step.ticks)));
      QCOMPARE(pictures.Texts(p).cells.size(), whole->Texts().size() * FlatTexts::kFields);
      // Nothing changed since: nothing is painted.
      QVERIFY(!pictures.Refresh(p, width, 162, 1, web, "."));
    }
  }
}

QTEST_MAIN(WebSimulationTest)
#include "web_simulation_test.moc"
