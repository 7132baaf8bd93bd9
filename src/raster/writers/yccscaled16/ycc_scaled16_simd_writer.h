// The range-scaled 16-bit YCbCr 4:2:2 writer family (component type 8): two
// signed 16-bit samples per pixel (colour layout 1: Y Cb Y Cr; 2: Cb Y Cr Y),
// luma scaled so that the description's black level gives 0 and its white
// level 16384, chroma so that the centre gives 0 and the centre plus or minus
// the chroma excursion +-8192 (raster/kernels/ycc_range_scale.h). Halved chroma
// (forms 8 and 32) is doubled first. The clamped variants first limit every
// decoded sample to 64..16319 on the 14-bit scale.
#pragma once

#include <cstdint>

#include "raster/kernels/ycc_range_scale.h"
#include "raster/writers/common/cbyacrya_rows.h"
#include "raster/writers/common/planar_lines10.h"
#include "raster/writers/common/ycc_from_rgb_writer.h"
#include "raster/writers/common/ycc_macroblock_writer.h"

namespace kelzi {

struct RangeScaled16Output {
  static constexpr uint8_t kElementBytes = 2;
  static constexpr bool kTwoPlanes = false;
  static constexpr bool kDoublesHalvedChroma = true;
  static constexpr int32_t kExactWidthRefusal = kConvPathUnsupported;
  static int32_t checkBuffers(const ConvertOptions*) { return kConvOk; }
  static void write(const Ycc422WriterBase& writer, const MacroblockRowPlan& plan, const uint16_t* macroblocks,
                    uint8_t* raster, const ConvertOptions* options, ColourStep colourStep);
};

class YccScaled16SimdWriter : public YccMacroblockWriter<RangeScaled16Output> {
 public:
  using YccMacroblockWriter::YccMacroblockWriter;
  // lineCount 8-bit lines (luma, and Cb Cr pairs; the layout and 4:2:0 chroma
  // lines of runLines8) into exactly `width` pixels a line, line n at raster +
  // n * pitch * max(lineStep, 1) (pitch: the row bytes, or 4 * width when they
  // are 0). Each sample, after the optional colour step, is put on the 14-bit
  // scale (v * 64) and range-scaled by the unclamped rules in every variant.
  // Statuses of runLines8.
  int32_t writeLines8(const uint8_t* luma, const uint8_t* chroma, uint8_t* raster, uint32_t reserved,
                      uint32_t lineCount, const ConvertOptions* options) override;
  // lineCount lines of three 8-bit planes (luma lines as for writeLines8, Cb
  // and Cr lines half the chroma distance apart) into the same words, line i
  // of the call at raster + i * pitch * max(lineStep, 1). 4:2:2 (formatCode
  // 1): plane lines firstLine on; 4:2:0 (256): the call's lines from line 0,
  // chroma lines chosen as for writeLines8. Colour layout 1 Y Cb Y Cr, 2 Cb Y
  // Cr Y. Statuses of runPlanarLines8, and 3 (nothing written) for any other
  // colour layout.
  int32_t writePlanarLines(const void* luma, const void* cb, const void* cr, uint8_t* raster,
                           uint32_t firstLine, uint32_t lineCount, const ConvertOptions* options) override;

 private:
  YccRangeScaleFormat lines8Format() const;
};

// Fed by the 16-bit line resampler (ycc_scaled16_planar_lines.cpp): lineCount
// lines of Y (width samples), Cb and Cr (width / 2 each), lines of a plane
// following each other. formatCode 1: 4:2:2 lines placed by the frame layout
// (a call of at most one line is one row at raster + pitch * firstLine; the
// configured layout is never changed); 256: 4:2:0 lines of one field, chroma
// interpolated (options needed), row r at r * pitch * max(lineStep, 1). Pitch:
// the row bytes, or 4 * width. Each value v (limited to 4..1019 first in the
// clamped variants) is range-scaled as the 14-bit sample v << 4; exactly width
// pixels per row. 0; -1; -2 (also null options on the 4:2:0 path); -3 layout;
// -4 no memory; 12 another chroma form; 3 a colour layout other than 1 and 2.
class YccScaled16SimdPlanarWriter : public WithPlanar10Widening<WithPlanarHelper<YccScaled16SimdWriter>> {
 public:
  using WithPlanar10Widening::WithPlanar10Widening;
  int32_t writePlanarLines(const void* luma, const void* cb, const void* cr, uint8_t* raster,
                           uint32_t firstLine, uint32_t lineCount, const ConvertOptions* options) override;
};

// The Cb Y A Cr Y A values of the alpha class: luma and chroma range-scaled
// by the plain class's rules (its clamped variants limit the samples to
// 64..16319 first), alpha the decoded sample itself on the 14-bit scale;
// opaque alpha is 16384 (white on the 2.14 scale).
struct RangeScaled16AlphaRule {
  using Element = uint16_t;
  explicit RangeScaled16AlphaRule(const YccScaled16SimdWriter& w);
  void colour(const MacroblockSegment& s, uint16_t* out) const {
    kernel(s.luma, s.cb, s.cr, s.pixels, reinterpret_cast<int16_t*>(out), format);
  }
  void alpha(const uint16_t* a, uint32_t pixels, uint16_t* out) const {
    for (uint32_t p = 0; p < pixels; ++p) out[p] = a[p];
  }
  uint16_t opaque() const { return 16384; }
  YccRangeScaleKernel kernel;
  YccRangeScaleFormat format;
};

// Chosen for frames with alpha: Cb Y A Cr Y A rasters, three values a pixel
// (cbyacrya_rows.h); the other layouts as the plain class.
class YccScaled16SimdAltWriter : public CbYACrYAWriterOf<YccScaled16SimdWriter, RangeScaled16AlphaRule> {
 public:
  using CbYACrYAWriterOf::CbYACrYAWriterOf;
};

// RGB-coded 4:4:4 macroblocks through the forward matrix, then range-scaled
// (the clamped variant limits the 14-bit values to 64..16319 first).
class YccScaled16SimdFromRgbWriter : public YccFromRgbOf<YccScaled16SimdWriter> {
 public:
  using YccFromRgbOf::YccFromRgbOf;
};

// Creators: clampFlag clear gives the unclamped variant, set the clamped one,
// at every simdLevel (see anyLevelWriterVariant). Null when memory runs out.
RasterWriter* createYccScaled16SimdWriter(uint32_t simdLevel, bool clampFlag);
RasterWriter* createYccScaled16SimdPlanarWriter(uint32_t simdLevel, bool clampFlag);
RasterWriter* createYccScaled16SimdAltWriter(uint32_t simdLevel, bool clampFlag);
RasterWriter* createYccScaled16SimdFromRgbWriter(uint32_t simdLevel, bool clampFlag);

}  // namespace kelzi
