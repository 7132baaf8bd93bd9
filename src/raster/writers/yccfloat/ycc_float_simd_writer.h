// The float YCbCr 4:2:2 writer family (component type 32): two 32-bit floats
// per pixel (colour layout 1: Y Cb Y Cr; 2: Cb Y Cr Y), luma 0.0 at studio
// black and 1.0 at studio white, chroma 0.0 at the centre and -0.5 / +0.5 at
// the studio extremes (raster/kernels/float_scale.h). The scale is fixed: the
// description's levels are not read. One variant; nothing is clamped; halved
// chroma forms are refused.
#pragma once

#include <cstdint>

#include "raster/writers/common/planar_lines10.h"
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

// Fed by the 16-bit line resampler (ycc_float_planar_lines.cpp): lineCount
// lines of Y (width samples), Cb and Cr (width / 2 each), lines of a plane
// following each other. formatCode 1: 4:2:2 lines placed by the frame layout
// (a call of at most one line is one row at raster + pitch * firstLine; the
// configured layout is never changed); 256: 4:2:0 lines of one field, chroma
// interpolated on the 10-bit values (options needed), row r at r * pitch *
// max(lineStep, 1). Pitch: the row bytes, or 8 * width. Each value v is the
// 14-bit sample v << 4 (kept to 16 bits) through the float rule; the colour
// step, when set, converts a copy (the caller's lines are never rewritten);
// exactly width pixels per row. 0; -1; -2 (also null options on the 4:2:0
// path); -3 layout; -4 no memory; 12 another chroma form; 3 a colour layout
// other than 1 and 2.
class YccFloatSimdPlanarWriter : public WithPlanar10Widening<WithPlanarHelper<YccFloatSimdWriter>> {
 public:
  int32_t writePlanarLines(const void* luma, const void* cb, const void* cr, uint8_t* raster,
                           uint32_t firstLine, uint32_t lineCount, const ConvertOptions* options) override;
};

// RGB-coded 4:4:4 macroblocks through the forward matrix, then the float rule.
class YccFloatSimdFromRgbWriter : public YccFromRgbOf<YccFloatSimdWriter> {};

// The family has no variants: simdLevel and clampFlag are not read.
RasterWriter* createYccFloatSimdWriter();
RasterWriter* createYccFloatSimdPlanarWriter();
RasterWriter* createYccFloatSimdFromRgbWriter();

}  // namespace kelzi
