// Pixel rules of the canvas, read back from an image.
#include <QFontMetrics>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QPoint>
#include <QRect>
#include <QSet>
#include <QtTest>
#include <cmath>

#include "ui/Canvas.h"
#include "ui/Fonts.h"

namespace {

// Draws with Canvas into small off-screen images, then reads the pixels back and compares them
// with sets, lists or rules worked out independently. Drawing happens in an inner block, so that
// the painter has finished before the picture is read. Background, pen, brush and text colours all
// differ, so a pixel's exact value tells which of them put it there and a blended edge shows up as
// a mismatch. Most tests take their shapes from a table, while the helpers turn an image into a
// set of points and that set into readable text for failures.
const QRgb kBackground = qRgb(10, 20, 30);
const QRgb kPen = qRgb(255, 0, 0);
const QRgb kBrush = qRgb(0, 0, 255);
constexpr int kSize = 32;

// The format has no alpha channel, so pixel() gives back opaque values that compare directly with
// the qRgb constants.
QImage Blank(int w = kSize, int h = kSize) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(kBackground);
  return image;
}

// Every pixel of the image that is not the background.
QSet<QPoint> Painted(const QImage& image) {
  // Only colour tells a drawn pixel from an untouched one, so anything painted in exactly
  // kBackground would be missed here.
  QSet<QPoint> set;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (image.pixel(x, y) != kBackground) set.insert(QPoint(x, y));
    }
  }
  return set;
}

// A QSet has no dependable order, so the parts are sorted to keep the message the same from run to
// run. The sort goes by text, not by number: "(10,3)" comes before "(2,5)".
QString Describe(const QSet<QPoint>& set) {
  QStringList parts;
  for (const QPoint& p : set) parts << QStringLiteral("(%1,%2)").arg(p.x()).arg(p.y());
  parts.sort();
  return parts.join(' ');
}

// The pixels expected of a one-pixel line, with its start and without its end: (2,5) to (9,5)
// gives x = 2 to 8, seven points. Each step moves by the sign of dx and dy, so the walk meets its
// end only on horizontal, vertical and exact 45 degree lines. For (0,0) to (25,7) it would pass
// the end by and never stop. Equal points give an empty set.
QSet<QPoint> Run(QPoint from, QPoint to) {
  QSet<QPoint> set;
  const int dx = to.x() > from.x() ? 1 : (to.x() < from.x() ? -1 : 0);
  const int dy = to.y() > from.y() ? 1 : (to.y() < from.y() ? -1 : 0);
  for (QPoint p = from; p != to; p += QPoint(dx, dy)) set.insert(p);
  return set;
}

}  // namespace

// Qt Test finds the tests as private slots and runs them in the order declared. A slot whose name
// ends in _data fills the table for the slot of the same name, which then runs once for each row.
class CanvasTest : public QObject {
  Q_OBJECT

 private slots:
  void rectangleFillsBlockAndOutlinesIt_data();
  void rectangleFillsBlockAndOutlinesIt();
  void thinLineLeavesOutEndPixel_data();
  void thinLineLeavesOutEndPixel();
  void thinLineFollowsIdealLine_data();
  void thinLineFollowsIdealLine();
  void wideLineCoversItsCentre_data();
  void wideLineCoversItsCentre();
  void penWidthKeepsBetweenOperations();
  void ellipseStaysInsideItsBox_data();
  void ellipseStaysInsideItsBox();
  void textFillsItsCell_data();
  void textFillsItsCell();
};

void CanvasTest::rectangleFillsBlockAndOutlinesIt_data() {
  QTest::addColumn<QRect>("corners");  // x1, y1, x2, y2 packed as left, top, right, bottom
  QTest::addColumn<int>("penWidth");
  QTest::addColumn<QRect>("block");  // the pixels x1 <= x < x2, y1 <= y < y2; empty: none
  QTest::newRow("5x4") << QRect(QPoint(2, 3), QPoint(7, 7)) << 1 << QRect(2, 3, 5, 4);
  // The outline is expected to stay one pixel wide inside the same block although the pen is set
  // to 3.
  QTest::newRow("wide pen still outlines 1 px")
      << QRect(QPoint(2, 3), QPoint(12, 9)) << 3 << QRect(2, 3, 10, 6);
  QTest::newRow("2x2 is all border") << QRect(QPoint(5, 5), QPoint(7, 7)) << 1 << QRect(5, 5, 2, 2);
  QTest::newRow("1x1") << QRect(QPoint(4, 4), QPoint(5, 5)) << 1 << QRect(4, 4, 1, 1);
  // QRect keeps these corners unsorted, so Rectangle really receives x1 = 7 and x2 = 2, and must
  // still paint the block of the first row.
  QTest::newRow("swapped corners") << QRect(QPoint(7, 7), QPoint(2, 3)) << 1 << QRect(2, 3, 5, 4);
  // No x satisfies 3 <= x < 3, so the block is empty and the whole image must stay background.
  QTest::newRow("zero width") << QRect(QPoint(3, 3), QPoint(3, 9)) << 1 << QRect();
  // Only x = 0 to 7 and y = 20 to 31 of this block lie on the image. Its left and bottom borders,
  // at x = -3 and y = 39, fall outside, so column 0 is expected in the brush colour below the top
  // border: clipping must not move the outline to the image edge.
  QTest::newRow("clipped at the image edge")
      << QRect(QPoint(-3, 20), QPoint(8, 40)) << 1 << QRect(-3, 20, 11, 20);
}

// Compares every pixel of the image, not just those of the block, so that paint spilling outside
// it fails as well. The first wrong pixel ends the row and is reported with both colours in
// hexadecimal.
void CanvasTest::rectangleFillsBlockAndOutlinesIt() {
  QFETCH(QRect, corners);
  QFETCH(int, penWidth);
  QFETCH(QRect, block);
  QImage image = Blank();
  {
    QPainter painter(&image);
    Canvas canvas(painter);
    canvas.SetPenColor(QColor(kPen));
    canvas.SetBrushColor(QColor(kBrush));
    canvas.SetPenWidth(penWidth);
    // QRect's right() is left() + width() - 1, so the corners are stored via topLeft and
    // bottomRight as given.
    canvas.Rectangle(corners.left(), corners.top(), corners.right(), corners.bottom());
  }
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      QRgb expected = kBackground;
      if (block.isValid() && block.contains(x, y)) {
        // right() and bottom() name the last column and row inside the block. For the 5x4 row
        // these are x = 6 and y = 6, which leaves 14 border pixels in the pen and 3 x 2 inner ones
        // in the brush.
        const bool border = x == block.left() || x == block.right() || y == block.top() ||
                            y == block.bottom();
        expected = border ? kPen : kBrush;
      }
      if (image.pixel(x, y) != expected) {
        QFAIL(qPrintable(QStringLiteral("pixel (%1,%2) is %3, expected %4")
                             .arg(x)
                             .arg(y)
                             .arg(image.pixel(x, y), 8, 16)
                             .arg(expected, 8, 16)));
      }
    }
  }
}

void CanvasTest::thinLineLeavesOutEndPixel_data() {
  QTest::addColumn<QList<QPoint>>("polyline");  // MoveTo the first, LineTo each later one
  QTest::addColumn<QList<QPoint>>("pixels");    // exactly the pixels drawn
  // Joins the runs of a polyline into one set. Each run leaves out its end, but at a joint the
  // next run begins there: the chain row gets 5 + 5 + 5 = 15 pixels, with both corners in and only
  // (1,6) missing.
  auto pixels = [](std::initializer_list<QSet<QPoint>> runs) {
    QSet<QPoint> all;
    for (const QSet<QPoint>& r : runs) all.unite(r);
    return QList<QPoint>(all.begin(), all.end());
  };
  QTest::newRow("horizontal right") << QList<QPoint>{{2, 5}, {9, 5}}
                                    << pixels({Run({2, 5}, {9, 5})});
  QTest::newRow("horizontal left") << QList<QPoint>{{9, 5}, {2, 5}}
                                   << pixels({Run({9, 5}, {2, 5})});
  QTest::newRow("vertical down") << QList<QPoint>{{4, 1}, {4, 20}}
                                 << pixels({Run({4, 1}, {4, 20})});
  QTest::newRow("vertical up") << QList<QPoint>{{4, 20}, {4, 1}}
                               << pixels({Run({4, 20}, {4, 1})});
  QTest::newRow("diagonal down right") << QList<QPoint>{{2, 2}, {8, 8}}
                                       << pixels({Run({2, 2}, {8, 8})});
  QTest::newRow("diagonal up left") << QList<QPoint>{{8, 8}, {2, 2}}
                                    << pixels({Run({8, 8}, {2, 2})});
  QTest::newRow("anti-diagonal") << QList<QPoint>{{10, 3}, {3, 10}}
                                 << pixels({Run({10, 3}, {3, 10})});
  QTest::newRow("chain: each joint once, the last end left out")
      << QList<QPoint>{{1, 1}, {6, 1}, {6, 6}, {1, 6}}
      << pixels({Run({1, 1}, {6, 1}), Run({6, 1}, {6, 6}), Run({6, 6}, {1, 6})});
  QTest::newRow("zero length draws nothing") << QList<QPoint>{{7, 7}, {7, 7}} << QList<QPoint>{};
}

// Comparing whole sets catches missing pixels and extra ones alike.
void CanvasTest::thinLineLeavesOutEndPixel() {
  QFETCH(QList<QPoint>, polyline);
  QFETCH(QList<QPoint>, pixels);
  QImage image = Blank();
  {
    QPainter painter(&image);
    Canvas canvas(painter);
    canvas.SetPenColor(QColor(kPen));
    canvas.MoveTo(polyline.front().x(), polyline.front().y());
    // Each LineTo starts where the call before it ended, so this also checks that the canvas moves
    // its current position along.
    for (qsizetype i = 1; i < polyline.size(); ++i) canvas.LineTo(polyline[i].x(), polyline[i].y());
  }
  const QSet<QPoint> expected(pixels.begin(), pixels.end());
  const QSet<QPoint> drawn = Painted(image);
  QVERIFY2(drawn == expected, qPrintable(QStringLiteral("drawn %1\nexpected %2")
                                             .arg(Describe(drawn), Describe(expected))));
  // The set says only that a pixel changed. This demands the exact pen colour, so that an
  // antialiased line would fail.
  for (const QPoint& p : drawn) QCOMPARE(image.pixel(p), kPen);
}

// These slopes are neither straight nor 45 degrees, so the exact pixels depend on rounding. They
// are checked by rules instead of by a list, and Run() could not build one for them.
void CanvasTest::thinLineFollowsIdealLine_data() {
  QTest::addColumn<QPoint>("from");
  QTest::addColumn<QPoint>("to");
  QTest::newRow("shallow") << QPoint(0, 0) << QPoint(25, 7);
  QTest::newRow("steep") << QPoint(3, 29) << QPoint(11, 1);
  QTest::newRow("shallow leftwards") << QPoint(30, 20) << QPoint(1, 9);
}

// One pixel per step along the major axis, none farther than half a pixel from the ideal line.
void CanvasTest::thinLineFollowsIdealLine() {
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
  // With the end pixel left out, the count equals the longer of the two distances: 25 for the
  // shallow row, at x = 0 to 24.
  QCOMPARE(drawn.size(), std::max(std::abs(dx), std::abs(dy)));
  QVERIFY(drawn.contains(from));
  QVERIFY(!drawn.contains(to));
  // The longer distance is also the divisor below, so it can be zero only when both points
  // coincide, and then nothing has been drawn to divide for.
  const bool xMajor = std::abs(dx) >= std::abs(dy);
  QSet<int> steps;
  for (const QPoint& p : drawn) {
    steps.insert(xMajor ? p.x() : p.y());
    // Deviation along the minor axis from the ideal line at this major coordinate.
    const double deviation = xMajor ? p.y() - (from.y() + double(dy) * (p.x() - from.x()) / dx)
                                    : p.x() - (from.x() + double(dx) * (p.y() - from.y()) / dy);
    // On the shallow row the ideal height at x = 10 is 7 * 10 / 25 = 2.8, so y = 3 passes with 0.2
    // and y = 2 fails with -0.8. The small extra allowance keeps an exact tie of half a pixel from
    // failing through floating-point rounding.
    QVERIFY2(std::abs(deviation) <= 0.5 + 1e-9,
             qPrintable(QStringLiteral("(%1,%2) off by %3").arg(p.x()).arg(p.y()).arg(deviation)));
  }
  // As many different major coordinates as pixels means that no column, or row on a steep line,
  // holds two of them. Together with the count above, this rules out doubled steps.
  QCOMPARE(steps.size(), drawn.size());
}

void CanvasTest::wideLineCoversItsCentre_data() {
  QTest::addColumn<QPoint>("from");
  QTest::addColumn<QPoint>("to");
  QTest::addColumn<QList<QPoint>>("covered");
  QTest::addColumn<QList<QPoint>>("clear");
  QList<QPoint> hCovered, hClear, vCovered, vClear, dCovered, dClear;
  // A pen of width 3 centred on y = 10 must cover rows 9 to 11 and leave 8 and 12 alone. Both end
  // columns, 5 and 20, are included, unlike the end of a thin line.
  for (int x = 5; x <= 20; ++x) {
    hCovered << QPoint(x, 9) << QPoint(x, 10) << QPoint(x, 11);
    hClear << QPoint(x, 8) << QPoint(x, 12);
  }
  for (int y = 4; y <= 25; ++y) {
    vCovered << QPoint(15, y) << QPoint(14, y) << QPoint(16, y);
    vClear << QPoint(13, y) << QPoint(17, y);
  }
  // A point k pixels to the side of a diagonal lies k / sqrt(2) from it. With a half width of 1.5,
  // k = 1 (0.71) must be covered and k = 3 (2.12) must be clear. k = 2 (1.41) is too near the edge
  // to be asserted either way.
  for (int i = 5; i <= 20; ++i) {
    dCovered << QPoint(i, i) << QPoint(i + 1, i) << QPoint(i, i + 1);
    dClear << QPoint(i + 3, i) << QPoint(i, i + 3);
  }
  // Square caps reach w / 2 beyond each end, no farther.
  hClear << QPoint(3, 10) << QPoint(22, 10);
  // These points lie two pixels beyond the ends at y = 4 and y = 25. The pixel directly beyond
  // each end is in neither list, because the cap's edge falls there.
  vClear << QPoint(15, 2) << QPoint(15, 27);
  QTest::newRow("horizontal") << QPoint(5, 10) << QPoint(20, 10) << hCovered << hClear;
  QTest::newRow("vertical upwards") << QPoint(15, 25) << QPoint(15, 4) << vCovered << vClear;
  QTest::newRow("diagonal") << QPoint(5, 5) << QPoint(20, 20) << dCovered << dClear;
}

// Only the listed pixels are checked. A pixel in neither list may have any colour, so a new row
// has to name whatever matters to it.
void CanvasTest::wideLineCoversItsCentre() {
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
    QVERIFY2(image.pixel(p) == kPen, qPrintable(QStringLiteral("(%1,%2) not covered").arg(p.x()).arg(p.y())));
  }
  for (const QPoint& p : clear) {
    QVERIFY2(image.pixel(p) == kBackground, qPrintable(QStringLiteral("(%1,%2) painted").arg(p.x()).arg(p.y())));
  }
}

// Rectangle outlines with one pixel whatever the pen width, and TextOut draws with other colours.
// This checks that neither of them, nor setting the pen colour, leaves the width changed for the
// next line.
void CanvasTest::penWidthKeepsBetweenOperations() {
  QImage image = Blank();
  {
    QPainter painter(&image);
    Canvas canvas(painter);
    QCOMPARE(canvas.PenWidth(), 1);
    canvas.SetPenWidth(3);
    canvas.SetPenColor(QColor(kPen));
    canvas.SetBrushColor(QColor(kBrush));
    canvas.Rectangle(20, 20, 30, 30);
    canvas.TextOut(0, 0, QStringLiteral("1"));
    canvas.SetPenColor(QColor(kPen));
    canvas.MoveTo(2, 16);
    canvas.LineTo(14, 16);
    QCOMPARE(canvas.PenWidth(), 3);
  }
  // The line drawn after the other operations is still three pixels wide.
  for (int x = 3; x < 14; ++x) {
    // The centre row is 16, so width 3 covers rows 15 to 17. The loop leaves out the columns at
    // the line's two ends, which other tests cover. The line comes after the text, so it paints
    // over any glyph reaching these rows.
    QCOMPARE(image.pixel(x, 15), kPen);
    QCOMPARE(image.pixel(x, 16), kPen);
    QCOMPARE(image.pixel(x, 17), kPen);
  }
}

// Even and odd sides are both here because their middles differ: an odd side has one central
// pixel, an even side has two.
void CanvasTest::ellipseStaysInsideItsBox_data() {
  QTest::addColumn<QRect>("box");
  QTest::newRow("disc of 14 px") << QRect(2, 3, 14, 14);
  QTest::newRow("odd disc of 13 px") << QRect(5, 5, 13, 13);
  QTest::newRow("flat 21 x 7") << QRect(1, 10, 21, 7);
  QTest::newRow("tall 5 x 16") << QRect(20, 2, 5, 16);
  QTest::newRow("2 x 2") << QRect(4, 4, 2, 2);
}

void CanvasTest::ellipseStaysInsideItsBox() {
  QFETCH(QRect, box);
  QImage image = Blank();
  {
    QPainter painter(&image);
    Canvas canvas(painter);
    canvas.SetPenColor(QColor(kPen));
    canvas.SetBrushColor(QColor(kBrush));
    // The right and bottom arguments lie one past the last pixel, as with Rectangle. The 14 px
    // disc at x = 2 is passed 16, while box.right() is 15.
    canvas.Ellipse(box.left(), box.top(), box.left() + box.width(), box.top() + box.height());
  }
  const QSet<QPoint> drawn = Painted(image);
  for (const QPoint& p : drawn) QVERIFY(box.contains(p));
  // Mirror symmetric in both axes of the box.
  for (const QPoint& p : drawn) {
    // left + right - x mirrors a column within the box: for columns 2 to 15, x = 2 pairs with 15.
    // Comparing the colours as well keeps the rim symmetric, not just the outline of the filled
    // shape.
    const QPoint mx(box.left() + box.right() - p.x(), p.y());
    const QPoint my(p.x(), box.top() + box.bottom() - p.y());
    QCOMPARE(image.pixel(mx), image.pixel(p));
    QCOMPARE(image.pixel(my), image.pixel(p));
  }
  // Touches all four sides of its box at their middles, with the pen.
  const int midX = box.left() + box.width() / 2;
  // On an even side this picks the later of the two central pixels. The symmetry check above has
  // already matched it with the other.
  const int midY = box.top() + box.height() / 2;
  QCOMPARE(image.pixel(box.left(), midY), kPen);
  QCOMPARE(image.pixel(box.right(), midY), kPen);
  QCOMPARE(image.pixel(midX, box.top()), kPen);
  QCOMPARE(image.pixel(midX, box.bottom()), kPen);
  // In a 2 x 2 box the corners are themselves the middles of the sides, so they cannot be
  // background, and no room is left for a brush pixel.
  if (box.width() >= 4 && box.height() >= 4) {
    QCOMPARE(image.pixel(box.topLeft()), kBackground);
    QCOMPARE(image.pixel(box.bottomRight()), kBackground);
    QCOMPARE(image.pixel(midX, midY), kBrush);
    // Filled: about pi / 4 of the box, and pen only on the rim (every pen pixel touches the
    // outside).
    const double area = drawn.size();
    // The 14 px disc should have about 154 pixels, give or take 23. The wide margin allows for the
    // stepped edge of such small shapes.
    const double expected = M_PI / 4 * box.width() * box.height();
    QVERIFY2(std::abs(area - expected) < 0.15 * expected, qPrintable(QString::number(area)));
    for (const QPoint& p : drawn) {
      if (image.pixel(p) != kPen) continue;
      const bool rim = !drawn.contains(p + QPoint(1, 0)) || !drawn.contains(p - QPoint(1, 0)) ||
                       !drawn.contains(p + QPoint(0, 1)) || !drawn.contains(p - QPoint(0, 1));
      QVERIFY(rim);
    }
  }
}

void CanvasTest::textFillsItsCell_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("pixelHeight");
  QTest::newRow("digits, window font") << QStringLiteral("0123") << 11;
  QTest::newRow("one digit, label font") << QStringLiteral("7") << 21;
  QTest::newRow("decimal, window font") << QStringLiteral("0,15") << 11;
}

// The cell is opaque: every pixel in it is the brush or the font colour, nothing else, and
// nothing outside it changes.
void CanvasTest::textFillsItsCell() {
  QFETCH(QString, text);
  QFETCH(int, pixelHeight);
  const QRgb fontColour = qRgb(0, 128, 0);
  const QPoint at(3, 4);
  QImage image = Blank(80, 40);
  QRect cell;
  {
    QPainter painter(&image);
    Canvas canvas(painter);
    canvas.SetBrushColor(QColor(kBrush));
    canvas.SetFont(AppFont(pixelHeight));
    canvas.SetFontColor(QColor(fontColour));
    canvas.TextOut(at.x(), at.y(), text);
    // The metrics are taken for the image itself, so that they follow the resolution of the device
    // the text was drawn on. The cell is declared outside the block because it is needed after the
    // painter has ended.
    const QFontMetrics metrics(AppFont(pixelHeight), &image);
    cell = QRect(at, QSize(metrics.horizontalAdvance(text), metrics.height()));
  }
  // Guards the loop below: with an empty or collapsed cell its checks would say little about the
  // text.
  QVERIFY(cell.height() >= pixelHeight - 2);
  int inFontColour = 0;
  int inBrush = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb c = image.pixel(x, y);
      if (!cell.contains(x, y)) {
        QVERIFY2(c == kBackground, qPrintable(QStringLiteral("(%1,%2) outside").arg(x).arg(y)));
      } else if (c == fontColour) {
        ++inFontColour;
      } else {
        QVERIFY2(c == kBrush, qPrintable(QStringLiteral("(%1,%2) blended").arg(x).arg(y)));
        ++inBrush;
      }
    }
  }
  // Requires real glyphs and not just a filled cell: at least 8 pixels a character, so 32 for
  // "0123". The next check keeps the brush in the majority, as it must be behind thin strokes.
  QVERIFY(inFontColour >= 8 * text.size());
  QVERIFY(inBrush > inFontColour);
}

QTEST_MAIN(CanvasTest)
#include "canvas_test.moc"
