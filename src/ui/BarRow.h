// One parameter bar of the simulation window with its four labels: the title above it, its
// value at its right, the values at its ends below them.
#pragma once

#include <QFont>
#include <QLabel>
#include <QRect>
#include <QScrollBar>
#include <QString>
#include <QWidget>

// A transparent widget over the row's parts, which owns them (they are its children in Qt's
// tree) and shows the row's texts. It paints nothing itself: the window's background shows
// between the parts, and every part lies where it would lie as a child of the window. The
// window anchors the row as a whole; the parts never move within it.
//
// Its parts carry object names from the row's name: <name>Bar, <name>Title, <name>Value,
// <name>Min and <name>Max, the row itself <name>Row.
class BarRow : public QWidget {
  Q_OBJECT

 public:
  // Where each part stands in the window's client area at the window's present size.
  struct Places {
    QRect title, bar, value, min, max;
  };

  // A row over its places in `window`, reaching from the bar's left end to the window's right
  // edge (so that a long text is cut where the window cuts it and nowhere sooner) and down to
  // the bottom of a line of its labels. The labels are drawn in labelFont, the title written
  // at once, the other three empty until ShowTexts. The bar steps by 1 every way it is moved
  // and takes the focus from the keyboard and the mouse.
  BarRow(QWidget* window, const QString& name, const QString& title, const Places& places,
         const QFont& labelFont);

  QScrollBar* Slider() const { return bar_; }
  QLabel* TitleLabel() const { return title_; }
  QLabel* ValueLabel() const { return value_; }  // right-aligned at the value's right edge
  QLabel* MinLabel() const { return min_; }      // from the bar's left end
  QLabel* MaxLabel() const { return max_; }      // right-aligned at the bar's right end

  // The bar at `position` without a notification: whoever calls it has already handled the move.
  void ShowPosition(int position);
  // The three value labels sized to their new texts, each keeping its left edge (min) or its
  // right edge (value, max).
  void ShowTexts(const QString& value, const QString& min, const QString& max);

 private:
  // Qt's parent-child tree owns the parts: the row deletes them with itself.
  QScrollBar* bar_;
  QLabel* title_;
  QLabel* value_;
  QLabel* min_;
  QLabel* max_;
};
