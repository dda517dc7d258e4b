// The JSON and CSV texts of a study's figures.
#pragma once

#include <optional>
#include <string>

#include "report/Summary.h"

// The program whose format the figures are written in, whichever front end writes them, and the
// project's version: a reader of the figures can tell where they came from.
inline constexpr char kFiguresToolName[] = "freepath-batch";
std::string ToolVersion();

// Shortest text that reads back to exactly v, in the C locale's notation (a dot, "e" for
// the exponent); "null" for a value that is not finite.
std::string FormatNumber(double v);

// One JSON object with the keys in their documented order, ending in a newline.
std::string WriteJson(const Summary& s);

// The scalar figures as "# name: value" lines, then the collision table and the path-length
// table, each with a header row, separated by an empty line. Undefined figures read "nan".
std::string WriteCsv(const Summary& s);
