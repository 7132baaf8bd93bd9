#include <emmintrin.h>

#include "raster/kernels/rgb_pixel_pack.h"
#include "raster/kernels/rgb_pixel_pack_simd.h"

namespace kelzi {

namespace {

// min(v, 65279) = v - sat(v - 65279); max(v, 256) = sat(v - 256) + 256.
struct SaturatingClamp {
  static __m128i legal(__m128i v) {
    v = _mm_sub_epi16(v, _mm_subs_epu16(v, _mm_set1_epi16(static_cast<short>(65279))));
    return _mm_add_epi16(_mm_subs_epu16(v, _mm_set1_epi16(256)), _mm_set1_epi16(256));
  }
};

}  // namespace

void packBytesSse2(const uint16_t* red, const uint16_t* green, const uint16_t* blue,
                   const uint16_t* alpha, size_t pixels, const BytePackFormat& format,
                   uint8_t* dst) {
  pack_simd::packBytes(red, green, blue, alpha, pixels, format, dst);
}

void packWordsSse2(const uint16_t* red, const uint16_t* green, const uint16_t* blue,
                   size_t pixels, const WordPackFormat& format, uint8_t* dst) {
  pack_simd::packWords<SaturatingClamp>(red, green, blue, pixels, format, dst);
}

}  // namespace kelzi
