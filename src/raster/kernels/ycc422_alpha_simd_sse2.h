// The SIMD body shared by the three-sample (chroma, luma, alpha) YCbCr 4:2:2
// line kernels, 8-bit and 16-bit alike: eight pixel pairs are loaded as 48
// 16-bit lanes in six vectors, converted to codes at the coded depth, gathered
// into the six output rows and limited. The gather is the instruction-set part:
// word extracts and inserts (SSE2) or byte shuffles (SSSE3).
#pragma once

#include <emmintrin.h>

#include <utility>

#include "raster/kernels/simd_sample_limits_sse2.h"
#include "raster/kernels/ycc422_unpack.h"

namespace kelzi::alpha_simd {

// Outputs and their lanes among the 48: element first + step * i, i = 0 to 7.
enum Output : int { kLumaLo, kLumaHi, kAlphaLo, kAlphaHi, kCb, kCr, kOutputs };
constexpr int kFirst[kOutputs] = {1, 25, 2, 26, 0, 3};
constexpr int kStep[kOutputs] = {3, 3, 3, 3, 6, 6};

// SSE2: each output lane is extracted from its vector and inserted in place.
struct WordInsertGather {
  template <int F, int S, size_t... I>
  static __m128i pick(const __m128i* v, std::index_sequence<I...>) {
    __m128i r = _mm_setzero_si128();
    ((r = _mm_insert_epi16(r, _mm_extract_epi16(v[(F + S * static_cast<int>(I)) / 8],
                                                 (F + S * static_cast<int>(I)) % 8),
                           static_cast<int>(I))),
     ...);
    return r;
  }
  template <int O>
  static __m128i out(const __m128i* v) {
    return pick<kFirst[O], kStep[O]>(v, std::make_index_sequence<8>{});
  }
  __m128i operator()(const __m128i* v, int o) const {
    switch (o) {
      case kLumaLo: return out<kLumaLo>(v);
      case kLumaHi: return out<kLumaHi>(v);
      case kAlphaLo: return out<kAlphaLo>(v);
      case kAlphaHi: return out<kAlphaHi>(v);
      case kCb: return out<kCb>(v);
      default: return out<kCr>(v);
    }
  }
};

// Eight pixel pairs per step; the tail goes to the scalar form.
template <typename Gather>
void alphaLine(const uint8_t* src, size_t pairs, const Ycc422Format& fmt, const LineOutput& out,
               bool words, const Gather& gather, Ycc422LineKernel scalar) {
  const int d = fmt.bitDepth;
  if ((words && fmt.wordForm != WordForm::kSaturating) || (d != 8 && d != 10 && d != 12)) {
    scalar(src, pairs, fmt, out);
    return;
  }
  const SimdLimits lim(fmt.limits);
  const __m128i zero = _mm_setzero_si128();
  const __m128i byteShift = _mm_cvtsi32_si128(d - 8);
  const __m128i mask = _mm_set1_epi16(static_cast<short>(fmt.wordMask));
  // Saturating word form on 12-bit values v = (w & M) >> 4:
  // min((v + round) >> reduce, 2^D - 1).
  const int reduce = d == 12 ? 0 : (d == 10 ? 2 : 4);
  const __m128i round = _mm_set1_epi16(static_cast<short>(reduce ? 1 << (reduce - 1) : 0));
  const __m128i reduceCount = _mm_cvtsi32_si128(reduce);
  const __m128i top = _mm_set1_epi16(static_cast<short>((1 << d) - 1));
  const size_t pairBytes = words ? 12 : 6;
  size_t k = 0;
  for (; k + 8 <= pairs; k += 8) {
    const uint8_t* p = src + pairBytes * k;
    __m128i v[6];
    if (words) {
      for (int i = 0; i < 6; ++i) {
        const __m128i v12 = _mm_srli_epi16(_mm_and_si128(loadBytes(p + 16 * i), mask), 4);
        v[i] = _mm_min_epi16(_mm_srl_epi16(_mm_add_epi16(v12, round), reduceCount), top);
      }
    } else {
      for (int i = 0; i < 3; ++i) {
        const __m128i b = loadBytes(p + 16 * i);
        v[2 * i] = _mm_sll_epi16(_mm_unpacklo_epi8(b, zero), byteShift);
        v[2 * i + 1] = _mm_sll_epi16(_mm_unpackhi_epi8(b, zero), byteShift);
      }
    }
    storeSamples(out.luma + 2 * k, lim.luma(gather(v, kLumaLo)));
    storeSamples(out.luma + 2 * k + 8, lim.luma(gather(v, kLumaHi)));
    storeSamples(out.alpha + 2 * k, lim.luma(gather(v, kAlphaLo)));
    storeSamples(out.alpha + 2 * k + 8, lim.luma(gather(v, kAlphaHi)));
    storeSamples(out.c1 + k, lim.chroma(gather(v, kCb)));
    storeSamples(out.c2 + k, lim.chroma(gather(v, kCr)));
  }
  if (k < pairs) {
    LineOutput rest{out.luma + 2 * k, out.c1 + k, out.c2 + k, out.alpha + 2 * k};
    scalar(src + pairBytes * k, pairs - k, fmt, rest);
  }
}

}  // namespace kelzi::alpha_simd
