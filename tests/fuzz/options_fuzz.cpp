// Fuzz target of the headless tool's command-line parser: the input is split at zero bytes
// into arguments, and every parse must keep the promises of OptionsProperties.h.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "OptionsProperties.h"
#include "batch/Options.h"

namespace {

// More arguments than any real line, few enough to keep each run short.
constexpr std::size_t kMaxArguments = 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::vector<std::string> args(1);
  for (std::size_t i = 0; i < size && args.size() <= kMaxArguments; ++i) {
    if (data[i] == 0) {
      args.emplace_back();
    } else {
      args.back().push_back(static_cast<char>(data[i]));
    }
  }
  if (size == 0) args.clear();
  const ParseResult first = ParseOptions(args);
  FUZZ_CHECK(BrokenParsePromise(args, first).empty(), BrokenParsePromise(args, first));
  return 0;
}
