// A small reader of JSON text into a tree, numbers kept as written so they read back exactly.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct JsonValue {
  enum class Kind { kNull, kBool, kNumber, kString, kArray, kObject };
  Kind kind = Kind::kNull;
  bool boolean = false;
  // kNumber: the number's own text; kString: the decoded string.
  std::string text;
  std::vector<JsonValue> items;   // kArray; kObject: the members' values
  std::vector<std::string> keys;  // kObject: the members' names, in the text's order

  // The member named `name` of an object; nullptr when absent or when this is no object.
  const JsonValue* Find(std::string_view name) const;
  // The number as an exact integer or real; nothing when it is not one (or out of range).
  std::optional<int64_t> AsInt() const;
  std::optional<uint64_t> AsUint() const;
  std::optional<double> AsReal() const;
};

// The whole text as one JSON value, or nothing with `error` saying where it stops being JSON.
// Nesting deeper than 64 levels is refused, so that hostile input cannot exhaust the stack.
std::optional<JsonValue> ParseJsonText(std::string_view text, std::string& error);
