/*
 * Stores interleaved 16-bit pixels eight at a time and hands the last n mod 8 to the scalar form.
 */
#include <emmintrin.h>

#include "raster/kernels/pixel_words.h"
#include "raster/kernels/rgb16_interleave_sse2.h"

namespace kelzi {

namespace {

inline __m128i load8(const uint16_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

}  // namespace

void storePixelWordsSse2(const PixelWordOrder& order, const PixelChannels& in, uint8_t* dst, size_t n) {
  const __m128i alphaWord = _mm_set1_epi16(static_cast<short>(in.alphaWord));
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    // The alpha line is read only when the pixel has an alpha word; otherwise the constant fills
    // the argument.
    const __m128i alpha = order.words == 4 && in.alpha ? load8(in.alpha + i) : alphaWord;
    storeOrderedPixels8(dst + i * 2 * order.words, order, load8(in.red + i), load8(in.green + i),
                        load8(in.blue + i), alpha);
  }
  if (i < n) {
    // The scalar form indexes from zero, so each line is moved on by i. A null alpha must stay
    // null to keep selecting alphaWord.
    PixelChannels rest = in;
    rest.red += i;
    rest.green += i;
    rest.blue += i;
    if (rest.alpha) rest.alpha += i;
    storePixelWordsScalar(order, rest, dst + i * 2 * order.words, n - i);
  }
}

}  // namespace kelzi
