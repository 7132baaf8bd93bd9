#include <emmintrin.h>

#include "raster/kernels/pixel_words.h"

namespace kelzi {

namespace {

inline __m128i load8(const uint16_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void store16(uint8_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

}  // namespace

void storePixelWordsSse2(const PixelWordOrder& order, const PixelChannels& in, uint8_t* dst, size_t n) {
  const __m128i alphaWord = _mm_set1_epi16(static_cast<short>(in.alphaWord));
  // The three-word compaction keeps words 0-2 of each pixel.
  const __m128i lowPixel = _mm_set_epi32(0, 0, 0x0000FFFF, static_cast<int>(0xFFFFFFFF));
  const __m128i highPixel = _mm_slli_si128(lowPixel, 8);
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    __m128i word[4];
    word[order.red] = load8(in.red + i);
    word[order.green] = load8(in.green + i);
    word[order.blue] = load8(in.blue + i);
    if (order.words == 4) word[order.alpha] = in.alpha ? load8(in.alpha + i) : alphaWord;
    else word[3] = _mm_setzero_si128();
    const __m128i w01lo = _mm_unpacklo_epi16(word[0], word[1]);
    const __m128i w23lo = _mm_unpacklo_epi16(word[2], word[3]);
    const __m128i w01hi = _mm_unpackhi_epi16(word[0], word[1]);
    const __m128i w23hi = _mm_unpackhi_epi16(word[2], word[3]);
    // Two four-word pixels per vector: pixels 0-1, 2-3, 4-5, 6-7.
    const __m128i pairs[4] = {_mm_unpacklo_epi32(w01lo, w23lo), _mm_unpackhi_epi32(w01lo, w23lo),
                              _mm_unpacklo_epi32(w01hi, w23hi), _mm_unpackhi_epi32(w01hi, w23hi)};
    if (order.words == 4) {
      for (int k = 0; k < 4; ++k) store16(dst + i * 8 + 16 * k, pairs[k]);
      continue;
    }
    // Three words: each vector's two pixels become 12 bytes, four of those 48.
    __m128i packed[4];
    for (int k = 0; k < 4; ++k) {
      packed[k] = _mm_or_si128(_mm_and_si128(pairs[k], lowPixel),
                               _mm_srli_si128(_mm_and_si128(pairs[k], highPixel), 2));
    }
    uint8_t* out = dst + i * 6;
    store16(out, _mm_or_si128(packed[0], _mm_slli_si128(packed[1], 12)));
    store16(out + 16, _mm_or_si128(_mm_srli_si128(packed[1], 4), _mm_slli_si128(packed[2], 8)));
    store16(out + 32, _mm_or_si128(_mm_srli_si128(packed[2], 8), _mm_slli_si128(packed[3], 4)));
  }
  if (i < n) {
    PixelChannels rest = in;
    rest.red += i;
    rest.green += i;
    rest.blue += i;
    if (rest.alpha) rest.alpha += i;
    storePixelWordsScalar(order, rest, dst + i * 2 * order.words, n - i);
  }
}

}  // namespace kelzi
