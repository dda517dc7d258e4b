// The picture box of the start-up windows.
#include "ui/PictureBox.h"

#include <QFile>
#include <QPainter>

QImage LoadPicture(const QString& resource) {
  QImage picture(resource);
  if (picture.isNull()) {
    qWarning("freepath: cannot load picture resource %s", qUtf8Printable(resource));
  }
  return picture;
}

QImage LoadSharpPicture(const QString& resource) {
  const qsizetype dot = resource.lastIndexOf(QLatin1Char('.'));
  if (dot < 0) return {};
  const QString twin = resource.left(dot) + QStringLiteral("@2x") + resource.mid(dot);
  if (!QFile::exists(twin)) return {};
  QImage sharp(twin);
  sharp.setDevicePixelRatio(2);
  return sharp;
}

PictureBox::PictureBox(QWidget* parent, const QString& resource, Fit fit)
    : QWidget(parent),
      picture_(resource.isEmpty() ? QImage() : LoadPicture(resource)),
      sharp_(resource.isEmpty() ? QImage() : LoadSharpPicture(resource)),
      fit_(fit) {}

void PictureBox::SetPicture(const QImage& picture) {
  picture_ = picture;
  sharp_ = QImage();
  update();
}

const QImage& PictureBox::DrawnPicture() const {
  return devicePixelRatioF() > 1 && !sharp_.isNull() ? sharp_ : picture_;
}

void PictureBox::paintEvent(QPaintEvent*) {
  const QImage& picture = DrawnPicture();
  if (picture.isNull()) return;
  QPainter painter(this);
  if (fit_ == Fit::Stretch) {
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect(), picture);
  } else {
    // The painter clips to the widget, which is what cuts a picture larger than its box; a 2x
    // twin covers the same logical pixels as the picture. Between ratios (1.25, 1.5) the twin
    // is scaled down, which without filtering drops thin strokes such as a dash.
    if (picture.devicePixelRatio() != devicePixelRatioF()) {
      painter.setRenderHint(QPainter::SmoothPixmapTransform);
    }
    painter.drawImage(QPoint(0, 0), picture);
  }
}

PictureBox* MakePicture(QWidget* parent, const char* name, const QString& resource, QRect geometry,
                        PictureBox::Fit fit) {
  auto* box = new PictureBox(parent, resource, fit);  // owned by its parent window
  box->setObjectName(QString::fromLatin1(name));
  box->setGeometry(geometry);
  return box;
}
