/*
 * Scales and interleaves sixteen pixels per step with SSE2, leaving the remaining pixels of the
 * line to the scalar form.
 */
#include <emmintrin.h>

#include "raster/kernels/writer_simd_lines_sse2.h"
#include "raster/kernels/ycc_range_scale.h"

namespace kelzi {
namespace {

// Holds nothing; it is only the template argument given to the group load and the interleave.
struct RangePolicy {};

}  // namespace

void scaleYccRangeSse2(const uint16_t* luma, const uint16_t* cb, const uint16_t* cr, uint32_t pixels, int16_t* out,
                       const YccRangeScaleFormat& fmt) {
  const uint32_t whole = pixels / 16;
  for (uint32_t k = 0; k < whole; ++k) {
    alignas(16) int16_t y[16], b[8], r[8];
    rangeScaleWordsSse2(luma + 16 * k, y, 16, fmt.luma);
    rangeScaleWordsSse2(cb + 8 * k, b, 8, fmt.chroma);
    rangeScaleWordsSse2(cr + 8 * k, r, 8, fmt.chroma);
    __m128i w[4];
    interleavePairs<RangePolicy>(
        loadPixelGroup<RangePolicy>(reinterpret_cast<const uint16_t*>(y), reinterpret_cast<const uint16_t*>(b),
                                    reinterpret_cast<const uint16_t*>(r), 0),
        fmt.chromaFirst, w);
    // Sixteen pixels make 32 output values, hence four registers of eight words.
    for (int j = 0; j < 4; ++j) _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 32 * k + 8 * j), w[j]);
  }
  // For 37 pixels, whole is 2 and the scalar form gets the last 5, starting at luma 32, chroma 16
  // and output 64.
  if (whole * 16 < pixels) {
    scaleYccRangeScalar(luma + 16 * whole, cb + 8 * whole, cr + 8 * whole, pixels - 16 * whole, out + 32 * whole,
                        fmt);
  }
}

}  // namespace kelzi
