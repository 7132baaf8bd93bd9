// The packed 10-bit YCbCr 4:2:2 writer family (component type 1024): every
// little-endian 32-bit word holds three 10-bit samples (bits 0-9, 10-19,
// 20-29; bits 30-31 zero) in the order Cb Y Cr Y; six pixels fill four words
// and a line of W pixels is padded to B = 16 * ceil(W / 6) bytes, its padding
// slots zero. The clamped variants write codes 4..1019, the unclamped ones the
// low 10 bits of sample >> 4.
#pragma once

#include <cstdint>
#include <vector>

#include "raster/core/helper_converters.h"
#include "raster/writers/common/halved_chroma.h"
#include "raster/writers/common/planar_lines10.h"
#include "raster/writers/common/ycc422_writer_base.h"
#include "raster/writers/common/ycc_from_rgb_writer.h"

namespace kelzi {

class Ycc10PackedSimdWriter : public Ycc422WriterBase {
 public:
  using Ycc422WriterBase::Ycc422WriterBase;

  // Family init, plus the line of codes the macroblock path packs from and the
  // scratch row of the halved-chroma doubling.
  int32_t init(const RasterConversionParams& params) override;

  // A decoded macroblock row into packed lines: the row pitch is raised to at
  // least B (the raised value is kept in rasterRowBytes), lines are placed by
  // the block geometry, trimmed at the bottom and cut at the raster width, and
  // each written line is exactly its padded length. Scale 2 and 4 read the
  // reduced blocks the reduced-size stages leave. The halved-chroma forms 8
  // and 32 are read as the 8-bit writer reads them (a scratch copy, doubled
  // at full scale, form 8 conditioned at half and quarter scale). 0; -1, -2;
  // 12 for a halved form the doubling cannot serve
  // (HalvedChromaScratch::check); 3 with side-by-side halves; -3 for a
  // placement not served.
  int32_t writeMacroblocks(const uint16_t* macroblocks, uint8_t* raster, uint32_t reserved,
                           uint32_t macroblockCount, const ConvertOptions* options) override;
  // writeMacroblocks of (pixelCount + 15) / 16 macroblocks; alpha is ignored.
  int32_t writeMacroblocksOther(const uint16_t* macroblocks, const uint16_t* alphaMacroblocks,
                                uint8_t* raster, uint32_t pixelCount,
                                const ConvertOptions* options) override;

  // The 8-bit line paths (ycc10_packed_lines8.cpp), the same in every variant
  // (no clamp): every 8-bit sample v becomes the code 4 v. Lines are laid out,
  // and 4:2:0 chroma lines chosen, as the shared 8-bit line walker gives; each
  // line is exactly `width` pixels in its padded length B (padding slots
  // zero), line i of a call at i * pitch * max(lineStep, 1) (pitch: the row
  // bytes, raised to B; B when they are 0; the configuration keeps its value).
  // Three 8-bit planes: 4:2:2 (formatCode 1) plane lines firstLine on, 4:2:0
  // (256) the call's lines from line 0. Statuses of runPlanarLines8, and 3 for
  // 4:2:0 planes at scale 2 or 4.
  int32_t writePlanarLines(const void* luma, const void* cb, const void* cr, uint8_t* raster,
                           uint32_t firstLine, uint32_t lineCount, const ConvertOptions* options) override;
  // 8-bit lines (luma, and Cb Cr pairs). Statuses of runLines8.
  int32_t writeLines8(const uint8_t* luma, const uint8_t* chroma, uint8_t* raster, uint32_t reserved,
                      uint32_t lineCount, const ConvertOptions* options) override;

 protected:
  std::vector<uint16_t> codeLine_;  // one line of codes in raster order, sized by init
  HalvedChromaScratch halvedChroma_;

 private:
  int64_t linePitch() const;
  int32_t packLines8Row(const PlanarLines10& line, uint8_t* row);
};

// Fed by the 16-bit line resampler (ycc10_packed_planar_lines.cpp): init
// configures a third helper, the planar one. lineCount lines of Y (width
// samples), Cb and Cr (width / 2 each), lines of a plane following each other,
// into exactly padded lines (B = 16 * ceil(width / 6) bytes, its padding slots
// zero; bytes after B are not touched), rows P = max(row bytes, B) apart.
// formatCode 1: 4:2:2 lines placed by the frame layout (a call of at most one
// line is one row at raster + P * firstLine; the configured layout is never
// changed); 256: 4:2:0 lines of one field, chroma interpolated (options
// needed), placed by the frame layout: field row r at raster + P * firstLine
// + 2 r P in the progressive layouts, at raster + (P * firstLine) / 2 + r P in
// the field layouts. Codes are the samples limited to 4..1019 in the clamped
// variants, their low 10 bits otherwise. 0; -1; -2 (also null options on the
// 4:2:0 path); -3 layout; -4 no memory; 12 another chroma form.
class Ycc10PackedSimdPlanarWriter : public WithPlanar10Widening<WithPlanarHelper<Ycc10PackedSimdWriter>> {
 public:
  using WithPlanar10Widening::WithPlanar10Widening;
  int32_t writePlanarLines(const void* luma, const void* cb, const void* cr, uint8_t* raster,
                           uint32_t firstLine, uint32_t lineCount, const ConvertOptions* options) override;
};

// RGB-coded 4:4:4 macroblocks through the forward matrix, packed as the plain
// class packs (codes limited to 4..1019 in the clamped variants).
class Ycc10PackedSimdFromRgbWriter : public YccFromRgbOf<Ycc10PackedSimdWriter> {
 public:
  using YccFromRgbOf::YccFromRgbOf;
};

// Factories: clampFlag clear gives the unclamped variant, set the clamped one,
// at every simdLevel (see anyLevelWriterVariant). Null when memory runs out.
RasterWriter* createYcc10PackedSimdWriter(uint32_t simdLevel, bool clampFlag);
RasterWriter* createYcc10PackedSimdPlanarWriter(uint32_t simdLevel, bool clampFlag);
RasterWriter* createYcc10PackedSimdFromRgbWriter(uint32_t simdLevel, bool clampFlag);

// Padded bytes of a packed line of `pixels` pixels: 16 * ceil(pixels / 6).
constexpr uint64_t packed10LineBytes(uint64_t pixels) { return 16 * ((pixels + 5) / 6); }

}  // namespace kelzi
