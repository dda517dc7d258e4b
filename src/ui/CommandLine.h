// The desktop program's own options (--help, --version, --lang, --seed, --projector), read
// before Qt starts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What the command line asks of the program.
struct CommandLine {
  enum class Action { Run, Help, Version, Error };
  Action action = Action::Run;
  // A code of kLanguages; "ru", the program's own language, unless --lang says otherwise.
  std::string language = "ru";
  // The window's runs use firstSeed, firstSeed + 1, ... in the order they start; absent: the
  // clock seeds each show.
  std::optional<uint64_t> firstSeed;
  // The simulation window starts in the projector colour profile.
  bool projector = false;
  // For Error: one line saying what is wrong, without the program's name.
  std::string error;
  // Every argument that is not one of ours, with argv[0] first, for QApplication to read its
  // own options from (-platform, -style, ...). What Qt leaves of them is an error.
  std::vector<std::string> qtArguments;
};

// One language the windows can speak. translation is the embedded compiled translation, or
// empty for Russian, the language the texts are written in.
struct Language {
  const char* code;
  const char* translation;
};
inline constexpr Language kLanguages[] = {
    {"ru", ""},
    {"en", ":/i18n/freepath_en.qm"},
};

// Reads argv (argv[0] included). Options take "--name value" or "--name=value".
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);
// The --help text, in the form help2man turns into the manual page.
std::string HelpText();
// The --version text: "freepath <version>".
std::string VersionText();
// The language of that code, or nullptr.
const Language* FindLanguage(const std::string& code);
