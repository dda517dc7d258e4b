// Shards of one study put back together: checked to cover its runs once, then added in order.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "batch/ShardFile.h"

// The totals of the study that the shards together make, or nothing with `error` naming the
// files at fault: shards that overlap, leave a gap, disagree on a parameter, the seed or the
// bins, or were written by another version of the tool. The order of `shards` does not matter.
std::optional<StudyTotals> MergeShards(std::vector<ShardFile> shards, std::string& error);
