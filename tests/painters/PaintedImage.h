// A canvas over an image for painter tests, and a pixel-by-pixel comparison of two images.
#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QStringList>
#include <memory>

#include "painters/Canvas.h"
#include "painters/Fonts.h"

// An image filled with the colour of the window behind a paint box, and a canvas on it set up
// as a paint box sets up each paint: the window's font, the given brush and font colour.
class PaintedImage {
 public:
  static constexpr QRgb kWindow = 0xfffffbf0;   // cream (255, 251, 240)
  static constexpr int kWindowFontHeight = 11;  // pixels

  PaintedImage(int w, int h, const QColor& brush, const QColor& fontColour)
      : image_(w, h, QImage::Format_RGB32) {
    image_.fill(kWindow);
    painter_ = std::make_unique<QPainter>(&image_);
    canvas_ = std::make_unique<Canvas>(*painter_);
    canvas_->SetFont(AppFont(kWindowFontHeight));
    canvas_->SetBrushColor(brush);
    canvas_->SetFontColor(fontColour);
  }

  Canvas& canvas() { return *canvas_; }

  // Ends the painting; the canvas must not be used afterwards.
  const QImage& Done() {
    canvas_.reset();
    painter_.reset();
    return image_;
  }

 private:
  QImage image_;
  std::unique_ptr<QPainter> painter_;
  std::unique_ptr<Canvas> canvas_;
};

// Empty when both images have the same size and pixels; else how many pixels differ and where
// the first few are, with their colours (actual / expected).
inline QString ImageDifference(const QImage& actual, const QImage& expected) {
  if (actual.size() != expected.size()) return QStringLiteral("the sizes differ");
  constexpr int kShown = 8;
  int differing = 0;
  QStringList first;
  for (int y = 0; y < actual.height(); ++y) {
    for (int x = 0; x < actual.width(); ++x) {
      const QRgb a = actual.pixel(x, y);
      const QRgb e = expected.pixel(x, y);
      if (a == e) continue;
      if (++differing <= kShown) {
        first << QStringLiteral("(%1,%2) %3/%4")
                     .arg(x)
                     .arg(y)
                     .arg(QColor(a).name(), QColor(e).name());
      }
    }
  }
  if (differing == 0) return QString();
  return QStringLiteral("%1 pixels differ: %2")
      .arg(differing)
      .arg(first.join(QStringLiteral(", ")));
}
