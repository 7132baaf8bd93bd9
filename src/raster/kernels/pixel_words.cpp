/*
 * Maps colour layout codes to channel positions within a pixel and stores channel lines in that
 * order. The three lookups share one table of RGB layouts and differ in how they treat codes
 * outside it. The store uses the resulting positions as array indices, so a lookup must have
 * returned true before its order is used.
 */
#include "raster/kernels/pixel_words.h"

#include <cstring>

#include "common/raster_description.h"

namespace kelzi {

bool pixelWordOrderOf(uint32_t colourLayout, PixelWordOrder& order) {
  switch (colourLayout) {
    // The values are the word count, then the positions of red, green, blue and alpha; here alpha
    // comes first and red is word 1.
    case 4: order = {4, 1, 2, 3, 0}; return true;
    case 8: order = {4, 2, 1, 0, 3}; return true;
    case 64: order = {3, 0, 1, 2, 3}; return true;
    case 128: order = {3, 2, 1, 0, 3}; return true;
    case 2048: order = {4, 0, 1, 2, 3}; return true;
    case 4096: order = {4, 3, 2, 1, 0}; return true;
    default: return false;
  }
}

bool fourChannelOrderOf(uint32_t colourLayout, UnnamedOrder unnamed, PixelWordOrder& order) {
  uint32_t named = colourLayout;
  if (colourLayout != 4 && colourLayout != 8) {
    // Only codes that name no layout may fall back to the caller's choice.
    if (isKnownPixelLayout(colourLayout)) return false;
    named = unnamed == UnnamedOrder::kArgb ? 4 : 8;
  }
  return pixelWordOrderOf(named, order);
}

bool yccPixelWordOrderOf(uint32_t colourLayout, PixelWordOrder& order) {
  if (colourLayout == kColourLayoutYcca4444) {
    // Y travels as red and Cb as green, hence positions 1 and 0.
    order = {4, 1, 0, 2, 3};  // Cb Y Cr A
    return true;
  }
  return pixelWordOrderOf(colourLayout, order);
}

void storePixelWordsScalar(const PixelWordOrder& order, const PixelChannels& in, uint8_t* dst, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    uint16_t pixel[4];
    pixel[order.red] = in.red[i];
    pixel[order.green] = in.green[i];
    pixel[order.blue] = in.blue[i];
    if (order.words == 4) pixel[order.alpha] = in.alpha ? in.alpha[i] : in.alphaWord;
    // Only the words in use are copied, so a three-word pixel writes 6 bytes and the unset fourth
    // word stays behind.
    std::memcpy(dst + i * 2 * order.words, pixel, 2 * size_t{order.words});
  }
}

}  // namespace kelzi
