// A strict reader of JSON text (RFC 8259 and nothing else), numbers kept as written so that
// they read back exactly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// One value of a text that ParseJsonText accepted: a view into that text, which must outlive
// it. Nothing of the text is copied until a value is asked for, so that reading a file costs
// its own size and the data taken from it, never a tree of every value it holds.
class JsonValue {
 public:
  enum class Kind { kNull, kBool, kNumber, kString, kArray, kObject };
  Kind kind = Kind::kNull;
  bool boolean = false;
  // kNumber: the number's own text; kString: the decoded string (UTF-8).
  std::string text;

  // The elements of an array, in the text's order; an input range of values made on demand.
  class Iterator {
   public:
    JsonValue operator*() const;
    Iterator& operator++();
    bool operator==(const Iterator& other) const { return at_ == other.at_; }

   private:
    friend class JsonValue;
    Iterator(std::string_view document, std::size_t at) : document_(document), at_(at) {}
    std::string_view document_;
    std::size_t at_;  // where the current element starts; npos at the end
  };
  struct Range {
    Iterator first;
    Iterator last;
    Iterator begin() const { return first; }
    Iterator end() const { return last; }
  };

  // The array's elements; none when this is no array.
  Range Items() const;
  // The member named `name` of an object (keys are unique); nothing when absent or when this is
  // no object.
  std::optional<JsonValue> Find(std::string_view name) const;
  // The number as an exact integer or real; nothing when it is not one (or out of range):
  // "50.7", "1e3" and "-1" are no unsigned integer.
  std::optional<int64_t> AsInt() const;
  std::optional<uint64_t> AsUint() const;
  std::optional<double> AsReal() const;

 private:
  friend std::optional<JsonValue> ParseJsonText(std::string_view text, std::string& error);
  // The value that starts at byte `at` of an accepted text.
  static JsonValue At(std::string_view document, std::size_t at);

  std::string_view document_;
  std::size_t at_ = 0;
};

// The whole text as one JSON value, or nothing with `error` saying what is wrong and at which
// byte. Refused besides what is no JSON at all: numbers outside the grammar (0400, .5, 1., +1),
// raw control bytes and unknown escapes in strings, \u escapes that are no hexadecimal or leave a
// surrogate unpaired, bytes that are no UTF-8, a key twice in one object, and nesting deeper than
// 64 levels (so that hostile input cannot exhaust the stack).
std::optional<JsonValue> ParseJsonText(std::string_view text, std::string& error);
