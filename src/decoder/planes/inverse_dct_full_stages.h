// The full-size inverse DCT plane stages: 8-bit streams (16-bit fixed point,
// samples 0..255) and 10/12-bit streams (32-bit fixed point, four output steps
// by stream depth and coefficient depth). Each runs the kernel it was made with:
// the SSE2 or SSE4.1 kernel, or the scalar twin, which gives the same words.
#pragma once

#include "decoder/planes/plane_stage.h"
#include "transform/kernels/inverse_transform_table.h"

namespace kelzi {

// Block output: samples << 6 over each block. Planar output (one 4:2:2
// macroblock per call, blocks with codes 1, 1, 1, 1, 2, 2, 3, 3): samples << 2
// into a luma plane of bandLines lines of codedWidth samples followed by the Cb
// and Cr planes of codedWidth / 2 samples, at planeColumnOffset. A planar call
// with more than 8 blocks, fewer than 16 band lines or a column that does not
// fit the coded width returns -3 and writes nothing.
class InverseDct8FullStage final : public PlaneProcessor {
 public:
  // The kernel of the inverse transform table of `kernelMask`; neighbouring
  // blocks of the macroblock layout go through the pair kernel of `pairMask`
  // (by default the same table), which gives the same words.
  explicit InverseDct8FullStage(uint32_t kernelMask) : InverseDct8FullStage(kernelMask, kernelMask) {}
  InverseDct8FullStage(uint32_t kernelMask, uint32_t pairMask);
  int32_t process(const int16_t* src, void* dst, uint16_t count, const uint8_t* componentTable,
                  const PlaneStageOptions* options) override;

 private:
  InverseDct8Fn kernel_;
  InverseDct8PairFn pairKernel_;
};

// Block output only: samples << storeShift of the step over each block.
// Neighbouring coded blocks go through the table's pair kernel, which gives
// the same words.
class InverseDctHighFullStage final : public PlaneProcessor {
 public:
  InverseDctHighFullStage(const InverseDctOutputStep& step, uint32_t kernelMask);
  int32_t process(const int16_t* src, void* dst, uint16_t count, const uint8_t* componentTable,
                  const PlaneStageOptions* options) override;
  const InverseDctOutputStep& outputStep() const { return step_; }

 private:
  InverseDctOutputStep step_;
  InverseDctHighFn kernel_;
  InverseDctHighPairFn pairKernel_;
};

}  // namespace kelzi
