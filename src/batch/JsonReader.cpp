// JSON reader: one checking pass of recursive descent with a bounded depth over the whole text,
// then values read from the text where they stand, on demand.
#include "batch/JsonReader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <deque>
#include <system_error>
#include <vector>

#include "batch/Quoted.h"

namespace {

// Checks JSON text and then reads values from it on demand. ParseJsonText first lets Reader walk
// the whole text and refuse what breaks the grammar, nests too deep or repeats a key; only then
// does it hand out a JsonValue for the root, which knows its place in the document. Items, Find
// and the iterator move on from such a place with SkipValue and NextItem, which do not look for
// malformed text and so depend on that first pass. No tree is built, so each Find scans its object
// from the start.
constexpr int kMaxDepth = 64;

bool IsSpace(char c) {
  return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Writes a code point in one to four bytes: the leading byte holds the length mark and the top
// bits, the others six bits each. U+20AC, for example, becomes e2 82 ac. Escape passes no lone
// surrogate and nothing above U+10FFFF.
void AppendUtf8(std::string& out, uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xc0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3f));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xe0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (code & 0x3f));
  } else {
    out += static_cast<char>(0xf0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3f));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (code & 0x3f));
  }
}

class Reader {
 public:
  explicit Reader(std::string_view text, std::size_t at = 0) : text_(text), pos_(at) {}

  bool Document() {
    SkipSpace();
    if (!Value(0)) return false;
    SkipSpace();
    if (pos_ != text_.size()) return Fail("text after the end of the value");
    return true;
  }

  // The position is where reading stopped, which can be one past the culprit, as Array and Object
  // step over a character before judging it: "[1 2]" fails at byte 4 of 5.
  std::string Error() const {
    return error_ + " at byte " + std::to_string(pos_) + " of " + std::to_string(text_.size());
  }

  // The string that starts at the current place (its opening quote), checked and decoded into
  // `out` when given. False, with the error set, when it is no JSON string.
  bool String(std::string* out) {
    ++pos_;  // the opening quote
    while (pos_ < text_.size()) {
      const auto c = static_cast<unsigned char>(text_[pos_]);
      if (c == '"') {
        ++pos_;
        return true;
      }
      // c is unsigned so that bytes from 0x80 up stay out of this test; as negative signed chars
      // they would count as control characters.
      if (c < 0x20) return Fail("a raw control character in a string");
      if (c == '\\') {
        if (!Escape(out)) return false;
        continue;
      }
      const std::size_t length = Utf8SequenceLength(text_, pos_);
      if (length == 0) return Fail("a byte that is no UTF-8 in a string");
      if (out != nullptr) out->append(text_.substr(pos_, length));
      pos_ += length;
    }
    return Fail("the text ends inside a string");
  }

 private:
  bool Fail(const char* what) {
    if (error_.empty()) error_ = what;
    return false;
  }

  void SkipSpace() {
    while (pos_ < text_.size() && IsSpace(text_[pos_])) ++pos_;
  }

  bool Literal(std::string_view word) {
    if (text_.substr(pos_, word.size()) != word) return Fail("an unknown word");
    pos_ += word.size();
    return true;
  }

  bool Value(int depth) {
    // Value, Array and Object call each other, so this test bounds the stack that nested text can
    // use. The root has depth 0: 65 arrays inside one another are accepted, a 66th is refused.
    if (depth > kMaxDepth) return Fail("nesting too deep");
    if (pos_ >= text_.size()) return Fail("the text ends where a value should be");
    const char c = text_[pos_];
    if (c == '{') return Object(depth);
    if (c == '[') return Array(depth);
    if (c == '"') return String(nullptr);
    if (c == 't') return Literal("true");
    if (c == 'f') return Literal("false");
    if (c == 'n') return Literal("null");
    if (c == '-' || IsDigit(c)) return Number();
    return Fail("an unexpected character");
  }

  bool Digits() {
    if (pos_ >= text_.size() || !IsDigit(text_[pos_])) return false;
    while (pos_ < text_.size() && IsDigit(text_[pos_])) ++pos_;
    return true;
  }

  // -? (0 | [1-9][0-9]*) (. [0-9]+)? ([eE] [+-]? [0-9]+)?
  bool Number() {
    if (text_[pos_] == '-') ++pos_;
    if (pos_ < text_.size() && text_[pos_] == '0') {
      ++pos_;
      if (pos_ < text_.size() && IsDigit(text_[pos_])) return Fail("a number with a leading zero");
    } else if (!Digits()) {
      return Fail("a number without digits");
    }
    if (pos_ < text_.size() && text_[pos_] == '.') {
      ++pos_;
      if (!Digits()) return Fail("a number without digits after its point");
    }
    if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
      ++pos_;
      if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
      if (!Digits()) return Fail("a number without digits in its exponent");
    }
    // Catches what would otherwise be left glued to the number, such as "1.2.3" or "0x10", and
    // names it a bad number instead of a missing comma.
    if (pos_ < text_.size() &&
        (text_[pos_] == '.' || std::isalnum(static_cast<unsigned char>(text_[pos_])) != 0)) {
      return Fail("a bad number");
    }
    return true;
  }

  // Four hexadecimal digits after "\u" at the current place, as a code unit; -1 when they are
  // not there.
  int32_t CodeUnit() {
    if (text_.substr(pos_, 2) != "\\u" || pos_ + 6 > text_.size()) return -1;
    int32_t unit = 0;
    for (std::size_t i = 2; i < 6; ++i) {
      const int digit = HexValue(text_[pos_ + i]);
      if (digit < 0) return -1;
      unit = unit * 16 + digit;
    }
    pos_ += 6;
    return unit;
  }

  bool Escape(std::string* out) {
    if (pos_ + 1 >= text_.size()) return Fail("the text ends inside a string");
    const char e = text_[pos_ + 1];
    static constexpr std::string_view kFrom = "\"\\/bfnrt";
    static constexpr std::string_view kTo = "\"\\/\b\f\n\r\t";
    if (const auto i = kFrom.find(e); i != std::string_view::npos) {
      if (out != nullptr) *out += kTo[i];
      pos_ += 2;
      return true;
    }
    if (e != 'u') return Fail("an unknown escape in a string");
    const int32_t unit = CodeUnit();
    if (unit < 0) return Fail("a \\u escape without four hexadecimal digits");
    uint32_t code = static_cast<uint32_t>(unit);
    if (unit >= 0xdc00 && unit <= 0xdfff) return Fail("a low surrogate escape without its high");
    if (unit >= 0xd800 && unit <= 0xdbff) {
      const int32_t low = CodeUnit();
      // Also covers a CodeUnit that returned -1, which lies below 0xdc00.
      if (low < 0xdc00 || low > 0xdfff) return Fail("a high surrogate escape without its low");
      code = 0x10000 + ((code - 0xd800) << 10) + (static_cast<uint32_t>(low) - 0xdc00);
    }
    if (out != nullptr) AppendUtf8(*out, code);
    return true;
  }

  bool Array(int depth) {
    ++pos_;
    SkipSpace();
    // An empty list is settled here, so the loop can demand a value after each comma, and "[1,]"
    // is refused.
    if (pos_ < text_.size() && text_[pos_] == ']') {
      ++pos_;
      return true;
    }
    for (;;) {
      SkipSpace();
      if (!Value(depth + 1)) return false;
      SkipSpace();
      if (pos_ >= text_.size()) return Fail("the text ends inside a list");
      const char c = text_[pos_++];
      if (c == ']') return true;
      if (c != ',') return Fail("a list without its comma");
    }
  }

  // The key at the current place, decoded; a view of the text itself when it has no escape.
  bool Key(std::string_view& key) {
    const std::size_t start = pos_;
    std::string decoded;
    if (!String(&decoded)) return false;
    // pos_ now stands after the closing quote, and the 2 takes off both quotes: for "ab" starting
    // at 10, pos_ is 14 and the length 14 - 10 - 2 = 2.
    const std::string_view raw = text_.substr(start + 1, pos_ - start - 2);
    if (raw == decoded) {
      key = raw;
    } else {
      // A deque leaves its elements in place when it grows at the end, so the views already held
      // in keys stay valid; a vector would move the strings.
      escapedKeys_.push_back(std::move(decoded));
      key = escapedKeys_.back();
    }
    return true;
  }

  bool Object(int depth) {
    ++pos_;
    SkipSpace();
    if (pos_ < text_.size() && text_[pos_] == '}') {
      ++pos_;
      return true;
    }
    std::vector<std::string_view> keys;
    for (;;) {
      SkipSpace();
      if (pos_ >= text_.size() || text_[pos_] != '"') return Fail("an object without a key");
      std::string_view key;
      if (!Key(key)) return false;
      keys.push_back(key);
      SkipSpace();
      if (pos_ >= text_.size() || text_[pos_++] != ':') return Fail("a key without its colon");
      SkipSpace();
      if (!Value(depth + 1)) return false;
      SkipSpace();
      if (pos_ >= text_.size()) return Fail("the text ends inside an object");
      const char c = text_[pos_++];
      if (c == '}') break;
      if (c != ',') return Fail("an object without its comma");
    }
    // A reader that takes the first of two equal keys and one that takes the last disagree on
    // what the text says: it says nothing.
    std::sort(keys.begin(), keys.end());
    const auto twice = std::adjacent_find(keys.begin(), keys.end());
    if (twice != keys.end()) {
      duplicate_ = "the key " + Quoted(*twice) + " twice in one object";
      return Fail(duplicate_.c_str());
    }
    return true;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  std::string error_;
  std::string duplicate_;
  std::deque<std::string> escapedKeys_;  // the decoded keys that are not views of the text
};

// Where the value that starts at `at` of an accepted text ends.
std::size_t SkipValue(std::string_view text, std::size_t at) {
  // The loops over strings and brackets do not test for the end of the text: they rely on Reader
  // having found each quote and bracket closed.
  const auto skipString = [&](std::size_t p) {
    for (++p; text[p] != '"'; ++p) {
      if (text[p] == '\\') ++p;
    }
    return p + 1;
  };
  const char c = text[at];
  if (c == '"') return skipString(at);
  if (c == '{' || c == '[') {
    int depth = 0;
    for (std::size_t p = at;;) {
      const char d = text[p];
      if (d == '"') {
        p = skipString(p);
        continue;
      }
      if (d == '{' || d == '[') ++depth;
      // --depth runs only for a closing bracket: in {"a":[1]} depth goes 1, 2, 1, 0, and the place
      // after the last brace is returned.
      if ((d == '}' || d == ']') && --depth == 0) return p + 1;
      ++p;
    }
  }
  std::size_t p = at;
  while (p < text.size() && !IsSpace(text[p]) && text[p] != ',' && text[p] != ']' &&
         text[p] != '}') {
    ++p;
  }
  return p;
}

std::size_t SkipSpace(std::string_view text, std::size_t at) {
  while (at < text.size() && IsSpace(text[at])) ++at;
  return at;
}

// After a member or an element ending at `at`: where the next one starts, or npos at the end of
// its object or array.
std::size_t NextItem(std::string_view text, std::size_t at) {
  at = SkipSpace(text, at);
  // An item of an accepted object or array is followed by a comma or the closing bracket, so at is
  // inside the text here.
  if (text[at] != ',') return std::string_view::npos;
  return SkipSpace(text, at + 1);
}

template <class Number>
std::optional<Number> Exact(const JsonValue& v) {
  if (v.kind != JsonValue::Kind::kNumber) return std::nullopt;
  Number n{};
  const char* end = v.text.data() + v.text.size();
  const auto [ptr, ec] = std::from_chars(v.text.data(), end, n);
  // Only a full match in range counts: read as an integer, "1.0" stops at the point and is
  // refused, and so are "1e3" and a minus sign for an unsigned type.
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return n;
}

}  // namespace

JsonValue JsonValue::At(std::string_view document, std::size_t at) {
  JsonValue v;
  v.document_ = document;
  v.at_ = at;
  switch (document[at]) {
    case '{':
      v.kind = Kind::kObject;
      break;
    case '[':
      v.kind = Kind::kArray;
      break;
    case '"': {
      v.kind = Kind::kString;
      Reader reader(document, at);
      reader.String(&v.text);
      break;
    }
    case 't':
    case 'f':
      v.kind = Kind::kBool;
      v.boolean = document[at] == 't';
      break;
    case 'n':
      v.kind = Kind::kNull;
      break;
    default:
      // The digits are kept as written and converted only in AsInt, AsUint or AsReal, so a large
      // 64-bit integer loses nothing by a detour through double.
      v.kind = Kind::kNumber;
      v.text = std::string(document.substr(at, SkipValue(document, at) - at));
      break;
  }
  return v;
}

JsonValue JsonValue::Iterator::operator*() const {
  return JsonValue::At(document_, at_);
}

JsonValue::Iterator& JsonValue::Iterator::operator++() {
  // After the last element NextItem gives npos, the position of the end iterator that Items makes.
  at_ = NextItem(document_, SkipValue(document_, at_));
  return *this;
}

JsonValue::Range JsonValue::Items() const {
  const Iterator end(document_, std::string_view::npos);
  // A value of another kind gives an empty range, just as an empty array does; a caller who must
  // tell them apart has to look at kind.
  if (kind != Kind::kArray) return Range{end, end};
  const std::size_t first = SkipSpace(document_, at_ + 1);
  if (document_[first] == ']') return Range{end, end};
  return Range{Iterator(document_, first), end};
}

std::optional<JsonValue> JsonValue::Find(std::string_view name) const {
  if (kind != Kind::kObject) return std::nullopt;
  std::size_t at = SkipSpace(document_, at_ + 1);
  if (document_[at] == '}') return std::nullopt;
  while (at != std::string_view::npos) {
    // At decodes the key, so one written with escapes is found under its plain name.
    const JsonValue key = At(document_, at);
    at = SkipSpace(document_, SkipValue(document_, at));
    at = SkipSpace(document_, at + 1);  // the colon
    // The first match is the only one, because Reader refuses an object with a repeated key.
    if (key.text == name) return At(document_, at);
    at = NextItem(document_, SkipValue(document_, at));
  }
  return std::nullopt;
}

std::optional<int64_t> JsonValue::AsInt() const {
  return Exact<int64_t>(*this);
}

std::optional<uint64_t> JsonValue::AsUint() const {
  return Exact<uint64_t>(*this);
}

std::optional<double> JsonValue::AsReal() const {
  const std::optional<double> v = Exact<double>(*this);
  if (!v || !std::isfinite(*v)) return std::nullopt;
  return v;
}

std::optional<JsonValue> ParseJsonText(std::string_view text, std::string& error) {
  Reader reader(text);
  if (!reader.Document()) {
    error = reader.Error();
    return std::nullopt;
  }
  // Document accepts space before the root, while At judges the very character it is given, so
  // that space is skipped first.
  return JsonValue::At(text, SkipSpace(text, 0));
}
