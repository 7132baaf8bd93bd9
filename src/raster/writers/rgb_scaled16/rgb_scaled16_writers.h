// Writers of decoded YCbCr 4:2:2 macroblocks into range-scaled signed 16-bit
// RGB(A) rasters (componentType 8): the configured black level becomes 0 and
// the white level 16384. Colour layouts 8 B,G,R,A; 4 A,R,G,B; 64 R,G,B;
// 128 B,G,R; alpha 16384.
//
// Colour: the BT.601 or BT.709 inverse matrix (Q14, chroma scaled by 219/224)
// to a 16-bit value X, then saturate16(((X >> 2) - black14) * scale14 +
// rounding) >> shift); the clamped variants limit the result to the scaled
// images of the legal codes 64 and 16319. Macroblocks of the halved chroma forms
// (8 and 32) have their chroma doubled first, as every YCbCr writer does.
#pragma once

#include <cstdint>

#include "raster/kernels/range_scale.h"
#include "raster/kernels/ycc_to_rgb.h"
#include "raster/writers/common/ycc422_rgb_word_writer.h"

namespace kelzi {

// The range-scaled word of each colour value.
struct ScaledWords {
  RangeScaleKernel scaleWords;
  RangeScaleRule rule;
  void operator()(const RgbGroup& rgb, uint16_t (&words)[3][16]) const;
};

class RgbScaled16SimdWriter : public Ycc422RgbWordWriter<RgbScaled16SimdWriter> {
 public:
  using Ycc422RgbWordWriter::Ycc422RgbWordWriter;
  static bool servesLayout(uint32_t colourLayout) {
    return colourLayout == 4 || colourLayout == 8 || colourLayout == 64 || colourLayout == 128;
  }
  static constexpr uint16_t kOpaqueAlpha = 16384;  // white on the 2.14 scale
  static constexpr bool kDoublesHalvedChroma = true;
  ScaledWords wordRule(const WriterKernels& kernels) const;

  // Three 8-bit planes (rgb_scaled16_lines8.cpp): the layout, placement,
  // chroma lines and statuses of writePlanar8RgbLines; the inverse matrix on
  // the 16-bit scale (samples 256 y, 256 c - 32768) with each 16-pixel group's
  // chroma interpolated within the group, then the range scaling of the 14-bit
  // value (no legal-range limit in any variant); alpha 16384.
  int32_t writePlanarLines(const void* luma, const void* cb, const void* cr, uint8_t* raster,
                           uint32_t firstLine, uint32_t lineCount, const ConvertOptions* options) override;
  // 8-bit lines (rgb_scaled16_lines8.cpp, runRgbLines8): the family's own Q13
  // line matrices (rangeScaledLineMatrixQ13 of codedColourStep) with luma at
  // 256 per code, then the range scaling of the 14-bit value (no legal-range
  // limit in any variant); alpha 16384; the colour layouts of the macroblock
  // path, four words or three (3 for another). The planar class takes the
  // same path.
  int32_t writeLines8(const uint8_t* luma, const uint8_t* chroma, uint8_t* raster, uint32_t reserved,
                      uint32_t lineCount, const ConvertOptions* options) override;
};

// The class the decoder feeds through the line resampler; its macroblock
// operations are those of RgbScaled16SimdWriter. Its planar-line path
// (rgb_scaled16_planar_lines.cpp) takes lineCount lines of 10-bit samples in
// 16-bit words (Y width samples, Cb and Cr width / 2 each, lines of a plane
// following each other; the low 10 bits count) through the inverse matrix, 16
// pixels at a time, and range-scales the colour values as the macroblock path
// does (the clamped variants' limits are the images of 0x0100 and 0xFEFF), into
// exactly width pixels per row in every colour layout of the family (alpha
// 16384). Pitch: the row bytes, or the pixel bytes times width. Placement,
// 4:2:0 chroma lines (the rounded-up mean of two) and statuses as the other
// planar RGB writers (raster/writers/common/planar_lines10.h).
class RgbScaled16SimdPlanarWriter : public RgbScaled16SimdWriter {
 public:
  using RgbScaled16SimdWriter::RgbScaled16SimdWriter;
  int32_t writePlanarLines(const void* luma, const void* cb, const void* cr, uint8_t* raster, uint32_t firstLine,
                           uint32_t lineCount, const ConvertOptions* options) override;
};

// clampFlag set gives a clamped object at any simdLevel (the macroblock path
// needs only SSE2), clear the unclamped one.
RgbScaled16SimdWriter* createRgbScaled16SimdWriter(uint32_t simdLevel, bool clampFlag);
// clampFlag clear gives the unclamped variant, set the clamped one, at every
// simdLevel (see anyLevelWriterVariant). Null when memory runs out.
RgbScaled16SimdPlanarWriter* createRgbScaled16SimdPlanarWriter(uint32_t simdLevel, bool clampFlag);

}  // namespace kelzi
