#include "raster/kernels/rgb16_pixel_stores.h"

#include <cstring>

#include "threads/cpu_features.h"

namespace kelzi {

namespace {

void storeWords(uint16_t* dst, uint16_t w0, uint16_t w1, uint16_t w2, uint16_t w3) {
  const uint16_t words[4] = {w0, w1, w2, w3};
  std::memcpy(dst, words, sizeof words);
}

}  // namespace

void interleave4x16AlphaLastScalar(uint16_t* dst, const uint16_t* red0, const uint16_t* green0,
                                   const uint16_t* blue0, const uint16_t* red1,
                                   const uint16_t* green1, const uint16_t* blue1,
                                   const uint16_t* alpha) {
  for (int i = 0; i < 8; ++i) {
    storeWords(dst + 4 * i, blue0[i], green0[i], red0[i], alpha[i]);
    storeWords(dst + 32 + 4 * i, blue1[i], green1[i], red1[i], alpha[i]);
  }
}

void interleave4x16AlphaFirstScalar(uint16_t* dst, const uint16_t* red0, const uint16_t* green0,
                                    const uint16_t* blue0, const uint16_t* red1,
                                    const uint16_t* green1, const uint16_t* blue1,
                                    const uint16_t* alpha) {
  for (int i = 0; i < 8; ++i) {
    storeWords(dst + 4 * i, alpha[i], red0[i], green0[i], blue0[i]);
    storeWords(dst + 32 + 4 * i, alpha[i], red1[i], green1[i], blue1[i]);
  }
}

void storePixel16AlphaLast(uint16_t* dst, uint16_t red, uint16_t green, uint16_t blue) {
  storeWords(dst, blue, green, red, 65535);
}

void storePixel16AlphaFirst(uint16_t* dst, uint16_t red, uint16_t green, uint16_t blue) {
  storeWords(dst, 65535, red, green, blue);
}

bool selectPixel16Stores(uint32_t colourLayout, uint32_t cpuMask, Pixel16Stores& stores) {
  const bool sse2 = (cpuMask & kCpuSse2) != 0;
  if (colourLayout == 8) {
    stores = {sse2 ? interleave4x16AlphaLast : interleave4x16AlphaLastScalar,
              storePixel16AlphaLast};
    return true;
  }
  if (colourLayout == 4) {
    stores = {sse2 ? interleave4x16AlphaFirst : interleave4x16AlphaFirstScalar,
              storePixel16AlphaFirst};
    return true;
  }
  return false;
}

}  // namespace kelzi
