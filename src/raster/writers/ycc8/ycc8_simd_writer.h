// The 8-bit YCbCr 4:2:2 writer family (component type 1, two bytes per pixel:
// colour layout 1 = Y Cb Y Cr, 2 = Cb Y Cr Y). The clamped variants limit
// written samples to 1..254, the unclamped ones saturate to 0..255.
#pragma once

#include <cstdint>

#include "raster/core/helper_converters.h"
#include "raster/kernels/ycc422_kernels.h"
#include "raster/writers/common/cbyacrya_rows.h"
#include "raster/writers/common/halved_chroma.h"
#include "raster/writers/common/ycc422_writer_base.h"
#include "raster/writers/common/ycc_from_rgb_writer.h"

namespace kelzi {

// The plain writer: decoded 4:2:2 macroblock rows into the raster.
class Ycc8SimdWriter : public Ycc422WriterBase {
 public:
  using Ycc422WriterBase::Ycc422WriterBase;

  // Family init, plus the scratch row of the halved-chroma doubling.
  int32_t init(const RasterConversionParams& params) override;

  // Whole macroblock rows, placed by the block geometry (frame layout, field,
  // line spacing), trimmed at the picture's bottom and cut at the raster width.
  // Scale 2 and 4 read the reduced blocks the reduced-size stages leave. The
  // halved-chroma macroblock forms 8 and 32 are read from a scratch copy with
  // their chroma doubled at full scale and form 8 conditioned at half and
  // quarter scale (the caller's row is not written; form 32 is read as it
  // stands at those scales). 0; -1, -2; 3 for a colour layout other than 1
  // and 2; 12 for a halved form the doubling cannot serve
  // (HalvedChromaScratch::check); -3 for a placement not served.
  int32_t writeMacroblocks(const uint16_t* macroblocks, uint8_t* raster, uint32_t reserved,
                           uint32_t macroblockCount, const ConvertOptions* options) override;
  // The same for `pixelCount` pixels per line (the macroblock buffer holds
  // ceil(pixelCount / 16) macroblocks); alpha is not read. 12 when the chroma
  // format is not 4:2:2.
  int32_t writeMacroblocksOther(const uint16_t* macroblocks, const uint16_t* alphaMacroblocks,
                                uint8_t* raster, uint32_t pixelCount,
                                const ConvertOptions* options) override;
  // Lines of three 8-bit planes into raster rows, through the colour step when
  // the description asks for it (ycc8_planar_lines8.cpp):
  // - 4:2:2, one line (the 8-bit line resamplers' rows; options may be null):
  //   the lines at the plane pointers as one row at `raster`;
  // - 4:2:2, several lines: field line f = firstLine + n, i.e. luma and chroma
  //   plane line 2f (planes laid out as lines8Layout gives), row n at
  //   n * pitch * max(lineStep, 1), pitch the row bytes or 2 * width;
  // - 4:2:0 at the description's scale: row n from luma plane line 2n (4n at
  //   quarter size, which writes lineCount / 2 rows), its chroma as the shared
  //   line plan gives (a mean at full size becomes one stored line at half
  //   size: the pair's second, or the line above for rows between two lines),
  //   every second (fourth) sample kept; rows at n * pitch * max(lineStep, 1),
  //   pitch the row bytes as given or the reduced row's bytes.
  // Exactly the row's pixels are written. 0; -1; -2 for a null pointer, or for
  // a call other than one 4:2:2 line without options; -5 for an odd width; 12
  // for planes other than 4:2:2 and 4:2:0; 3 for another colour layout or
  // scale; -4 without working memory. Nothing is written on a refusal.
  int32_t writePlanarLines(const void* luma, const void* cb, const void* cr, uint8_t* raster, uint32_t firstLine,
                           uint32_t lineCount, const ConvertOptions* options) override;
  // 8-bit lines (luma, and Cb Cr pairs; the layout and 4:2:0 chroma lines of
  // runLines8) into 8-bit 4:2:2 pixels (colour layout 1 Y Cb Y Cr, any other
  // Cb Y Cr Y), the bytes as given after the optional colour step (no clamp),
  // row i of the call at raster + i * pitch * max(lineStep, 1) (pitch: the row
  // bytes, or the row's own bytes when they are 0) (ycc8_lines8.cpp). Scale 1:
  // one row of `width` pixels per line. Scale 2: one row per line of
  // scaledLinePixels(width) pixels, pixel x from pixel 2 x, chroma pair m from
  // pair 2 m; where a 4:2:0 row would take the mean of two chroma lines it
  // takes the second. Scale 4: a row from each pair of lines (floor(lineCount
  // / 2) rows, from the even lines), pixel x from pixel 4 x, chroma pair m from
  // pair 4 m. The colour step works on the full lines, before the samples are
  // taken, except in the quarter-size 4:2:0 forms with chromaPhase, which step
  // the kept samples (a pair's luma with the pair's chroma). With
  // halvedSourceStep, 4:2:2 lines at scale 2 and 4 lie one line apart instead
  // of two. Statuses of runLines8, and 3 for another scale.
  int32_t writeLines8(const uint8_t* luma, const uint8_t* chroma, uint8_t* raster, uint32_t reserved,
                      uint32_t lineCount, const ConvertOptions* options) override;

 protected:
  HalvedChromaScratch halvedChroma_;

 private:
  int32_t writeRow(const uint16_t* macroblocks, uint8_t* raster, uint32_t fullScalePixels,
                   const ConvertOptions* options);
};

// Fed by the 16-bit line resampler: own init (writer and planar helper
// configured, no line buffers) and writePlanarLines (ycc8_planar_lines.cpp).
class Ycc8SimdPlanarWriter : public Ycc8SimdWriter {
 public:
  using Ycc8SimdWriter::Ycc8SimdWriter;
  int32_t init(const RasterConversionParams& params) override;
  // lineCount 4:2:2 lines of 10-bit samples (Y width samples, Cb and Cr width
  // / 2, lines of a plane following each other) rounded to 8 bits: (s + 2) >> 2
  // limited to 255, the clamped variants limiting s to 4..1019 first. Scale 1:
  // lines placed by the frame layout (a call of at most one line is one row at
  // raster + pitch * firstLine; the configured layout is never changed),
  // exactly width pixels per row. Scale 2 / 4: every second / fourth line and
  // sample, output row j at raster + j * pitch (row bytes rounded down to 16,
  // or the reduced row's bytes when not given).
  // 4:2:0 (one field of line-interleaved planes: field line i is plane line 2i,
  // field chroma line k plane line 2k; options required, firstLine unused),
  // rows lineStep rows apart (at least 1) at the row bytes as given, or at 2
  // bytes a pixel of the row. Full size: 2 * (lineCount / 2) rows of width
  // pixels; the pair rule of the shared line plan (chromaPhase: the lower
  // field), a row between two chroma lines taking their rounded-up mean,
  // narrowed as one sample. Half size: lineCount rows, row r from field line r
  // and chroma line r / 2 ((r - 1) / 2 in the lower field, line 0 for its row
  // 0), every second sample; quarter size: lineCount / 2 rows, row r from field
  // line 2r and chroma line r, every fourth sample; (width / scale) rounded
  // down to even pixels. With the colour step each chroma line is converted
  // once and a row's luma with its own line (the second of a mean); the
  // caller's planes are never rewritten.
  // 0; -1; -2 (also a 4:2:0 call without options); -3 layout; -4 no memory; 12
  // a chroma form other than 4:2:2 and 4:2:0; 3 another colour layout or scale.
  int32_t writePlanarLines(const void* luma, const void* cb, const void* cr, uint8_t* raster,
                           uint32_t firstLine, uint32_t lineCount, const ConvertOptions* options) override;
  RasterPlaneHelper planarHelper;
};

// The Cb Y A Cr Y A bytes of the alpha class: every sample, alpha included,
// by the plain class's rule ((s + 32) >> 6, limited to 1..254 in the clamped
// variants); opaque alpha is 255 (254 clamped).
struct Ycc8AlphaRule {
  using Element = uint8_t;
  explicit Ycc8AlphaRule(const Ycc8SimdWriter& w) : pack(w.kernelTable().packYcc8), clamp(w.clamped()) {}
  void colour(const MacroblockSegment& s, uint8_t* out) const {
    pack(s.luma, s.cb, s.cr, out, s.pixels, clamp, false);
  }
  void alpha(const uint16_t* a, uint32_t pixels, uint8_t* out) const {
    uint8_t bytes[32];
    pack(a, a, a, bytes, pixels, clamp, false);
    for (uint32_t p = 0; p < pixels; ++p) out[p] = bytes[2 * p];
  }
  uint8_t opaque() const { return clamp ? 254 : 255; }
  PackYcc8Fn pack;
  bool clamp;
};

// Chosen for frames with alpha: Cb Y A Cr Y A rasters, three bytes a pixel
// (cbyacrya_rows.h); the other layouts as the plain class.
class Ycc8SimdAltWriter : public CbYACrYAWriterOf<Ycc8SimdWriter, Ycc8AlphaRule> {
 public:
  using CbYACrYAWriterOf::CbYACrYAWriterOf;
};

// RGB-coded 4:4:4 macroblocks through the forward matrix, every value taken
// to 8 bits by truncation (the 16-bit value >> 8), then clamped as the plain
// class clamps.
class Ycc8SimdFromRgbWriter : public YccFromRgbOf<Ycc8SimdWriter, YccWordScale::kTruncatedByte> {
 public:
  using YccFromRgbOf::YccFromRgbOf;
};

// Factories (the caller owns the object): clampFlag clear gives the unclamped
// variant, set the clamped one, at every simdLevel (see anyLevelWriterVariant).
// Null when memory runs out.
RasterWriter* createYcc8SimdWriter(uint32_t simdLevel, bool clampFlag);
RasterWriter* createYcc8SimdPlanarWriter(uint32_t simdLevel, bool clampFlag);
RasterWriter* createYcc8SimdAltWriter(uint32_t simdLevel, bool clampFlag);
RasterWriter* createYcc8SimdFromRgbWriter(uint32_t simdLevel, bool clampFlag);

}  // namespace kelzi
