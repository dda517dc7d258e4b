// Registration and selection of the Tahoma face.
#include "painters/Fonts.h"

#include <QFile>
#include <QFontDatabase>
#include <QStringList>

namespace {

constexpr const char* kFace = "Tahoma";
// fonts-wine puts its faces here, outside fontconfig's search path.
constexpr const char* kWineFontDir = "/usr/share/wine/fonts/";
// Faces tried in order where no Tahoma exists at all; DejaVu Sans has the same metrics class.
const QStringList kFallbacks = {"DejaVu Sans", "Verdana", "Liberation Sans", "Sans Serif"};

bool registered = false;
QString family;

}  // namespace

void RegisterAppFonts() {
  if (registered) return;
  registered = true;
  if (!QFontDatabase::families().contains(kFace, Qt::CaseInsensitive)) {
    for (const char* file : {"tahoma.ttf", "tahomabd.ttf"}) {
      const QString path = QString::fromLatin1(kWineFontDir) + QString::fromLatin1(file);
      if (QFile::exists(path)) QFontDatabase::addApplicationFont(path);
    }
  }
  const QStringList families = QFontDatabase::families();
  if (families.contains(kFace, Qt::CaseInsensitive)) {
    family = QString::fromLatin1(kFace);
    return;
  }
  for (const QString& f : kFallbacks) {
    if (families.contains(f, Qt::CaseInsensitive)) {
      family = f;
      return;
    }
  }
  family = QFont().defaultFamily();
}

QString AppFontFamily() {
  RegisterAppFonts();
  return family;
}

QFont AppFont(int pixelHeight, bool bold) {
  QFont font(AppFontFamily());
  font.setPixelSize(pixelHeight);
  font.setBold(bold);
  return font;
}
