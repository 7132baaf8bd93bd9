// Most-significant-bit-first writer of a coded macroblock row.
//
// Bits gather in a 64-bit accumulator that is stored as big-endian 8-byte
// words; the flush at the end of a row stores the pending bits rounded up to
// a 32-bit boundary. The writer is bounded: a store that would pass the end it
// was given is not made, and the writer remembers the overflow, so a row that
// outgrows its allotted bytes can never touch its neighbour.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace kelzi {

class BigEndianBitWriter {
 public:
  BigEndianBitWriter() = default;
  BigEndianBitWriter(uint8_t* start, uint8_t* end) { reset(start, end); }

  void reset(uint8_t* start, uint8_t* end) {
    start_ = start;
    pointer_ = start;
    end_ = end;
    accumulator_ = 0;
    pending_ = 0;
    overflow_ = false;
    dropped_ = 0;
  }

  // Appends the low `length` bits of `code` (length 0 to 32).
  void put(uint32_t code, unsigned length) {
    if (length == 0) return;
    const uint64_t value = length == 32 ? code : (code & ((uint32_t{1} << length) - 1));
    const unsigned room = 64 - pending_;
    if (length < room) {
      accumulator_ |= value << (room - length);
      pending_ += length;
      return;
    }
    const unsigned rest = length - room;
    accumulator_ |= value >> rest;
    storeWord(accumulator_, 8);
    accumulator_ = rest == 0 ? 0 : value << (64 - rest);
    pending_ = rest;
  }

  // Appends `length` bits (1 to 32) whose value already fits them: the
  // coder's pre-masked codes, without put()'s checks.
  void putFitted(uint32_t value, unsigned length) {
    const unsigned room = 64 - pending_;
    if (length < room) {
      accumulator_ |= uint64_t{value} << (room - length);
      pending_ += length;
      return;
    }
    const unsigned rest = length - room;
    accumulator_ |= uint64_t{value} >> rest;
    storeWord(accumulator_, 8);
    accumulator_ = rest == 0 ? 0 : uint64_t{value} << (64 - rest);
    pending_ = rest;
  }

  // Appends a code of up to 64 bits in two pieces.
  void putLong(uint64_t code, unsigned length) {
    if (length > 32) {
      put(static_cast<uint32_t>(code >> 32), length - 32);
      put(static_cast<uint32_t>(code), 32);
    } else {
      put(static_cast<uint32_t>(code), length);
    }
  }

  // Stores the pending bits, zero-padded to a 32-bit boundary.
  void flush() {
    if (pending_ > 32) {
      storeWord(accumulator_, 8);
    } else if (pending_ > 0) {
      storeWord(accumulator_, 4);
    }
    accumulator_ = 0;
    pending_ = 0;
  }

  // Bits written so far, pending ones included.
  uint64_t bitCount() const {
    return (static_cast<uint64_t>(pointer_ - start_) + dropped_) * 8 + pending_;
  }
  // Where the next stored byte would go (never past the end given to reset).
  uint8_t* pointer() const { return pointer_; }
  bool overflowed() const { return overflow_; }

 private:
  void storeWord(uint64_t word, unsigned bytes) {
    if (overflow_ || static_cast<size_t>(end_ - pointer_) < bytes) {
      overflow_ = true;  // from here on only counted, never stored
      dropped_ += bytes;
      return;
    }
    if (bytes == 8) {
      const uint64_t bigEndian = __builtin_bswap64(word);
      std::memcpy(pointer_, &bigEndian, 8);
    } else {
      for (unsigned i = 0; i < bytes; ++i) {
        pointer_[i] = static_cast<uint8_t>(word >> (56 - 8 * i));
      }
    }
    pointer_ += bytes;
  }

  uint8_t* start_ = nullptr;
  uint8_t* pointer_ = nullptr;
  uint8_t* end_ = nullptr;
  uint64_t accumulator_ = 0;
  unsigned pending_ = 0;
  uint64_t dropped_ = 0;
  bool overflow_ = false;
};

}  // namespace kelzi
