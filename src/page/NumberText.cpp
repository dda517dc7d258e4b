// Thousandths as the window's labels write them.
#include "page/NumberText.h"

std::string ThousandthsString(int64_t n, std::string_view decimalSeparator) {
  constexpr std::size_t kMaxDigits = 15;
  constexpr int kFractionDigits = 3;
  const bool negative = n < 0;
  // The magnitude as unsigned, so that the most negative value has one too.
  const uint64_t magnitude =
      negative ? uint64_t{0} - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
  std::string digits = std::to_string(magnitude);
  if (digits.size() > kMaxDigits) {
    // Round the digit string to kMaxDigits significant digits, halves to even.
    const std::string rest = digits.substr(kMaxDigits);
    std::string kept = digits.substr(0, kMaxDigits);
    const std::string half = "5" + std::string(rest.size() - 1, '0');
    const bool odd = (kept.back() - '0') % 2 == 1;
    if (rest > half || (rest == half && odd)) {
      int i = static_cast<int>(kept.size()) - 1;
      while (i >= 0 && kept[i] == '9') kept[i--] = '0';
      if (i >= 0) {
        ++kept[i];
      } else {
        kept.insert(kept.begin(), '1');
      }
    }
    // A carry out of the front makes kept one digit longer, and the value with it.
    digits = kept + std::string(digits.size() - kMaxDigits, '0');
  }
  if (digits.size() <= kFractionDigits) {
    digits.insert(0, kFractionDigits + 1 - digits.size(), '0');
  }
  std::string whole = digits.substr(0, digits.size() - kFractionDigits);
  std::string fraction = digits.substr(digits.size() - kFractionDigits);
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  std::string text = whole;
  if (!fraction.empty()) {
    text += decimalSeparator;
    text += fraction;
  }
  if (negative && text != "0") text.insert(text.begin(), '-');
  return text;
}
