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
class PaintBox : public QWidget {
  Q_OBJECT

 public:
  using Handler = std::function<void(Canvas&)>;

  explicit PaintBox(QWidget* parent = nullptr);

  void SetHandler(Handler handler) { handler_ = std::move(handler); }
  // The brush each paint starts with; the box is not filled with it.
  void SetBackground(const QColor& color) { background_ = color; }
  const QColor& Background() const { return background_; }

  // Paints done since creation, for diagnostics.
  int64_t paintCount = 0;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Handler handler_;
  QColor background_;
};
