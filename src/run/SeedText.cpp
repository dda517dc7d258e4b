// The seed's digits checked one by one against the 64-bit range.
#include "run/SeedText.h"

#include <limits>

std::optional<uint64_t> ReadSeed(std::string_view text) {
  constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();
  if (text.empty()) return std::nullopt;
  uint64_t seed = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto digit = static_cast<uint64_t>(c - '0');
    if (seed > (kMax - digit) / 10) return std::nullopt;
    seed = seed * 10 + digit;
  }
  return seed;
}

std::string SeedRefusal(std::string_view text, std::string_view where, std::string_view words) {
  // Control bytes shown as \xHH: a terminal must not obey them, nor a page lose what follows.
  std::string shown;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) {
      constexpr char kHex[] = "0123456789abcdef";
      shown += {'\\', 'x', kHex[byte >> 4], kHex[byte & 0xf]};
    } else {
      shown += c;
    }
  }
  const std::string largest = std::to_string(std::numeric_limits<uint64_t>::max());
  // One pass over the words: a %2 that the seed's own text holds stays as written.
  std::string refusal;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const char next = i + 1 < words.size() ? words[i + 1] : '\0';
    if (words[i] == '%' && next >= '1' && next <= '3') {
      refusal += next == '1' ? std::string_view(shown) : next == '2' ? where : largest;
      ++i;
    } else {
      refusal += words[i];
    }
  }
  return refusal;
}
