/*
 * Scales planar 4:2:2 samples block by block into small stack arrays, then interleaves each block
 * into the signed output.
 */
#include "raster/kernels/ycc_range_scale.h"

#include <cstring>

#include "raster/kernels/ycc_pair_order.h"

namespace kelzi {

void scaleYccRangeScalar(const uint16_t* luma, const uint16_t* cb, const uint16_t* cr, uint32_t pixels, int16_t* out,
                         const YccRangeScaleFormat& fmt) {
  // Sixteen pixels at a time through the word rules, then the pair order.
  for (uint32_t first = 0; first < pixels; first += 16) {
    const uint32_t n = pixels - first < 16 ? pixels - first : 16;
    int16_t y[16], b[8], r[8];
    rangeScaleWordsScalar(luma + first, y, n, fmt.luma);
    // The count rounds up so that an odd last pixel still has chroma: 5 pixels need 3 pairs.
    rangeScaleWordsScalar(cb + first / 2, b, (n + 1) / 2, fmt.chroma);
    rangeScaleWordsScalar(cr + first / 2, r, (n + 1) / 2, fmt.chroma);
    int16_t* o = out + 2 * first;
    // The casts only relabel the signed words for the walk; memcpy writes the same bits back.
    forEachPairSample(reinterpret_cast<const uint16_t*>(y), reinterpret_cast<const uint16_t*>(b),
                      reinterpret_cast<const uint16_t*>(r), 0, n, fmt.chromaFirst,
                      [&](uint32_t i, uint16_t v, bool) { std::memcpy(o + i, &v, sizeof v); });
  }
}

}  // namespace kelzi
