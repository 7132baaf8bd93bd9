// Sample conversion and interleaving of 4:2:2 YCbCr runs into raster order, for
// the 8-bit, 16-bit and packed 10-bit writers. Inputs are decoded samples on the
// 14-bit scale (an 8-bit value times 64, a 10-bit value times 16): `pixels` luma
// samples and (pixels + 1) / 2 samples of each chroma component; pixel 2i and
// 2i + 1 share chroma i. An odd last pixel writes only its own slots (its luma
// and the chroma sample stored with it). Every SSE2 form gives the bytes of its
// scalar twin for every input.
#pragma once

#include <cstdint>

namespace kelzi {

// 8-bit output, two bytes per pixel: v = int16(x + 32 mod 2^16) >> 6, limited
// to 1..254 when `clamp`, then saturated to 0..255. chromaFirst false: Y Cb Y Cr
// (colour layout 1); true: Cb Y Cr Y (colour layout 2).
using PackYcc8Fn = void (*)(const uint16_t* luma, const uint16_t* cb, const uint16_t* cr, uint8_t* out,
                           uint32_t pixels, bool clamp, bool chromaFirst);
void packYcc8Scalar(const uint16_t* luma, const uint16_t* cb, const uint16_t* cr, uint8_t* out,
                    uint32_t pixels, bool clamp, bool chromaFirst);
void packYcc8Sse2(const uint16_t* luma, const uint16_t* cb, const uint16_t* cr, uint8_t* out,
                  uint32_t pixels, bool clamp, bool chromaFirst);

// 16-bit words, two per pixel (little-endian), in the same two orders.
struct Ycc16WordRule {
  bool clamp = false;
  uint8_t bitDepth = 10;  // 10 or 12 significant bits
};
// Whole-macroblock rule: w = x * 4 mod 2^16, limited to 0x0100..0xFEC0 (10-bit)
// or 0x0100..0xFEF0 (12-bit) when clamped.
using PackYcc16Fn = void (*)(const uint16_t* luma, const uint16_t* cb, const uint16_t* cr, uint8_t* out,
                            uint32_t pixels, Ycc16WordRule rule, bool chromaFirst);
void packYcc16Scalar(const uint16_t* luma, const uint16_t* cb, const uint16_t* cr, uint8_t* out,
                     uint32_t pixels, Ycc16WordRule rule, bool chromaFirst);
void packYcc16Sse2(const uint16_t* luma, const uint16_t* cb, const uint16_t* cr, uint8_t* out,
                   uint32_t pixels, Ycc16WordRule rule, bool chromaFirst);
// Rounded rule of the pixels past the whole macroblocks of the exact-width
// path: code = (x + h) >> (14 - depth) (h = 8 or 2), limited to 4..1019 or
// 16..4079 when clamped, else to 2^depth - 1; the word is code << (16 - depth).
void packYcc16RoundedScalar(const uint16_t* luma, const uint16_t* cb, const uint16_t* cr,
                            uint8_t* out, uint32_t pixels, Ycc16WordRule rule, bool chromaFirst);

// Whole macroblocks of one line, read straight from a decoded macroblock row
// (macroblocks 512 samples apart): for each of `count` macroblocks, the eight
// luma samples at `left`, the eight at `right` and the eight Cb and eight Cr at
// `cb` and `cr` (sample offsets inside the macroblock) become 16 pixels, the
// bytes the planar form gives for the same samples once gathered. Saves the
// per-macroblock gathering and call on the common full-size path.
struct MacroblockLineOffsets {
  uint32_t left, right, cb, cr;
};
using PackYcc8MacroblocksFn = void (*)(const uint16_t* macroblocks, MacroblockLineOffsets at, uint32_t count,
                                       uint8_t* out, bool clamp, bool chromaFirst);
void packYcc8MacroblocksScalar(const uint16_t* macroblocks, MacroblockLineOffsets at, uint32_t count,
                               uint8_t* out, bool clamp, bool chromaFirst);
void packYcc8MacroblocksSse2(const uint16_t* macroblocks, MacroblockLineOffsets at, uint32_t count,
                             uint8_t* out, bool clamp, bool chromaFirst);
using PackYcc16MacroblocksFn = void (*)(const uint16_t* macroblocks, MacroblockLineOffsets at, uint32_t count,
                                        uint8_t* out, Ycc16WordRule rule, bool chromaFirst);
void packYcc16MacroblocksScalar(const uint16_t* macroblocks, MacroblockLineOffsets at, uint32_t count,
                                uint8_t* out, Ycc16WordRule rule, bool chromaFirst);
void packYcc16MacroblocksSse2(const uint16_t* macroblocks, MacroblockLineOffsets at, uint32_t count,
                              uint8_t* out, Ycc16WordRule rule, bool chromaFirst);

// Packed 10-bit codes in raster order Cb Y Cr Y: code = min(max(x >> 4, ...))
// limited to 4..1019 when `clamp`, else (x >> 4) & 0x3FF. Writes 2 * pixels codes.
using PackedCodes10Fn = void (*)(const uint16_t* luma, const uint16_t* cb, const uint16_t* cr, uint16_t* out,
                                 uint32_t pixels, bool clamp);
void packedCodes10Scalar(const uint16_t* luma, const uint16_t* cb, const uint16_t* cr,
                         uint16_t* out, uint32_t pixels, bool clamp);
void packedCodes10Sse2(const uint16_t* luma, const uint16_t* cb, const uint16_t* cr,
                       uint16_t* out, uint32_t pixels, bool clamp);

}  // namespace kelzi
