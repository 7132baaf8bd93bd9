// The reduced-size inverse DCT plane stages (half and quarter size): 8-bit
// samples for 8-bit streams and for 10/12-bit streams of profile depth 8, 10-bit
// samples for 10/12-bit streams of profile depth 10. The kernel (SSE2 or its
// scalar twin) gives every block's eight rows of four samples; the stage keeps,
// averages and orders them into the block's own storage by the scale, the
// picture kind (profileFlag: 1 when each picture is a whole frame) and the frame
// layout, or (8-bit stage only) into separate 8-bit planes.
//
// Block output, in 16-bit words on the 14-bit scale (samples << 6 for 8 bits,
// << 4 for 10 bits); words not named keep their contents. Row groups hold four
// samples per row:
//   half, field pictures:  rows 0, 2, 4, 6, 1, 3, 5, 7 in words 0-31
//   half, frame pictures:  rows 0, 2, 4, 6 (layouts 16, 512) or 1, 3, 5, 7
//                          (32, 1024) in words 0-15
//   quarter, field pictures: words 0-7 and 8-15 the rows 0 and 4, then 2 and 6
//     (chroma: columns 0 and 4 of each row; luma: each 2x2 box mean of the row
//     and the row below, then four zero words)
//   quarter, frame pictures: words 0-7 the rows 0 and 4 (layouts 16, 512) or
//     1 and 5 (32, 1024) as above, luma boxes over rows 0/2 and 4/6 (1/3, 5/7);
//     the 10-bit stage averages its luma there in 8-bit steps instead.
// Chroma groups repeat each row's first sample twice after the two samples.
#pragma once

#include "decoder/planes/plane_stage.h"
#include "transform/kernels/inverse_transform_table.h"

namespace kelzi {

enum class ReducedDepth : uint8_t { k8, k10 };

// The depth's kernel in a table.
InverseDctReducedFn InverseTransformKernels::*reducedKernelEntry(ReducedDepth depth);

class InverseDctReducedStageBase : public PlaneProcessor {
 public:
  int32_t process(const int16_t* src, void* dst, uint16_t count, const uint8_t* componentTable,
                  const PlaneStageOptions* options) override;
  ReducedDepth depth() const { return depth_; }

 protected:
  // The kernel of the inverse transform table of `kernelMask`.
  InverseDctReducedStageBase(ReducedDepth depth, uint32_t kernelMask);
  // Scale 2 or 4; a frame-picture configuration needs a layout that says which
  // rows to keep (16, 32, 512, 1024); planar output only in the 8-bit stage.
  bool accepts(const PlaneStageConfig& config) const override;

 private:
  int32_t writePlanes(const int16_t* src, uint8_t* planes, uint16_t count, const uint8_t* table,
                      const PlaneStageOptions* options) const;
  ReducedDepth depth_;
  InverseDctReducedFn kernel_;
};

// 8-bit samples; also the planar output of one 4:2:2 macroblock per call
// (blocks with codes 1, 1, 1, 1, 2, 2, 3, 3) into 8-bit planes of codedWidth /
// scale luma and half as many chroma samples per line: a call with more than 8
// blocks, fewer than 16 band lines or a column outside the lines returns -3 and
// writes nothing.
class InverseDct8ReducedStage final : public InverseDctReducedStageBase {
 public:
  explicit InverseDct8ReducedStage(uint32_t kernelMask) : InverseDctReducedStageBase(ReducedDepth::k8, kernelMask) {}
};

// 10-bit samples, block output only.
class InverseDctReducedStage final : public InverseDctReducedStageBase {
 public:
  explicit InverseDctReducedStage(uint32_t kernelMask) : InverseDctReducedStageBase(ReducedDepth::k10, kernelMask) {}
};

}  // namespace kelzi
