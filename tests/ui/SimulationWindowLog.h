// The page's log of bar notifications as the window's bars raised them, compared with the one a
// case expects.
#pragma once

#include <QScrollBar>
#include <QString>
#include <QStringList>
#include <QtTest>
#include <vector>

#include "ui/SimulationWindow.h"

// One finished bar handler: the bar, its position when the handler began, and whether it
// replaced the run.
struct Change {
  const QScrollBar* bar;
  int position;
  bool restarted;
};

inline const QScrollBar* WidgetOf(const SimulationWindow& form, Bar bar) {
  const QScrollBar* bars[] = {form.discCountBar, form.speedBar, form.sizeBar, form.lengthBar,
                              form.groupSizeBar};
  return bars[static_cast<int>(bar)];
}

inline std::vector<Change> Log(const SimulationWindow& form) {
  std::vector<Change> out;
  for (const auto& c : form.Page().Changes())
    out.push_back({WidgetOf(form, c.bar), c.position, c.restarted});
  return out;
}

inline QString Describe(const SimulationWindow& form, const std::vector<Change>& log) {
  QStringList parts;
  for (const Change& c : log) {
    const QString name = c.bar == form.discCountBar ? "N"
                         : c.bar == form.speedBar   ? "speed"
                         : c.bar == form.sizeBar    ? "size"
                         : c.bar == form.lengthBar  ? "length"
                                                    : "k";
    parts << QString("%1@%2%3").arg(name).arg(c.position).arg(c.restarted ? "+restart" : "");
  }
  return parts.join(", ");
}

// Fails the calling test when the window's log is not the expected one, naming both.
inline void CompareLog(const SimulationWindow& form, const std::vector<Change>& expected) {
  const std::vector<Change> actual = Log(form);
  QCOMPARE(Describe(form, actual), Describe(form, expected));
}
