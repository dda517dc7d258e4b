// The horizontal parameter bar of the simulation window.
#pragma once

#include <QScrollBar>

// A horizontal QScrollBar whose keys step the way the arrows point. QScrollBar inverts its
// key controls (Right and Down lower the position), so the keys are handled here: Left, Up
// and Page Up step down, Right, Down and Page Down step up, Home and End go to Min and Max.
// Everything else (clamping, notification at once and only on a change, mouse) is Qt's.
// With the keyboard focus the bar shows a dotted frame in the window-text colour along its
// edge (the style draws none for scroll bars); without it the bar is Qt's alone. With the
// focus the bar keeps these keys also where the window has a shortcut on one (Right steps a
// paused run), so that the arrows always move the bar they point at.
class ScrollBar : public QScrollBar {
  Q_OBJECT

 public:
  explicit ScrollBar(QWidget* parent = nullptr);

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
};
