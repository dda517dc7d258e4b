// A sum of non-negative doubles, or of their squares, kept exactly: the same whatever the order
// of the additions, so that runs summed on one machine or merged from many give the same bits.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The 128-bit integer of GCC and Clang, for the exact products of two 64-bit numbers.
__extension__ using ExactSumWide = unsigned __int128;

// A fixed-point number of 64-bit limbs whose lowest bit weighs 2^kLowestBit, below the square
// of the smallest double (2^-2148), and whose top reaches 2^2112: every finite double and every
// square of one fits with 2^64 additions of the largest to spare. Adding is integer addition
// with carries, hence exact and independent of order; only Rounded() rounds, once.
class ExactSum {
 public:
  static constexpr int kLowestBit = -2176;  // a whole number of limbs below 2^0
  static constexpr std::size_t kLimbs = 67;

  // `count` times x, exactly; x finite and >= 0 (a length), count >= 0.
  void Add(double x, uint32_t count = 1);
  // `count` times x², exactly (x², not its rounding); x finite and >= 0, count >= 0.
  void AddSquare(double x, uint32_t count = 1);
  void Add(const ExactSum& other);

  bool IsZero() const;
  // The nearest double, halves to even (what a sum done exactly and rounded once gives).
  double Rounded() const;
  // The variance of n values whose sums of squares is this and whose sum is `sum`:
  // (n·Σx² - (Σx)²) / n², with the numerator exact, rounded once, then divided twice by n; 0
  // when the numerator would be negative (sums that no n values have). n >= 1.
  double SpreadAbout(const ExactSum& sum, int64_t n) const;

  // The exact value as a hexadecimal floating-point text, "0x1.8p+3" for 12 ("0x0p+0" for
  // zero): read back by Parse, and to the nearest double by C's strtod or Python's
  // float.fromhex.
  std::string HexText() const;
  // The value of a text HexText wrote; nothing for any other text (also an equal value
  // written otherwise, or one outside the range).
  static std::optional<ExactSum> Parse(std::string_view text);

  bool operator==(const ExactSum& other) const = default;

 private:
  // Adds value · 2^(bit + kLowestBit); bit >= 0.
  void AddAt(ExactSumWide value, int bit);

  std::array<uint64_t, kLimbs> limbs_{};  // least significant first
};
