/*
 * Interleaves sixteen pixels with SSE2 by handing two groups of eight to storeInterleaved4, whose
 * argument order alone fixes the word order in memory.
 */
#include <emmintrin.h>

#include "raster/kernels/rgb16_interleave_sse2.h"
#include "raster/kernels/rgb16_pixel_stores.h"

namespace kelzi {

namespace {

inline __m128i load(const uint16_t* src) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
}

}  // namespace

void interleave4x16AlphaLast(uint16_t* dst, const uint16_t* red0, const uint16_t* green0,
                             const uint16_t* blue0, const uint16_t* red1, const uint16_t* green1,
                             const uint16_t* blue1, const uint16_t* alpha) {
  uint8_t* out = reinterpret_cast<uint8_t*>(dst);
  // One alpha vector serves both halves, so it is loaded once.
  const __m128i a = load(alpha);
  storeInterleaved4(out, load(blue0), load(green0), load(red0), a);
  storeInterleaved4(out + 64, load(blue1), load(green1), load(red1), a);
}

void interleave4x16AlphaFirst(uint16_t* dst, const uint16_t* red0, const uint16_t* green0,
                              const uint16_t* blue0, const uint16_t* red1, const uint16_t* green1,
                              const uint16_t* blue1, const uint16_t* alpha) {
  uint8_t* out = reinterpret_cast<uint8_t*>(dst);
  const __m128i a = load(alpha);
  // Alpha goes in as word 0, ahead of red, green and blue; the second group starts 64 bytes on,
  // after eight pixels of 8 bytes.
  storeInterleaved4(out, a, load(red0), load(green0), load(blue0));
  storeInterleaved4(out + 64, a, load(red1), load(green1), load(blue1));
}

}  // namespace kelzi
