// SSSE3 forms of the three-sample (chroma, luma, alpha) YCbCr 4:2:2 line kernels:
// each vector of the step is permuted with a byte shuffle and the pieces merged.
#include <tmmintrin.h>

#include "raster/kernels/ycc422_alpha_simd_sse2.h"

namespace kelzi {

namespace {

// Shuffle masks per output and source vector: lane i of output o takes word
// kFirst[o] + kStep[o] * i of the 48, from the vector that holds it.
class ShuffleGather {
 public:
  ShuffleGather() {
    for (int o = 0; o < alpha_simd::kOutputs; ++o)
      for (int r = 0; r < 6; ++r) {
        alignas(16) uint8_t b[16];
        for (int i = 0; i < 8; ++i) {
          const int byte = 2 * (alpha_simd::kFirst[o] + alpha_simd::kStep[o] * i) - 16 * r;
          const bool inside = byte >= 0 && byte < 16;
          b[2 * i] = inside ? static_cast<uint8_t>(byte) : 0x80;
          b[2 * i + 1] = inside ? static_cast<uint8_t>(byte + 1) : 0x80;
        }
        masks_[o][r] = _mm_load_si128(reinterpret_cast<const __m128i*>(b));
      }
  }

  __m128i operator()(const __m128i* v, int o) const {
    __m128i acc = _mm_shuffle_epi8(v[0], masks_[o][0]);
    for (int r = 1; r < 6; ++r) acc = _mm_or_si128(acc, _mm_shuffle_epi8(v[r], masks_[o][r]));
    return acc;
  }

 private:
  __m128i masks_[alpha_simd::kOutputs][6];
};

const ShuffleGather& shuffleGather() {
  static const ShuffleGather gather;
  return gather;
}

}  // namespace

void unpackYcc8AlphaLineSsse3(const uint8_t* src, size_t pairs, const Ycc422Format& fmt,
                              const LineOutput& out) {
  alpha_simd::alphaLine(src, pairs, fmt, out, false, shuffleGather(), unpackYcc8AlphaLineScalar);
}

void unpackYcc16AlphaLineSsse3(const uint8_t* src, size_t pairs, const Ycc422Format& fmt,
                               const LineOutput& out) {
  alpha_simd::alphaLine(src, pairs, fmt, out, true, shuffleGather(), unpackYcc16AlphaLineScalar);
}

}  // namespace kelzi
