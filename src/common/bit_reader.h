// Most-significant-bit-first reader over one bounded span of coded bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace kelzi {

// Reads the coded bits of one macroblock row. The span is never read outside
// its bounds: bits past the end peek as zeros, and consuming them marks the
// reader as overrun, which the row decoder reports as a damaged row. Wide loads
// are taken only where eight whole bytes remain; the tail is assembled byte by
// byte.
class BitReader {
 public:
  BitReader() = default;
  BitReader(const uint8_t* data, size_t size)
      : data_(data), size_(size), bitEnd_(static_cast<uint64_t>(size) * 8) {}

  // The next n bits (1..32) as an unsigned number, without consuming them.
  uint32_t peek(unsigned n) const { return static_cast<uint32_t>(window() >> (64 - n)); }
  void skip(unsigned n) { pos_ += n; }
  // Consumes n bits (0..32) and returns them.
  uint32_t read(unsigned n) {
    if (n == 0) return 0;
    uint32_t v = peek(n);
    pos_ += n;
    return v;
  }

  // At least 57 valid bits starting at bit `pos` (most significant first), zeros
  // past the end of the span: for decoders that take several codes from one
  // load and then skip() what they consumed.
  uint64_t windowAt(uint64_t pos) const {
    const uint64_t byte = pos >> 3;
    const unsigned shift = static_cast<unsigned>(pos & 7);
    uint64_t w = 0;
    if (byte + 8 <= size_) [[likely]] {
      std::memcpy(&w, data_ + byte, 8);
      w = __builtin_bswap64(w);
    } else {
      for (unsigned i = 0; i < 8; ++i) {
        w <<= 8;
        if (byte + i < size_) w |= data_[byte + i];
      }
    }
    return w << shift;
  }

  // True once more bits were consumed than the span holds.
  bool overrun() const { return pos_ > bitEnd_; }
  uint64_t position() const { return pos_; }
  uint64_t bitsLeft() const { return pos_ >= bitEnd_ ? 0 : bitEnd_ - pos_; }

 private:
  // At least 57 valid bits starting at the read position, zeros past the end.
  uint64_t window() const { return windowAt(pos_); }

  const uint8_t* data_ = nullptr;
  uint64_t size_ = 0;
  uint64_t bitEnd_ = 0;
  uint64_t pos_ = 0;
};

}  // namespace kelzi
