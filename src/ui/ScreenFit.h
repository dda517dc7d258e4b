// Keeping top-level windows on the screen that holds them, whatever its size and scale.
#pragma once

#include <QRect>
#include <QSize>

class QScreen;
class QWidget;

// The screen that holds the window: the one under its frame's centre, else the window's own,
// else the primary one; nullptr where there is no screen at all.
QScreen* HoldingScreen(const QWidget* window);

// The top-left corner that puts a frame of frameSize wholly inside area, moved as little as
// possible from `wanted`; a frame wider or taller than the area starts at its left or top edge.
// Wholly inside in the device pixels of a screen of the given ratio and origin too (logical
// coordinates), where Qt rounds a window's position and size each on its own.
QPoint PositionInside(const QRect& area, QSize frameSize, QPoint wanted, qreal ratio = 1,
                      QPoint screenOrigin = QPoint(0, 0));

// Moves a top-level window, keeping its size, so that its whole frame (title bar and border
// included) lies in the available area of its holding screen. A window already inside stays;
// one whose frame is wider or taller than the area cannot lie inside, and is put at the area's
// top-left corner, where its title bar and first controls stay within reach.
void KeepWhollyOnScreen(QWidget* window);

// Shrinks a resizable window whose frame is larger than its holding screen's available area to
// the largest size that fits, never below its minimum size; a window that fits keeps its size.
void ShrinkToScreen(QWidget* window);

// The client size a resizable window may shrink to: its design size, or less where the
// holding screen's available area (less the window frame) is smaller.
QSize MinimumSizeOnScreen(const QWidget* window, QSize design);
