// The web page's stylesheet and script repeat a few of the program's constants, which must agree
// with the one table the native code reads.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "painters/WindowLook.h"
#include "run/RunDefaults.h"

namespace {

std::string ReadSource(const std::string& relative) {
  std::ifstream in(std::string(FREEPATH_SOURCE_DIR) + "/" + relative);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The rgb(r, g, b) of a one-line rule `.name { background: rgb(...); }`; empty when missing.
std::string BackgroundOf(const std::string& css, const std::string& name) {
  const std::regex rule("\\." + name + R"(\s*\{\s*background:\s*rgb\((\d+),\s*(\d+),\s*(\d+)\))");
  std::smatch m;
  if (!std::regex_search(css, m, rule)) return {};
  return m[1].str() + "," + m[2].str() + "," + m[3].str();
}

std::string Triple(Rgb c) {
  return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

TEST(WebPageConstantsTest, StylesheetColoursAreTheWindowLook) {
  const std::string css = ReadSource("web/style.css");
  ASSERT_FALSE(css.empty());
  EXPECT_EQ(BackgroundOf(css, "cream"), Triple(kWindowCream));
  EXPECT_EQ(BackgroundOf(css, "white"), Triple(kPaperWhite));
}

TEST(WebPageConstantsTest, ScriptTicksWithTheRunStep) {
  const std::string script = ReadSource("web/app.js");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(script, m, std::regex(R"(const kStepMs = (\d+);)")));
  EXPECT_EQ(std::stod(m[1].str()), kStepMs);
}

}  // namespace
