// JSON reader: a recursive descent over the text with a bounded depth.
#include "batch/JsonReader.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <system_error>

namespace {

constexpr int kMaxDepth = 64;

class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  bool Document(JsonValue& out) {
    SkipSpace();
    if (!Value(out, 0)) return false;
    SkipSpace();
    if (pos_ != text_.size()) return Fail("text after the end of the value");
    return true;
  }

  std::string Error() const {
    return error_ + " at byte " + std::to_string(pos_) + " of " + std::to_string(text_.size());
  }

 private:
  bool Fail(const char* what) {
    if (error_.empty()) error_ = what;
    return false;
  }

  void SkipSpace() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\n' ||
                                   text_[pos_] == '\r' || text_[pos_] == '\t')) {
      ++pos_;
    }
  }

  bool Literal(std::string_view word) {
    if (text_.substr(pos_, word.size()) != word) return Fail("an unknown word");
    pos_ += word.size();
    return true;
  }

  bool Value(JsonValue& out, int depth) {
    if (depth > kMaxDepth) return Fail("nesting too deep");
    if (pos_ >= text_.size()) return Fail("the text ends where a value should be");
    const char c = text_[pos_];
    if (c == '{') return Object(out, depth);
    if (c == '[') return Array(out, depth);
    if (c == '"') {
      out.kind = JsonValue::Kind::kString;
      return String(out.text);
    }
    if (c == 't' || c == 'f') {
      out.kind = JsonValue::Kind::kBool;
      out.boolean = c == 't';
      return Literal(c == 't' ? "true" : "false");
    }
    if (c == 'n') {
      out.kind = JsonValue::Kind::kNull;
      return Literal("null");
    }
    return Number(out);
  }

  bool Number(JsonValue& out) {
    const std::size_t start = pos_;
    if (pos_ < text_.size() && text_[pos_] == '-') ++pos_;
    while (pos_ < text_.size() &&
           (std::isdigit(static_cast<unsigned char>(text_[pos_])) != 0 || text_[pos_] == '.' ||
            text_[pos_] == 'e' || text_[pos_] == 'E' || text_[pos_] == '+' || text_[pos_] == '-')) {
      ++pos_;
    }
    if (pos_ == start) return Fail("an unexpected character");
    out.kind = JsonValue::Kind::kNumber;
    out.text = std::string(text_.substr(start, pos_ - start));
    double probe = 0;
    const auto [end, ec] =
        std::from_chars(out.text.data(), out.text.data() + out.text.size(), probe);
    if (ec != std::errc() || end != out.text.data() + out.text.size()) return Fail("a bad number");
    return true;
  }

  // Escapes other than \uXXXX are kept; this tool's own strings are plain ASCII or UTF-8.
  bool String(std::string& out) {
    ++pos_;  // the opening quote
    out.clear();
    while (pos_ < text_.size()) {
      const char c = text_[pos_++];
      if (c == '"') return true;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (pos_ >= text_.size()) break;
      const char e = text_[pos_++];
      switch (e) {
        case 'n':
          out += '\n';
          break;
        case 't':
          out += '\t';
          break;
        case 'r':
          out += '\r';
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'u':
          if (pos_ + 4 > text_.size()) return Fail("a cut \\u escape");
          out += "\\u" + std::string(text_.substr(pos_, 4));
          pos_ += 4;
          break;
        default:
          out += e;
          break;
      }
    }
    return Fail("the text ends inside a string");
  }

  bool Array(JsonValue& out, int depth) {
    out.kind = JsonValue::Kind::kArray;
    ++pos_;
    SkipSpace();
    if (pos_ < text_.size() && text_[pos_] == ']') {
      ++pos_;
      return true;
    }
    for (;;) {
      SkipSpace();
      out.items.emplace_back();
      if (!Value(out.items.back(), depth + 1)) return false;
      SkipSpace();
      if (pos_ >= text_.size()) return Fail("the text ends inside a list");
      const char c = text_[pos_++];
      if (c == ']') return true;
      if (c != ',') return Fail("a list without its comma");
    }
  }

  bool Object(JsonValue& out, int depth) {
    out.kind = JsonValue::Kind::kObject;
    ++pos_;
    SkipSpace();
    if (pos_ < text_.size() && text_[pos_] == '}') {
      ++pos_;
      return true;
    }
    for (;;) {
      SkipSpace();
      if (pos_ >= text_.size() || text_[pos_] != '"') return Fail("an object without a key");
      std::string key;
      if (!String(key)) return false;
      SkipSpace();
      if (pos_ >= text_.size() || text_[pos_++] != ':') return Fail("a key without its colon");
      SkipSpace();
      out.keys.push_back(std::move(key));
      out.items.emplace_back();
      if (!Value(out.items.back(), depth + 1)) return false;
      SkipSpace();
      if (pos_ >= text_.size()) return Fail("the text ends inside an object");
      const char c = text_[pos_++];
      if (c == '}') return true;
      if (c != ',') return Fail("an object without its comma");
    }
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  std::string error_;
};

template <class Number>
std::optional<Number> Exact(const JsonValue& v) {
  if (v.kind != JsonValue::Kind::kNumber) return std::nullopt;
  Number n{};
  const char* end = v.text.data() + v.text.size();
  const auto [ptr, ec] = std::from_chars(v.text.data(), end, n);
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return n;
}

}  // namespace

const JsonValue* JsonValue::Find(std::string_view name) const {
  if (kind != Kind::kObject) return nullptr;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (keys[i] == name) return &items[i];
  }
  return nullptr;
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
  JsonValue value;
  if (!reader.Document(value)) {
    error = reader.Error();
    return std::nullopt;
  }
  return value;
}
