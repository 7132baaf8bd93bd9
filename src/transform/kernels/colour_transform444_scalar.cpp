/*
 * Converts coefficient macroblocks between the two colour forms one triple at a time, in 32-bit
 * integer arithmetic. The forward pass writes one flag per macroblock, and the inverse pass reads
 * those flags to decide which macroblocks to convert.
 */
#include "transform/kernels/colour_transform444_kernels.h"

namespace kelzi {
namespace {

constexpr int kGroupFirstBlock[4] = {0, 1, 6, 7};
constexpr int32_t kMin = -4096, kMax = 4095;

// Coefficient offsets of the three blocks of group g.
inline size_t blockOffset(int g, int component) {
  // Group 2, component 1 is block 6 + 2 = 8, so its offset is 512.
  return static_cast<size_t>(kGroupFirstBlock[g] + 2 * component) * 64;
}

// The flag is only ever set here, so one clamped value marks the whole macroblock.
inline int16_t clampTracked(int32_t v, bool& clamped) {
  if (v < kMin) { clamped = true; return kMin; }
  if (v > kMax) { clamped = true; return kMax; }
  return static_cast<int16_t>(v);
}

}  // namespace

void rgbToYcc444Scalar(const int16_t* src, int16_t* dst, size_t macroblocks, uint8_t* flags) {
  for (size_t mb = 0; mb < macroblocks; ++mb) {
    const int16_t* s = src + mb * kCoefficientsPerMacroblock444;
    int16_t* d = dst + mb * kCoefficientsPerMacroblock444;
    bool clamped = false;
    for (int g = 0; g < 4; ++g) {
      for (int i = 0; i < 64; ++i) {
        // The whole triple is read before any of it is written, which is what lets src equal dst.
        const int32_t r = s[blockOffset(g, 0) + i], gr = s[blockOffset(g, 1) + i], b = s[blockOffset(g, 2) + i];
        // The Y weights add up to 16384 and those of Cb and Cr to 0, so r = gr = b = 100 gives
        // exactly 100, 0, 0.
        const int32_t y = (3483 * r + 11718 * gr + 1183 * b + 8192) >> 14;
        const int32_t cb = (-1920 * r - 6459 * gr + 8379 * b + 8192) >> 14;
        const int32_t cr = (8379 * r - 7611 * gr - 768 * b + 8192) >> 14;
        d[blockOffset(g, 0) + i] = clampTracked(y, clamped);
        d[blockOffset(g, 1) + i] = clampTracked(cb, clamped);
        d[blockOffset(g, 2) + i] = clampTracked(cr, clamped);
      }
    }
    flags[mb] = clamped ? 1 : 0;
  }
}

void yccToRgb444Scalar(const int16_t* src, int16_t* dst, size_t macroblocks, const uint8_t* flags) {
  for (size_t mb = 0; mb < macroblocks; ++mb) {
    // A skipped macroblock is not copied either: dst keeps what it held.
    if (!flags[mb]) continue;
    const int16_t* s = src + mb * kCoefficientsPerMacroblock444;
    int16_t* d = dst + mb * kCoefficientsPerMacroblock444;
    bool unused = false;
    for (int g = 0; g < 4; ++g) {
      for (int i = 0; i < 64; ++i) {
        const int32_t y = s[blockOffset(g, 0) + i], cb = s[blockOffset(g, 1) + i], cr = s[blockOffset(g, 2) + i];
        // Y * 2^14 is a multiple of 2^14, so these are Y plus the rounded terms;
        // for G, Y - floor(t / 2^14) = floor((2^14 Y - t + 2^14 - 1) / 2^14).
        const int32_t r = (16384 * y + 25226 * cr + 8192) >> 14;
        // 8191 is 2^14 - 1 - 8192. With y 0 and a chroma sum of 8192 this gives -1 >> 14 = -1;
        // adding 8192 instead would give 0.
        const int32_t gr = (16384 * y - 3001 * cb - 7499 * cr + 8191) >> 14;
        const int32_t b = (16384 * y + 29724 * cb + 8192) >> 14;
        d[blockOffset(g, 0) + i] = clampTracked(r, unused);
        d[blockOffset(g, 1) + i] = clampTracked(gr, unused);
        d[blockOffset(g, 2) + i] = clampTracked(b, unused);
      }
    }
  }
}

}  // namespace kelzi
