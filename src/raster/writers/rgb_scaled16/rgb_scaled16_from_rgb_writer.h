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

#include "raster/writers/common/range_scaled_words.h"
#include "raster/writers/common/rgb_coded_word_writer.h"

namespace kelzi {

class RgbScaled16SimdFromRgbWriter : public RgbCodedWordWriter<RgbScaled16SimdFromRgbWriter> {
 public:
  using RgbCodedWordWriter::RgbCodedWordWriter;

  static constexpr uint16_t kOpaqueAlpha = 16384;  // white on the 2.14 scale
  ScaledColourWords colourRule(const WriterKernels& kernels) const;
  RawAlphaWords alphaRule(const WriterKernels&) const { return {}; }
};

// clampFlag clear gives the unclamped variant, set the clamped one, at every
// simdLevel (see anyLevelWriterVariant). Null when memory runs out.
RgbScaled16SimdFromRgbWriter* createRgbScaled16SimdFromRgbWriter(uint32_t simdLevel, bool clampFlag);

}  // namespace kelzi
