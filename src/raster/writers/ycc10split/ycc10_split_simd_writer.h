// The split 10-bit YCbCr 4:2:2 writer family (component type 64): every 10-bit
// sample is stored as its top eight bits in a high-byte plane (an ordinary
// 8-bit 4:2:2 raster, colour layout 1: Y Cb Y Cr; 2: Cb Y Cr Y) and its two
// low bits in a remainder plane a quarter of the pitch wide, four samples per
// byte in the same order, first sample in bits 0-1. The caller passes the
// band's first line of each plane in ConvertOptions (highPlane, lowPlane; the
// raster argument is only tested for null); the second field lies the same
// offset further in both planes, counted over one field of both planes. Halved
// chroma (forms 8 and 32) is doubled first. The clamped variants limit every
// sample to the codes 4..1019.
#pragma once

#include <cstdint>

#include "raster/writers/common/planar_lines10.h"
#include "raster/writers/common/ycc_from_rgb_writer.h"
#include "raster/writers/common/ycc_macroblock_writer.h"

namespace kelzi {

struct Split10Output {
  static constexpr uint8_t kElementBytes = 1;
  static constexpr bool kTwoPlanes = true;
  static constexpr bool kDoublesHalvedChroma = true;
  static constexpr int32_t kExactWidthRefusal = kConvSamplingUnsupported;
  static int32_t checkBuffers(const ConvertOptions* options);
  static void write(const Ycc422WriterBase& writer, const MacroblockRowPlan& plan, const uint16_t* macroblocks,
                    uint8_t* raster, const ConvertOptions* options, ColourStep colourStep);
};

class Ycc10SplitSimdWriter : public YccMacroblockWriter<Split10Output> {
 public:
  using YccMacroblockWriter::YccMacroblockWriter;

  // The 8-bit line paths (ycc10_split_lines8.cpp), the same in every variant
  // (no clamp). Lines are laid out, and 4:2:0 chroma lines chosen, as the
  // shared 8-bit line walker gives; exactly `width` pixels a line, line i of
  // a call at i * pitch * max(lineStep, 1) from its first line (pitch: the row
  // bytes of the high-byte plane, or 2 * width when they are 0; a quarter of it
  // in the remainder plane).
  //
  // Three 8-bit planes. 4:2:2 (formatCode 1): plane lines firstLine on,
  // written through the options' planes (highPlane, lowPlane; `raster` is not
  // read): the samples in the high bytes, their remainder bytes cleared (codes
  // 4 v). 4:2:0 (256): the call's lines from line 0 into the high-byte plane at
  // `raster`, the remainder plane untouched. 0; -1; -2 for a null line, plane
  // or options record; 12 another chroma form; 3 a colour layout other than 1
  // and 2; -4. Nothing is written unless 0.
  int32_t writePlanarLines(const void* luma, const void* cb, const void* cr, uint8_t* raster,
                           uint32_t firstLine, uint32_t lineCount, const ConvertOptions* options) override;
  // 8-bit lines (luma, and Cb Cr pairs) into the high-byte plane at `raster`
  // (colour layout 1 Y Cb Y Cr, any other Cb Y Cr Y); the remainder plane, and
  // so the two low bits of every code, is left as it was. Statuses of runLines8.
  int32_t writeLines8(const uint8_t* luma, const uint8_t* chroma, uint8_t* raster, uint32_t reserved,
                      uint32_t lineCount, const ConvertOptions* options) override;
};

// Fed by the 16-bit line resampler (ycc10_split_planar_lines.cpp): lineCount
// lines of Y (width samples), Cb and Cr (width / 2 each), lines of a plane
// following each other, into both planes of the split raster, whose addresses
// the options record carries (highPlane, lowPlane: the call's row 0; the raster
// argument is only tested for null). High-byte rows are pitch = max(2 * width,
// row bytes) apart, remainder rows pitch / 4; the second field area lies
// (pitch + pitch / 4) * (height / 2) + fieldGap further on in both planes, as
// on the macroblock path. formatCode 1: 4:2:2 lines placed by the frame layout
// (a call of at most one line is one row; the configured layout is never
// changed); 256: 4:2:0 lines of one field, chroma interpolated, row r at r *
// pitch * max(lineStep, 1). Each value is limited to 4..1019 in the clamped
// variants (high byte v >> 2, remainder v & 3); exactly width pixels per row.
// 0; -1; -2 (also without options or either plane); -3 layout; -4 no memory;
// 12 another chroma form; 3 a colour layout other than 1 and 2.
class Ycc10SplitSimdPlanarWriter : public WithPlanar10Widening<WithPlanarHelper<Ycc10SplitSimdWriter>> {
 public:
  using WithPlanar10Widening::WithPlanar10Widening;
  int32_t writePlanarLines(const void* luma, const void* cb, const void* cr, uint8_t* raster,
                           uint32_t firstLine, uint32_t lineCount, const ConvertOptions* options) override;
};

// RGB-coded 4:4:4 macroblocks through the forward matrix into both planes.
class Ycc10SplitSimdFromRgbWriter : public YccFromRgbOf<Ycc10SplitSimdWriter> {
 public:
  using YccFromRgbOf::YccFromRgbOf;
};

// Creators: clampFlag clear gives the unclamped variant, set the clamped one,
// at every simdLevel (see anyLevelWriterVariant). Null when memory runs out.
RasterWriter* createYcc10SplitSimdWriter(uint32_t simdLevel, bool clampFlag);
RasterWriter* createYcc10SplitSimdPlanarWriter(uint32_t simdLevel, bool clampFlag);
RasterWriter* createYcc10SplitSimdFromRgbWriter(uint32_t simdLevel, bool clampFlag);

}  // namespace kelzi
