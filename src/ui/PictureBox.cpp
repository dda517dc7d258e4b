// The picture box of the start-up windows.
#include "ui/PictureBox.h"

#include <QPainter>

QImage LoadPicture(const QString& resource) {
  QImage picture(resource);
  if (picture.isNull()) {
    qWarning("freepath: cannot load picture resource %s", qUtf8Printable(resource));
  }
  return picture;
}

PictureBox::PictureBox(QWidget* parent, const QString& resource, Fit fit)
    : QWidget(parent), picture_(resource.isEmpty() ? QImage() : LoadPicture(resource)), fit_(fit) {}

void PictureBox::SetPicture(const QImage& picture) {
  picture_ = picture;
  update();
}

void PictureBox::paintEvent(QPaintEvent*) {
  if (picture_.isNull()) return;
  QPainter painter(this);
  if (fit_ == Fit::Stretch) {
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect(), picture_);
  } else {
    // The painter clips to the widget, which is what cuts a picture larger than its box.
    painter.drawImage(QPoint(0, 0), picture_);
  }
}

PictureBox* MakePicture(QWidget* parent, const char* name, const QString& resource, QRect geometry,
                        PictureBox::Fit fit) {
  auto* box = new PictureBox(parent, resource, fit);  // owned by its parent window
  box->setObjectName(QString::fromLatin1(name));
  box->setGeometry(geometry);
  return box;
}
