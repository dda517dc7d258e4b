// Reads a fuzz input as a stream of small fields; a field past the end reads as zero.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

class FuzzInput {
 public:
  FuzzInput(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  std::size_t Remaining() const { return size_ - pos_; }
  bool Empty() const { return pos_ >= size_; }

  uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }

  // Little-endian, so corpus files read the same on every machine.
  uint32_t Word() {
    uint32_t w = 0;
    for (int i = 0; i < 4; ++i) w |= static_cast<uint32_t>(Byte()) << (8 * i);
    return w;
  }

  // Eight bytes taken as the bit pattern of an IEEE double, little-endian: every double,
  // infinities, NaNs and subnormals included, can be written into a corpus file.
  double Real() {
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits |= static_cast<uint64_t>(Byte()) << (8 * i);
    double v = 0;
    std::memcpy(&v, &bits, sizeof v);
    return v;
  }

 private:
  const uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

// A finite value with |result| < limit: values already inside are kept bit for bit (so exact
// corpus cases stay exact), larger ones are folded back by the remainder, and NaN and the
// infinities read as 0.
inline double FoldFinite(double v, double limit) {
  if (!std::isfinite(v)) return 0.0;
  if (std::fabs(v) < limit) return v;
  return std::fmod(v, limit);
}
