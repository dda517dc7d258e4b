// A JSON result of this tool read back into the totals it was written from.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "report/StudyTotals.h"

struct ShardFile {
  std::string name;     // as the user gave it, for messages
  std::string version;  // of the tool that wrote it
  StudyTotals totals;
};

// Reads `text`, the content of the file `name`. Nothing, with `error` saying what is wrong
// (not JSON, cut short, not this tool's result, or inconsistent with itself), otherwise the
// totals exactly as they were before they were written.
std::optional<ShardFile> ReadShard(const std::string& name, std::string_view text,
                                   std::string& error);
