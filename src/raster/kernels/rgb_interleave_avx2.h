// AVX2 interleave of sixteen pixels of three or four 16-bit channels, or of two
// byte pairs per pixel, shared by the pixel-word stores and the pixel packers.
// Unpacks work within each 128-bit half, so the halves of a result hold pixels
// 0-3 and 8-11 (or 4-7 and 12-15) and one 128-bit permute puts them in order.
// Three-sample pixels are compacted per half by a byte shuffle and stored in
// rising order, each store's unused tail overwritten by the next; the last is
// stored exactly, so nothing is written past the pixels.
#pragma once

#include <immintrin.h>

#include <cstdint>

#include "raster/kernels/pixel_words.h"

namespace kelzi {
// Internal linkage: an inline helper of AVX2 translation units only.
namespace {

// Sixteen channel values, read as two halves: the rows the writers hand over
// are mostly written eight values at a time just before, and a load that
// spans two such stores waits for both to reach the cache.
inline __m256i load16(const uint16_t* p) {
  return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))),
                                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 8)), 1);
}

inline void store32(uint8_t* dst, __m256i v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), v); }

// The 12-byte pieces at the bottom of both halves of each vector, in order:
// the two pieces of a vector brought together by one lane permute (24 bytes),
// each vector stored whole over the unused end of the one before, the last
// exactly.
inline void storePieces12(uint8_t* dst, const __m256i* v, int vectors) {
  const __m256i together = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 3, 7);
  for (int k = 0; k < vectors; ++k) {
    const __m256i joined = _mm256_permutevar8x32_epi32(v[k], together);
    uint8_t* out = dst + 24 * k;
    if (k + 1 < vectors) {
      store32(out, joined);
    } else {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(joined));
      _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 16), _mm256_extracti128_si256(joined, 1));
    }
  }
}

// Sixteen pixels of words c0 c1 c2 c3 in memory order: 128 bytes; without
// `fourth` only c0 c1 c2: 96 bytes.
inline void storeInterleavedWords16(uint8_t* dst, __m256i c0, __m256i c1, __m256i c2, __m256i c3, bool fourth) {
  const __m256i lo01 = _mm256_unpacklo_epi16(c0, c1), hi01 = _mm256_unpackhi_epi16(c0, c1);
  const __m256i lo23 = _mm256_unpacklo_epi16(c2, c3), hi23 = _mm256_unpackhi_epi16(c2, c3);
  // Pixels (0 1 | 8 9), (2 3 | 10 11), (4 5 | 12 13), (6 7 | 14 15).
  const __m256i p[4] = {_mm256_unpacklo_epi32(lo01, lo23), _mm256_unpackhi_epi32(lo01, lo23),
                        _mm256_unpacklo_epi32(hi01, hi23), _mm256_unpackhi_epi32(hi01, hi23)};
  const __m256i ordered[4] = {_mm256_permute2x128_si256(p[0], p[1], 0x20), _mm256_permute2x128_si256(p[2], p[3], 0x20),
                              _mm256_permute2x128_si256(p[0], p[1], 0x31), _mm256_permute2x128_si256(p[2], p[3], 0x31)};
  if (fourth) {
    for (int k = 0; k < 4; ++k) store32(dst + 32 * k, ordered[k]);
    return;
  }
  const __m256i compact = _mm256_setr_epi8(0, 1, 2, 3, 4, 5, 8, 9, 10, 11, 12, 13, -1, -1, -1, -1, 0, 1, 2, 3, 4, 5,
                                           8, 9, 10, 11, 12, 13, -1, -1, -1, -1);
  __m256i v[4];
  for (int k = 0; k < 4; ++k) v[k] = _mm256_shuffle_epi8(ordered[k], compact);
  storePieces12(dst, v, 4);
}

// Sixteen pixels, each channel at its word of `order` (three words: alpha unused).
inline void storeOrderedPixels16(uint8_t* dst, const PixelWordOrder& order, __m256i red, __m256i green, __m256i blue,
                                 __m256i alpha) {
  __m256i word[4];
  word[3] = alpha;  // unused by three-word pixels
  word[order.red] = red;
  word[order.green] = green;
  word[order.blue] = blue;
  if (order.words == 4) word[order.alpha] = alpha;
  storeInterleavedWords16(dst, word[0], word[1], word[2], word[3], order.words == 4);
}

// Sixteen pixels from two byte pairs each (low: bytes 0 and 1 of the pixel,
// high: bytes 2 and 3): 64 bytes, or 48 with `three` (byte 3 dropped).
inline void storeBytePairs16(uint8_t* dst, __m256i low, __m256i high, bool three) {
  const __m256i p0 = _mm256_unpacklo_epi16(low, high), p1 = _mm256_unpackhi_epi16(low, high);
  const __m256i ordered[2] = {_mm256_permute2x128_si256(p0, p1, 0x20), _mm256_permute2x128_si256(p0, p1, 0x31)};
  if (!three) {
    store32(dst, ordered[0]);
    store32(dst + 32, ordered[1]);
    return;
  }
  const __m256i compact = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1, 0, 1, 2, 4, 5, 6,
                                           8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
  const __m256i v[2] = {_mm256_shuffle_epi8(ordered[0], compact), _mm256_shuffle_epi8(ordered[1], compact)};
  storePieces12(dst, v, 2);
}

}  // namespace
}  // namespace kelzi
