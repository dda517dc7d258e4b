// The text of a number of thousandths, as the simulation window's labels show reals.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// n / 1000 with up to 15 significant digits (halves to even), no trailing zeros after the
// separator and no separator without a fraction, e.g. 1500 -> "1,5" with ",".
std::string ThousandthsString(int64_t n, std::string_view decimalSeparator);
