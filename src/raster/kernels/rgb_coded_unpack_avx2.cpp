// AVX2 forms of the RGB-coded kernels, for three- and four-sample pixels.
// Sixteen pixels per step, taken as four vectors of four pixels with two pixels
// in each 128-bit half (a three-sample pair is read as 16 bytes or words from
// its first sample, the samples of the next pixel left unused). The samples are
// widened to 16-bit lanes and scaled, each half's samples gathered per channel
// by one byte shuffle, and the channels of the four vectors brought together
// by 32-bit and 64-bit unpacks and one lane permute.
#include <immintrin.h>

#include "raster/kernels/rgb_coded_unpack.h"
#include "raster/kernels/simd_samples_avx2.h"

namespace kelzi {

namespace {

// Helpers that take or return 256-bit vectors are always inlined: the compiler
// leaves the upper register halves dirty on leaving such a function, and an
// exported form that ends by jumping into one would hand that state to the
// SSE2 kernels its callers run next.

// Byte shuffle of one half's 16-bit samples of two pixels into the channel
// pairs (channel 0 of both pixels, channel 1, channel 2, channel 3).
inline __m256i channelShuffle(int samplesPerPixel) {
  if (samplesPerPixel == 4)
    return _mm256_setr_epi8(0, 1, 8, 9, 2, 3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15, 0, 1, 8, 9, 2, 3, 10, 11, 4, 5,
                            12, 13, 6, 7, 14, 15);
  return _mm256_setr_epi8(0, 1, 6, 7, 2, 3, 8, 9, 4, 5, 10, 11, -1, -1, -1, -1, 0, 1, 6, 7, 2, 3, 8, 9, 4, 5, 10,
                          11, -1, -1, -1, -1);
}

// Channels 0-3 of sixteen pixels, in pixel order, from four vectors of four.
[[gnu::always_inline]] inline void splitChannels(const __m256i* quads, __m256i shuffle, __m256i* ch) {
  __m256i q[4];
  for (int i = 0; i < 4; ++i) q[i] = _mm256_shuffle_epi8(quads[i], shuffle);
  const __m256i abLo = _mm256_unpacklo_epi32(q[0], q[1]), abHi = _mm256_unpackhi_epi32(q[0], q[1]);
  const __m256i cdLo = _mm256_unpacklo_epi32(q[2], q[3]), cdHi = _mm256_unpackhi_epi32(q[2], q[3]);
  // Pixel pairs (0 1)(4 5)(8 9)(12 13) in the low halves, (2 3)(6 7)(10 11)(14 15) in the high ones.
  const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
  ch[0] = _mm256_permutevar8x32_epi32(_mm256_unpacklo_epi64(abLo, cdLo), order);
  ch[1] = _mm256_permutevar8x32_epi32(_mm256_unpackhi_epi64(abLo, cdLo), order);
  ch[2] = _mm256_permutevar8x32_epi32(_mm256_unpacklo_epi64(abHi, cdHi), order);
  ch[3] = _mm256_permutevar8x32_epi32(_mm256_unpackhi_epi64(abHi, cdHi), order);
}

LineOutput advance(const LineOutput& out, size_t x) {
  return {out.luma + x, out.c1 + x, out.c2 + x, out.alpha ? out.alpha + x : nullptr};
}

// `load(p, spp)` gives the 16-bit samples of the four pixels at p in the two
// halves; `scale(v)` takes them to the coded depth. A three-sample step reads
// four bytes past its last pixel, so it runs only where the line goes on that
// far; the rest goes to the scalar form.
template <typename Load, typename Scale>
[[gnu::always_inline]] inline void codedLineAvx2(const uint8_t* src, size_t pixels, const RgbCodedFormat& fmt, const LineOutput& out,
                   size_t sampleBytes, RgbCodedKernel scalar, Load load, Scale scale) {
  const int spp = fmt.samplesPerPixel;
  const size_t pixelBytes = spp * sampleBytes;
  const size_t overread = spp == 4 ? 0 : 4;
  const SimdLimitsAvx2 lim(fmt.limits);
  const __m256i shuffle = channelShuffle(spp);
  size_t x = 0;
  for (; (x + 16) * pixelBytes + overread <= pixels * pixelBytes; x += 16) {
    const uint8_t* p = src + pixelBytes * x;
    __m256i quads[4], ch[4];
    for (int i = 0; i < 4; ++i) quads[i] = scale(load(p + 4 * pixelBytes * i, spp));
    splitChannels(quads, shuffle, ch);
    storeSamples16(out.luma + x, lim.luma(ch[fmt.componentSample[0]]));
    storeSamples16(out.c1 + x, lim.chroma(ch[fmt.componentSample[1]]));
    storeSamples16(out.c2 + x, lim.chroma(ch[fmt.componentSample[2]]));
    if (out.alpha) storeSamples16(out.alpha + x, lim.luma(ch[fmt.alphaSample]));
  }
  if (x < pixels) scalar(src + pixelBytes * x, pixels - x, fmt, advance(out, x));
}

// Four pixels of 16-bit words: two pixels per half.
[[gnu::always_inline]] inline __m256i loadWordPixels(const uint8_t* p, int spp) {
  if (spp == 4) return load256(p);
  return _mm256_inserti128_si256(_mm256_castsi128_si256(load128(p)), load128(p + 12), 1);
}

}  // namespace

void rgb8CodedLineAvx2(const uint8_t* src, size_t pixels, const RgbCodedFormat& fmt, const LineOutput& out) {
  const __m128i shift = _mm_cvtsi32_si128(fmt.bitDepth - 8);
  // Three-sample pairs spread to eight bytes each before the widening.
  const __m128i spread = _mm_setr_epi8(0, 1, 2, 3, 4, 5, -1, -1, 6, 7, 8, 9, 10, 11, -1, -1);
  codedLineAvx2(
      src, pixels, fmt, out, 1, rgb8CodedLineScalar,
      [&](const uint8_t* p, int spp) {
        const __m128i v = load128(p);
        return _mm256_cvtepu8_epi16(spp == 4 ? v : _mm_shuffle_epi8(v, spread));
      },
      [&](__m256i v) { return _mm256_sll_epi16(v, shift); });
}

void rgb16CodedLineAvx2(const uint8_t* src, size_t pixels, const RgbCodedFormat& fmt, const LineOutput& out) {
  const __m256i k255 = _mm256_set1_epi16(255);
  const __m256i round = _mm256_set1_epi32(1 << (23 - fmt.bitDepth));
  const __m128i count = _mm_cvtsi32_si128(24 - fmt.bitDepth);
  codedLineAvx2(src, pixels, fmt, out, 2, rgb16CodedLineScalar, loadWordPixels, [&](__m256i v) {
    // (v * 255 + round) >> count from the exact 32-bit products.
    const __m256i lo = _mm256_mullo_epi16(v, k255), hi = _mm256_mulhi_epu16(v, k255);
    const __m256i p0 = _mm256_srl_epi32(_mm256_add_epi32(_mm256_unpacklo_epi16(lo, hi), round), count);
    const __m256i p1 = _mm256_srl_epi32(_mm256_add_epi32(_mm256_unpackhi_epi16(lo, hi), round), count);
    return _mm256_packs_epi32(p0, p1);
  });
}

void rgbWordsCodedLineAvx2(const uint8_t* src, size_t pixels, const RgbCodedFormat& fmt, const LineOutput& out) {
  const __m256i mask = _mm256_set1_epi16(static_cast<short>(fmt.wordMask));
  const __m256i round = _mm256_set1_epi16(static_cast<short>(fmt.roundTerm));
  const __m128i count = _mm_cvtsi32_si128(16 - fmt.bitDepth);
  const __m256i top = _mm256_set1_epi16(static_cast<short>((1 << fmt.bitDepth) - 1));
  const ScaledWordsAvx2 scaled(fmt.levels);
  // The alpha sample of both pixels of each half (four-sample pixels only).
  const int a = fmt.samplesPerPixel == 4 ? fmt.alphaSample : -1;
  auto lane = [a](int i) { return static_cast<short>(i % 4 == a ? -1 : 0); };
  const __m256i alphaLanes = _mm256_setr_epi16(lane(0), lane(1), lane(2), lane(3), lane(4), lane(5), lane(6),
                                               lane(7), lane(0), lane(1), lane(2), lane(3), lane(4), lane(5),
                                               lane(6), lane(7));
  codedLineAvx2(src, pixels, fmt, out, 2, rgbWordsCodedLineScalar, loadWordPixels, [&](__m256i v) {
    const __m256i u = fmt.scaledWords ? _mm256_blendv_epi8(scaled.colour(v), ScaledWordsAvx2::alpha(v), alphaLanes)
                                      : _mm256_and_si256(v, mask);
    // Saturating round, shift to the coded depth, at most the top code.
    return _mm256_min_epi16(_mm256_srl_epi16(_mm256_adds_epu16(u, round), count), top);
  });
}

}  // namespace kelzi
