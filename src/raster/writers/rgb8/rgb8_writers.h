// The 8-bit RGB(A) writer family: decoded macroblocks to rasters of 8-bit red,
// green, blue (and alpha) bytes, colour layouts 4 (A R G B), 8 (B G R A),
// 64 (R G B) and 128 (B G R).
//
// Rgb8SimdWriter and Rgb8SimdPlanarWriter serve YCbCr-coded 4:2:2 streams
// through the BT.601 / BT.709 inverse matrix (full scale); Rgb8SimdFromRgbWriter
// serves RGB-coded 4:4:4 streams at full, half and quarter scale;
// Rgb8SimdFromRgbAltWriter the RGB-coded streams with an alpha plane, through
// the exact-width operation only. Each comes
// clamped (colour bytes 1..254) or unclamped (0..255); alpha is 255 and never
// limited. Every line holds exactly the raster's width. An operation a class
// does not serve writes nothing and returns 3 (case not served) or -8
// (operation not offered), never 0.
#pragma once

#include <cstdint>

#include "raster/core/raster_writer.h"
#include "raster/writers/common/rgb_macroblock_rows.h"

namespace kelzi {

// 4:2:2 macroblocks (also of the halved chroma forms), both operations; 3 for a scale other than 1.
class Rgb8SimdWriter : public YccRgbMacroblockWriter {
 public:
  explicit Rgb8SimdWriter(bool clampFlag);
  // 8-bit lines (rgb8_lines8.cpp, runRgbLines8): the Q13 line matrix with
  // luma at 256 per code, each channel min(255, (v + 128) >> 8), in the bytes
  // of the macroblock path's four layouts (B G R 255, 255 R G B, R G B,
  // B G R; 3 for any other), limited in no variant: both variants write the
  // same rows.
  int32_t writeLines8(const uint8_t* luma, const uint8_t* chroma, uint8_t* raster, uint32_t reserved,
                      uint32_t lineCount, const ConvertOptions* options) override;
  // Three 8-bit planes (rgb8_planar8_lines.cpp), laid out as the 8-bit line
  // path's lines (lines8Layout; Cb and Cr lines half the interleaved chroma
  // distance apart) with the chroma lines of the shared plan: 4:2:2 (formatCode
  // 1) plane lines from firstLine on (a one-line call, as the 8-bit line
  // resamplers make at reduced size, reads the lines at the pointers); 4:2:0 (256) one chroma line per row pair
  // (on its first or second row, chromaPhase) or, with chromaPerLine, per row
  // (as stored, or the mean of the lines around it with chromaPhase), means of
  // two lines rounded up on the 8-bit samples. The inverse matrix (BT.601 when
  // codedColourFlag is set) on 256 y and 256 c - 32768, 16 pixels at a time
  // with chroma interpolated within each group, colour bytes min(255, (v +
  // 128) >> 8) limited to 1..254 in the clamped variant, in every layout of
  // the family (alpha 255); exactly width pixels a row. Line n of the call at
  // raster + n * pitch * max(lineStep, 1), pitch the row bytes or the pixel
  // bytes times width. 0; -1; -2 (also a 4:2:0 call without options); 12
  // another chroma form; 3 another colour layout or a scale other than
  // 1, 2 and 4 (the planes arrive at the reduced width); -4.
  int32_t writePlanarLines(const void* luma, const void* cb, const void* cr, uint8_t* raster, uint32_t firstLine,
                           uint32_t lineCount, const ConvertOptions* options) override;

 protected:
  int32_t writeRow(const uint16_t* macroblocks, uint8_t* raster, uint64_t pixels,
                   const ConvertOptions* options, bool exactWidth) override;
};

// The writer of resampled lines; converts macroblocks exactly as Rgb8SimdWriter.
// Its planar-line path (rgb8_planar_lines.cpp) takes lineCount lines of 10-bit
// samples in 16-bit words (Y width samples, Cb and Cr width / 2 each, lines of
// a plane following each other; the low 10 bits count) through the BT.601 (the
// codedColourFlag set) or BT.709 inverse matrix, 16 pixels at a time, into
// exactly width pixels per row, in every colour layout of the family (alpha
// 255); colour bytes are limited to 1..254 in the clamped variant. Pitch: the
// row bytes, or the pixel bytes times width. formatCode 1: 4:2:2 lines placed
// by the frame layout (a call of at most one line is one row at raster + pitch
// * firstLine; the configured layout is never changed); 256: 4:2:0 lines of one
// field (options needed), row r at r * pitch * max(lineStep, 1): with
// chromaPhase clear row 2j takes chroma line j and row 2j + 1 the exact mean of
// lines j and j + 1 (line j alone for the last row when lastBand), with
// chromaPhase set row 2j + 1 takes line j and row 2j the mean of lines j - 1
// and j (line 0 alone for row 0 when firstBand); an odd last line is not
// written. 0; -1; -2; -3 layout; 12 another chroma form; 3 at a scale other
// than 1.
class Rgb8SimdPlanarWriter : public Rgb8SimdWriter {
 public:
  using Rgb8SimdWriter::Rgb8SimdWriter;
  int32_t writePlanarLines(const void* luma, const void* cb, const void* cr, uint8_t* raster, uint32_t firstLine,
                           uint32_t lineCount, const ConvertOptions* options) override;
};

// RGB-coded 4:4:4 macroblocks at scale 1, 2 or 4 (3 for another scale). The
// exact-width operation writes the first pixelCount pixels of each line like
// writeMacroblocks (the same rounding in every macroblock, the last one cut),
// and, when the description carries the stream's alpha plane (optionFlag3),
// takes the alpha bytes of the four-channel layouts from the alpha groups
// (-2 without them); alpha is narrowed like colour but never limited.
class Rgb8SimdFromRgbWriter : public RgbMacroblockWriter {
 public:
  explicit Rgb8SimdFromRgbWriter(bool clampFlag);
  int32_t writeMacroblocksOther(const uint16_t* macroblocks, const uint16_t* alphaMacroblocks, uint8_t* raster,
                                uint32_t pixelCount, const ConvertOptions* options) override;

 protected:
  int32_t writeRow(const uint16_t* macroblocks, uint8_t* raster, uint64_t pixels,
                   const ConvertOptions* options, bool exactWidth) override;
  int32_t writeCodedRow(const uint16_t* macroblocks, const uint16_t* alphaMacroblocks, uint8_t* raster,
                        uint64_t pixels, const ConvertOptions* options, bool scaleServed);
};

// Writes only through the exact-width operation, at full scale (3 otherwise).
class Rgb8SimdFromRgbAltWriter : public Rgb8SimdFromRgbWriter {
 public:
  using Rgb8SimdFromRgbWriter::Rgb8SimdFromRgbWriter;
  int32_t writeMacroblocks(const uint16_t*, uint8_t*, uint32_t, uint32_t,
                           const ConvertOptions*) override {
    return kConvPathUnsupported;
  }
  int32_t writeMacroblocksOther(const uint16_t* macroblocks, const uint16_t* alphaMacroblocks, uint8_t* raster,
                                uint32_t pixelCount, const ConvertOptions* options) override;
};

// Factories: the clamped variant when clampFlag is set, else the unclamped one.
// The writer is returned uninitialised; the caller owns it.
RasterWriter* createRgb8SimdWriter(bool clampFlag);
RasterWriter* createRgb8SimdPlanarWriter(bool clampFlag);
RasterWriter* createRgb8SimdFromRgbWriter(bool clampFlag);
RasterWriter* createRgb8SimdFromRgbAltWriter(bool clampFlag);

}  // namespace kelzi
