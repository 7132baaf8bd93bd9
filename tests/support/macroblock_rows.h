// Synthetic decoded macroblock rows for writer tests: 4:2:2 macroblocks of
// block layout 7 (slots Y upper-left, Y upper-right, Y lower-left, Y lower-right,
// Cb upper, Cb lower, Cr upper, Cr lower, 128 bytes each), full-size 8x8 blocks
// at scale 1 and the reduced 4x4 / 2x2 blocks at the start of each slot, rows
// one after another, at scale 2 and 4. Samples are addressed by picture
// position, so a test states what each output pixel must be.
#pragma once

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace kelzi::test {

class MacroblockRow {
 public:
  // `count` macroblocks at picture scale `scale` (1, 2 or 4).
  MacroblockRow(uint32_t count, uint32_t scale)
      : count_(count), n_(8 / scale), samples_(size_t{count} * 512 + 8, 0) {}

  uint32_t count() const { return count_; }
  uint32_t macroblockPixels() const { return 2 * n_; }
  uint32_t lines() const { return 2 * n_; }  // lines of a macroblock row at this scale
  const uint16_t* data() const { return samples_.data(); }
  uint16_t* data() { return samples_.data(); }

  // Luma of pixel x of line `line`; chroma of pixel pair `pair` of line `line`.
  uint16_t& luma(uint32_t x, uint32_t line) {
    const uint32_t mb = x / (2 * n_), xi = x % (2 * n_);
    const uint32_t slot = (line < n_ ? 0 : 2) + (xi >= n_ ? 1 : 0);
    return at(mb, slot, line % n_, xi % n_);
  }
  uint16_t& cb(uint32_t pair, uint32_t line) { return at(pair / n_, line < n_ ? 4 : 5, line % n_, pair % n_); }
  uint16_t& cr(uint32_t pair, uint32_t line) { return at(pair / n_, line < n_ ? 6 : 7, line % n_, pair % n_); }

  // Every sample of every slot random (any 16-bit value, or below `limit`).
  void fillRandom(uint32_t seed, uint32_t limit = 0x10000) {
    std::mt19937 rng(seed);
    for (size_t i = 0; i < size_t{count_} * 512; ++i) samples_[i] = static_cast<uint16_t>(rng() % limit);
  }

 private:
  uint16_t& at(uint32_t mb, uint32_t slot, uint32_t row, uint32_t i) {
    return samples_[size_t{mb} * 512 + slot * 64 + row * n_ + i];
  }
  uint32_t count_;
  uint32_t n_;  // samples of one block row
  std::vector<uint16_t> samples_;
};

// A raster with guard bytes before and after; every byte starts as kUntouched.
class GuardedRaster {
 public:
  static constexpr uint8_t kUntouched = 0xA5;
  static constexpr size_t kGuard = 64;
  explicit GuardedRaster(size_t bytes, size_t misalign = 0)
      : misalign_(misalign), bytes_(bytes), storage_(bytes + 2 * kGuard + misalign, kUntouched) {}
  uint8_t* data() { return storage_.data() + kGuard + misalign_; }
  size_t size() const { return bytes_; }
  // The raster's bytes as a vector (for comparing against an expected image).
  std::vector<uint8_t> bytes() const {
    const uint8_t* p = storage_.data() + kGuard + misalign_;
    return std::vector<uint8_t>(p, p + bytes_);
  }
  bool guardsIntact() const {
    for (size_t i = 0; i < kGuard + misalign_; ++i) {
      if (storage_[i] != kUntouched) return false;
    }
    for (size_t i = kGuard + misalign_ + bytes_; i < storage_.size(); ++i) {
      if (storage_[i] != kUntouched) return false;
    }
    return true;
  }

 private:
  size_t misalign_;
  size_t bytes_;
  std::vector<uint8_t> storage_;
};

}  // namespace kelzi::test
