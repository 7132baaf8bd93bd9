// Forward 8x8 DCT objects of the encoder's macroblock transform job.
//
// Blocks are 64 signed 16-bit values (128 bytes), back to back: samples in
// row-major order on input (element 8*y + x), coefficients in zigzag scan order
// on output (see transform/kernels/zigzag_scan.h), DC first. Samples are the
// stream-depth code minus 2^(depth-1); samples outside the picture are 0 after
// centring. Source and destination may be the same buffer; no alignment is
// required.
#pragma once

#include <cstdint>
#include <memory>

#include "cpu/kernel_dispatch.h"
#include "transform/kernels/forward_dct_kernels.h"

namespace kelzi {

// What init() takes from the encoder's configuration.
struct DctSettings {
  int32_t blocksPerUnit = 0;  // blocks per macroblock: 12, 8, 6, or 4 for the alpha plane
};

class ForwardDctKernel {
 public:
  virtual ~ForwardDctKernel() = default;

  // Transforms unitCount * blocksPerUnit blocks of src into the blocks of the
  // same numbers in dst. Writes nothing when unitCount is 0 or blocksPerUnit is
  // not positive (as before init). The two trailing words are reserved (0).
  // Returns 0, or -2 when there is work and a pointer is null.
  virtual int32_t transformBlocks(const int16_t* src, int16_t* dst, uint16_t unitCount,
                                  uint32_t reserved0 = 0, uint32_t reserved1 = 0) = 0;
  // The transform job calls it with true after init. Returns 0.
  virtual int32_t selectKernel(bool useTransformKernel) = 0;

  // Takes the blocks-per-unit count from the settings. Returns 0.
  int32_t init(const DctSettings& settings);

  int32_t blocksPerUnit() const { return blocksPerUnit_; }
  bool initialised() const { return initialised_; }
  KernelIsa isa() const { return isa_; }

 protected:
  explicit ForwardDctKernel(KernelIsa isa) : isa_(isa) {}
  // Number of blocks a call covers, 0 when there is nothing to do.
  size_t blockCount(uint16_t unitCount) const;

 private:
  int32_t blocksPerUnit_ = 0;
  bool initialised_ = false;
  KernelIsa isa_;
};

// The 8-bit transform (samples -128..127); also serves SIMD level 0.
std::unique_ptr<ForwardDctKernel> createForwardDct8(int simdLevel);
// The 10/12-bit transforms with precision step k = 0, 1 and 2.
std::unique_ptr<ForwardDctKernel> createForwardDct10(int simdLevel);
std::unique_ptr<ForwardDctKernel> createForwardDct10to12(int simdLevel);
std::unique_ptr<ForwardDctKernel> createForwardDct12(int simdLevel);

// Chooses the factory by the depth pair (the compression ID's coded depth, 8 or
// 10; the stream depth, 8, 10 or 12): (8,8) the 8-bit transform; (10,10) k 0;
// (8,10) and (10,12) k 1; (8,12) k 2. Any other pair, or a SIMD level other
// than 0, 3 and 4, gives null.
std::unique_ptr<ForwardDctKernel> createForwardDctForDepths(int codedDepth, int streamDepth,
                                                           int simdLevel);

}  // namespace kelzi
