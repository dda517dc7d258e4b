// Pixel rules of the canvas's filled shapes and text, read back from an image.
#include "painters/Canvas.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QRect>
#include <QSet>
#include <QtTest>
#include <cmath>

#include "CanvasPixels.h"
#include "painters/Fonts.h"

// Paints rectangles, ellipses and text through a Canvas onto a blank image and checks the
// resulting pixels by colour. Distinct pen, brush and background colours let a test tell outline,
// filling and untouched area apart. Rectangles are compared with a computed picture, ellipses by
// properties such as symmetry and area, and text by the cell that the font metrics give. Painter
// and canvas live in an inner block, so painting has ended before the pixels are read.
class CanvasTest : public QObject {
  Q_OBJECT

 private slots:
  void rectangleFillsBlockAndOutlinesIt_data();
  void rectangleFillsBlockAndOutlinesIt();
  void ellipseStaysInsideItsBox_data();
  void ellipseStaysInsideItsBox();
  void textFillsItsCell_data();
  void textFillsItsCell();
};

void CanvasTest::rectangleFillsBlockAndOutlinesIt_data() {
  QTest::addColumn<QRect>("corners");  // x1, y1, x2, y2 packed as left, top, right, bottom
  QTest::addColumn<int>("penWidth");
  // Unlike the corners, this is an ordinary QRect whose right() and bottom() are the last pixels
  // inside: corners (2,3) and (7,7) give columns 2 to 6 and rows 3 to 6.
  QTest::addColumn<QRect>("block");  // the pixels x1 <= x < x2, y1 <= y < y2; empty: none
  QTest::newRow("5x4") << QRect(QPoint(2, 3), QPoint(7, 7)) << 1 << QRect(2, 3, 5, 4);
  QTest::newRow("wide pen still outlines 1 px")
      << QRect(QPoint(2, 3), QPoint(12, 9)) << 3 << QRect(2, 3, 10, 6);
  QTest::newRow("2x2 is all border") << QRect(QPoint(5, 5), QPoint(7, 7)) << 1 << QRect(5, 5, 2, 2);
  QTest::newRow("1x1") << QRect(QPoint(4, 4), QPoint(5, 5)) << 1 << QRect(4, 4, 1, 1);
  // QRect keeps reversed corners as given, so the canvas really receives x1 = 7 and x2 = 2.
  QTest::newRow("swapped corners") << QRect(QPoint(7, 7), QPoint(2, 3)) << 1 << QRect(2, 3, 5, 4);
  QTest::newRow("zero width") << QRect(QPoint(3, 3), QPoint(3, 9)) << 1 << QRect();
  // Only columns 0 to 7 and rows 20 to 31 are visible. The left and bottom borders fall outside
  // the image, so column 0 shows the brush below row 20.
  QTest::newRow("clipped at the image edge")
      << QRect(QPoint(-3, 20), QPoint(8, 40)) << 1 << QRect(-3, 20, 11, 20);
}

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
        const bool border =
            x == block.left() || x == block.right() || y == block.top() || y == block.bottom();
        expected = border ? kPen : kBrush;
      }
      if (image.pixel(x, y) != expected) {
        // QFAIL leaves the slot, so only the first wrong pixel in row order is reported, with its
        // colours in hexadecimal.
        QFAIL(qPrintable(QStringLiteral("pixel (%1,%2) is %3, expected %4")
                             .arg(x)
                             .arg(y)
                             .arg(image.pixel(x, y), 8, 16)
                             .arg(expected, 8, 16)));
      }
    }
  }
}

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
    // The far corner is exclusive, so it is left plus width; right() would make the shape one
    // pixel too narrow.
    canvas.Ellipse(box.left(), box.top(), box.left() + box.width(), box.top() + box.height());
  }
  const QSet<QPoint> drawn = Painted(image);
  for (const QPoint& p : drawn) QVERIFY(box.contains(p));
  // Mirror symmetric in both axes of the box.
  for (const QPoint& p : drawn) {
    // left() + right() is twice the centre, which also works for even widths: in a box of columns
    // 2 to 15, column 5 mirrors to 17 - 5 = 12.
    const QPoint mx(box.left() + box.right() - p.x(), p.y());
    const QPoint my(p.x(), box.top() + box.bottom() - p.y());
    QCOMPARE(image.pixel(mx), image.pixel(p));
    QCOMPARE(image.pixel(my), image.pixel(p));
  }
  // Touches all four sides of its box at their middles, with the pen.
  const int midX = box.left() + box.width() / 2;
  // With an even size this is the pixel just past the centre; the symmetry check above covers its
  // partner.
  const int midY = box.top() + box.height() / 2;
  QCOMPARE(image.pixel(box.left(), midY), kPen);
  QCOMPARE(image.pixel(box.right(), midY), kPen);
  QCOMPARE(image.pixel(midX, box.top()), kPen);
  QCOMPARE(image.pixel(midX, box.bottom()), kPen);
  // The 2 x 2 box is left out because it has neither background corners nor an interior.
  if (box.width() >= 4 && box.height() >= 4) {
    QCOMPARE(image.pixel(box.topLeft()), kBackground);
    QCOMPARE(image.pixel(box.bottomRight()), kBackground);
    QCOMPARE(image.pixel(midX, midY), kBrush);
    // Filled: about pi / 4 of the box, and pen only on the rim (every pen pixel touches the
    // outside).
    const double area = drawn.size();
    const double expected = M_PI / 4 * box.width() * box.height();
    // For the 14 px disc about 153.9 pixels are expected, so roughly 131 to 177 pass. The margin
    // allows for the stepped edge of small shapes.
    QVERIFY2(std::abs(area - expected) < 0.15 * expected, qPrintable(QString::number(area)));
    for (const QPoint& p : drawn) {
      if (image.pixel(p) != kPen) continue;
      // A pen pixel with all four direct neighbours drawn would mean an outline thicker than one
      // pixel. Touching the outside only diagonally does not count as rim.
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
    // Measures with the same font and for the same image as the drawing, so that the cell matches
    // the resolution the text was painted at.
    const QFontMetrics metrics(AppFont(pixelHeight), &image);
    // Built from a size, so an advance of 20 would span columns 3 to 22.
    cell = QRect(at, QSize(metrics.horizontalAdvance(text), metrics.height()));
  }
  // Guards against a collapsed cell, which would leave the loop little to check: at least 9 pixels
  // for height 11 and 19 for height 21.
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
        // An antialiased glyph edge would mix font and brush colours and fail here.
        QVERIFY2(c == kBrush, qPrintable(QStringLiteral("(%1,%2) blended").arg(x).arg(y)));
        ++inBrush;
      }
    }
  }
  // Proves that glyphs were drawn and not just an empty cell: "0123" needs at least 32 pixels in
  // the font colour.
  QVERIFY(inFontColour >= 8 * text.size());
  QVERIFY(inBrush > inFontColour);
}

// Creates the application object, which Qt's fonts need, before the slots run.
QTEST_MAIN(CanvasTest)
#include "canvas_test.moc"
