// A seed the user writes, read the same way by every front end.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Decimal digits only, within 64 bits: no sign, no spaces, no other base, no exponent. A
// value that is not one is refused, never read as some other seed.
std::optional<uint64_t> ReadSeed(std::string_view text);

// The refusal's words: %1 the text as written (its control bytes shown as \xHH), %2 where it
// was given, %3 the largest seed. A front end that speaks another language passes them
// translated; every other character is kept as it is.
inline constexpr std::string_view kSeedRefusalWords =
    "seed \"%1\" for %2 is not a whole number from 0 to %3";

// The refusal of `text` given as the seed through `where` (an option, or the page's address).
std::string SeedRefusal(std::string_view text, std::string_view where,
                        std::string_view words = kSeedRefusalWords);
