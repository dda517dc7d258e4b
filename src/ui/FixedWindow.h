// The fixed-border window that the main menu, about and theory windows are built of, and the
// buttons and labels they are made of.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

#include "ui/Anchors.h"

class QColor;
class QEventLoop;
class QLabel;
class QPushButton;

// A top-level window with a fixed single border, a title bar with the window menu and the close
// button only, a fixed client size and a background colour. Closing it only hides it; the object
// and its state stay for the next show. ShowModal shows it application-modal and returns when it
// is hidden again, so modal windows stack.
class FixedWindow : public QWidget {
  Q_OBJECT

 public:
  enum class Placement { DesktopCentre, Designed };

  FixedWindow(const QString& caption, QSize clientSize, const QColor& background,
              Placement placement, QPoint designedPosition = {});
  ~FixedWindow() override;

  // Runs until the window is closed; the windows under it take no input meanwhile. The window has
  // no modal result: the value is always 0.
  int ShowModal();

 protected:
  // The button that takes the focus whenever the window opens (the first in the tab order).
  void SetFirstButton(QPushButton* button) { firstButton_ = button; }
  // Keeps the control's distances to these edges (Anchors::Edge) if the client area changes;
  // controls not anchored keep their left and top.
  void Anchor(QWidget* control, unsigned edges);

  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  Placement placement_;
  QPushButton* firstButton_ = nullptr;  // owned by the window as its child
  Anchors* anchors_ = nullptr;          // owned by the window as its child, made on first use
  QEventLoop* modalLoop_ = nullptr;     // the running ShowModal's loop, on its stack
};

// A push button owned by its parent window. A default button presses on Enter while it has the
// focus; the others press on Space only.
QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, QRect geometry,
                        int fontPixels, bool bold, bool isDefault);

// A label of plain text lines with no frame, drawn on the window's background, kept at the given
// box; alignment is Qt::AlignLeft, Qt::AlignHCenter or Qt::AlignRight (lines start at the top).
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, QRect geometry,
                  int fontPixels, Qt::Alignment alignment);
