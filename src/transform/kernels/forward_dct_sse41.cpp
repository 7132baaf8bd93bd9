// SSE4.1 forward 10/12-bit DCT kernel: the 32-bit lane multiply forms the products.
#include <smmintrin.h>

#include "transform/kernels/forward_dct_kernels.h"
#include "transform/kernels/forward_dct_simd.h"

namespace kelzi {
namespace {

struct MulLane32 {
  static __m128i constant(int16_t c) { return _mm_set1_epi32(c); }
  static __m128i constants(int16_t c0, int16_t c1, int16_t c2, int16_t c3) {
    return _mm_setr_epi32(c0, c1, c2, c3);
  }
  static __m128i mul(__m128i x, __m128i c) { return _mm_mullo_epi32(x, c); }
};

}  // namespace

void forwardDctHighSse41(const int16_t* src, int16_t* dst, size_t blocks, int k) {
  simd::forwardHighBlocks<MulLane32>(src, dst, blocks, k);
}

}  // namespace kelzi
