// A control that hands its paints to a handler drawing on a Canvas.
#pragma once

#include <QColor>
#include <QWidget>
#include <cstdint>
#include <functional>

#include "painters/Canvas.h"

// Paints nothing by itself: what the handler leaves undrawn shows the window behind it. Each
// paint gives the handler a fresh canvas with the box's font, the box's background colour as
// brush and the palette's window-text colour as font colour. repaint() (from QWidget) paints
// at once and returns after the handler has finished.
//
// At a device pixel ratio of 1 the handler draws on the box itself, pixel for pixel. Above 1
// it draws on a picture of the box's device pixels (width and height times the ratio) with
// the font scaled by the ratio, which is then shown at the box's size: the canvas's pixel
// rules then hold for the screen's own pixels, so discs and lines are as smooth as at scale 1
// instead of being blown-up blocks. The handler takes its sizes from PixelWidth() and
// PixelHeight().
class PaintBox : public QWidget {
  Q_OBJECT

 public:
  using Handler = std::function<void(Canvas&)>;

  explicit PaintBox(QWidget* parent = nullptr);

  void SetHandler(Handler handler) { handler_ = std::move(handler); }
  // What each paint calls: tests hand it a canvas of their own to compare its picture.
  const Handler& CurrentHandler() const { return handler_; }
  // The brush each paint starts with; the box is not filled with it.
  void SetBackground(const QColor& color) { background_ = color; }
  const QColor& Background() const { return background_; }

  // The box's size in the pixels the handler draws on: its width and height times the
  // device pixel ratio, as many as Qt gives the box on the screen and in grab().
  QSize PixelSize() const;
  int PixelWidth() const;
  int PixelHeight() const;

  // Paints done since creation, for diagnostics.
  int64_t paintCount = 0;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Handler handler_;
  QColor background_;
};
