/*
 * Builds the sixteen-pixel and one-pixel stores of 16-bit pixels on the general pixel-word stores,
 * so the forms differ only in the layout number and the kernel they pass. A block becomes two
 * eight-pixel calls, scalar or SSE2; a single pixel takes the scalar path in both layouts.
 * pixel16StoresOf pairs the caller's block form with the pixel form of the same layout. The word
 * order is looked up again on each call.
 */
#include "raster/kernels/rgb16_pixel_stores.h"

#include "raster/kernels/pixel_words.h"

// The stores are the pixel-word stores of colour layouts 8 (alpha last) and 4
// (alpha first).
namespace kelzi {

namespace {

PixelWordOrder orderOf(uint32_t colourLayout) {
  PixelWordOrder order;
  // Callers in this file pass only 8 or 4, the same two layouts that pixel16StoresOf accepts.
  pixelWordOrderOf(colourLayout, order);
  return order;
}

void interleave16(PixelStoreKernel store, uint32_t colourLayout, uint16_t* dst, const uint16_t* red0,
                  const uint16_t* green0, const uint16_t* blue0, const uint16_t* red1, const uint16_t* green1,
                  const uint16_t* blue1, const uint16_t* alpha) {
  const PixelWordOrder order = orderOf(colourLayout);
  uint8_t* out = reinterpret_cast<uint8_t*>(dst);
  store(order, PixelChannels{red0, green0, blue0, alpha}, out, 8);
  // Eight pixels of four 16-bit words fill 64 bytes, so pixel 8 starts there. Both halves read the
  // same eight alpha words: alpha[3] goes to pixels 3 and 11.
  store(order, PixelChannels{red1, green1, blue1, alpha}, out + 64, 8);
}

void storeOpaquePixel(uint32_t colourLayout, uint16_t* dst, uint16_t red, uint16_t green, uint16_t blue) {
  // The by-value arguments serve as channels of length one, which is enough because the pixel
  // count is 1. Alpha has no source line, so the constant 65535 is passed with the null pointer.
  storePixelWordsScalar(orderOf(colourLayout), PixelChannels{&red, &green, &blue, nullptr, 65535},
                        reinterpret_cast<uint8_t*>(dst), 1);
}

}  // namespace

void interleave4x16AlphaLastScalar(uint16_t* dst, const uint16_t* red0, const uint16_t* green0,
                                   const uint16_t* blue0, const uint16_t* red1,
                                   const uint16_t* green1, const uint16_t* blue1,
                                   const uint16_t* alpha) {
  interleave16(storePixelWordsScalar, 8, dst, red0, green0, blue0, red1, green1, blue1, alpha);
}

void interleave4x16AlphaFirstScalar(uint16_t* dst, const uint16_t* red0, const uint16_t* green0,
                                    const uint16_t* blue0, const uint16_t* red1,
                                    const uint16_t* green1, const uint16_t* blue1,
                                    const uint16_t* alpha) {
  interleave16(storePixelWordsScalar, 4, dst, red0, green0, blue0, red1, green1, blue1, alpha);
}

void interleave4x16AlphaLastSse2(uint16_t* dst, const uint16_t* red0, const uint16_t* green0,
                             const uint16_t* blue0, const uint16_t* red1, const uint16_t* green1,
                             const uint16_t* blue1, const uint16_t* alpha) {
  interleave16(storePixelWordsSse2, 8, dst, red0, green0, blue0, red1, green1, blue1, alpha);
}

void interleave4x16AlphaFirstSse2(uint16_t* dst, const uint16_t* red0, const uint16_t* green0,
                              const uint16_t* blue0, const uint16_t* red1, const uint16_t* green1,
                              const uint16_t* blue1, const uint16_t* alpha) {
  interleave16(storePixelWordsSse2, 4, dst, red0, green0, blue0, red1, green1, blue1, alpha);
}

void storePixel16AlphaLast(uint16_t* dst, uint16_t red, uint16_t green, uint16_t blue) {
  storeOpaquePixel(8, dst, red, green, blue);
}

void storePixel16AlphaFirst(uint16_t* dst, uint16_t red, uint16_t green, uint16_t blue) {
  storeOpaquePixel(4, dst, red, green, blue);
}

// The kernels are not checked against the layout: swapping the two arguments would pair blocks of
// one word order with single pixels of the other. On false, `stores` keeps its former content.
bool pixel16StoresOf(uint32_t colourLayout, Interleave4x16Kernel alphaLast, Interleave4x16Kernel alphaFirst,
                     Pixel16Stores& stores) {
  if (colourLayout == 8) {
    stores = {alphaLast, storePixel16AlphaLast};
    return true;
  }
  if (colourLayout == 4) {
    stores = {alphaFirst, storePixel16AlphaFirst};
    return true;
  }
  return false;
}

}  // namespace kelzi
