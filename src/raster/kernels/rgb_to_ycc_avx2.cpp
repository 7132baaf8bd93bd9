// AVX2 forms of the forward colour matrix kernels. A 16-pixel group is four
// vectors of four pixels, two in each 128-bit half, with the channels as small
// 16-bit values q (8-bit: v, working value 256 q; 16-bit: the rounded 10-bit
// value, working value 64 q; range-scaled working values split into 64 q + l).
// One multiply-add and one horizontal add per pair of vectors give the exact
// 32-bit Q14 sums of the scalar form, pixels (0 1 4 5 | 2 3 6 7) and
// (8 9 12 13 | 10 11 14 15); one lane permute after each pack restores the
// pixel order.
#include <immintrin.h>

#include "raster/kernels/rgb_to_ycc.h"
#include "raster/kernels/simd_samples_avx2.h"

namespace kelzi {

namespace {

// Helpers that take or return 256-bit vectors are always inlined: the compiler
// leaves the upper register halves dirty on leaving such a function, and an
// exported form that ends by jumping into one would hand that state to the
// SSE2 kernels its callers run next.

struct Coefficients {
  __m256i y, cb, cr, a;
};

// Coefficient words for the channel order of the pixels (B G R A or A R G B).
Coefficients coefficients(const RgbToYccFormat& fmt) {
  const ForwardMatrix& m = forwardMatrix(fmt.bt601);
  auto vec = [&](int r, int g, int b, int a) {
    const short w[4] = {static_cast<short>(b), static_cast<short>(g), static_cast<short>(r), static_cast<short>(a)};
    const short v[4] = {static_cast<short>(a), static_cast<short>(r), static_cast<short>(g), static_cast<short>(b)};
    const short* c = fmt.alphaFirst ? v : w;
    const uint64_t pixel = static_cast<uint16_t>(c[0]) | (uint64_t{static_cast<uint16_t>(c[1])} << 16) |
                           (uint64_t{static_cast<uint16_t>(c[2])} << 32) | (uint64_t{static_cast<uint16_t>(c[3])} << 48);
    return _mm256_set1_epi64x(static_cast<int64_t>(pixel));
  };
  return {vec(m.kR, m.kG, m.kB, 0), vec(-m.bR, -m.bG, m.bB, 0), vec(m.rR, -m.rG, -m.rB, 0), vec(0, 0, 0, 1)};
}

struct DepthScale {
  __m256i round;
  __m128i count;
  explicit DepthScale(int d) {
    const int shift = d == 10 ? 6 : (d == 12 ? 4 : 8);
    round = _mm256_set1_epi32(1 << (shift - 1));
    count = _mm_cvtsi32_si128(shift);
  }
  __m256i operator()(__m256i v) const { return _mm256_sra_epi32(_mm256_add_epi32(v, round), count); }
};

// The pixel sums of a group's channel products: two vectors of eight pixels.
inline void pixelSums(const __m256i* px, __m256i coeff, __m256i* s) {
  s[0] = _mm256_hadd_epi32(_mm256_madd_epi16(px[0], coeff), _mm256_madd_epi16(px[1], coeff));
  s[1] = _mm256_hadd_epi32(_mm256_madd_epi16(px[2], coeff), _mm256_madd_epi16(px[3], coeff));
}

// Lane order of a pack of two sum vectors (or of one chroma vector) to pixel order.
inline __m256i pixelOrder(__m256i v) {
  return _mm256_permutevar8x32_epi32(v, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
}

// One 16-pixel group given as four vectors of four pixels (16-bit channel
// values q); `workShift` turns q into the working value (8 or 6), to which
// `low` (if given, four vectors like px) adds its values unshifted.
[[gnu::always_inline]] inline void convertGroup(const __m256i* px, const __m256i* low, int workShift, const Coefficients& c,
                  const DepthScale& scale, const SimdLimitsAvx2& lim, const RgbToYccFormat& fmt,
                  const LineOutput& out, size_t x) {
  const __m128i count = _mm_cvtsi32_si128(workShift);
  const __m256i half = _mm256_set1_epi32(8192);
  const __m256i centre = _mm256_set1_epi32(32768);
  auto sums = [&](__m256i coeff, __m256i* s) {
    pixelSums(px, coeff, s);
    __m256i l[2];
    if (low) pixelSums(low, coeff, l);
    for (int k = 0; k < 2; ++k) {
      s[k] = _mm256_sll_epi32(s[k], count);
      if (low) s[k] = _mm256_add_epi32(s[k], l[k]);
    }
  };
  auto q14 = [&](__m256i v) { return _mm256_srai_epi32(_mm256_add_epi32(v, half), 14); };
  __m256i s[2];
  sums(c.y, s);
  storeSamples16(out.luma + x, lim.luma(pixelOrder(_mm256_packs_epi32(scale(q14(s[0])), scale(q14(s[1]))))));
  if (out.alpha) {
    sums(c.a, s);
    storeSamples16(out.alpha + x, lim.luma(pixelOrder(_mm256_packs_epi32(scale(s[0]), scale(s[1])))));
  }
  auto chroma = [&](__m256i coeff, int16_t* dst) {
    sums(coeff, s);
    const __m256 v0 = _mm256_castsi256_ps(_mm256_add_epi32(q14(s[0]), centre));
    const __m256 v1 = _mm256_castsi256_ps(_mm256_add_epi32(q14(s[1]), centre));
    // Chroma samples (0 2 4 6 | 1 3 5 7) at the even pixels, and their right neighbours.
    __m256i even = _mm256_castps_si256(_mm256_shuffle_ps(v0, v1, _MM_SHUFFLE(2, 0, 2, 0)));
    if (fmt.chromaFilter) {
      const __m256i odd = _mm256_castps_si256(_mm256_shuffle_ps(v0, v1, _MM_SHUFFLE(3, 1, 3, 1)));
      // Left neighbours: the group's first pixel stands in for its own.
      const __m256i left =
          _mm256_blend_epi32(_mm256_permutevar8x32_epi32(odd, _mm256_setr_epi32(0, 4, 5, 6, 0, 1, 2, 3)), even, 1);
      even = _mm256_srai_epi32(_mm256_add_epi32(_mm256_add_epi32(left, odd), _mm256_add_epi32(even, even)), 2);
    }
    const __m256i ordered = pixelOrder(scale(even));
    const __m128i packed = _mm_packs_epi32(_mm256_castsi256_si128(ordered), _mm256_extracti128_si256(ordered, 1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), lim.chroma8(packed));
  };
  chroma(c.cb, out.c1 + x / 2);
  chroma(c.cr, out.c2 + x / 2);
}

LineOutput advance(const LineOutput& out, size_t x) {
  return {out.luma + x, out.c1 + x / 2, out.c2 + x / 2, out.alpha ? out.alpha + x : nullptr};
}

// Groups of 16 pixels of `pixelBytes` bytes: `load(p, q, l)` turns the four
// pixels at p into q (and the low parts, where it fills them); the tail goes
// to `scalar`.
template <typename Load>
[[gnu::always_inline]] inline void lineAvx2(const uint8_t* src, size_t pixels, const RgbToYccFormat& fmt, const LineOutput& out, size_t pixelBytes,
              int workShift, bool split, RgbToYccKernel scalar, Load load) {
  const Coefficients c = coefficients(fmt);
  const DepthScale scale(fmt.bitDepth);
  const SimdLimitsAvx2 lim(fmt.limits);
  size_t x = 0;
  for (; x + 16 <= pixels; x += 16) {
    __m256i px[4], low[4];
    for (int i = 0; i < 4; ++i) load(src + pixelBytes * (x + 4 * i), px[i], low[i]);
    convertGroup(px, split ? low : nullptr, workShift, c, scale, lim, fmt, out, x);
  }
  if (x < pixels) scalar(src + pixelBytes * x, pixels - x, fmt, advance(out, x));
}

}  // namespace

void rgb8ToYccLineAvx2(const uint8_t* src, size_t pixels, const RgbToYccFormat& fmt, const LineOutput& out) {
  lineAvx2(src, pixels, fmt, out, 4, 8, false, rgb8ToYccLineScalar,
           [](const uint8_t* p, __m256i& q, __m256i&) { q = _mm256_cvtepu8_epi16(load128(p)); });
}

void rgb16ToYccLineAvx2(const uint8_t* src, size_t pixels, const RgbToYccFormat& fmt, const LineOutput& out) {
  const __m256i r32 = _mm256_set1_epi16(32);
  lineAvx2(src, pixels, fmt, out, 8, 6, false, rgb16ToYccLineScalar, [&](const uint8_t* p, __m256i& q, __m256i&) {
    // (c - (c >> 8) + 32) >> 6 stays within 16 unsigned bits.
    const __m256i v = load256(p);
    q = _mm256_srli_epi16(_mm256_add_epi16(_mm256_sub_epi16(v, _mm256_srli_epi16(v, 8)), r32), 6);
  });
}

void rgb10in16ToYccLineAvx2(const uint8_t* src, size_t pixels, const RgbToYccFormat& fmt, const LineOutput& out) {
  // c AND 0xFFC0 is 64 (c >> 6).
  lineAvx2(src, pixels, fmt, out, 8, 6, false, rgb10in16ToYccLineScalar,
           [](const uint8_t* p, __m256i& q, __m256i&) { q = _mm256_srli_epi16(load256(p), 6); });
}

void rgbScaled16ToYccLineAvx2(const uint8_t* src, size_t pixels, const RgbToYccFormat& fmt, const LineOutput& out) {
  const ScaledWordsAvx2 scaled(fmt.levels);
  const short a = -1;
  const __m256i alphaLanes = fmt.alphaFirst
                                 ? _mm256_setr_epi16(a, 0, 0, 0, a, 0, 0, 0, a, 0, 0, 0, a, 0, 0, 0)
                                 : _mm256_setr_epi16(0, 0, 0, a, 0, 0, 0, a, 0, 0, 0, a, 0, 0, 0, a);
  const __m256i lowBits = _mm256_set1_epi16(63);
  lineAvx2(src, pixels, fmt, out, 8, 6, true, rgbScaled16ToYccLineScalar, [&](const uint8_t* p, __m256i& q, __m256i& l) {
    const __m256i v = load256(p);
    const __m256i u = _mm256_blendv_epi8(scaled.colour(v), ScaledWordsAvx2::alpha(v), alphaLanes);
    q = _mm256_srli_epi16(u, 6);
    l = _mm256_and_si256(u, lowBits);
  });
}

}  // namespace kelzi
