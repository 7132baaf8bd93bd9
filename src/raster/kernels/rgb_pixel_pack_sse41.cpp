#include <smmintrin.h>

#include "raster/kernels/rgb_pixel_pack.h"
#include "raster/kernels/rgb_pixel_pack_simd.h"

namespace kelzi {

namespace {

struct MinMaxClamp {
  static __m128i legal(__m128i v) {
    return _mm_max_epu16(_mm_min_epu16(v, _mm_set1_epi16(static_cast<short>(65279))),
                         _mm_set1_epi16(256));
  }
};

}  // namespace

void packWordsSse41(const uint16_t* red, const uint16_t* green, const uint16_t* blue,
                    size_t pixels, const WordPackFormat& format, uint8_t* dst) {
  pack_simd::packWords<MinMaxClamp>(red, green, blue, pixels, format, dst);
}

}  // namespace kelzi
