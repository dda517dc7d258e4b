// Output names: standard output spelled "-" for the result and for a chart.
#include "batch/OutputNames.h"

// Settles in one pass which output gets standard output: the result claims it first, then
// --chart1, then --chart2. A second claimant is refused with a message, and an empty return means
// success.
std::string SettleOutputNames(BatchOptions& o) {
  const std::string program = std::string(kProgramName) + ": ";
  if (o.output == "-") o.output.clear();
  // True without -o as well, so "--chart1 -" alone is refused.
  bool standardOutputTaken = o.output.empty();
  struct Chart {
    std::string& path;
    const char* option;
  } charts[] = {{o.chart1, "--chart1"}, {o.chart2, "--chart2"}};
  for (Chart& c : charts) {
    if (c.path == "-") {
      if (standardOutputTaken) {
        return program + "option '" + c.option +
               "' asks for standard output, which another output already takes: give -o FILE "
               "or another chart name";
      }
      standardOutputTaken = true;
      c.path = kStandardOutputPath;
    }
  }
  return std::string();
}
