// AVX2 forms of the pixel packers: sixteen pixels a step with the arithmetic of
// the SSE2 body (rgb_pixel_pack_simd_sse2.h), the rest by the SSE2 and SSE4.1
// forms.
#include <immintrin.h>

#include "raster/kernels/rgb_interleave_avx2.h"
#include "raster/kernels/rgb_pixel_pack.h"

namespace kelzi {

namespace {

// Sixteen words to byte values 0..255 (still one per word).
inline __m256i narrow(__m256i v, ByteNarrowing narrowing, bool clamp) {
  __m256i b;
  if (narrowing == ByteNarrowing::Rounded) {
    // The saturating add stands in for the scalar form's 32-bit sum and cap: 65535 + 128 stays
    // 65535, and the shift gives 255.
    b = _mm256_srli_epi16(_mm256_adds_epu16(v, _mm256_set1_epi16(128)), 8);
  } else {
    // This add must wrap, not saturate, to agree with narrowUnlimited. After the shift t is at
    // most 4095, so the signed minimum below never sees a negative lane.
    const __m256i t = _mm256_srli_epi16(_mm256_add_epi16(v, _mm256_set1_epi16(8)), 4);
    b = _mm256_min_epi16(_mm256_srli_epi16(_mm256_add_epi16(t, _mm256_set1_epi16(2)), 2), _mm256_set1_epi16(255));
  }
  if (clamp) b = _mm256_min_epi16(_mm256_max_epi16(b, _mm256_set1_epi16(1)), _mm256_set1_epi16(254));
  return b;
}

// Gives the widenToWord result before the legal-range clamp, which the caller applies separately.
inline __m256i widen(__m256i v, WordWidening widening) {
  if (widening == WordWidening::Rounded) return _mm256_adds_epu16(v, _mm256_srli_epi16(v, 8));
  if (widening == WordWidening::CodedSample10) {
    // Signed comparisons are needed here: a lane of 0xFFFF counts as -1 and becomes 0, where an
    // unsigned minimum would turn it into 16320.
    v = _mm256_min_epi16(_mm256_max_epi16(v, _mm256_setzero_si256()), _mm256_set1_epi16(16320));
  }
  // The shift drops bits above the lane, as the scalar cast does, and the saturating add supplies
  // the cap: 16383 gives 65532 + 255, held at 65535.
  return _mm256_adds_epu16(_mm256_slli_epi16(v, 2), _mm256_srli_epi16(v, 6));
}

}  // namespace

void packBytesAvx2(const uint16_t* red, const uint16_t* green, const uint16_t* blue, const uint16_t* alpha,
                   size_t pixels, const BytePackFormat& f, uint8_t* dst) {
  const size_t bpp = channelsOf(f.order);
  size_t i = 0;
  for (; i + 16 <= pixels; i += 16) {
    const __m256i r = narrow(load16(red + i), f.narrowing, f.clamp);
    const __m256i g = narrow(load16(green + i), f.narrowing, f.clamp);
    const __m256i b = narrow(load16(blue + i), f.narrowing, f.clamp);
    const __m256i a = alpha != nullptr ? narrow(load16(alpha + i), f.narrowing, false) : _mm256_set1_epi16(255);
    // Every narrowed value fits the low byte of its word, so a shift by 8 and an OR join two
    // channels without overlap. The low byte comes first in memory: a = 255 and r = 16 make
    // 0x10FF, stored as FF 10.
    __m256i low, high;  // two byte pairs per pixel, in memory order
    switch (f.order) {
      case PixelOrder::Argb:
        low = _mm256_or_si256(a, _mm256_slli_epi16(r, 8));
        high = _mm256_or_si256(g, _mm256_slli_epi16(b, 8));
        break;
      case PixelOrder::Bgra:
        low = _mm256_or_si256(b, _mm256_slli_epi16(g, 8));
        high = _mm256_or_si256(r, _mm256_slli_epi16(a, 8));
        break;
      case PixelOrder::Rgb:
        low = _mm256_or_si256(r, _mm256_slli_epi16(g, 8));
        // Byte 3 of the pixel stays zero here and is dropped by the three-byte store.
        high = b;
        break;
      case PixelOrder::Bgr:
      default:
        low = _mm256_or_si256(b, _mm256_slli_epi16(g, 8));
        high = r;
        break;
    }
    storeBytePairs16(dst + i * bpp, low, high, bpp == 3);
  }
  if (i < pixels) {
    // A null alpha must stay null, not become an offset pointer, so that the tail also writes 255.
    // With 37 pixels the loop covers 32 and the last 5 start at dst + 32 * bpp.
    packBytesSse2(red + i, green + i, blue + i, alpha != nullptr ? alpha + i : nullptr, pixels - i, f, dst + i * bpp);
  }
}

void packWordsAvx2(const uint16_t* red, const uint16_t* green, const uint16_t* blue, size_t pixels,
                   const WordPackFormat& f, uint8_t* dst) {
  const PixelWordOrder order = wordOrderOf(f.order);
  const size_t channels = order.words;
  const __m256i opaque = _mm256_set1_epi16(-1);
  const __m256i legalLow = _mm256_set1_epi16(256);
  const __m256i legalHigh = _mm256_set1_epi16(static_cast<short>(65279));
  // The limits need unsigned comparisons, since 65279 read as signed is -257 and would sort below
  // 256.
  auto limit = [&](__m256i v) { return _mm256_min_epu16(_mm256_max_epu16(v, legalLow), legalHigh); };
  size_t i = 0;
  for (; i + 16 <= pixels; i += 16) {
    __m256i r = widen(load16(red + i), f.widening);
    __m256i g = widen(load16(green + i), f.widening);
    __m256i b = widen(load16(blue + i), f.widening);
    if (f.clamp) {
      r = limit(r);
      g = limit(g);
      b = limit(b);
    }
    storeOrderedPixels16(dst + i * channels * 2, order, r, g, b, opaque);
  }
  // The tail starts again from the unwidened channel values, so f goes along whole for widening
  // and clamping to be applied there once.
  if (i < pixels) packWordsSse41(red + i, green + i, blue + i, pixels - i, f, dst + i * channels * 2);
}

}  // namespace kelzi
