// The help text as a student reads it: it fits a terminal, and its examples work as written.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "batch/Options.h"

namespace {

constexpr std::size_t kTerminalColumns = 80;

std::vector<std::string> HelpLines() {
  std::vector<std::string> lines;
  std::istringstream in(HelpText());
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(Help, EveryLineFitsAnEightyColumnTerminal) {
  for (const std::string& line : HelpLines()) {
    EXPECT_LE(line.size(), kTerminalColumns) << line;
    EXPECT_EQ(line.find('\t'), std::string::npos) << line;
  }
}

// The lines that start with the program's name are command lines to copy; each must parse
// into a run, and each must be followed by a line saying what it does.
TEST(Help, ExamplesParseIntoRuns) {
  const std::vector<std::string> lines = HelpLines();
  const std::string prefix = std::string("  ") + kProgramName + " ";
  int examples = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].rfind(prefix, 0) != 0) continue;
    ++examples;
    std::istringstream words(lines[i].substr(prefix.size()));
    std::vector<std::string> args;
    for (std::string w; words >> w;) args.push_back(w);
    const ParseResult r = ParseOptions(args);
    EXPECT_EQ(r.status, ParseStatus::kRun) << lines[i] << ": " << r.error;
    ASSERT_LT(i + 1, lines.size()) << lines[i];
    EXPECT_FALSE(lines[i + 1].empty()) << "no explanation below: " << lines[i];
  }
  EXPECT_GE(examples, 2);
}

// What an error points to must be there: the usage hint names --help, and the help names the
// exit statuses that a script sees.
TEST(Help, UsageHintAndExitStatuses) {
  EXPECT_NE(UsageHint().find(std::string(kProgramName) + " --help"), std::string::npos);
  const std::string help = HelpText();
  for (const char* piece : {"Exit status: 0", "1 when an output", "2 for a bad option", "130"}) {
    EXPECT_NE(help.find(piece), std::string::npos) << piece;
  }
}

}  // namespace
