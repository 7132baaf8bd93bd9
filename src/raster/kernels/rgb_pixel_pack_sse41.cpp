/*
 * Word packing through the same pack_simd template as the SSE2 entry point, with the SSE4.1 clamp
 * type and the same bounds.
 */
#include <smmintrin.h>

#include "raster/kernels/rgb_pixel_pack.h"
#include "raster/kernels/rgb_pixel_pack_simd_sse2.h"
#include "raster/kernels/word_clamp_sse41.h"

namespace kelzi {

void packWordsSse41(const uint16_t* red, const uint16_t* green, const uint16_t* blue,
                    size_t pixels, const WordPackFormat& format, uint8_t* dst) {
  pack_simd::packWords<WordClampSse41<256, 65279>>(red, green, blue, pixels, format, dst);
}

}  // namespace kelzi
