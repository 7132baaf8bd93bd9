// Readers of planar YCbCr 4:2:0 rasters for 4:2:0 coding: a luma plane (pitch
// rowBytes), Cb and Cr planes of half width and half height (pitch
// planeRowBytes), and in the alpha classes an alpha plane (pitch rowBytes).
// One call reads one band (16 luma, 8 chroma and 16 alpha lines from the
// given first lines) into six-block macroblocks (four luma blocks, one Cb, one
// Cr, 768 bytes each) and four-block alpha macroblocks (512 bytes each).
//
// Samples are 8-bit codes in a byte, or codes in the top bits of 16-bit words
// (10-bit codes c x 64, 12-bit codes c x 16, the low bits ignored), rounded to
// the coded depth D with saturation. Luma and colour difference are limited to
// codes 1..254 on the 8-bit scale (4..1019 at 10 bits, 16..4079 at 12 bits),
// alpha is not limited, and every sample has the level shift 2^(D-1) taken off.
#pragma once

#include <cstdint>

#include "raster/core/raster_reader.h"
#include "raster/kernels/plane_unpack.h"

namespace kelzi {

// One class for both sample sizes, with or without the alpha plane.
class Planar420Reader : public LineReader {
 public:
  // sampleBytes 1 (8-bit planes) or 2 (16-bit words; classOption 1 marks
  // 12-bit codes, 0 10-bit codes).
  Planar420Reader(uint32_t sampleBytes, bool alpha, uint8_t twelveBitSamples);

  // Reads widthInPixels pixels of the band (whole macroblocks and a partial
  // last one; columns past the width stay 0) and, on the picture's last band
  // (options->lastRowPartial), only the lines above the picture's bottom edge,
  // the rows below it 0. -1 before init, -2 for a null plane or buffer (alpha
  // ones in the alpha classes), else 0.
  int32_t readLines(const uint8_t* lumaPlane, const uint8_t* cbPlane, const uint8_t* crPlane,
                    const uint8_t* alphaPlane, int16_t* macroblocks, int16_t* alphaMacroblocks,
                    uint32_t widthInPixels, const ConvertOptions* options) override;

  uint32_t sampleBytes() const { return sampleBytes_; }
  bool hasAlpha() const { return alpha_; }

 private:
  // Converts `count` samples of a plane line into a block row.
  void convert(const uint8_t* line, uint32_t first, uint32_t count, const PlaneUnpackFormat& fmt,
               int16_t* out) const;

  uint32_t sampleBytes_;
  bool alpha_;
  PlaneUnpackKernel kernel_;
};

}  // namespace kelzi
