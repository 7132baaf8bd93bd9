// The 16-bit RGB(A) writer family: decoded macroblocks to rasters of 16-bit
// little-endian words, colour layouts 4 (A R G B) and 8 (B G R A), and for
// RGB-coded streams also 64 (R G B) and 128 (B G R).
//
// Rgb16SimdWriter and Rgb16SimdPlanarWriter serve YCbCr-coded 4:2:2 streams
// through the BT.601 / BT.709 inverse matrix, spreading 256 per 8-bit code to
// 257 (v + v / 256); Rgb16SimdFromRgbWriter serves RGB-coded 4:4:4 streams
// (x 257 / 64, with the 10-bit input limit). Variants: unclamped, and clamped
// to 0x0100..0xFEFF by saturating SSE2 code or SSE4.1 minimum and maximum (the
// same results); alpha is 65535 and never limited. Full scale only. Every line
// holds exactly the raster's width. An operation a class does not serve writes
// nothing and returns 3 (case not served) or -8 (operation not offered).
#pragma once

#include <cstdint>

#include "raster/core/raster_writer.h"
#include "raster/writers/common/rgb_macroblock_rows.h"

namespace kelzi {

// 4:2:2 macroblocks (also of the halved chroma forms), both operations; 3 for a scale other than 1 or a
// three-channel colour layout.
class Rgb16SimdWriter : public YccRgbMacroblockWriter {
 public:
  using YccRgbMacroblockWriter::YccRgbMacroblockWriter;
  // 8-bit lines (rgb16_lines8.cpp, runRgbLines8): the Q13 line matrix with
  // luma spread over the 16-bit range (v * 257), words B G R 65535 for colour
  // layout 8 and 65535 R G B for 4 and for a code that names no layout (3 for
  // every other layout), limited to 0..65535 and clamped in no variant: every
  // variant writes the same rows.
  int32_t writeLines8(const uint8_t* luma, const uint8_t* chroma, uint8_t* raster, uint32_t reserved,
                      uint32_t lineCount, const ConvertOptions* options) override;

  // Three 8-bit planes (rgb16_lines8.cpp): the layout, placement, chroma lines
  // and statuses of writePlanar8RgbLines; samples spread by 257 (257 y,
  // 257 (c - 128)), the inverse matrix with each 16-pixel group's chroma
  // interpolated within the group, values 0..65535 (no legal-range limit in
  // any variant); alpha 65535.
  int32_t writePlanarLines(const void* luma, const void* cb, const void* cr, uint8_t* raster,
                           uint32_t firstLine, uint32_t lineCount, const ConvertOptions* options) override;

 protected:
  int32_t writeRow(const uint16_t* macroblocks, uint8_t* raster, uint64_t pixels,
                   const ConvertOptions* options, bool exactWidth) override;
};

// The writer of resampled lines; converts macroblocks exactly as Rgb16SimdWriter.
class Rgb16SimdPlanarWriter : public Rgb16SimdWriter {
 public:
  using Rgb16SimdWriter::Rgb16SimdWriter;
  // 10-bit planar lines (rgb16_planar_lines.cpp): R, G, B from the inverse
  // matrix on the 16-bit scale, no 257 spread (luma 64 gives 4096, 940 gives
  // 60160), clamped to 0x0100..0xFEFF in the clamped variants; placement and
  // statuses as runPlanarLines10 (3 for a colour layout other than 4 and 8).
  int32_t writePlanarLines(const void* luma, const void* cb, const void* cr, uint8_t* raster,
                           uint32_t firstLine, uint32_t lineCount, const ConvertOptions* options) override;
};

// RGB-coded 4:4:4 macroblocks, both operations; 3 for a scale other than 1.
class Rgb16SimdFromRgbWriter : public RgbMacroblockWriter {
 public:
  using RgbMacroblockWriter::RgbMacroblockWriter;

 protected:
  int32_t writeRow(const uint16_t* macroblocks, uint8_t* raster, uint64_t pixels,
                   const ConvertOptions* options, bool exactWidth) override;
};

// Factories: unclamped when clampFlag is clear (any simdLevel); clamped
// otherwise, with the SSE4.1 limit at simdLevel 4 and the SSE2 one at every
// other level. The writer is returned uninitialised; the caller owns it.
RasterWriter* createRgb16SimdWriter(uint32_t simdLevel, bool clampFlag);
RasterWriter* createRgb16SimdPlanarWriter(uint32_t simdLevel, bool clampFlag);
RasterWriter* createRgb16SimdFromRgbWriter(uint32_t simdLevel, bool clampFlag);

}  // namespace kelzi
