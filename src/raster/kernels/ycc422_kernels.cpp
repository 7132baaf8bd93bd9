/*
 * Scalar packers from planar 4:2:2 samples to interleaved pixel pairs. Each public packer hands
 * two small functions to one shared loop: a conversion that scales and limits a sample, and a
 * store that writes it as a byte, a little-endian word or a 16-bit code. The macroblock forms
 * first gather a line's scattered pieces into planar arrays, then call the line packers for 16
 * pixels at a time.
 */
#include "raster/kernels/ycc422_kernels.h"

#include <algorithm>
#include <cstring>

namespace kelzi {

namespace {

// Rounds to eight bits, reading the sum as signed so that samples below zero end at 0 rather than
// wrapping. The final limit is needed even without clamp: 16383 gives 16415 >> 6 = 256, stored as
// 255.
inline uint8_t toByte8(uint16_t x, bool clamp) {
  int32_t v = static_cast<int16_t>(static_cast<uint16_t>(x + 32)) >> 6;
  if (clamp) v = std::max(std::min(v, 254), 1);
  return static_cast<uint8_t>(std::clamp(v, 0, 255));
}

// The highest clamped code moved to the top of the word: 4079 << 4 for 12 bits, 1019 << 6
// otherwise.
inline uint16_t upperWord(uint8_t bitDepth) { return bitDepth == 12 ? 0xFEF0 : 0xFEC0; }

// Scales without rounding, so bits below the nominal depth stay in the word.
inline uint16_t toWord16(uint16_t x, Ycc16WordRule rule) {
  uint16_t w = static_cast<uint16_t>(x << 2);
  if (rule.clamp) w = std::max<uint16_t>(std::min(w, upperWord(rule.bitDepth)), 0x0100);
  return w;
}

// Rounds to the target depth, then moves the code to the top of the word. At 10 bits, 1000 gives
// 1008 >> 4 = 63, stored as 63 << 6 = 4032.
inline uint16_t toRoundedWord16(uint16_t x, Ycc16WordRule rule) {
  const bool twelve = rule.bitDepth == 12;
  const uint32_t shift = twelve ? 2 : 4;
  uint32_t v = (uint32_t{x} + (twelve ? 2 : 8)) >> shift;
  if (rule.clamp) {
    v = std::clamp<uint32_t>(v, twelve ? 16 : 4, twelve ? 4079 : 1019);
  } else {
    // Rounding can carry past the top code: 16383 gives 1024 at 10 bits, which would shift out to
    // 0 without this limit.
    v = std::min<uint32_t>(v, twelve ? 4095 : 1023);
  }
  return static_cast<uint16_t>(v << (16 - (twelve ? 12 : 10)));
}

// Drops the low four bits without rounding; unclamped values keep only their low ten bits.
inline uint16_t toCode10(uint16_t x, bool clamp) {
  const uint16_t v = x >> 4;
  return clamp ? std::max<uint16_t>(std::min<uint16_t>(v, 1019), 4) : static_cast<uint16_t>(v & 0x3FF);
}

// Interleaves converted samples into the raster order of pixel pairs; `store`
// writes one element.
template <typename Convert, typename Store>
void interleave(const uint16_t* luma, const uint16_t* cb, const uint16_t* cr, uint32_t pixels,
                bool chromaFirst, Convert convert, Store store) {
  for (uint32_t p = 0; p < pixels; p += 2) {
    const uint32_t i = p / 2;
    // An odd last pixel stores its luma and Cb only. With three pixels, the last writes elements 4
    // and 5 and cr[1] is not read.
    const bool whole = p + 1 < pixels;
    if (chromaFirst) {
      store(2 * p, convert(cb[i]));
      store(2 * p + 1, convert(luma[p]));
      if (whole) {
        store(2 * p + 2, convert(cr[i]));
        store(2 * p + 3, convert(luma[p + 1]));
      }
    } else {
      store(2 * p, convert(luma[p]));
      store(2 * p + 1, convert(cb[i]));
      if (whole) {
        store(2 * p + 2, convert(luma[p + 1]));
        store(2 * p + 3, convert(cr[i]));
      }
    }
  }
}

// The index counts words, not bytes; the low byte goes first whatever the host's byte order.
inline void storeWord(uint8_t* out, uint32_t index, uint16_t w) {
  out[2 * index] = static_cast<uint8_t>(w);
  out[2 * index + 1] = static_cast<uint8_t>(w >> 8);
}

}  // namespace

void packYcc8Scalar(const uint16_t* luma, const uint16_t* cb, const uint16_t* cr, uint8_t* out,
                    uint32_t pixels, bool clamp, bool chromaFirst) {
  interleave(luma, cb, cr, pixels, chromaFirst, [clamp](uint16_t x) { return toByte8(x, clamp); },
             [out](uint32_t i, uint8_t v) { out[i] = v; });
}

void packYcc16Scalar(const uint16_t* luma, const uint16_t* cb, const uint16_t* cr, uint8_t* out,
                     uint32_t pixels, Ycc16WordRule rule, bool chromaFirst) {
  interleave(luma, cb, cr, pixels, chromaFirst, [rule](uint16_t x) { return toWord16(x, rule); },
             [out](uint32_t i, uint16_t w) { storeWord(out, i, w); });
}

void packYcc16RoundedScalar(const uint16_t* luma, const uint16_t* cb, const uint16_t* cr,
                            uint8_t* out, uint32_t pixels, Ycc16WordRule rule, bool chromaFirst) {
  interleave(luma, cb, cr, pixels, chromaFirst,
             [rule](uint16_t x) { return toRoundedWord16(x, rule); },
             [out](uint32_t i, uint16_t w) { storeWord(out, i, w); });
}

void packedCodes10Scalar(const uint16_t* luma, const uint16_t* cb, const uint16_t* cr,
                         uint16_t* out, uint32_t pixels, bool clamp) {
  // The order is fixed here to Cb Y0 Cr Y1.
  interleave(luma, cb, cr, pixels, true, [clamp](uint16_t x) { return toCode10(x, clamp); },
             [out](uint32_t i, uint16_t v) { out[i] = v; });
}

namespace {

// One macroblock's line gathered into the planar form's order.
struct GatheredLine {
  uint16_t luma[16], cb[8], cr[8];
  GatheredLine(const uint16_t* mb, MacroblockLineOffsets at) {
    // Each copy is 16 bytes, that is eight samples, while the offsets count 16-bit samples.
    std::memcpy(luma, mb + at.left, 16);
    std::memcpy(luma + 8, mb + at.right, 16);
    std::memcpy(cb, mb + at.cb, 16);
    std::memcpy(cr, mb + at.cr, 16);
  }
};

// Distance between macroblocks in 16-bit samples, not bytes.
constexpr size_t kMacroblockStride = 512;

}  // namespace

void packYcc8MacroblocksScalar(const uint16_t* macroblocks, MacroblockLineOffsets at, uint32_t count,
                               uint8_t* out, bool clamp, bool chromaFirst) {
  for (uint32_t m = 0; m < count; ++m) {
    const GatheredLine g(macroblocks + m * kMacroblockStride, at);
    // Sixteen pixels make 32 samples, hence 32 output bytes per macroblock, or 64 in the word
    // form.
    packYcc8Scalar(g.luma, g.cb, g.cr, out + 32 * size_t{m}, 16, clamp, chromaFirst);
  }
}

void packYcc16MacroblocksScalar(const uint16_t* macroblocks, MacroblockLineOffsets at, uint32_t count,
                                uint8_t* out, Ycc16WordRule rule, bool chromaFirst) {
  for (uint32_t m = 0; m < count; ++m) {
    const GatheredLine g(macroblocks + m * kMacroblockStride, at);
    packYcc16Scalar(g.luma, g.cb, g.cr, out + 64 * size_t{m}, 16, rule, chromaFirst);
  }
}

}  // namespace kelzi
