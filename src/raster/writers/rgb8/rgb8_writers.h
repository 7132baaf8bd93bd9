// The 8-bit RGB(A) writer family: decoded macroblocks to rasters of 8-bit red,
// green, blue (and alpha) bytes, colour layouts 4 (A R G B), 8 (B G R A),
// 64 (R G B) and 128 (B G R).
//
// Rgb8SimdWriter and Rgb8SimdPlanarWriter serve YCbCr-coded 4:2:2 streams
// through the BT.601 / BT.709 inverse matrix (full scale); Rgb8SimdFromRgbWriter
// serves RGB-coded 4:4:4 streams at full, half and quarter scale;
// Rgb8SimdFromRgbAltWriter the RGB-coded streams with an alpha plane (the
// RGB-coded classes' exact-width operations, with the alpha plane, are not built
// here and answer -8). Each comes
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

 protected:
  int32_t writeRow(const uint16_t* macroblocks, uint8_t* raster, uint64_t pixels,
                   const ConvertOptions* options, bool exactWidth) override;
};

// The writer of resampled lines; converts macroblocks exactly as Rgb8SimdWriter.
class Rgb8SimdPlanarWriter : public Rgb8SimdWriter {
 public:
  using Rgb8SimdWriter::Rgb8SimdWriter;
};

// RGB-coded 4:4:4 macroblocks at scale 1, 2 or 4 (3 for another scale); no
// exact-width operation.
class Rgb8SimdFromRgbWriter : public RgbMacroblockWriter {
 public:
  explicit Rgb8SimdFromRgbWriter(bool clampFlag);

 protected:
  int32_t writeRow(const uint16_t* macroblocks, uint8_t* raster, uint64_t pixels,
                   const ConvertOptions* options, bool exactWidth) override;
  bool servesExactWidth() const override { return false; }
};

// Writes only through the exact-width operation with the alpha plane.
class Rgb8SimdFromRgbAltWriter : public Rgb8SimdFromRgbWriter {
 public:
  using Rgb8SimdFromRgbWriter::Rgb8SimdFromRgbWriter;
  int32_t writeMacroblocks(const uint16_t*, uint8_t*, uint32_t, uint32_t,
                           const ConvertOptions*) override {
    return kConvPathUnsupported;
  }
};

// Factories: the clamped variant when clampFlag is set, else the unclamped one.
// The writer is returned uninitialised; the caller owns it.
RasterWriter* createRgb8SimdWriter(bool clampFlag);
RasterWriter* createRgb8SimdPlanarWriter(bool clampFlag);
RasterWriter* createRgb8SimdFromRgbWriter(bool clampFlag);
RasterWriter* createRgb8SimdFromRgbAltWriter(bool clampFlag);

}  // namespace kelzi
