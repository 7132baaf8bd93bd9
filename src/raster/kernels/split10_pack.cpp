/*
 * Packs one sample at a time: the high byte is stored at once, while the two-bit remainders
 * collect in one byte that is flushed when the sample index enters the next group of four.
 */
#include "raster/kernels/split10_pack.h"

#include "raster/kernels/ycc_pair_order.h"

namespace kelzi {

void packSplit10Tail(const uint16_t* luma, const uint16_t* cb, const uint16_t* cr, uint32_t firstPixel,
                     uint32_t pixels, uint8_t* high, uint8_t* low, uint32_t lowBytes, const Split10Format& fmt) {
  uint32_t restIndex = firstPixel / 2;
  uint8_t rest = 0;
  forEachPairSample(luma, cb, cr, firstPixel, pixels, fmt.chromaFirst, [&](uint32_t i, uint16_t s, bool) {
    const uint16_t v = split10Word(s, fmt.clamp);
    high[i] = static_cast<uint8_t>(v >> 8);
    if (i / 4 != restIndex) {
      if (restIndex < lowBytes) low[restIndex] = rest;
      restIndex = i / 4;
      rest = 0;
    }
    rest = static_cast<uint8_t>(rest | (((v >> 6) & 3) << (2 * (i % 4))));
  });
  // The last group has no following sample to flush it. The range test keeps an empty call from
  // overwriting a remainder byte with zero.
  if (firstPixel < pixels && restIndex < lowBytes) low[restIndex] = rest;
}

void packSplit10Scalar(const uint16_t* luma, const uint16_t* cb, const uint16_t* cr, uint32_t pixels,
                       uint8_t* high, uint8_t* low, uint32_t lowBytes, const Split10Format& fmt) {
  packSplit10Tail(luma, cb, cr, 0, pixels, high, low, lowBytes, fmt);
}

}  // namespace kelzi
