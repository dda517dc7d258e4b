// The picture box that shows the pictures of the start-up windows.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

// Shows one picture, either stretched over the whole box (proportions not kept) or at its natural
// size from the box's top left corner, clipped to the box. Where the picture does not cover the
// box the parent's background shows through. Where the resource has a twin at twice the pixels
// (NAME@2x.EXT) and the screen's pixel ratio is above 1, the twin is drawn in the same place
// and size, so the picture is sharp instead of scaled up.
class PictureBox : public QWidget {
  Q_OBJECT

 public:
  enum class Fit { Stretch, Natural };

  // Loads the picture from a resource path (":/content/..."); a picture that fails to load is
  // reported on stderr and leaves the box empty. An empty path makes an empty box.
  PictureBox(QWidget* parent, const QString& resource, Fit fit);

  void SetPicture(const QImage& picture);
  const QImage& Picture() const { return picture_; }
  // The 2x twin, or a null image when there is none.
  const QImage& SharpPicture() const { return sharp_; }
  // What the box draws at its present device pixel ratio.
  const QImage& DrawnPicture() const;
  Fit fitMode() const { return fit_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage picture_;
  QImage sharp_;  // device pixel ratio 2: its size in logical pixels is picture_'s
  Fit fit_;
};

// A picture box owned by its parent window.
PictureBox* MakePicture(QWidget* parent, const char* name, const QString& resource, QRect geometry,
                        PictureBox::Fit fit);

// Reads a picture resource; a failure is reported on stderr (the packaging check looks for it)
// and gives a null image.
QImage LoadPicture(const QString& resource);
// The resource's 2x twin (NAME@2x.EXT) with device pixel ratio 2, or a null image without one.
QImage LoadSharpPicture(const QString& resource);
