// Exact sums as integers of 64-bit limbs: adding with carries, rounding once, and the text form.
#include "stats/ExactSum.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

namespace {

// Takes each double apart into an integer mantissa and a power of two, then adds the mantissa into
// the limbs at the bit position that power selects, so an addition loses no bits. Single values,
// squares and parsed digits go through AddAt, while merging two sums adds their limbs pairwise.
// Reading out works on vector copies of the limbs: RoundTop picks 53 bits for Rounded and
// SpreadAbout, and HexText writes the bits unrounded. Parse rebuilds a sum from such text and
// accepts it only if HexText gives the same text back.
constexpr int kLimbBits = 64;

// x = mantissa · 2^exponent with an integer mantissa below 2^53; x finite and > 0.
std::pair<uint64_t, int> Decompose(double x) {
  uint64_t bits = 0;  // std::bit_cast is missing from the web edition's library
  std::memcpy(&bits, &x, sizeof bits);
  const auto biased = static_cast<int>((bits >> 52) & 0x7ff);
  const uint64_t fraction = bits & ((uint64_t{1} << 52) - 1);
  if (biased == 0) return {fraction, -1074};  // subnormal
  // A normal number has an implicit leading 1 at bit 52, restored here. 1.0 has biased exponent
  // 1023 and fraction 0, giving 2^52 · 2^-52.
  return {fraction | (uint64_t{1} << 52), biased - 1075};
}

// Indices below zero or past the last limb read as 0, so callers may run off either end: RoundTop
// and HexText rely on this to pad with zeros.
bool BitAt(const std::vector<uint64_t>& limbs, int64_t i) {
  if (i < 0) return false;
  const auto limb = static_cast<std::size_t>(i / kLimbBits);
  return limb < limbs.size() && ((limbs[limb] >> (i % kLimbBits)) & 1) != 0;
}

// Whether any bit below index i is set.
bool AnyBelow(const std::vector<uint64_t>& limbs, int64_t i) {
  if (i <= 0) return false;
  const auto limb = static_cast<std::size_t>(i / kLimbBits);
  for (std::size_t k = 0; k < std::min(limb, limbs.size()); ++k) {
    if (limbs[k] != 0) return true;
  }
  if (limb >= limbs.size()) return false;
  const int within = static_cast<int>(i % kLimbBits);
  return within > 0 && (limbs[limb] & ((uint64_t{1} << within) - 1)) != 0;
}

// Index of the highest set bit; -1 for zero.
int64_t TopBit(const std::vector<uint64_t>& limbs) {
  for (std::size_t k = limbs.size(); k-- > 0;) {
    if (limbs[k] != 0) {
      // countl_zero counts from the top of the limb, hence the subtraction: a lone 1 in limb 1 has
      // 63 leading zeros and gives 64 + 63 - 63 = 64.
      return static_cast<int64_t>(k) * kLimbBits + (kLimbBits - 1 - std::countl_zero(limbs[k]));
    }
  }
  return -1;
}

// The number rounded to 53 significant bits, none below index `lowest` (halves to even):
// mantissa · 2^index, the mantissa at most 2^53.
std::pair<uint64_t, int64_t> RoundTop(const std::vector<uint64_t>& limbs, int64_t lowest) {
  const int64_t top = TopBit(limbs);
  if (top < 0) return {0, 0};
  // When top lies below `lowest`, the loop that follows takes no bits and the mantissa starts at
  // 0; rounding can still raise it to 1.
  const int64_t low = std::max(top - 52, lowest);
  uint64_t mantissa = 0;
  for (int64_t i = top; i >= low; --i) mantissa = (mantissa << 1) | (BitAt(limbs, i) ? 1 : 0);
  const bool half = BitAt(limbs, low - 1);
  const bool above = AnyBelow(limbs, low - 1);
  // An exact half rounds up only from an odd mantissa. For the integer 2^53 + 1 the mantissa 2^52
  // is even and stays; for 2^53 + 3 it is 2^52 + 1 and becomes 2^52 + 2, that is 2^53 + 4.
  if (half && (above || (mantissa & 1) != 0)) ++mantissa;
  return {mantissa, low};
}

// The result has one limb more than `a` to take the last carry. A product of two 64-bit numbers
// plus a 64-bit carry still fits in 128 bits.
std::vector<uint64_t> Times(const std::vector<uint64_t>& a, uint64_t n) {
  std::vector<uint64_t> out(a.size() + 1, 0);
  uint64_t carry = 0;
  for (std::size_t k = 0; k < a.size(); ++k) {
    const ExactSumWide p = static_cast<ExactSumWide>(a[k]) * n + carry;
    out[k] = static_cast<uint64_t>(p);
    carry = static_cast<uint64_t>(p >> kLimbBits);
  }
  out[a.size()] = carry;
  return out;
}

std::vector<uint64_t> Square(const std::vector<uint64_t>& a) {
  std::vector<uint64_t> out(2 * a.size(), 0);
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] == 0) continue;
    uint64_t carry = 0;
    for (std::size_t j = 0; j < a.size(); ++j) {
      // The largest case, (2^64 - 1)^2 + 2 · (2^64 - 1), is exactly 2^128 - 1, so the product, the
      // earlier partial sum and the carry fit together.
      const ExactSumWide p = static_cast<ExactSumWide>(a[i]) * a[j] + out[i + j] + carry;
      out[i + j] = static_cast<uint64_t>(p);
      carry = static_cast<uint64_t>(p >> kLimbBits);
    }
    for (std::size_t k = i + a.size(); carry != 0 && k < out.size(); ++k) {
      const ExactSumWide s = static_cast<ExactSumWide>(out[k]) + carry;
      out[k] = static_cast<uint64_t>(s);
      carry = static_cast<uint64_t>(s >> kLimbBits);
    }
  }
  return out;
}

// a - b when a >= b (same length); nothing otherwise.
std::optional<std::vector<uint64_t>> Minus(std::vector<uint64_t> a,
                                           const std::vector<uint64_t>& b) {
  uint64_t borrow = 0;
  for (std::size_t k = 0; k < a.size(); ++k) {
    const uint64_t bk = k < b.size() ? b[k] : 0;
    const uint64_t d = a[k] - bk - borrow;
    // Must be worked out before a[k] is overwritten. With equal limbs the subtraction wraps only
    // if a borrow came in.
    borrow = (a[k] < bk || (a[k] == bk && borrow != 0)) ? 1 : 0;
    a[k] = d;
  }
  if (borrow != 0) return std::nullopt;
  return a;
}

// 0 to 15 for a lower-case hexadecimal digit, -1 for anything else.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// "+12" or "-3": a sign, then at most five decimal digits.
std::optional<int64_t> SignedDecimal(std::string_view text) {
  if (text.size() < 2 || text.size() > 6 || (text[0] != '+' && text[0] != '-')) return std::nullopt;
  int64_t value = 0;
  for (const char c : text.substr(1)) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return text[0] == '-' ? -value : value;
}

}  // namespace

void ExactSum::AddAt(ExactSumWide value, int bit) {
  assert(bit >= 0);
  auto limb = static_cast<std::size_t>(bit / kLimbBits);
  const int shift = bit % kLimbBits;
  const auto low = static_cast<uint64_t>(value);
  const auto high = static_cast<uint64_t>(value >> kLimbBits);
  // The shifted value can straddle three limbs: bit 70 means limb 1 with shift 6. Shift 0 is
  // handled apart because shifting a 64-bit number by 64 is undefined.
  const uint64_t words[3] = {low << shift,
                             shift == 0 ? high : (high << shift) | (low >> (kLimbBits - shift)),
                             shift == 0 ? 0 : high >> (kLimbBits - shift)};
  uint64_t carry = 0;
  for (int w = 0; w < 3 || carry != 0; ++w, ++limb) {
    const uint64_t add = w < 3 ? words[w] : 0;
    // Zero words are skipped before the range check, so a value near the top does not fail merely
    // because its empty upper words lie beyond the last limb.
    if (add == 0 && carry == 0) continue;
    // The range leaves 2^64 sums of the largest values below the top limb.
    assert(limb < kLimbs);
    if (limb >= kLimbs) return;
    const ExactSumWide s = static_cast<ExactSumWide>(limbs_[limb]) + add + carry;
    limbs_[limb] = static_cast<uint64_t>(s);
    carry = static_cast<uint64_t>(s >> kLimbBits);
  }
}

void ExactSum::Add(double x, uint32_t count) {
  assert(std::isfinite(x) && x >= 0);
  // With assertions off, NaN, infinite and negative values are ignored; Decompose would read an
  // infinity as an ordinary number.
  if (!(x > 0) || count == 0 || !std::isfinite(x)) return;
  const auto [mantissa, exponent] = Decompose(x);
  // The product stays below 2^85, and the smallest exponent, -1074, gives bit 1102, so the
  // position is never negative.
  AddAt(static_cast<ExactSumWide>(mantissa) * count, exponent - kLowestBit);
}

void ExactSum::AddSquare(double x, uint32_t count) {
  assert(std::isfinite(x) && x >= 0);
  if (!(x > 0) || count == 0 || !std::isfinite(x)) return;
  const auto [mantissa, exponent] = Decompose(x);
  const ExactSumWide square = static_cast<ExactSumWide>(mantissa) * mantissa;  // < 2^106
  // The count in two halves of 16 bits keeps each product below 2^122.
  const int at = 2 * exponent - kLowestBit;
  AddAt(square * (count & 0xffffU), at);
  // The upper half of the count weighs 2^16, hence the shifted position: count 65537 adds the
  // square once at `at` and once 16 bits higher.
  AddAt(square * (count >> 16), at + 16);
}

void ExactSum::Add(const ExactSum& other) {
  uint64_t carry = 0;
  for (std::size_t k = 0; k < kLimbs; ++k) {
    const ExactSumWide s = static_cast<ExactSumWide>(limbs_[k]) + other.limbs_[k] + carry;
    limbs_[k] = static_cast<uint64_t>(s);
    carry = static_cast<uint64_t>(s >> kLimbBits);
  }
  assert(carry == 0);
}

bool ExactSum::IsZero() const {
  return std::all_of(limbs_.begin(), limbs_.end(), [](uint64_t l) { return l == 0; });
}

double ExactSum::Rounded() const {
  const std::vector<uint64_t> limbs(limbs_.begin(), limbs_.end());
  // Nothing below the smallest subnormal, 2^-1074.
  const auto [mantissa, low] = RoundTop(limbs, -1074 - kLowestBit);
  // The mantissa is at most 2^53, so the conversion to double is exact. As RoundTop already
  // stopped at the subnormal limit, ldexp has nothing left to round; a sum too large for a double
  // becomes infinity.
  return std::ldexp(static_cast<double>(mantissa), static_cast<int>(low + kLowestBit));
}

double ExactSum::SpreadAbout(const ExactSum& sum, int64_t n) const {
  assert(n >= 1);
  // Both sums are integers times 2^kLowestBit, so n·Σx² - (Σx)² is the integer
  // n·B·2^-kLowestBit - A² times 2^(2·kLowestBit); 2^-kLowestBit is a shift by whole limbs.
  std::vector<uint64_t> scaled(static_cast<std::size_t>(-kLowestBit / kLimbBits), 0);
  // For the values 1 and 3, n is 2, the squares sum to 10 and the values to 4: (2 · 10 - 4^2) /
  // 2^2 = 1.
  const std::vector<uint64_t> b =
      Times(std::vector<uint64_t>(limbs_.begin(), limbs_.end()), static_cast<uint64_t>(n));
  scaled.insert(scaled.end(), b.begin(), b.end());
  std::vector<uint64_t> square =
      Square(std::vector<uint64_t>(sum.limbs_.begin(), sum.limbs_.end()));
  const std::size_t width = std::max(scaled.size(), square.size());
  scaled.resize(width, 0);
  square.resize(width, 0);
  const std::optional<std::vector<uint64_t>> numerator = Minus(scaled, square);
  if (!numerator) return 0;
  // The limit lies far below every bit index, so it never applies and the numerator keeps 53
  // significant bits however small it is. Scaling comes last, so the divisions work on a mantissa
  // of ordinary size.
  const auto [mantissa, low] = RoundTop(*numerator, std::numeric_limits<int64_t>::min() / 2);
  const auto count = static_cast<double>(n);
  const double ratio = static_cast<double>(mantissa) / count / count;
  return std::ldexp(ratio, static_cast<int>(low + 2 * int64_t{kLowestBit}));
}

std::string ExactSum::HexText() const {
  const std::vector<uint64_t> limbs(limbs_.begin(), limbs_.end());
  const int64_t top = TopBit(limbs);
  if (top < 0) return "0x0p+0";
  // The search ends because a set bit exists. Stopping the digits at the lowest one leaves no
  // trailing zero digit, which makes the text unique for its value.
  int64_t lowest = 0;
  while (!BitAt(limbs, lowest)) ++lowest;
  std::string out = "0x1";
  if (lowest < top) {
    out += '.';
    static constexpr char kDigits[] = "0123456789abcdef";
    for (int64_t i = top - 1; i >= lowest; i -= 4) {
      int digit = 0;
      // Four bits per digit, starting just below the leading 1. For 12 the bits after it are 1000,
      // giving the digit 8 and the text 0x1.8p+3.
      for (int64_t j = i; j > i - 4; --j) digit = (digit << 1) | (BitAt(limbs, j) ? 1 : 0);
      out += kDigits[digit];
    }
  }
  const int64_t exponent = top + kLowestBit;
  out += exponent < 0 ? "p-" : "p+";
  out += std::to_string(exponent < 0 ? -exponent : exponent);
  return out;
}

std::optional<ExactSum> ExactSum::Parse(std::string_view text) {
  ExactSum sum;
  if (text == "0x0p+0") return sum;
  const std::size_t p = text.find('p');
  if (text.substr(0, 3) != "0x1" || p == std::string_view::npos) return std::nullopt;
  std::string_view digits = text.substr(3, p - 3);
  if (!digits.empty() && (digits.front() != '.' || digits.size() < 2)) return std::nullopt;
  if (!digits.empty()) digits.remove_prefix(1);
  const std::optional<int64_t> exponent = SignedDecimal(text.substr(p + 1));
  if (!exponent) return std::nullopt;
  const int64_t top = *exponent - kLowestBit;
  const auto fractionBits = static_cast<int64_t>(4 * digits.size());
  // The leading bit must lie below the top limb, so the exponent is under 2048, and the last digit
  // must not reach below bit 0, which AddAt requires.
  if (top >= static_cast<int64_t>(kLimbs - 1) * kLimbBits || top - fractionBits < 0)
    return std::nullopt;
  sum.AddAt(1, static_cast<int>(top));
  for (std::size_t d = 0; d < digits.size(); ++d) {
    const int value = HexDigit(digits[d]);
    if (value < 0) return std::nullopt;
    // Digit d sits 4 · (d + 1) bits below the leading 1. In 0x1.8p+3 the leading 1 is worth 8 and
    // the digit adds 8 · 2^-1 = 4, making 12.
    sum.AddAt(static_cast<ExactSumWide>(value),
              static_cast<int>(top - 4 * static_cast<int64_t>(d + 1)));
  }
  // One text per value: trailing zeros, upper-case digits or "+0" exponents are not this form.
  if (sum.HexText() != text) return std::nullopt;
  return sum;
}
