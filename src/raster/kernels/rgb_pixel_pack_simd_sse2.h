// Vector body of the pixel packers, eight pixels per step; the legal-range
// limit of the word packer is a policy so that the SSE2 and SSE4.1 forms share
// everything else. Only SSE2 instructions apart from the policy's.
#pragma once

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "raster/kernels/rgb16_interleave_sse2.h"
#include "raster/kernels/rgb_pixel_pack.h"

// Internal linkage: the body is compiled into translation units built with
// different instruction sets, and no copy may stand in for another.
namespace kelzi::pack_simd {
namespace {

inline __m128i load(const uint16_t* src) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
}

// Four four-byte pixels (16 bytes) as four three-byte pixels: 12 bytes.
inline void storeCompacted3(uint8_t* dst, __m128i v) {
  const __m128i m0 = _mm_setr_epi32(0x00FFFFFF, 0, 0, 0);
  const __m128i m1 = _mm_setr_epi32(static_cast<int>(0xFF000000u), 0x0000FFFF, 0, 0);
  const __m128i m2 = _mm_setr_epi32(0, static_cast<int>(0xFFFF0000u), 0x000000FF, 0);
  const __m128i m3 = _mm_setr_epi32(0, 0, static_cast<int>(0xFFFFFF00u), 0);
  __m128i out = _mm_and_si128(v, m0);
  out = _mm_or_si128(out, _mm_and_si128(_mm_srli_si128(v, 1), m1));
  out = _mm_or_si128(out, _mm_and_si128(_mm_srli_si128(v, 2), m2));
  out = _mm_or_si128(out, _mm_and_si128(_mm_srli_si128(v, 3), m3));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(dst), out);
  const int32_t last = _mm_cvtsi128_si32(_mm_srli_si128(out, 8));
  std::memcpy(dst + 8, &last, 4);
}

// Eight words to byte values 0..255 (still one per word).
inline __m128i narrow(__m128i v, ByteNarrowing narrowing, bool clamp) {
  __m128i b;
  if (narrowing == ByteNarrowing::Rounded) {
    b = _mm_srli_epi16(_mm_adds_epu16(v, _mm_set1_epi16(128)), 8);
  } else {
    const __m128i t = _mm_srli_epi16(_mm_add_epi16(v, _mm_set1_epi16(8)), 4);
    b = _mm_min_epi16(_mm_srli_epi16(_mm_add_epi16(t, _mm_set1_epi16(2)), 2), _mm_set1_epi16(255));
  }
  if (clamp) b = _mm_min_epi16(_mm_max_epi16(b, _mm_set1_epi16(1)), _mm_set1_epi16(254));
  return b;
}

inline void packBytes(const uint16_t* red, const uint16_t* green, const uint16_t* blue,
                      const uint16_t* alpha, size_t pixels, const BytePackFormat& f,
                      uint8_t* dst) {
  const size_t bpp = channelsOf(f.order);
  size_t i = 0;
  for (; i + 8 <= pixels; i += 8) {
    const __m128i r = narrow(load(red + i), f.narrowing, f.clamp);
    const __m128i g = narrow(load(green + i), f.narrowing, f.clamp);
    const __m128i b = narrow(load(blue + i), f.narrowing, f.clamp);
    const __m128i a = alpha != nullptr ? narrow(load(alpha + i), f.narrowing, false)
                                       : _mm_set1_epi16(255);
    __m128i low, high;  // two byte pairs per pixel, in memory order
    switch (f.order) {
      case PixelOrder::Argb:
        low = _mm_or_si128(a, _mm_slli_epi16(r, 8));
        high = _mm_or_si128(g, _mm_slli_epi16(b, 8));
        break;
      case PixelOrder::Bgra:
        low = _mm_or_si128(b, _mm_slli_epi16(g, 8));
        high = _mm_or_si128(r, _mm_slli_epi16(a, 8));
        break;
      case PixelOrder::Rgb:
        low = _mm_or_si128(r, _mm_slli_epi16(g, 8));
        high = b;
        break;
      case PixelOrder::Bgr:
      default:
        low = _mm_or_si128(b, _mm_slli_epi16(g, 8));
        high = r;
        break;
    }
    const __m128i p0 = _mm_unpacklo_epi16(low, high);
    const __m128i p1 = _mm_unpackhi_epi16(low, high);
    uint8_t* out = dst + i * bpp;
    if (bpp == 4) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out), p0);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16), p1);
    } else {
      storeCompacted3(out, p0);
      storeCompacted3(out + 12, p1);
    }
  }
  if (i < pixels) {
    packBytesScalar(red + i, green + i, blue + i, alpha != nullptr ? alpha + i : nullptr,
                    pixels - i, f, dst + i * bpp);
  }
}

inline __m128i widen(__m128i v, WordWidening widening) {
  if (widening == WordWidening::Rounded) return _mm_adds_epu16(v, _mm_srli_epi16(v, 8));
  if (widening == WordWidening::CodedSample10) {
    v = _mm_min_epi16(_mm_max_epi16(v, _mm_setzero_si128()), _mm_set1_epi16(16320));
  }
  return _mm_adds_epu16(_mm_slli_epi16(v, 2), _mm_srli_epi16(v, 6));
}

// Clamp: a policy with `static __m128i limit(__m128i)` limiting words to
// 256..65279 (WordClampSse2 of word_clamp_sse2.h or WordClampSse41 of word_clamp_sse41.h).
template <typename Clamp>
inline void packWords(const uint16_t* red, const uint16_t* green, const uint16_t* blue,
                      size_t pixels, const WordPackFormat& f, uint8_t* dst) {
  const PixelWordOrder order = wordOrderOf(f.order);
  const size_t channels = order.words;
  const __m128i opaque = _mm_set1_epi16(-1);
  size_t i = 0;
  for (; i + 8 <= pixels; i += 8) {
    __m128i r = widen(load(red + i), f.widening);
    __m128i g = widen(load(green + i), f.widening);
    __m128i b = widen(load(blue + i), f.widening);
    if (f.clamp) {
      r = Clamp::limit(r);
      g = Clamp::limit(g);
      b = Clamp::limit(b);
    }
    storeOrderedPixels8(dst + i * channels * 2, order, r, g, b, opaque);
  }
  if (i < pixels) {
    packWordsScalar(red + i, green + i, blue + i, pixels - i, f, dst + i * channels * 2);
  }
}

}  // namespace
}  // namespace kelzi::pack_simd
