// The shell's convention for the output names: "-" is standard output.
#pragma once

#include <string>

#include "batch/Options.h"

// The name standard output is opened by when a chart goes there.
constexpr const char* kStandardOutputPath = "/dev/stdout";

// Rewrites "-" as standard output: for --output the tool's own stream (an empty name), for a
// chart the path above, which the writer appends to as to any descriptor it was handed. The
// message of an error, or "": two outputs on standard output, or a chart whose name ends in
// an extension other than .png (any case), since a chart is always a PNG image and a file
// named .jpg holding one would mislead every program that opens it. A name without an
// extension (a device, a FIFO) is written as PNG.
std::string SettleOutputNames(BatchOptions& o);
