// The program's entry: the application object, the Tahoma face, the four windows, the event loop.
#include <QApplication>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <cstdio>

#include "painters/Fonts.h"
#include "ui/App.h"
#include "ui/CommandLine.h"
#include "ui/SimulationWindow.h"

namespace {

constexpr const char* kFace = "Tahoma";

// Qt's own options (-platform, -style, ...) start with a single dash, the program's with two.
bool MayHoldQtOptions(const QStringList& arguments) {
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    const QString& a = arguments[i];
    if (a.startsWith(QLatin1Char('-')) && !a.startsWith(QLatin1String("--")) &&
        a != QLatin1String("-h") && a != QLatin1String("-v")) {
      return true;
    }
  }
  return false;
}

// Prints what the command line asks for instead of a window; false when the program runs.
bool Answer(const CommandLine& line, int& status) {
  switch (line.action) {
    case CommandLine::Action::Help:
      std::fputs(qUtf8Printable(CommandLine::HelpText()), stdout);
      status = 0;
      return true;
    case CommandLine::Action::Version:
      std::fputs(qUtf8Printable(CommandLine::VersionText()), stdout);
      status = 0;
      return true;
    case CommandLine::Action::Error:
      std::fprintf(stderr, "%s\n", qUtf8Printable(line.error));
      status = kUsageExitCode;
      return true;
    case CommandLine::Action::Run:
      break;
  }
  return false;
}

}  // namespace

int main(int argc, char* argv[]) {
  // Help, version and a bad option are answered before the application object exists where
  // Qt's options cannot change the answer, so that they work without a display (over ssh).
  QStringList raw;
  for (int i = 0; i < argc; ++i) raw.append(QString::fromLocal8Bit(argv[i]));
  const CommandLine early = CommandLine::Parse(raw);
  int status = 0;
  if (early.action != CommandLine::Action::Error || !MayHoldQtOptions(raw)) {
    if (Answer(early, status)) return status;
  }
  // QApplication takes out its own options; the rest is the program's (CommandLine).
  QApplication application(argc, argv);
  const CommandLine line = CommandLine::Parse(QCoreApplication::arguments());
  if (Answer(line, status)) return status;
  // Lets desktops match the windows to the installed freepath.desktop and its icon.
  QGuiApplication::setDesktopFileName(QStringLiteral("freepath"));
  RegisterAppFonts();
  if (AppFontFamily().compare(QLatin1String(kFace), Qt::CaseInsensitive) != 0) {
    qWarning("freepath: font %s not found, using %s", kFace, qUtf8Printable(AppFontFamily()));
  }
  FreepathApp app;
  if (line.firstSeed) app.simulation->SeedRunsFrom(*line.firstSeed);
  return app.Run();
}
