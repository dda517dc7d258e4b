// The simulation window's controls as its tests find them: by the object names of the
// window's tables, like any inspector of the running program, not through its members.
#pragma once

#include <QByteArray>
#include <QLabel>
#include <QPoint>
#include <QPushButton>
#include <QRect>
#include <QString>
#include <QTimer>
#include <QtGlobal>

#include "ui/PaintBox.h"
#include "ui/SimulationWindow.h"

// The window's child of that type and object name; the program stops with both named when
// there is none, since every case that asks for one would otherwise fail on a null pointer.
template <class T>
T* Named(const SimulationWindow& form, const char* name) {
  T* found = form.findChild<T*>(QString::fromLatin1(name));
  if (found == nullptr) {
    qFatal("the simulation window has no %s named %s", T::staticMetaObject.className(), name);
  }
  return found;
}

// The control's rectangle in its window's client area, wherever it sits in the window's tree.
inline QRect InWindow(const QWidget* control) {
  return {control->mapTo(control->window(), QPoint(0, 0)), control->size()};
}

inline PaintBox* ArenaBox(const SimulationWindow& form) {
  return Named<PaintBox>(form, "arenaBox");
}
inline PaintBox* CountChartBox(const SimulationWindow& form) {
  return Named<PaintBox>(form, "countChartBox");
}
inline PaintBox* LengthChartBox(const SimulationWindow& form) {
  return Named<PaintBox>(form, "lengthChartBox");
}
inline QPushButton* PauseButton(const SimulationWindow& form) {
  return Named<QPushButton>(form, "pauseButton");
}
inline QLabel* Caption(const SimulationWindow& form, const char* name) {
  return Named<QLabel>(form, name);
}
// The window's 15 ms clock: tests check its period and whether it runs, and stop it when every
// tick is to come from SimulationWindow::Tick.
inline QTimer* TickTimer(const SimulationWindow& form) {
  return Named<QTimer>(form, "tickTimer");
}
