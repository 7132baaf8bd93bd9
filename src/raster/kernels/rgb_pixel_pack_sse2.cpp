/*
 * Entry points that hand byte and word pixel packing to the shared templates in pack_simd. Byte
 * packing passes its arguments straight through, while word packing also fixes its clamp type,
 * with the bounds 256 and 65279, at compile time.
 */
#include <emmintrin.h>

#include "raster/kernels/rgb_pixel_pack.h"
#include "raster/kernels/rgb_pixel_pack_simd_sse2.h"
#include "raster/kernels/word_clamp_sse2.h"

namespace kelzi {

void packBytesSse2(const uint16_t* red, const uint16_t* green, const uint16_t* blue,
                   const uint16_t* alpha, size_t pixels, const BytePackFormat& format,
                   uint8_t* dst) {
  pack_simd::packBytes(red, green, blue, alpha, pixels, format, dst);
}

void packWordsSse2(const uint16_t* red, const uint16_t* green, const uint16_t* blue,
                   size_t pixels, const WordPackFormat& format, uint8_t* dst) {
  pack_simd::packWords<WordClampSse2<256, 65279>>(red, green, blue, pixels, format, dst);
}

}  // namespace kelzi
