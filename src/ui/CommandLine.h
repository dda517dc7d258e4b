// The program's command line: help, version and the first seed of the window's runs.
#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

// What the command line asks for. Qt's own options (-platform, -style, ...) have already been
// taken out by QApplication.
struct CommandLine {
  Q_DECLARE_TR_FUNCTIONS(CommandLine)

 public:
  enum class Action { Run, Help, Version, Error };

  Action action = Action::Run;
  // With Run: the window's runs use firstSeed, firstSeed + 1, ... in the order they start.
  std::optional<uint64_t> firstSeed;
  // With Error: one line that names the fault and points to --help.
  QString error;

  // Reads arguments[1..] (arguments[0] is the program). Accepts --help / -h, --version / -v and
  // --seed N or --seed=N with N a decimal number from 0 to 2^64 - 1; the first of help and
  // version wins over the rest, any other argument is an error.
  static CommandLine Parse(const QStringList& arguments);

  // The text printed for --help and for --version, each ending in a newline.
  static QString HelpText();
  static QString VersionText();
};

// Exit status for a command line that cannot be read (as the headless tool uses).
inline constexpr int kUsageExitCode = 2;
