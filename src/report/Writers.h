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
// The same text as FormatNumber for a finite v, written without std::to_chars for reals, which
// some standard libraries (the WebAssembly build's) lack: the fewest significant digits that
// read back to v, in the fixed or the exponent form, whichever is shorter (fixed on a tie), as
// std::to_chars chooses. Needs the C locale's decimal point in printf and strtod.
std::string ShortestNumberText(double v);

// One JSON object with the keys in their documented order, ending in a newline.
std::string WriteJson(const Summary& s);

// The scalar figures as "# name: value" lines, then the collision table and the path-length
// table, each with a header row, separated by an empty line. Undefined figures read "nan".
std::string WriteCsv(const Summary& s);
