// The program's entry: the application object, the Tahoma face, the four windows, the event loop.
#include <QApplication>
#include <QString>
#include <QtGlobal>

#include "painters/Fonts.h"
#include "ui/App.h"

namespace {

constexpr const char* kFace = "Tahoma";

}  // namespace

int main(int argc, char* argv[]) {
  // The program takes no command line: QApplication consumes its own options, the rest is unused.
  QApplication application(argc, argv);
  // Lets desktops match the windows to the installed freepath.desktop and its icon.
  QGuiApplication::setDesktopFileName(QStringLiteral("freepath"));
  RegisterAppFonts();
  if (AppFontFamily().compare(QLatin1String(kFace), Qt::CaseInsensitive) != 0) {
    qWarning("freepath: font %s not found, using %s", kFace, qUtf8Printable(AppFontFamily()));
  }
  FreepathApp app;
  return app.Run();
}
