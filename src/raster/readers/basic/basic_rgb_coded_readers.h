// The portable (basic-path) readers for profiles that code RGB 4:4:4: the
// three colour samples of each pixel copied into 4:4:4 macroblocks of twelve
// blocks in plain scalar code, on the band reader's frame. Every component is
// brought to the coded depth D, limited by the configured luma bounds and
// centred on 2^(D-1) (the no-offset flag is not read).
//
// Colour layouts (the first, second and third coded component): 64 s0 s1 s2
// and 128 s2 s1 s0 (three-sample pixels), 4 s1 s2 s3 and 8 s2 s1 s0
// (four-sample pixels, the fourth sample unread); any other code gives 3. The
// macroblock form code must name the pixel size: 2 for three samples, 4 for
// four; any other form gives -8 (3 for the range-scaled class).
//   BasicRgb8Reader (type 1):         v << (D - 8)
//   BasicRgb16Reader (16):            (v * 255 + 2^(23-D)) >> (24 - D)
//   BasicRgb10in16Reader (4):         ((v AND 0xFFC0) + 2^(15-D)) >> (16 - D)
//   BasicRgbScaled16Reader (8):       signed v, 0 black and 16384 white: u =
//                                     B + ((v (W - B) + 8192) >> 14) limited to
//                                     0..65535, then (u + 2^(15-D)) >> (16 - D)
// No any-width read (-8: no partial macroblocks, no alpha) and no planes (3).
#pragma once

#include "raster/readers/basic/basic_band_reader.h"

namespace kelzi {

enum class BasicRgbInput : uint8_t { kBytes, kWords16, kWords10, kScaled16 };

class BasicRgbCodedReader : public BasicBandReader<BasicRgbInput> {
 public:
  explicit BasicRgbCodedReader(BasicRgbInput input);

 protected:
  int32_t prepareCall(bool anyWidth, const SampleLimits& limits) override;
  void decodeLine(const uint8_t* line, size_t first, size_t pixels, bool partialColumns, bool withAlpha,
                  const LineOutput& out) override;
  int32_t classRefusal(ReadOperation operation) const override;

 private:
  int32_t code(const uint8_t* sample) const;
  uint8_t sampleBytes_;
  uint8_t component_[3] = {};
};

using BasicRgb8Reader = BasicReaderOf<BasicRgbCodedReader, BasicRgbInput::kBytes>;
using BasicRgb16Reader = BasicReaderOf<BasicRgbCodedReader, BasicRgbInput::kWords16>;
using BasicRgb10in16Reader = BasicReaderOf<BasicRgbCodedReader, BasicRgbInput::kWords10>;
using BasicRgbScaled16Reader = BasicReaderOf<BasicRgbCodedReader, BasicRgbInput::kScaled16>;

}  // namespace kelzi
