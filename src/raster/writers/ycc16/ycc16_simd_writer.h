// The 16-bit YCbCr 4:2:2 writer family: unsigned 16-bit words with 10
// (component type 4) or 12 (0x20000) significant bits, left-justified, two
// words per pixel (colour layout 1: Y Cb Y Cr; 2: Cb Y Cr Y). The clamped
// variants limit words to 0x0100..0xFEC0 (10-bit) or 0x0100..0xFEF0 (12-bit).
#pragma once

#include <cstdint>

#include "raster/core/helper_converters.h"
#include "raster/kernels/ycc422_kernels.h"
#include "raster/writers/common/cbyacrya_rows.h"
#include "raster/writers/common/ycc422_writer_base.h"
#include "raster/writers/common/ycc_from_rgb_writer.h"

namespace kelzi {

class Ycc16SimdWriter : public Ycc422WriterBase {
 public:
  Ycc16SimdWriter(WriterVariant variant, uint8_t bitDepthValue)
      : Ycc422WriterBase(variant), wordBits(bitDepthValue) {}

  // Full-size macroblock rows placed by the block geometry and cut at the
  // raster width; every sample becomes sample * 4 (mod 2^16), clamped in the
  // clamped variants. 0; -1, -2; 3 at scale 2 or 4 (full-size rasters only) or
  // for a colour layout other than 1 and 2; -3 for a placement not served.
  int32_t writeMacroblocks(const uint16_t* macroblocks, uint8_t* raster, uint32_t reserved,
                           uint32_t macroblockCount, const ConvertOptions* options) override;
  // The same for `pixelCount` pixels; the pixels past the last whole macroblock
  // are rounded to the significant bits instead. 12 when the chroma format is
  // not 4:2:2; alpha is not read.
  int32_t writeMacroblocksOther(const uint16_t* macroblocks, const uint16_t* alphaMacroblocks,
                                uint8_t* raster, uint32_t pixelCount,
                                const ConvertOptions* options) override;

  // lineCount 8-bit lines (luma, and Cb Cr pairs; the layout and the 4:2:0
  // chroma lines of runLines8) into exactly `width` pixels a line, line n at
  // raster + n * pitch * max(lineStep, 1) (pitch: the row bytes, or 4 * width
  // when they are 0). Every word is the 8-bit sample * 256 after the optional
  // colour step, in every variant (no clamp); colour layout 1 Y Cb Y Cr, any
  // other Cb Y Cr Y (ycc16_lines8.cpp). Statuses of runLines8.
  int32_t writeLines8(const uint8_t* luma, const uint8_t* chroma, uint8_t* raster, uint32_t reserved,
                      uint32_t lineCount, const ConvertOptions* options) override;
  // lineCount lines of three 8-bit planes (luma lines as for writeLines8, Cb
  // and Cr lines half the chroma distance apart) into the same words, line i
  // of the call at raster + i * pitch * max(lineStep, 1). 4:2:2 (formatCode
  // 1): plane lines firstLine on; 4:2:0 (256): the call's lines from line 0,
  // chroma lines chosen as for writeLines8. Statuses of runLines8.
  int32_t writePlanarLines(const void* luma, const void* cb, const void* cr, uint8_t* raster,
                           uint32_t firstLine, uint32_t lineCount, const ConvertOptions* options) override;

  const uint8_t wordBits;  // 10 or 12 significant bits

 private:
  int32_t writeRow(const uint16_t* macroblocks, uint8_t* raster, uint32_t pixels,
                   const ConvertOptions* options, bool roundedTail);
};

// Fed by the 16-bit line resampler: 10-bit planar lines into the raster's
// left-justified words (ycc16_planar_lines.cpp).
class Ycc16SimdPlanarWriter : public WithPlanarHelper<Ycc16SimdWriter> {
 public:
  explicit Ycc16SimdPlanarWriter(WriterVariant variant) : WithPlanarHelper(variant, 10) {}
  // lineCount lines of Y (width samples), Cb and Cr (width / 2 each), lines of
  // a plane following each other. formatCode 1: 4:2:2 lines placed by the
  // frame layout (a call of at most one line is one row at raster + pitch *
  // firstLine; the configured layout is never changed); 256: 4:2:0 lines of
  // one field, chroma interpolated (options needed). Words v << 6, clamped to
  // 0x0100..0xFEC0 in the clamped variants; exactly width pixels per row.
  // 0; -1; -2 (also null options on the 4:2:0 path); -3 layout; -4 no memory
  // for the colour step; 12 another chroma form; 3 a colour layout other than
  // 1 and 2.
  int32_t writePlanarLines(const void* luma, const void* cb, const void* cr, uint8_t* raster,
                           uint32_t firstLine, uint32_t lineCount, const ConvertOptions* options) override;
};

// The Cb Y A Cr Y A words of the alpha class: luma and chroma by the plain
// class's whole-macroblock rule (sample * 4, limited to 0x0100..0xFEC0 or
// 0xFEF0 in the clamped variants), alpha sample * 4 never limited; opaque
// alpha is the top code of the depth (0xFFC0 or 0xFFF0).
struct Ycc16AlphaRule {
  using Element = uint16_t;
  explicit Ycc16AlphaRule(const Ycc16SimdWriter& w)
      : pack(w.kernelTable().packYcc16), rule{w.clamped(), w.wordBits} {}
  void colour(const MacroblockSegment& s, uint16_t* out) const {
    pack(s.luma, s.cb, s.cr, reinterpret_cast<uint8_t*>(out), s.pixels, rule, false);
  }
  void alpha(const uint16_t* a, uint32_t pixels, uint16_t* out) const {
    uint16_t words[32];
    pack(a, a, a, reinterpret_cast<uint8_t*>(words), pixels, {false, rule.bitDepth}, false);
    for (uint32_t p = 0; p < pixels; ++p) out[p] = words[2 * p];
  }
  uint16_t opaque() const { return static_cast<uint16_t>(((1u << rule.bitDepth) - 1) << (16 - rule.bitDepth)); }
  PackYcc16Fn pack;
  Ycc16WordRule rule;
};

// Chosen for frames with alpha: Cb Y A Cr Y A rasters, three words a pixel
// (cbyacrya_rows.h); the other layouts as the plain class.
class Ycc16SimdAltWriter : public CbYACrYAWriterOf<Ycc16SimdWriter, Ycc16AlphaRule> {
 public:
  using CbYACrYAWriterOf::CbYACrYAWriterOf;
};

// RGB-coded 4:4:4 macroblocks through the forward matrix (10 or 12
// significant bits, as the plain class).
class Ycc16SimdFromRgbWriter : public YccFromRgbOf<Ycc16SimdWriter> {
 public:
  using YccFromRgbOf::YccFromRgbOf;
};

// Creators: clampFlag clear gives the unclamped variant, set the clamped one,
// at every simdLevel (see anyLevelWriterVariant). bitDepth is 10 or 12 (null
// for any other value). Null when memory runs out.
RasterWriter* createYcc16SimdWriter(uint32_t simdLevel, bool clampFlag, uint32_t bitDepth);
RasterWriter* createYcc16SimdPlanarWriter(uint32_t simdLevel, bool clampFlag);
RasterWriter* createYcc16SimdFromRgbWriter(uint32_t simdLevel, bool clampFlag, uint32_t bitDepth = 10);
RasterWriter* createYcc16SimdAltWriter(uint32_t simdLevel, bool clampFlag, uint32_t bitDepth);

}  // namespace kelzi
