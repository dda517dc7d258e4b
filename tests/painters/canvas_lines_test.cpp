// Pixel rules of the canvas's lines, thin and wide, read back from an image.
#include <QImage>
#include <QList>
#include <QPainter>
#include <QPoint>
#include <QSet>
#include <QtTest>
#include <cmath>

#include "CanvasPixels.h"
#include "painters/Canvas.h"

// Draws lines through a Canvas onto a blank 32 x 32 image and then compares single pixels with
// what the line rules give. One-pixel lines are checked as exact pixel sets where the path is
// straight or diagonal, and by their distance from the ideal line for other slopes. Three-pixel
// lines are checked by listing pixels that must be painted and pixels that must stay background.
// The drawing tests keep painter and canvas in an inner block, so that painting has ended before
// the image is read.
class CanvasLinesTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test finds the rows of a slot by the _data suffix, so the two names of a pair must change
  // together.
  void thinLineLeavesOutEndPixel_data();
  void thinLineLeavesOutEndPixel();
  void thinLineFollowsIdealLine_data();
  void thinLineFollowsIdealLine();
  void wideLineCoversItsCentre_data();
  void wideLineCoversItsCentre();
  void penWidthKeepsBetweenOperations();
};

void CanvasLinesTest::thinLineLeavesOutEndPixel_data() {
  QTest::addColumn<QList<QPoint>>("polyline");  // MoveTo the first, LineTo each later one
  QTest::addColumn<QList<QPoint>>("pixels");    // exactly the pixels drawn
  // Merges the runs through a set, so a pixel shared by two runs counts once. The resulting list
  // has no defined order; the test turns it back into a set before comparing.
  auto pixels = [](std::initializer_list<QSet<QPoint>> runs) {
    QSet<QPoint> all;
    for (const QSet<QPoint>& r : runs) all.unite(r);
    return QList<QPoint>(all.begin(), all.end());
  };
  QTest::newRow("horizontal right")
      << QList<QPoint>{{2, 5}, {9, 5}} << pixels({Run({2, 5}, {9, 5})});
  QTest::newRow("horizontal left")
      << QList<QPoint>{{9, 5}, {2, 5}} << pixels({Run({9, 5}, {2, 5})});
  QTest::newRow("vertical down") << QList<QPoint>{{4, 1}, {4, 20}}
                                 << pixels({Run({4, 1}, {4, 20})});
  QTest::newRow("vertical up") << QList<QPoint>{{4, 20}, {4, 1}} << pixels({Run({4, 20}, {4, 1})});
  QTest::newRow("diagonal down right")
      << QList<QPoint>{{2, 2}, {8, 8}} << pixels({Run({2, 2}, {8, 8})});
  QTest::newRow("diagonal up left")
      << QList<QPoint>{{8, 8}, {2, 2}} << pixels({Run({8, 8}, {2, 2})});
  QTest::newRow("anti-diagonal") << QList<QPoint>{{10, 3}, {3, 10}}
                                 << pixels({Run({10, 3}, {3, 10})});
  // Each run leaves out its end, which the next run supplies as its start: 5 + 5 + 5 = 15 pixels,
  // with (6,1) and (6,6) drawn once and (1,6) not at all.
  QTest::newRow("chain: each joint once, the last end left out")
      << QList<QPoint>{{1, 1}, {6, 1}, {6, 6}, {1, 6}}
      << pixels({Run({1, 1}, {6, 1}), Run({6, 1}, {6, 6}), Run({6, 6}, {1, 6})});
  QTest::newRow("zero length draws nothing") << QList<QPoint>{{7, 7}, {7, 7}} << QList<QPoint>{};
}

void CanvasLinesTest::thinLineLeavesOutEndPixel() {
  QFETCH(QList<QPoint>, polyline);
  QFETCH(QList<QPoint>, pixels);
  QImage image = Blank();
  {
    QPainter painter(&image);
    Canvas canvas(painter);
    canvas.SetPenColor(QColor(kPen));
    canvas.MoveTo(polyline.front().x(), polyline.front().y());
    for (qsizetype i = 1; i < polyline.size(); ++i) canvas.LineTo(polyline[i].x(), polyline[i].y());
  }
  const QSet<QPoint> expected(pixels.begin(), pixels.end());
  const QSet<QPoint> drawn = Painted(image);
  QVERIFY2(
      drawn == expected,
      qPrintable(QStringLiteral("drawn %1\nexpected %2").arg(Describe(drawn), Describe(expected))));
  // Painted() accepts any colour but the background, so this check is what rejects blended,
  // antialiased pixels.
  for (const QPoint& p : drawn) QCOMPARE(image.pixel(p), kPen);
}

void CanvasLinesTest::thinLineFollowsIdealLine_data() {
  QTest::addColumn<QPoint>("from");
  QTest::addColumn<QPoint>("to");
  QTest::newRow("shallow") << QPoint(0, 0) << QPoint(25, 7);
  // Here y is the major axis: dx = 8 and dy = -28, so 28 pixels are expected.
  QTest::newRow("steep") << QPoint(3, 29) << QPoint(11, 1);
  QTest::newRow("shallow leftwards") << QPoint(30, 20) << QPoint(1, 9);
}

// One pixel per step along the major axis, none farther than half a pixel from the ideal line.
void CanvasLinesTest::thinLineFollowsIdealLine() {
  QFETCH(QPoint, from);
  QFETCH(QPoint, to);
  QImage image = Blank();
  {
    QPainter painter(&image);
    Canvas canvas(painter);
    canvas.SetPenColor(QColor(kPen));
    canvas.MoveTo(from.x(), from.y());
    canvas.LineTo(to.x(), to.y());
  }
  const QSet<QPoint> drawn = Painted(image);
  const int dx = to.x() - from.x();
  const int dy = to.y() - from.y();
  // The end pixel is left out, so the count is the major distance itself, not one more: (0,0) to
  // (25,7) gives 25.
  QCOMPARE(drawn.size(), std::max(std::abs(dx), std::abs(dy)));
  QVERIFY(drawn.contains(from));
  QVERIFY(!drawn.contains(to));
  const bool xMajor = std::abs(dx) >= std::abs(dy);
  QSet<int> steps;
  for (const QPoint& p : drawn) {
    // Collects the major coordinates; the final size comparison fails if two pixels share one, as
    // at a doubled stair step. In the shallow row, x = 10 has the ideal y = 7 * 10 / 25 = 2.8, so
    // y = 3 passes with a deviation of 0.2 and y = 2 fails with -0.8.
    steps.insert(xMajor ? p.x() : p.y());
    // Deviation along the minor axis from the ideal line at this major coordinate.
    const double deviation = xMajor ? p.y() - (from.y() + double(dy) * (p.x() - from.x()) / dx)
                                    : p.x() - (from.x() + double(dx) * (p.y() - from.y()) / dy);
    // The small extra term absorbs floating-point rounding when a pixel lies exactly half a pixel
    // off.
    QVERIFY2(std::abs(deviation) <= 0.5 + 1e-9,
             qPrintable(QStringLiteral("(%1,%2) off by %3").arg(p.x()).arg(p.y()).arg(deviation)));
  }
  QCOMPARE(steps.size(), drawn.size());
}

void CanvasLinesTest::wideLineCoversItsCentre_data() {
  QTest::addColumn<QPoint>("from");
  QTest::addColumn<QPoint>("to");
  QTest::addColumn<QList<QPoint>>("covered");
  QTest::addColumn<QList<QPoint>>("clear");
  QList<QPoint> hCovered, hClear, vCovered, vClear, dCovered, dClear;
  for (int x = 5; x <= 20; ++x) {
    // Width 3 centred on row 10 covers rows 9 to 11, so rows 8 and 12 are the nearest that must
    // stay clear.
    hCovered << QPoint(x, 9) << QPoint(x, 10) << QPoint(x, 11);
    hClear << QPoint(x, 8) << QPoint(x, 12);
  }
  for (int y = 4; y <= 25; ++y) {
    vCovered << QPoint(15, y) << QPoint(14, y) << QPoint(16, y);
    vClear << QPoint(13, y) << QPoint(17, y);
  }
  for (int i = 5; i <= 20; ++i) {
    // On the diagonal an offset of 1 lies about 0.71 from the centre line and an offset of 3 about
    // 2.12, on either side of the half width 1.5. An offset of 2, about 1.41, is too near the edge
    // and is not checked.
    dCovered << QPoint(i, i) << QPoint(i + 1, i) << QPoint(i, i + 1);
    dClear << QPoint(i + 3, i) << QPoint(i, i + 3);
  }
  // Square caps reach w / 2 beyond each end, no farther.
  hClear << QPoint(3, 10) << QPoint(22, 10);
  // The pixels directly beyond the ends, rows 3 and 26 here, are in neither list.
  vClear << QPoint(15, 2) << QPoint(15, 27);
  QTest::newRow("horizontal") << QPoint(5, 10) << QPoint(20, 10) << hCovered << hClear;
  QTest::newRow("vertical upwards") << QPoint(15, 25) << QPoint(15, 4) << vCovered << vClear;
  QTest::newRow("diagonal") << QPoint(5, 5) << QPoint(20, 20) << dCovered << dClear;
}

void CanvasLinesTest::wideLineCoversItsCentre() {
  QFETCH(QPoint, from);
  QFETCH(QPoint, to);
  QFETCH(QList<QPoint>, covered);
  QFETCH(QList<QPoint>, clear);
  QImage image = Blank();
  {
    QPainter painter(&image);
    Canvas canvas(painter);
    canvas.SetPenColor(QColor(kPen));
    canvas.SetPenWidth(3);
    canvas.MoveTo(from.x(), from.y());
    canvas.LineTo(to.x(), to.y());
  }
  for (const QPoint& p : covered) {
    QVERIFY2(image.pixel(p) == kPen,
             qPrintable(QStringLiteral("(%1,%2) not covered").arg(p.x()).arg(p.y())));
  }
  for (const QPoint& p : clear) {
    QVERIFY2(image.pixel(p) == kBackground,
             qPrintable(QStringLiteral("(%1,%2) painted").arg(p.x()).arg(p.y())));
  }
}

void CanvasLinesTest::penWidthKeepsBetweenOperations() {
  QImage image = Blank();
  {
    QPainter painter(&image);
    Canvas canvas(painter);
    // The thin-line tests rely on this default, as they never set a width.
    QCOMPARE(canvas.PenWidth(), 1);
    canvas.SetPenWidth(3);
    canvas.SetPenColor(QColor(kPen));
    canvas.SetBrushColor(QColor(kBrush));
    canvas.Rectangle(20, 20, 30, 30);
    canvas.TextOut(0, 0, QStringLiteral("1"));
    canvas.SetPenColor(QColor(kPen));
    canvas.MoveTo(2, 16);
    canvas.LineTo(14, 16);
    // Must be read while the canvas still exists, hence inside the block.
    QCOMPARE(canvas.PenWidth(), 3);
  }
  // The line drawn after the other operations is still three pixels wide.
  for (int x = 3; x < 14; ++x) {
    // Columns 3 to 13 keep clear of both line ends, so the check depends on the width alone and
    // not on the caps.
    QCOMPARE(image.pixel(x, 15), kPen);
    QCOMPARE(image.pixel(x, 16), kPen);
    QCOMPARE(image.pixel(x, 17), kPen);
  }
}

QTEST_MAIN(CanvasLinesTest)
#include "canvas_lines_test.moc"
