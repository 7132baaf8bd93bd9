// The float YCbCr 4:2:2 writer family (component type 32): two 32-bit floats
// per pixel (colour layout 1: Y Cb Y Cr; 2: Cb Y Cr Y), luma 0.0 at studio
// black and 1.0 at studio white, chroma 0.0 at the centre and -0.5 / +0.5 at
// the studio extremes (raster/kernels/float_scale.h). The scale is fixed: the
// description's levels are not read. One variant; nothing is clamped; halved
// chroma forms are refused.
#pragma once

#include <cstdint>

#include "raster/writers/common/ycc_from_rgb_writer.h"
#include "raster/writers/common/ycc_macroblock_writer.h"

namespace kelzi {

struct FloatOutput {
  static constexpr uint8_t kElementBytes = 4;
  static constexpr bool kTwoPlanes = false;
  static constexpr bool kDoublesHalvedChroma = false;
  static constexpr int32_t kExactWidthRefusal = kConvSamplingUnsupported;
  static int32_t checkBuffers(const ConvertOptions*) { return kConvOk; }
  static void write(const Ycc422WriterBase& writer, const MacroblockRowPlan& plan, const uint16_t* macroblocks,
                    uint8_t* raster, const ConvertOptions* options, ColourStep colourStep);
};

class YccFloatSimdWriter : public YccMacroblockWriter<FloatOutput> {
 public:
  YccFloatSimdWriter() : YccMacroblockWriter(WriterVariant::Unclamped) {}
  // lineCount 8-bit lines (luma, and Cb Cr pairs; the layout and 4:2:0 chroma
  // lines of runLines8) into exactly `width` pixels a line, line n at raster +
  // n * pitch * max(lineStep, 1) (pitch: the row bytes, or 8 * width when they
  // are 0). Each sample, after the optional colour step, is 256 * v on the
  // 16-bit scale, then the float rule. Statuses of runLines8.
  int32_t writeLines8(const uint8_t* luma, const uint8_t* chroma, uint8_t* raster, uint32_t reserved,
                      uint32_t lineCount, const ConvertOptions* options) override;
};

// Fed by the 16-bit line resampler (planar-line path not offered yet).
class YccFloatSimdPlanarWriter : public WithPlanarHelper<YccFloatSimdWriter> {};

// RGB-coded 4:4:4 macroblocks through the forward matrix, then the float rule.
class YccFloatSimdFromRgbWriter : public YccFromRgbOf<YccFloatSimdWriter> {};

// The family has no variants: simdLevel and clampFlag are not read.
RasterWriter* createYccFloatSimdWriter();
RasterWriter* createYccFloatSimdPlanarWriter();
RasterWriter* createYccFloatSimdFromRgbWriter();

}  // namespace kelzi
