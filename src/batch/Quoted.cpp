// Quoting for messages, and the UTF-8 well-formedness rule it shares with the JSON reader.
#include "batch/Quoted.h"

#include <cstdint>

namespace {

// Copies text into single quotes, escaping control bytes and passing printable characters through.
// Quoted asks Utf8SequenceLength about each byte from 0x80 up that it reaches. On a length of 0 it
// escapes that one byte and resumes at the next, so damaged input is shown, not dropped.
constexpr char kHexDigits[] = "0123456789abcdef";

void AppendHex(std::string& out, unsigned char byte) {
  out += "\\x";
  out += kHexDigits[byte >> 4];
  out += kHexDigits[byte & 0xf];
}

}  // namespace

// The caller keeps `at` below text.size(): the lead byte is read before any bounds check.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  uint32_t code = 0;
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2;
    code = lead & 0x1fU;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3;
    code = lead & 0x0fU;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4;
    code = lead & 0x07U;
  } else {
    return 0;  // a continuation byte, an overlong lead (0xc0, 0xc1) or beyond U+10FFFF
  }
  // Comes before the loop, which would otherwise read past the end of a truncated sequence.
  if (at + length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xc0U) != 0x80) return 0;
    code = (code << 6) | (byte(i) & 0x3fU);
  }
  // Indexed by length: 0xe0 0x80 0x80 decodes to 0, below 0x800, so it is overlong.
  constexpr uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < kSmallest[length] || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return 0;
  return length;
}

std::string Quoted(std::string_view text) {
  std::string out = "'";
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c < 0x20 || c == 0x7f) {
      AppendHex(out, c);
    } else if (c >= 0x80) {
      const std::size_t length = Utf8SequenceLength(text, i);
      // U+0080 to U+009F, the C1 controls, are 0xc2 0x80 to 0xc2 0x9f.
      const bool control =
          length == 2 && c == 0xc2 && static_cast<unsigned char>(text[i + 1]) < 0xa0;
      // A C1 control takes two rounds: 0xc2 is escaped here, then its second byte as a stray
      // continuation, giving \xc2\x85 for U+0085.
      if (length == 0 || control) {
        AppendHex(out, c);
      } else {
        out.append(text.substr(i, length));
        i += length;
        continue;
      }
    } else {
      out += static_cast<char>(c);
    }
    ++i;
  }
  out += "'";
  return out;
}
