// A seed the user writes, read the same way by every front end.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Decimal digits only, within 64 bits: no sign, no spaces, no other base, no exponent. A
// value that is not one is refused, never read as some other seed.
std::optional<uint64_t> ReadSeed(std::string_view text);

// The refusal of `text` given as the seed through `where` (an option, or the page's address).
std::string SeedRefusal(std::string_view text, std::string_view where);
