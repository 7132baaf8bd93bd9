// SSE4.1 forward 10/12-bit DCT kernel: the 32-bit lane multiply forms the products.
#include "transform/kernels/forward_dct_kernels.h"
#include "transform/kernels/forward_dct_simd_sse2.h"
#include "transform/kernels/simd_sse41.h"

namespace kelzi {

void forwardDctHighSse41(const int16_t* src, int16_t* dst, size_t blocks, int k) {
  simd::forwardHighBlocks<simd::MulLane32>(src, dst, blocks, k);
}

}  // namespace kelzi
