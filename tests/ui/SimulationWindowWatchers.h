// Watchers of the simulation window for the timer-loop tests: one closes the end-of-run box
// and records what it showed, one records the order of the paint boxes' paints.
#pragma once

#include <QApplication>
#include <QEvent>
#include <QMap>
#include <QMessageBox>
#include <QObject>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <cstdint>

#include "SimulationWindowControls.h"
#include "ui/SimulationWindow.h"

// What the end-of-run box showed, and the window's state while it was open.
struct BoxSeen {
  bool seen = false;
  QString text, title;
  QMessageBox::StandardButtons buttons;
  QMessageBox::Icon icon = QMessageBox::Information;
  bool paused = false;
  double elapsed = -1;
  int64_t advances = -1;
  const SimulationRun* run = nullptr;
  int64_t arenaPaintsWhileOpen = 0;
  int64_t chartPaintsAtClose = 0;  // of chart 1, just before OK
};

// Polls for the application-modal message box; once it is open, records it, waits for two
// ticks' arena repaints inside the box's loop (or gives up waiting), then presses OK.
class BoxCloser : public QObject {
 public:
  BoxCloser(SimulationWindow& form, BoxSeen& seen) : form_(form), seen_(seen) {
    connect(&poll_, &QTimer::timeout, this, [this] { Poll(); });
    poll_.start(5);
  }

 private:
  void Poll() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    if (!seen_.seen) {
      seen_.seen = true;
      seen_.text = box->text();
      seen_.title = box->windowTitle();
      seen_.buttons = box->standardButtons();
      seen_.icon = box->icon();
      seen_.paused = form_.Page().Paused();
      seen_.elapsed = form_.Page().Elapsed();
      seen_.advances = form_.Page().Advances();
      seen_.run = form_.Page().Run();
      arenaAtOpen_ = ArenaBox(form_)->paintCount;
      return;
    }
    seen_.arenaPaintsWhileOpen = ArenaBox(form_)->paintCount - arenaAtOpen_;
    if (seen_.arenaPaintsWhileOpen >= 2 || ++pollsOpen_ > kPatience) {
      poll_.stop();
      seen_.chartPaintsAtClose = CountChartBox(form_)->paintCount;
      box->button(QMessageBox::Ok)->click();
    }
  }

  SimulationWindow& form_;
  BoxSeen& seen_;
  QTimer poll_;
  int64_t arenaAtOpen_ = 0;
  // Polls of 5 ms with the box open before it is closed without its ticks.
  static constexpr int kPatience = 400;
  int pollsOpen_ = 0;
};

// The order in which the window's three paint boxes are painted.
class PaintRecorder : public QObject {
 public:
  explicit PaintRecorder(const SimulationWindow& form)
      : names_{{ArenaBox(form), "arena"},
               {CountChartBox(form), "chart 1"},
               {LengthChartBox(form), "chart 2"}} {
    for (auto it = names_.cbegin(); it != names_.cend(); ++it) {
      const_cast<QObject*>(it.key())->installEventFilter(this);
    }
  }
  QStringList order;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) order << names_.value(watched);
    return false;
  }

 private:
  QMap<const QObject*, QString> names_;
};
