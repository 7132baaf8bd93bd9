/*
 * Wraps plain forward-transform functions in objects that keep the blocks per unit and, for the
 * high-depth class, a precision step. A factory turns the SIMD level into a kernel mask, and the
 * constructor uses that mask to fetch its function from the kernel tables. init() has to run
 * before transformBlocks(), because until then the block count is 0 and the call returns 0 without
 * writing.
 */
#include "transform/forward_dct.h"

#include <new>

#include "common/converter_status.h"
#include "transform/kernels/forward_transform_table.h"

namespace kelzi {

int32_t ForwardDctKernel::init(const DctSettings& settings) {
  blocksPerUnit_ = settings.blocksPerUnit;
  initialised_ = true;
  return 0;
}

size_t ForwardDctKernel::blockCount(uint16_t unitCount) const {
  // The sign is tested before the casts, since a negative count would become a huge size_t. Three
  // units of 12 blocks give 36.
  if (unitCount == 0 || blocksPerUnit_ <= 0) return 0;
  return static_cast<size_t>(unitCount) * static_cast<size_t>(blocksPerUnit_);
}

namespace {

// The 8-bit family holds the kernel it runs; selectKernel switches between the
// initial kernel and the transform kernel, which here are the same function.
class ForwardDct8 final : public ForwardDctKernel {
 public:
  // formOf and forMask get the same mask and table member; change them together, or isa() may
  // describe another function than the one stored.
  explicit ForwardDct8(uint32_t kernelMask)
      : ForwardDctKernel(ForwardTransformTables::formOf(kernelMask, &ForwardTransformKernels::forwardDct8)),
        initialKernel_(ForwardTransformTables::forMask(kernelMask).forwardDct8),
        kernel_(initialKernel_) {}

  int32_t transformBlocks(const int16_t* src, int16_t* dst, uint16_t unitCount, uint32_t,
                          uint32_t) override {
    const size_t blocks = blockCount(unitCount);
    if (blocks == 0) return 0;
    // Reached only when there is work, so null pointers with zero units still return 0.
    if (!src || !dst) return kConvNullBuffer;
    kernel_(src, dst, blocks);
    return 0;
  }
  int32_t selectKernel(bool useTransformKernel) override {
    kernel_ = useTransformKernel ? transformKernel_ : initialKernel_;
    return 0;
  }

 private:
  ForwardDct8Fn initialKernel_;
  // Members are initialised in declaration order, so initialKernel_ must stay declared above this
  // one and kernel_.
  ForwardDct8Fn transformKernel_ = initialKernel_;
  ForwardDct8Fn kernel_;
};

class ForwardDctHigh final : public ForwardDctKernel {
 public:
  ForwardDctHigh(uint32_t kernelMask, int k)
      : ForwardDctKernel(ForwardTransformTables::formOf(kernelMask, &ForwardTransformKernels::forwardDctHigh)),
        kernel_(ForwardTransformTables::forMask(kernelMask).forwardDctHigh),
        k_(k) {}

  int32_t transformBlocks(const int16_t* src, int16_t* dst, uint16_t unitCount, uint32_t,
                          uint32_t) override {
    const size_t blocks = blockCount(unitCount);
    if (blocks == 0) return 0;
    if (!src || !dst) return kConvNullBuffer;
    kernel_(src, dst, blocks, k_);
    return 0;
  }
  int32_t selectKernel(bool) override { return 0; }

 private:
  ForwardDctHighFn kernel_;
  int k_;
};

std::unique_ptr<ForwardDctKernel> makeHigh(int simdLevel, int k) {
  uint32_t mask = 0;
  if (!kernelMaskForLevel(simdLevel, mask)) return nullptr;
  // Null means either a rejected SIMD level or a failed allocation, as nothrow new yields null
  // instead of throwing.
  return std::unique_ptr<ForwardDctKernel>(new (std::nothrow) ForwardDctHigh(mask, k));
}

}  // namespace

std::unique_ptr<ForwardDctKernel> createForwardDct8(int simdLevel) {
  uint32_t mask = 0;
  if (!kernelMaskForLevel(simdLevel, mask)) return nullptr;
  return std::unique_ptr<ForwardDctKernel>(new (std::nothrow) ForwardDct8(mask));
}

std::unique_ptr<ForwardDctKernel> createForwardDct10(int simdLevel) { return makeHigh(simdLevel, 0); }
std::unique_ptr<ForwardDctKernel> createForwardDct10to12(int simdLevel) { return makeHigh(simdLevel, 1); }
std::unique_ptr<ForwardDctKernel> createForwardDct12(int simdLevel) { return makeHigh(simdLevel, 2); }

std::unique_ptr<ForwardDctKernel> createForwardDctForDepths(int codedDepth, int streamDepth,
                                                           int simdLevel) {
  if (codedDepth == 8 && streamDepth == 8) return createForwardDct8(simdLevel);
  if (codedDepth == 10 && streamDepth == 10) return createForwardDct10(simdLevel);
  // For the high-depth transforms k is half the gap between the depths: 8 to 10 gives 1, 8 to 12
  // gives 2.
  if ((codedDepth == 8 && streamDepth == 10) || (codedDepth == 10 && streamDepth == 12))
    return createForwardDct10to12(simdLevel);
  if (codedDepth == 8 && streamDepth == 12) return createForwardDct12(simdLevel);
  return nullptr;
}

}  // namespace kelzi
