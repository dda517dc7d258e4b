// The desktop program's options: a table of names, each with its handler and help line.
#include "ui/CommandLine.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "run/SeedText.h"

#ifndef FREEPATH_VERSION
#error "FREEPATH_VERSION is set by the build from the project's version"
#endif

namespace {

// Turns the argument list into a CommandLine and writes the help and version texts. The option
// table drives both parsing and help: the parser looks a name up, obtains its value if it takes
// one, and calls the row's handler, which stores the result or sets an error. Arguments that match
// no row are kept in order for Qt.
struct Option {
  const char* name;       // without the leading "--"
  const char* valueName;  // nullptr: the option takes no value
  const char* help;
  void (*apply)(CommandLine& line, const std::string& value);
};

void AskHelp(CommandLine& line, const std::string& /*value*/) {
  line.action = CommandLine::Action::Help;
}
void AskVersion(CommandLine& line, const std::string& /*value*/) {
  line.action = CommandLine::Action::Version;
}
void SetLanguage(CommandLine& line, const std::string& value) {
  // Checked before storing, so a refused code leaves the earlier language in place.
  if (FindLanguage(value) == nullptr) {
    line.action = CommandLine::Action::Error;
    line.error = "unknown language \"" + value + "\" for --lang: use ru or en";
    return;
  }
  line.language = value;
}

void SetSeed(CommandLine& line, const std::string& value) {
  const std::optional<uint64_t> seed = ReadSeed(value);
  // Tests whether a seed was read, not its value, so a seed of 0 is not mistaken for a missing
  // one.
  if (!seed) {
    line.action = CommandLine::Action::Error;
    line.error = SeedRefusal(value, "--seed");
    return;
  }
  line.firstSeed = *seed;
}

void SetProjector(CommandLine& line, const std::string& /*value*/) {
  line.projector = true;
}

// Help lists the rows in this order. A null valueName makes the parser refuse a value, and the
// handler then receives an empty string.
const Option kOptions[] = {
    {"lang", "CODE", "language of the windows: ru (Russian, the default) or en (English)",
     &SetLanguage},
    {"seed", "N", "seed the window's runs N, N+1, ... in the order they start", &SetSeed},
    {"projector", nullptr, "draw the simulation in the projector colours (key P switches back)",
     &SetProjector},
    {"help", nullptr, "print this help and exit", &AskHelp},
    {"version", nullptr, "print the version and exit", &AskVersion},
};

const Option* FindOption(std::string_view name) {
  for (const Option& option : kOptions) {
    // Compares the whole text, so an abbreviation such as "--proj" is not found and goes on to Qt.
    if (name == option.name) return &option;
  }
  return nullptr;
}

}  // namespace

const Language* FindLanguage(const std::string& code) {
  for (const Language& language : kLanguages) {
    if (code == language.code) return &language;
  }
  return nullptr;
}

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  CommandLine line;
  // The program name is set aside before the loop and is never looked up as an option.
  if (!arguments.empty()) line.qtArguments.push_back(arguments.front());
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // Single-dash arguments and loose words go to Qt.
    if (argument.rfind("--", 0) != 0) {
      line.qtArguments.push_back(argument);
      continue;
    }
    const std::size_t equals = argument.find('=');
    // For "--seed=7" the '=' is at 6, so 4 characters from position 2 give "seed". Without '=' the
    // count is npos, which takes the rest.
    const std::string name = argument.substr(2, equals == std::string::npos ? equals : equals - 2);
    const Option* option = FindOption(name);
    if (option == nullptr) {
      line.qtArguments.push_back(argument);
      continue;
    }
    std::string value;
    if (option->valueName != nullptr) {
      if (equals != std::string::npos) {
        // Splits at the first '=' only, so later ones stay in the value; "--lang=" passes an empty
        // value to the handler.
        value = argument.substr(equals + 1);
      } else if (i + 1 < arguments.size()) {
        // Advancing i consumes the next argument whatever it looks like: in "--seed --help" the
        // seed's value is "--help".
        value = arguments[++i];
      } else {
        line.action = CommandLine::Action::Error;
        line.error = "--" + name + " needs a value";
        return line;
      }
    } else if (equals != std::string::npos) {
      line.action = CommandLine::Action::Error;
      line.error = "--" + name + " takes no value";
      return line;
    }
    option->apply(line, value);
    // Only an error ends the loop. After --help the rest is still read, so a later --version
    // replaces it and a later error wins over both.
    if (line.action == CommandLine::Action::Error) return line;
  }
  return line;
}

std::string HelpText() {
  std::string text =
      "Usage: freepath [OPTION]...\n"
      "A lecture demonstration of statistical physics: a 2-D gas of hard discs, the path of\n"
      "one tracer disc cut into intervals, and two live histograms with the Poisson law.\n"
      "\n"
      "Options:\n";
  constexpr std::size_t kHelpColumn = 18;
  for (const Option& option : kOptions) {
    std::string head = std::string("  --") + option.name;
    if (option.valueName != nullptr) head += std::string(" ") + option.valueName;
    // Pads to the help column but keeps at least two spaces: "  --lang CODE" is 13 long and grows
    // to 18, while a head of 17 would grow to 19.
    head.resize(std::max(head.size() + 2, kHelpColumn), ' ');
    text += head + option.help + "\n";
  }
  text +=
      "\n"
      "The windows speak Russian unless --lang says otherwise; the environment's LANG and\n"
      "LANGUAGE do not change it. Qt's own options (-platform, -style, ...) are accepted too.\n"
      "\n"
      "Without --seed each show of the simulation window takes its seed from the clock.\n"
      "In the simulation window: Space pauses and resumes, F11 toggles full screen, Ctrl+S saves\n"
      "both charts and the run's figures.\n";
  return text;
}

std::string VersionText() {
  return std::string("freepath ") + FREEPATH_VERSION + "\n";
}
