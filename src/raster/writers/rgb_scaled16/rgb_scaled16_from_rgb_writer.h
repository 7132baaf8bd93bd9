// Writer of RGB-coded 4:4:4 streams into range-scaled signed 16-bit RGB(A)
// rasters: every colour sample x (14-bit scale) becomes
//   saturate16(((x - black14) * scale14 + rounding) >> shift)
// with the constants of the configured black and white levels (black -> 0,
// white -> 16384); the clamped variants first hold x to the legal codes
// [64, 16319]. Colour layouts: 64 R,G,B; 128 B,G,R; 4 A,R,G,B; 8 B,G,R,A;
// 2048 R,G,B,A; 4096 A,B,G,R. Alpha is 16384 (white) unless decoded alpha
// samples are given, which are stored unchanged.
#pragma once

#include <cstdint>

#include "raster/core/raster_writer.h"
#include "raster/writers/common/writer_variant.h"

namespace kelzi {

class RgbScaled16SimdFromRgbWriter : public RasterWriter {
 public:
  explicit RgbScaled16SimdFromRgbWriter(WriterVariant variant) : variant_(variant) {}

  // Whole macroblocks, at most the raster width per line.
  int32_t writeMacroblocks(const uint16_t* macroblocks, uint8_t* raster, uint32_t reserved,
                           uint32_t macroblockCount, const ConvertOptions* options) override;
  // Exactly pixelCount pixels per line (at most the raster width); alpha from
  // alphaMacroblocks when the description carries an alpha plane (optionFlag3)
  // and the buffer is given.
  int32_t writeMacroblocksOther(const uint16_t* macroblocks, const uint16_t* alphaMacroblocks,
                                uint8_t* raster, uint32_t pixelCount,
                                const ConvertOptions* options) override;

  WriterVariant variant() const { return variant_; }

 private:
  int32_t writeRow(const uint16_t* macroblocks, const uint16_t* alphaMacroblocks, uint8_t* raster,
                   uint64_t pixels, const ConvertOptions* options);
  WriterVariant variant_;
};

// clampFlag clear: the unclamped variant at any simdLevel; set: the level-3 or
// level-4 variant for simdLevel 3 or 4, null for any other level. Null when
// memory runs out.
RgbScaled16SimdFromRgbWriter* createRgbScaled16SimdFromRgbWriter(uint32_t simdLevel, bool clampFlag);

}  // namespace kelzi
