// What a chart should look like, drawn through the canvas from the positions that its layout
// rules give, and the histograms and run parameters of the chart tests.
#pragma once

#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <cmath>
#include <memory>
#include <vector>

#include "PaintedImage.h"
#include "run/SimulationRun.h"

inline const QColor kWhite(255, 255, 255);
inline const QColor kBlack(0, 0, 0);
inline const QColor kGrey(128, 128, 128);
inline const QColor kGreen(0, 128, 0);
inline const QColor kBlue(0, 0, 255);
inline const QColor kRed(255, 0, 0);
// Stands for the system's window-text colour: the charts must write in it, not in black.
inline const QColor kText(40, 30, 120);

inline std::unique_ptr<CountTree> Tree(const QList<QPoint>& pairs) {
  auto tree = std::make_unique<CountTree>(CompareCountRecords);
  for (const QPoint& p : pairs) tree->Insert(std::make_unique<CountRecord>(p.x(), p.y()));
  return tree;
}

// One column of a chart as its layout places it; a negative x leaves the text out.
struct Column {
  int axisX;
  QString axis;
  QRect bar;  // x1, y1, x2, y2 as left, top, right, bottom; null: no bar
  int labelX;
  QString label;
};

// A whole chart in its order of drawing.
struct Expected {
  int w, h;
  std::vector<int> gridRows;
  int axisY, labelY;
  QColor barColour;
  std::vector<Column> columns;
  std::vector<QPoint> curve;  // move to the first point, line to each later one
  // The designed profile's unless a case says otherwise.
  QColor gridColour = kGrey;
  QColor lawColour = kRed;
  int lawWidth = 3;  // pixels
};

inline QImage Draw(const Expected& e) {
  PaintedImage out(e.w, e.h, kWhite, kText);
  Canvas& c = out.canvas();
  c.SetPenColor(kBlack);
  c.SetBrushColor(kWhite);
  c.Rectangle(0, 0, e.w, e.h);
  c.SetPenColor(e.gridColour);
  for (int y : e.gridRows) {
    c.MoveTo(0, y);
    c.LineTo(e.w, y);
  }
  for (const Column& col : e.columns) {
    if (col.axisX >= 0) c.TextOut(col.axisX, e.axisY, col.axis);
    if (!col.bar.isNull()) {
      c.SetPenColor(e.barColour);
      c.SetBrushColor(e.barColour);
      c.Rectangle(col.bar.left(), col.bar.top(), col.bar.right(), col.bar.bottom());
      c.SetBrushColor(kWhite);
    }
    if (col.labelX >= 0) c.TextOut(col.labelX, e.labelY, col.label);
  }
  c.SetPenColor(e.lawColour);
  c.SetPenWidth(e.lawWidth);
  c.MoveTo(e.curve.front().x(), e.curve.front().y());
  for (std::size_t i = 1; i < e.curve.size(); ++i) c.LineTo(e.curve[i].x(), e.curve[i].y());
  c.SetPenWidth(1);
  return out.Done();
}

inline QImage BackgroundAlone(int w, int h) {
  PaintedImage out(w, h, kWhite, kText);
  out.canvas().SetPenColor(kBlack);
  out.canvas().Rectangle(0, 0, w, h);
  return out.Done();
}

inline QImage Untouched(int w, int h) {
  return PaintedImage(w, h, kWhite, kText).Done();
}

// Height of a curve value in a chart of height h: the largest value at the band's top, 0 on
// the baseline.
inline int CurveY(double v, double maxP, int h) {
  return static_cast<int>(std::nearbyint(0.1 * h + 0.8 * h - (v / maxP) * h * 0.8));
}

inline bool HasColour(const QImage& image, int x1, int x2, const QColor& colour) {
  for (int y = 0; y < image.height(); ++y) {
    for (int x = x1; x < x2; ++x) {
      if (image.pixel(x, y) == colour.rgb()) return true;
    }
  }
  return false;
}

// The window's run defaults: the curves' parameters.
inline constexpr int32_t kDiscs = 100;
inline constexpr double kRadius = 0.035;
inline constexpr double kLength = 0.3;
