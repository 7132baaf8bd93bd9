// SSSE3 forms of the three-sample (chroma, luma, alpha) YCbCr 4:2:2 line kernels:
// each 16-byte load is permuted with a byte shuffle into 16-bit lanes, and the
// pieces from the loads of one step are merged.
#include <tmmintrin.h>

#include "raster/kernels/simd_sample_limits.h"
#include "raster/kernels/ycc422_unpack.h"

namespace kelzi {

namespace {

// Shuffle masks that gather elements first, first + step, ..., first + 7 step
// (element size 1 or 2 bytes) of a run of `regs` 16-byte vectors into eight
// zero-extended 16-bit lanes; masks[r] selects the elements that vector r holds.
struct Gather {
  __m128i masks[6];
  int regs;

  Gather(int regCount, int elementBytes, int first, int step) : regs(regCount) {
    for (int r = 0; r < regs; ++r) {
      alignas(16) uint8_t b[16];
      for (int i = 0; i < 8; ++i) {
        const int byte = (first + step * i) * elementBytes - 16 * r;
        const bool inside = byte >= 0 && byte < 16;
        b[2 * i] = inside ? static_cast<uint8_t>(byte) : 0x80;
        b[2 * i + 1] = (inside && elementBytes == 2) ? static_cast<uint8_t>(byte + 1) : 0x80;
      }
      masks[r] = _mm_load_si128(reinterpret_cast<const __m128i*>(b));
    }
  }

  __m128i operator()(const __m128i* v) const {
    __m128i acc = _mm_shuffle_epi8(v[0], masks[0]);
    for (int r = 1; r < regs; ++r) acc = _mm_or_si128(acc, _mm_shuffle_epi8(v[r], masks[r]));
    return acc;
  }
};

}  // namespace

void unpackYcc8AlphaLineSsse3(const uint8_t* src, size_t pairs, const Ycc422Format& fmt,
                              const LineOutput& out) {
  const SimdLimits lim(fmt.limits);
  const __m128i shift = _mm_cvtsi32_si128(fmt.bitDepth - 8);
  // 16 pixels = 48 bytes = three vectors; pixel p holds bytes 3p (chroma),
  // 3p + 1 (luma), 3p + 2 (alpha).
  const Gather lumaLo(3, 1, 1, 3), lumaHi(3, 1, 25, 3);
  const Gather alphaLo(3, 1, 2, 3), alphaHi(3, 1, 26, 3);
  const Gather cb(3, 1, 0, 6), cr(3, 1, 3, 6);
  size_t k = 0;
  for (; k + 8 <= pairs; k += 8) {
    const uint8_t* p = src + 6 * k;
    const __m128i v[3] = {loadBytes(p), loadBytes(p + 16), loadBytes(p + 32)};
    storeSamples(out.luma + 2 * k, lim.luma(_mm_sll_epi16(lumaLo(v), shift)));
    storeSamples(out.luma + 2 * k + 8, lim.luma(_mm_sll_epi16(lumaHi(v), shift)));
    storeSamples(out.alpha + 2 * k, lim.luma(_mm_sll_epi16(alphaLo(v), shift)));
    storeSamples(out.alpha + 2 * k + 8, lim.luma(_mm_sll_epi16(alphaHi(v), shift)));
    storeSamples(out.c1 + k, lim.chroma(_mm_sll_epi16(cb(v), shift)));
    storeSamples(out.c2 + k, lim.chroma(_mm_sll_epi16(cr(v), shift)));
  }
  if (k < pairs) {
    LineOutput rest{out.luma + 2 * k, out.c1 + k, out.c2 + k, out.alpha + 2 * k};
    unpackYcc8AlphaLineScalar(src + 6 * k, pairs - k, fmt, rest);
  }
}

void unpackYcc16AlphaLineSsse3(const uint8_t* src, size_t pairs, const Ycc422Format& fmt,
                               const LineOutput& out) {
  const int d = fmt.bitDepth;
  if (fmt.wordForm != WordForm::kSaturating || (d != 8 && d != 10 && d != 12)) {
    unpackYcc16AlphaLineScalar(src, pairs, fmt, out);
    return;
  }
  const SimdLimits lim(fmt.limits);
  const __m128i mask = _mm_set1_epi16(static_cast<short>(fmt.wordMask));
  const int reduce = d == 12 ? 0 : (d == 10 ? 2 : 4);
  const __m128i round = _mm_set1_epi16(static_cast<short>(reduce ? 1 << (reduce - 1) : 0));
  const __m128i top = _mm_set1_epi16(static_cast<short>((1 << d) - 1));
  const __m128i count = _mm_cvtsi32_si128(reduce);
  // The saturating form on 12-bit values v = (w & M) >> 4:
  // min((v + round) >> reduce, 2^D - 1).
  auto codes = [&](__m128i v12) {
    return _mm_min_epi16(_mm_srl_epi16(_mm_add_epi16(v12, round), count), top);
  };
  // 8 pixel pairs = 48 words = six vectors; pair j holds words 6j (Cb),
  // 6j + 1 (Y), 6j + 2 (A), 6j + 3 (Cr), 6j + 4 (Y), 6j + 5 (A).
  const Gather lumaLo(6, 2, 1, 3), lumaHi(6, 2, 25, 3);
  const Gather alphaLo(6, 2, 2, 3), alphaHi(6, 2, 26, 3);
  const Gather cb(6, 2, 0, 6), cr(6, 2, 3, 6);
  size_t k = 0;
  for (; k + 8 <= pairs; k += 8) {
    const uint8_t* p = src + 12 * k;
    __m128i v[6];
    for (int i = 0; i < 6; ++i) v[i] = _mm_srli_epi16(_mm_and_si128(loadBytes(p + 16 * i), mask), 4);
    storeSamples(out.luma + 2 * k, lim.luma(codes(lumaLo(v))));
    storeSamples(out.luma + 2 * k + 8, lim.luma(codes(lumaHi(v))));
    storeSamples(out.alpha + 2 * k, lim.luma(codes(alphaLo(v))));
    storeSamples(out.alpha + 2 * k + 8, lim.luma(codes(alphaHi(v))));
    storeSamples(out.c1 + k, lim.chroma(codes(cb(v))));
    storeSamples(out.c2 + k, lim.chroma(codes(cr(v))));
  }
  if (k < pairs) {
    LineOutput rest{out.luma + 2 * k, out.c1 + k, out.c2 + k, out.alpha + 2 * k};
    unpackYcc16AlphaLineScalar(src + 12 * k, pairs - k, fmt, rest);
  }
}

}  // namespace kelzi
