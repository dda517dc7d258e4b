// Blank images and pixel sets for the canvas tests.
#pragma once

#include <QImage>
#include <QPoint>
#include <QSet>
#include <QString>
#include <QStringList>

inline constexpr QRgb kBackground = qRgb(10, 20, 30);
inline constexpr QRgb kPen = qRgb(255, 0, 0);
inline constexpr QRgb kBrush = qRgb(0, 0, 255);
inline constexpr int kSize = 32;

inline QImage Blank(int w = kSize, int h = kSize) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(kBackground);
  return image;
}

// Every pixel of the image that is not the background.
inline QSet<QPoint> Painted(const QImage& image) {
  QSet<QPoint> set;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (image.pixel(x, y) != kBackground) set.insert(QPoint(x, y));
    }
  }
  return set;
}

// The pixels as a sorted list, for failure messages.
inline QString Describe(const QSet<QPoint>& set) {
  QStringList parts;
  for (const QPoint& p : set) parts << QStringLiteral("(%1,%2)").arg(p.x()).arg(p.y());
  parts.sort();
  return parts.join(' ');
}

// The pixels from `from` up to, not including, `to` along a row, a column or a diagonal.
inline QSet<QPoint> Run(QPoint from, QPoint to) {
  QSet<QPoint> set;
  const int dx = to.x() > from.x() ? 1 : (to.x() < from.x() ? -1 : 0);
  const int dy = to.y() > from.y() ? 1 : (to.y() < from.y() ? -1 : 0);
  for (QPoint p = from; p != to; p += QPoint(dx, dy)) set.insert(p);
  return set;
}
