// The fixed-border window that the main menu, about and theory windows are built of, and the
// buttons and labels they are made of.
#include "ui/FixedWindow.h"

#include <QColor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QHideEvent>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QWindow>
#include <QtGlobal>

#include "painters/Fonts.h"
#include "ui/ScreenFit.h"

namespace {

// The window's own font; it serves only controls without a font of their own.
constexpr int kFormFontPixels = 11;

constexpr Qt::WindowFlags kFixedBorderFlags =
    Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;

}  // namespace

FixedWindow::FixedWindow(const QString& caption, QSize clientSize, const QColor& background,
                         Placement placement, QPoint designedPosition)
    : QWidget(nullptr, kFixedBorderFlags), placement_(placement) {
  setWindowTitle(caption);
  setFixedSize(clientSize);
  QPalette colours = palette();
  colours.setColor(QPalette::Window, background);
  setPalette(colours);
  setAutoFillBackground(true);
  setFont(AppFont(kFormFontPixels));
  if (placement_ == Placement::Designed) move(designedPosition);
}

FixedWindow::~FixedWindow() {
  // A window destroyed while its modal loop runs must not leave the loop waiting for it.
  if (modalLoop_ != nullptr) modalLoop_->quit();
}

int FixedWindow::ShowModal() {
  setWindowModality(Qt::ApplicationModal);
  QEventLoop loop;
  modalLoop_ = &loop;
  show();
  raise();
  activateWindow();
  if (isVisible()) loop.exec(QEventLoop::DialogExec);
  modalLoop_ = nullptr;
  return 0;
}

void FixedWindow::Anchor(QWidget* control, unsigned edges) {
  if (anchors_ == nullptr) anchors_ = new Anchors(this);  // owned by this window
  anchors_->Add(control, edges);
}

void FixedWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (event->spontaneous()) return;
  if (placement_ == Placement::DesktopCentre) {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
      const QRect desktop = screen->geometry();
      // The frame as the window system knows it now; before the first show the widget's own
      // frame geometry does not include it yet.
      const QMargins frame =
          windowHandle() != nullptr ? windowHandle()->frameMargins() : QMargins();
      const QSize outer = size().grownBy(frame);
      move(desktop.x() + (desktop.width() - outer.width()) / 2,
           desktop.y() + (desktop.height() - outer.height()) / 2);
    }
  }
  // On a small or scaled screen the designed position or even the centre can leave part of
  // the window, its page buttons perhaps, off the screen.
  KeepWhollyOnScreen(this);
  if (firstButton_ != nullptr) firstButton_->setFocus(Qt::ActiveWindowFocusReason);
}

void FixedWindow::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // A spontaneous hide (the window manager iconifying the window) does not close it.
  if (!event->spontaneous() && modalLoop_ != nullptr) modalLoop_->quit();
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, QRect geometry,
                        int fontPixels, bool bold, bool isDefault) {
  auto* button = new QPushButton(caption, parent);  // owned by its parent window
  button->setObjectName(QString::fromLatin1(name));
  button->setGeometry(geometry);
  button->setFont(AppFont(fontPixels, bold));
  // Not auto-default: outside a dialog Qt would make every focused button a default one and
  // clear the flag again when it loses the focus.
  button->setAutoDefault(false);
  button->setDefault(isDefault);
  button->setFocusPolicy(Qt::StrongFocus);
  return button;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, QRect geometry,
                  int fontPixels, Qt::Alignment alignment) {
  auto* label = new QLabel(parent);  // owned by its parent window
  label->setObjectName(QString::fromLatin1(name));
  label->setTextFormat(Qt::PlainText);
  label->setText(text);
  label->setGeometry(geometry);
  label->setFont(AppFont(fontPixels));
  label->setAlignment(alignment | Qt::AlignTop);
  label->setFrameShape(QFrame::NoFrame);
  label->setAutoFillBackground(false);
  return label;
}
