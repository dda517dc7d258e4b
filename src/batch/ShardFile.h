// A JSON result of this tool read back into the totals it was written from.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "report/StudyTotals.h"

// The most bytes of a result that a merge reads: 1 GiB. The histograms of the largest result
// take some tens of megabytes (100000 bins of a fixed --bin-width at under 100 bytes a row);
// the lists of one entry a run take 90 to 110 bytes a run, so the cap holds some ten million
// runs. A larger file is refused as too large, never read in part or called cut short.
constexpr uint64_t kMaxResultBytes = uint64_t{1} << 30;

struct ShardFile {
  std::string name;     // as the user gave it, for messages
  std::string version;  // of the tool that wrote it
  StudyTotals totals;
};

// Reads `text`, the content of the file `name`. Nothing, with `error` saying what is wrong
// (not JSON, cut short, not this tool's result, of another version, or a parameter this tool
// refuses, or figures inconsistent with each other), otherwise the totals exactly as they were
// before they were written.
std::optional<ShardFile> ReadShard(const std::string& name, std::string_view text,
                                   std::string& error);

// The whole content of the file `name` into `text`, at most kMaxResultBytes of it; false, with
// `error` a sentence naming the file, when it cannot be read, is larger, or holds a control
// byte that no JSON text holds (found as it is read, so that a device is refused at once).
bool ReadBoundedText(const std::string& name, std::string& text, std::string& error);

// The file `name` read as above, then as a result.
std::optional<ShardFile> ReadShardFile(const std::string& name, std::string& error);
