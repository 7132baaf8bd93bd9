// SSE2 forms of the forward colour matrix kernels. The channels of two pixels sit
// in eight 16-bit lanes as small values q (8-bit: v, working value 256 q; 16-bit:
// the rounded 10-bit value, working value 64 q), so one multiply-add per pair of
// channels gives the exact 32-bit Q14 sums of the scalar form. Working values
// with all 16 bits (range-scaled rasters) are split into 64 q + l, each part
// with its own multiply-add.
#include <emmintrin.h>

#include "raster/kernels/rgb_to_ycc.h"
#include "raster/kernels/rgb_word_samples_simd_sse2.h"
#include "raster/kernels/simd_sample_limits_sse2.h"

namespace kelzi {

namespace {

struct Coefficients {
  __m128i y, cb, cr, a;
};

// Coefficient words for the channel order of the pixels (B G R A or A R G B).
Coefficients coefficients(const RgbToYccFormat& fmt) {
  const ForwardMatrix& m = forwardMatrix(fmt.bt601);
  auto vec = [&](int r, int g, int b, int a) {
    if (fmt.alphaFirst)
      return _mm_setr_epi16(static_cast<short>(a), static_cast<short>(r), static_cast<short>(g),
                            static_cast<short>(b), static_cast<short>(a), static_cast<short>(r),
                            static_cast<short>(g), static_cast<short>(b));
    return _mm_setr_epi16(static_cast<short>(b), static_cast<short>(g), static_cast<short>(r),
                          static_cast<short>(a), static_cast<short>(b), static_cast<short>(g),
                          static_cast<short>(r), static_cast<short>(a));
  };
  return {vec(m.kR, m.kG, m.kB, 0), vec(-m.bR, -m.bG, m.bB, 0), vec(m.rR, -m.rG, -m.rB, 0),
          vec(0, 0, 0, 1)};
}

// Per-pixel sums of the channel products of two pixel pairs (vectors of two
// pixels each): four 32-bit lanes, pixels 0 to 3.
inline __m128i pixelSums(__m128i p01, __m128i p23, __m128i coeff) {
  const __m128i a = _mm_madd_epi16(p01, coeff);
  const __m128i b = _mm_madd_epi16(p23, coeff);
  const __m128i sa = _mm_add_epi32(a, _mm_shuffle_epi32(a, _MM_SHUFFLE(2, 3, 0, 1)));
  const __m128i sb = _mm_add_epi32(b, _mm_shuffle_epi32(b, _MM_SHUFFLE(2, 3, 0, 1)));
  return _mm_castps_si128(
      _mm_shuffle_ps(_mm_castsi128_ps(sa), _mm_castsi128_ps(sb), _MM_SHUFFLE(2, 0, 2, 0)));
}

inline __m128i pickLanes(__m128i a, __m128i b, bool odd) {
  return odd ? _mm_castps_si128(_mm_shuffle_ps(_mm_castsi128_ps(a), _mm_castsi128_ps(b),
                                               _MM_SHUFFLE(3, 1, 3, 1)))
             : _mm_castps_si128(_mm_shuffle_ps(_mm_castsi128_ps(a), _mm_castsi128_ps(b),
                                               _MM_SHUFFLE(2, 0, 2, 0)));
}

struct DepthScale {
  __m128i round;
  __m128i count;
  explicit DepthScale(int d) {
    const int shift = d == 10 ? 6 : (d == 12 ? 4 : 8);
    round = _mm_set1_epi32(1 << (shift - 1));
    count = _mm_cvtsi32_si128(shift);
  }
  __m128i operator()(__m128i v) const { return _mm_sra_epi32(_mm_add_epi32(v, round), count); }
};

// One 16-pixel group given as eight vectors of two pixels (16-bit channel values
// q); `workShift` turns q into the working value (8 or 6), to which `low` (if
// given, eight vectors like px) adds its values unshifted.
void convertGroup(const __m128i* px, const __m128i* low, int workShift, const Coefficients& c,
                  const DepthScale& scale, const SimdLimits& lim, const RgbToYccFormat& fmt,
                  const LineOutput& out, size_t x) {
  const __m128i count = _mm_cvtsi32_si128(workShift);
  const __m128i half = _mm_set1_epi32(8192);
  const __m128i centre = _mm_set1_epi32(32768);
  __m128i y[4], cb[4], cr[4], a[4];
  for (int i = 0; i < 4; ++i) {
    auto sums = [&](__m128i coeff) {
      const __m128i s = _mm_sll_epi32(pixelSums(px[2 * i], px[2 * i + 1], coeff), count);
      return low ? _mm_add_epi32(s, pixelSums(low[2 * i], low[2 * i + 1], coeff)) : s;
    };
    auto q14 = [&](__m128i coeff) { return _mm_srai_epi32(_mm_add_epi32(sums(coeff), half), 14); };
    y[i] = scale(q14(c.y));
    cb[i] = _mm_add_epi32(q14(c.cb), centre);
    cr[i] = _mm_add_epi32(q14(c.cr), centre);
    if (out.alpha)
      a[i] = scale(sums(c.a));
  }
  storeSamples(out.luma + x, lim.luma(_mm_packs_epi32(y[0], y[1])));
  storeSamples(out.luma + x + 8, lim.luma(_mm_packs_epi32(y[2], y[3])));
  if (out.alpha) {
    storeSamples(out.alpha + x, lim.luma(_mm_packs_epi32(a[0], a[1])));
    storeSamples(out.alpha + x + 8, lim.luma(_mm_packs_epi32(a[2], a[3])));
  }
  auto decimate = [&](const __m128i* v, int16_t* dst) {
    __m128i even0 = pickLanes(v[0], v[1], false), even1 = pickLanes(v[2], v[3], false);
    if (fmt.chromaFilter) {
      const __m128i odd0 = pickLanes(v[0], v[1], true), odd1 = pickLanes(v[2], v[3], true);
      // Left neighbours: the group's first pixel stands in for its own.
      const __m128i lane0 = _mm_setr_epi32(-1, 0, 0, 0);
      const __m128i left0 = _mm_or_si128(_mm_slli_si128(odd0, 4), _mm_and_si128(even0, lane0));
      const __m128i left1 = _mm_or_si128(_mm_slli_si128(odd1, 4), _mm_srli_si128(odd0, 12));
      even0 = _mm_srai_epi32(
          _mm_add_epi32(_mm_add_epi32(left0, odd0), _mm_add_epi32(even0, even0)), 2);
      even1 = _mm_srai_epi32(
          _mm_add_epi32(_mm_add_epi32(left1, odd1), _mm_add_epi32(even1, even1)), 2);
    }
    storeSamples(dst, lim.chroma(_mm_packs_epi32(scale(even0), scale(even1))));
  };
  decimate(cb, out.c1 + x / 2);
  decimate(cr, out.c2 + x / 2);
}

}  // namespace

void rgb8ToYccLineSse2(const uint8_t* src, size_t pixels, const RgbToYccFormat& fmt,
                       const LineOutput& out) {
  const Coefficients c = coefficients(fmt);
  const DepthScale scale(fmt.bitDepth);
  const SimdLimits lim(fmt.limits);
  const __m128i zero = _mm_setzero_si128();
  size_t x = 0;
  for (; x + 16 <= pixels; x += 16) {
    __m128i px[8];
    for (int i = 0; i < 4; ++i) {
      const __m128i v = loadBytes(src + 4 * x + 16 * i);
      px[2 * i] = _mm_unpacklo_epi8(v, zero);
      px[2 * i + 1] = _mm_unpackhi_epi8(v, zero);
    }
    convertGroup(px, nullptr, 8, c, scale, lim, fmt, out, x);
  }
  if (x < pixels) {
    LineOutput rest{out.luma + x, out.c1 + x / 2, out.c2 + x / 2,
                    out.alpha ? out.alpha + x : nullptr};
    rgb8ToYccLineScalar(src + 4 * x, pixels - x, fmt, rest);
  }
}

namespace {

// Groups of 16 four-word pixels: `load` turns the eight vectors of a group into
// q (and the low parts, where it fills them); the tail goes to `scalar`.
template <typename Load>
void wordLineSse2(const uint8_t* src, size_t pixels, const RgbToYccFormat& fmt,
                  const LineOutput& out, bool split, RgbToYccKernel scalar, Load load) {
  const Coefficients c = coefficients(fmt);
  const DepthScale scale(fmt.bitDepth);
  const SimdLimits lim(fmt.limits);
  size_t x = 0;
  for (; x + 16 <= pixels; x += 16) {
    __m128i px[8], low[8];
    for (int i = 0; i < 8; ++i) load(loadBytes(src + 8 * x + 16 * i), px[i], low[i]);
    convertGroup(px, split ? low : nullptr, 6, c, scale, lim, fmt, out, x);
  }
  if (x < pixels) {
    LineOutput rest{out.luma + x, out.c1 + x / 2, out.c2 + x / 2,
                    out.alpha ? out.alpha + x : nullptr};
    scalar(src + 8 * x, pixels - x, fmt, rest);
  }
}

}  // namespace

void rgb16ToYccLineSse2(const uint8_t* src, size_t pixels, const RgbToYccFormat& fmt,
                        const LineOutput& out) {
  const __m128i r32 = _mm_set1_epi16(32);
  wordLineSse2(src, pixels, fmt, out, false, rgb16ToYccLineScalar,
               [&](__m128i v, __m128i& q, __m128i&) {
                 // (c - (c >> 8) + 32) >> 6 stays within 16 unsigned bits.
                 q = _mm_srli_epi16(_mm_add_epi16(_mm_sub_epi16(v, _mm_srli_epi16(v, 8)), r32), 6);
               });
}

void rgb10in16ToYccLineSse2(const uint8_t* src, size_t pixels, const RgbToYccFormat& fmt,
                            const LineOutput& out) {
  // c AND 0xFFC0 is 64 (c >> 6).
  wordLineSse2(src, pixels, fmt, out, false, rgb10in16ToYccLineScalar,
               [](__m128i v, __m128i& q, __m128i&) { q = _mm_srli_epi16(v, 6); });
}

void rgbScaled16ToYccLineSse2(const uint8_t* src, size_t pixels, const RgbToYccFormat& fmt,
                              const LineOutput& out) {
  const SimdScaledWords scaled(fmt.levels);
  const __m128i alphaLanes = fmt.alphaFirst ? _mm_setr_epi16(-1, 0, 0, 0, -1, 0, 0, 0)
                                            : _mm_setr_epi16(0, 0, 0, -1, 0, 0, 0, -1);
  const __m128i lowBits = _mm_set1_epi16(63);
  wordLineSse2(src, pixels, fmt, out, true, rgbScaled16ToYccLineScalar,
               [&](__m128i v, __m128i& q, __m128i& l) {
                 const __m128i u = selectLanes(alphaLanes, SimdScaledWords::alpha(v), scaled.colour(v));
                 q = _mm_srli_epi16(u, 6);
                 l = _mm_and_si128(u, lowBits);
               });
}

}  // namespace kelzi
