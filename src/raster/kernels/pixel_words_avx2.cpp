// AVX2 form of the pixel-word store: sixteen pixels a step, the rest by the
// SSE2 form.
#include <immintrin.h>

#include "raster/kernels/pixel_words.h"
#include "raster/kernels/rgb_interleave_avx2.h"

namespace kelzi {

void storePixelWordsAvx2(const PixelWordOrder& order, const PixelChannels& in, uint8_t* dst, size_t n) {
  const __m256i alphaWord = _mm256_set1_epi16(static_cast<short>(in.alphaWord));
  size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    const __m256i alpha = order.words == 4 && in.alpha ? load16(in.alpha + i) : alphaWord;
    storeOrderedPixels16(dst + i * 2 * order.words, order, load16(in.red + i), load16(in.green + i),
                         load16(in.blue + i), alpha);
  }
  if (i < n) {
    PixelChannels rest = in;
    rest.red += i;
    rest.green += i;
    rest.blue += i;
    if (rest.alpha) rest.alpha += i;
    storePixelWordsSse2(order, rest, dst + i * 2 * order.words, n - i);
  }
}

}  // namespace kelzi
