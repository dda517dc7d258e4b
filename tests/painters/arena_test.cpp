// The arena painted on an image and compared with the drawing that its mapping gives for
// worked cases: the running view with discs and the tracer's path, the paused view with the
// intervals.
#include <QFontMetrics>
#include <QPalette>
#include <QWidget>
#include <QtTest>
#include <memory>
#include <vector>

#include "PaintedImage.h"
#include "model/Random.h"
#include "painters/ArenaPainter.h"
#include "ui/PaintBox.h"

namespace {

const QColor kWhite(255, 255, 255);
const QColor kBlack(0, 0, 0);
const QColor kRed(255, 0, 0);
const QColor kGreen(0, 128, 0);
// Tahoma at 16 points on a 96 dpi screen.
constexpr int kCountFontHeight = 21;

struct Disc {
  QPointF pos;  // box units
  double radius;
};

struct Interval {
  QList<QPointF> points;  // the segments join consecutive points; fewer than two: none
  int collisions;
};

// A run whose discs (the tracer first) stand where the case puts them.
std::unique_ptr<SimulationRun> Run(const QList<Disc>& discs, const QList<QPointF>& trajectory) {
  SeededRandom random(3);
  auto run =
      std::make_unique<SimulationRun>(static_cast<int32_t>(discs.size()), 0.01, 0.3, 2, 1, random);
  for (qsizetype i = 0; i < discs.size(); ++i) {
    Particle& p = run->model.discs[static_cast<std::size_t>(i)];
    p.pos = MakeVector(discs[i].pos.x(), discs[i].pos.y());
    p.radius = discs[i].radius;
  }
  std::vector<Vector>& path = run->model.discs.front().trajectory;
  path.clear();
  for (const QPointF& q : trajectory) path.push_back(MakeVector(q.x(), q.y()));
  return run;
}

BrokenLineList Lines(const QList<Interval>& intervals) {
  BrokenLineList lines;
  for (const Interval& in : intervals) {
    BrokenLine line;
    line.collisions = in.collisions;
    for (qsizetype i = 1; i < in.points.size(); ++i) {
      const QPointF a = in.points[i - 1];
      const QPointF b = in.points[i];
      line.segments.emplace_back(MakeVector(a.x(), a.y()), MakeVector(b.x(), b.y()));
    }
    lines.push_back(line);
  }
  return lines;
}

void Square(Canvas& c, int side) {
  c.SetPenColor(kBlack);
  c.SetBrushColor(kWhite);
  c.Rectangle(0, 0, side, side);
}

void Line(Canvas& c, QPoint a, QPoint b) {
  c.MoveTo(a.x(), a.y());
  c.LineTo(b.x(), b.y());
}

// The running view as its mapping places it, in pixels: the tracer's path (2 px, black, from
// its first point to the tracer's drawn centre), then each disc's drawn box, the tracer first.
struct RunningPicture {
  int side;
  QList<QPoint> path;
  QList<QRect> boxes;  // left, top, right, bottom of each disc's drawn box
};

// One interval of the paused view in pixels: its label's top-left corner is its first point.
struct IntervalPicture {
  QList<QPoint> points;
  QString label;
  QColor colour;
};

QImage DrawRunning(int w, int h, const RunningPicture& e) {
  PaintedImage out(w, h, kWhite, kBlack);
  Canvas& c = out.canvas();
  Square(c, e.side);
  c.SetPenWidth(2);
  for (qsizetype i = 1; i < e.path.size(); ++i) Line(c, e.path[i - 1], e.path[i]);
  c.SetPenWidth(1);
  for (qsizetype i = 0; i < e.boxes.size(); ++i) {
    const QColor colour = i == 0 ? kRed : kBlack;
    c.SetPenColor(colour);
    c.SetBrushColor(colour);
    const QRect& b = e.boxes[i];
    c.Ellipse(b.left(), b.top(), b.right(), b.bottom());
  }
  return out.Done();
}

QImage DrawPaused(int w, int h, int side, const QList<IntervalPicture>& intervals) {
  PaintedImage out(w, h, kWhite, kBlack);
  Canvas& c = out.canvas();
  Square(c, side);
  c.SetFont(AppFont(kCountFontHeight));
  c.SetPenWidth(3);
  for (const IntervalPicture& in : intervals) {
    c.SetFontColor(in.colour);
    c.TextOut(in.points.front().x(), in.points.front().y(), in.label);
    c.SetPenColor(in.colour);
    for (qsizetype i = 1; i < in.points.size(); ++i) Line(c, in.points[i - 1], in.points[i]);
  }
  return out.Done();
}

QRect Box(int left, int top, int right, int bottom) {
  return QRect(QPoint(left, top), QPoint(right, bottom));
}

}  // namespace

Q_DECLARE_METATYPE(Disc)
Q_DECLARE_METATYPE(Interval)
Q_DECLARE_METATYPE(RunningPicture)
Q_DECLARE_METATYPE(IntervalPicture)

class ArenaTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { RegisterAppFonts(); }
  void runningView_data();
  void runningView();
  void pausedView_data();
  void pausedView();
  void paintBoxSetsUpEachPaint();
};

void ArenaTest::runningView_data() {
  QTest::addColumn<QSize>("box");
  QTest::addColumn<QList<Disc>>("discs");
  QTest::addColumn<QList<QPointF>>("trajectory");
  QTest::addColumn<RunningPicture>("expected");
  // Side 397: cx = cy = 198.5 and r = 6.9475, so the box is (192, 192)-(206, 206) and the
  // drawn centre, where the path ends, (199, 199), not the rounded centre (198, 198). Box 0.5
  // maps to 297.75.
  QTest::newRow("one-point path on the window's box")
      << QSize(484, 397) << QList<Disc>{{{0, 0}, 0.035}} << QList<QPointF>{{-1, 0.5}}
      << RunningPicture{397, {{0, 298}, {199, 199}}, {Box(192, 192, 206, 206)}};
  // Side 400 maps box units exactly: v to 200 (v + 1). The third disc covers the tracer.
  QTest::newRow("path of three points, other discs drawn over the tracer")
      << QSize(400, 400)
      << QList<Disc>{{{0.5, 0.5}, 0.05}, {{-0.75, 0.5}, 0.05}, {{0.55, 0.5}, 0.05}}
      << QList<QPointF>{{-0.5, -0.5}, {0.25, -0.5}, {0.25, 0.5}}
      << RunningPicture{400,
                        {{100, 100}, {250, 100}, {250, 300}, {300, 300}},
                        {Box(290, 290, 310, 310), Box(40, 290, 60, 310), Box(300, 290, 320, 310)}};
  // cx = 395.015 beyond the square's right edge at 397: the disc reaches into the strip.
  QTest::newRow("no path yet, a disc at the wall")
      << QSize(484, 397) << QList<Disc>{{{-0.5, 0}, 0.035}, {{0.99, 0}, 0.035}} << QList<QPointF>{}
      << RunningPicture{397, {}, {Box(92, 192, 106, 206), Box(388, 192, 402, 206)}};
  QTest::newRow("taller than wide")
      << QSize(300, 420) << QList<Disc>{{{0, -1}, 0.02}} << QList<QPointF>{{0, -1}}
      << RunningPicture{300, {{150, 0}, {150, 0}}, {Box(147, -3, 153, 3)}};
}

void ArenaTest::runningView() {
  QFETCH(QSize, box);
  QFETCH(QList<Disc>, discs);
  QFETCH(QList<QPointF>, trajectory);
  QFETCH(RunningPicture, expected);
  const auto run = Run(discs, trajectory);
  PaintedImage actual(box.width(), box.height(), kWhite, kBlack);
  PaintArena(actual.canvas(), box.width(), box.height(), run.get(), false, nullptr);
  QCOMPARE(actual.canvas().PenWidth(), 1);
  const QString difference =
      ImageDifference(actual.Done(), DrawRunning(box.width(), box.height(), expected));
  QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void ArenaTest::pausedView_data() {
  QTest::addColumn<QSize>("box");
  QTest::addColumn<bool>("hasList");
  QTest::addColumn<QList<Interval>>("intervals");
  QTest::addColumn<QList<IntervalPicture>>("expected");
  // Each label's white cell covers the earlier intervals' lines and lies under its own.
  QTest::newRow("three intervals red, green, red")
      << QSize(400, 400) << true
      << QList<Interval>{{{{-0.5, -0.5}, {0, -0.5}, {0, 0}}, 2},
                         {{{0, 0}, {0.5, 0}}, 0},
                         {{{0.5, 0}, {0.5, 0.5}}, 5}}
      << QList<IntervalPicture>{{{{100, 100}, {200, 100}, {200, 200}}, "2", kRed},
                                {{{200, 200}, {300, 200}}, "0", kGreen},
                                {{{300, 200}, {300, 300}}, "5", kRed}};
  QTest::newRow("an interval without segments takes its colour along")
      << QSize(400, 400) << true
      << QList<Interval>{{{{-0.5, -0.5}, {0, -0.5}}, 1}, {{}, 3}, {{{0, -0.5}, {0, 0.5}}, 4}}
      << QList<IntervalPicture>{{{{100, 100}, {200, 100}}, "1", kRed},
                                {{{200, 100}, {200, 300}}, "4", kRed}};
  // Box 0 maps to 198.5 and to 199.5; box 0.5 to 297.75 and 299.25.
  QTest::newRow("half to even, side 397")
      << QSize(484, 397) << true << QList<Interval>{{{{0, 0}, {0, 0.5}}, 7}}
      << QList<IntervalPicture>{{{{198, 198}, {198, 298}}, "7", kRed}};
  QTest::newRow("half to even, side 399")
      << QSize(399, 399) << true << QList<Interval>{{{{0, 0}, {0, 0.5}}, 7}}
      << QList<IntervalPicture>{{{{200, 200}, {200, 299}}, "7", kRed}};
  QTest::newRow("no interval") << QSize(484, 397) << true << QList<Interval>{}
                               << QList<IntervalPicture>{};
  QTest::newRow("no interval list")
      << QSize(484, 397) << false << QList<Interval>{} << QList<IntervalPicture>{};
}

// The discs of the run are not drawn while paused.
void ArenaTest::pausedView() {
  QFETCH(QSize, box);
  QFETCH(bool, hasList);
  QFETCH(QList<Interval>, intervals);
  QFETCH(QList<IntervalPicture>, expected);
  const auto run = Run({{{0.5, 0.5}, 0.035}, {{-0.5, 0.5}, 0.035}}, {{-0.5, -0.5}});
  const BrokenLineList lines = Lines(intervals);
  PaintedImage actual(box.width(), box.height(), kWhite, kBlack);
  PaintArena(actual.canvas(), box.width(), box.height(), run.get(), true,
             hasList ? &lines : nullptr);
  QCOMPARE(actual.canvas().PenWidth(), 1);
  const int side = std::min(box.width(), box.height());
  const QString difference =
      ImageDifference(actual.Done(), DrawPaused(box.width(), box.height(), side, expected));
  QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

// Each paint starts with the window's font, the box's background as brush and the window-text
// colour for text: a text written by the handler shows all three.
void ArenaTest::paintBoxSetsUpEachPaint() {
  const QColor background(250, 240, 200);
  const QColor text(20, 90, 30);
  QWidget window;
  window.setFont(AppFont(PaintedImage::kWindowFontHeight));
  QPalette palette = window.palette();
  palette.setColor(QPalette::WindowText, text);
  window.setPalette(palette);
  auto* box = new PaintBox(&window);  // owned by the window
  box->setGeometry(0, 0, 80, 30);
  box->SetBackground(background);
  const QString label = QStringLiteral("0,15");
  box->SetHandler([&](Canvas& c) { c.TextOut(3, 4, label); });
  const QImage painted = box->grab().toImage();
  QCOMPARE(box->paintCount, 1);

  PaintedImage expected(80, 30, background, text);
  expected.canvas().TextOut(3, 4, label);
  const QImage reference = expected.Done();
  const QFontMetrics metrics(AppFont(PaintedImage::kWindowFontHeight));
  const QRect cell(3, 4, metrics.horizontalAdvance(label), metrics.height());
  int textPixels = 0;
  for (int y = cell.top(); y <= cell.bottom(); ++y) {
    for (int x = cell.left(); x <= cell.right(); ++x) {
      QCOMPARE(QColor(painted.pixel(x, y)), QColor(reference.pixel(x, y)));
      if (QColor(painted.pixel(x, y)) == text) ++textPixels;
    }
  }
  QVERIFY(textPixels > 0);
}

QTEST_MAIN(ArenaTest)
#include "arena_test.moc"
