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
  const QScrollBar* bars[] = {form.Row(Bar::kDiscCount).Slider(), form.Row(Bar::kSpeed).Slider(),
                              form.Row(Bar::kSize).Slider(), form.Row(Bar::kLength).Slider(),
                              form.Row(Bar::kGroupSize).Slider()};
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
    const QString name = c.bar == form.Row(Bar::kDiscCount).Slider() ? "N"
                         : c.bar == form.Row(Bar::kSpeed).Slider()   ? "speed"
                         : c.bar == form.Row(Bar::kSize).Slider()    ? "size"
                         : c.bar == form.Row(Bar::kLength).Slider()  ? "length"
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
