// SSE4.1 inverse 10/12-bit DCT kernel: the 32-bit lane multiply forms the products.
#include "transform/kernels/inverse_dct_kernels.h"
#include "transform/kernels/inverse_dct_simd_sse2.h"
#include "transform/kernels/simd_sse41.h"

namespace kelzi {

void inverseDctHighSse41(const int16_t* coeffs, uint16_t* out, const InverseDctOutputStep& step) {
  simd::inverseDctHighBlock<simd::MulLane32>(coeffs, out, step);
}

void inverseDctHighPairSse41(const int16_t* coeffs, uint16_t* out, const InverseDctOutputStep& step) {
  inverseDctHighSse41(coeffs, out, step);
  inverseDctHighSse41(coeffs + 64, out + 64, step);
}

}  // namespace kelzi
