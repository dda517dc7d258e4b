// The tracer's path hidden and shown: hidden, the running arena holds the square and the discs
// alone; and the kept path layer, extended paint after paint, gives the arena that one whole
// paint gives, across a growing path, another size, profile or run, and the path switched.
#include <QPainter>
#include <QtTest>
#include <memory>
#include <vector>

#include "PaintedImage.h"
#include "model/Random.h"
#include "painters/ArenaPainter.h"

namespace {

const QColor kWhite(255, 255, 255);
const QColor kBlack(0, 0, 0);

// A run of three discs of radius 0.05, the tracer first, its recorded path replaced by `path`.
std::unique_ptr<SimulationRun> Run(const std::vector<QPointF>& path) {
  SeededRandom random(3);
  auto run = std::make_unique<SimulationRun>(3, 0.01, 0.3, 2, 1, random);
  const QPointF places[] = {{0.5, 0.5}, {-0.75, 0.5}, {0.55, 0.5}};
  for (std::size_t i = 0; i < 3; ++i) {
    run->model.discs[i].pos = MakeVector(places[i].x(), places[i].y());
    run->model.discs[i].radius = 0.05;
  }
  std::vector<Vector>& trajectory = run->model.discs.front().trajectory;
  trajectory.clear();
  for (const QPointF& q : path) trajectory.push_back(MakeVector(q.x(), q.y()));
  return run;
}

// The arena as the window paints it while running: the kept layer extended (or begun afresh
// when it cannot be), copied onto the box, the discs over it.
struct KeptArena {
  QImage layer;
  PathLayer state;
  int blanks = 0;  // paints that had to begin the layer afresh

  QImage Paint(int width, int height, const SimulationRun& run, const PathLayerKey& key) {
    const std::vector<Vector>& path = run.Tracer().trajectory;
    const bool blank = !state.Extends(key, path.size());
    if (blank) {
      ++blanks;
      layer = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
      layer.fill(Qt::transparent);
    }
    {
      QPainter onLayer(&layer);
      Canvas canvas(onLayer);
      state.Extend(canvas, blank, key, path);
    }
    PaintedImage box(width, height, kWhite, kBlack);
    box.canvas().DrawImage(layer);
    DrawDiscs(box.canvas(), std::min(width, height), run.model, true, *key.profile, key.tracerPath);
    return box.Done();
  }
};

QImage WholeArena(int width, int height, const SimulationRun& run, const PathLayerKey& key) {
  PaintedImage box(width, height, kWhite, kBlack);
  PaintArena(box.canvas(), width, height, &run, false, nullptr, *key.profile, key.tracerPath);
  return box.Done();
}

}  // namespace

class TracerPathTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { RegisterAppFonts(); }
  void hiddenPathLeavesTheDiscs_data();
  void hiddenPathLeavesTheDiscs();
  void keptLayerPaintsTheWholeArena();
};

void TracerPathTest::hiddenPathLeavesTheDiscs_data() {
  QTest::addColumn<bool>("projector");
  QTest::newRow("designed") << false;
  QTest::newRow("projector") << true;
}

// Side 400 maps v to 200 (v + 1): the discs' boxes are (290, 290)-(310, 310), (40, 290)-(60,
// 310) and (300, 290)-(320, 310); the path, had it been drawn, would run from (100, 100).
void TracerPathTest::hiddenPathLeavesTheDiscs() {
  QFETCH(bool, projector);
  const PainterProfile& profile = projector ? kProjectorProfile : kDesignedProfile;
  const auto run = Run({{-0.5, -0.5}, {0.25, -0.5}, {0.25, 0.5}});
  PaintedImage actual(400, 400, kWhite, kBlack);
  PaintArena(actual.canvas(), 400, 400, run.get(), false, nullptr, profile, TracerPath::kHidden);
  QCOMPARE(actual.canvas().PenWidth(), 1);

  PaintedImage expected(400, 400, kWhite, kBlack);
  Canvas& c = expected.canvas();
  c.Rectangle(0, 0, 400, 400);
  const QColor tracer(profile.tracerColor.r, profile.tracerColor.g, profile.tracerColor.b);
  c.SetPenColor(tracer);
  c.SetBrushColor(tracer);
  c.Ellipse(290, 290, 310, 310);
  c.SetPenColor(kBlack);
  c.SetBrushColor(kBlack);
  c.Ellipse(40, 290, 60, 310);
  c.Ellipse(300, 290, 320, 310);
  const QImage hidden = actual.Done();
  const QString difference = ImageDifference(hidden, expected.Done());
  QVERIFY2(difference.isEmpty(), qPrintable(difference));

  // Shown, the same arena has its path: the hidden one is not merely an unchanged picture.
  PaintedImage shown(400, 400, kWhite, kBlack);
  PaintArena(shown.canvas(), 400, 400, run.get(), false, nullptr, profile, TracerPath::kShown);
  QVERIFY(!ImageDifference(shown.Done(), hidden).isEmpty());
}

// The path grows point by point (sometimes by several at once, sometimes not at all), and
// between paints the box's size, the profile, the run and the path's display change: after
// every paint the kept arena equals the whole one, and only those changes began it afresh.
void TracerPathTest::keptLayerPaintsTheWholeArena() {
  SeededRandom random(11);
  auto run = Run({{-0.5, -0.5}});
  KeptArena kept;
  PathLayerKey key{484, 397, 1, 0, &kDesignedProfile, TracerPath::kShown};
  for (int step = 0; step < 240; ++step) {
    std::vector<Vector>& path = run->model.discs.front().trajectory;
    const int added = step % 7 == 3 ? 0 : 1 + step % 3;
    for (int i = 0; i < added; ++i) {
      const double x = 1.9 * random.NextUniform() - 0.95;
      path.push_back(MakeVector(x, 1.9 * random.NextUniform() - 0.95));
    }
    if (step == 60) key.width = 400;  // resized
    if (step == 90) key.profile = &kProjectorProfile;
    if (step == 120) key.tracerPath = TracerPath::kHidden;
    if (step == 150) key.tracerPath = TracerPath::kShown;
    if (step == 180) {  // a restart: another run with a shorter path
      run = Run({{0.1, 0.2}, {0.3, -0.4}});
      key.run = 1;
    }
    const QImage incremental = kept.Paint(key.width, key.height, *run, key);
    const QString difference =
        ImageDifference(incremental, WholeArena(key.width, key.height, *run, key));
    QVERIFY2(difference.isEmpty(),
             qPrintable(QStringLiteral("step %1: %2").arg(step).arg(difference)));
  }
  QCOMPARE(kept.blanks, 6);  // the first paint and the five changes
}

QTEST_MAIN(TracerPathTest)
#include "tracer_path_test.moc"
