// The portable (basic-path) readers of RGB(A) rasters into YCbCr 4:2:2 (and
// the 4:2:0 and 4:1:1 macroblock forms): plain scalar code on the band
// reader's frame. Each sample is first brought to the coded depth D, then the
// Q14 BT.601 or BT.709 matrix is applied once, with one rounding:
//   Y = (kR R + kG G + kB B + 8192) >> 14, Cb and Cr the same plus 2^(D-1) * 2^14,
// the results limited by the configured luma and chroma bounds. The vector
// readers compute on the 16-bit scale and round again when they scale down,
// so the two differ by at most one code for 8-bit input.
//
// Pixels have four samples: A R G B with colourLayout 4, else B G R A (alpha
// never read). Sample rules:
//   BasicRgb8ToYccReader (type 1):        s << (D - 8)
//   BasicRgb16ToYccReader (16):           (s + 2^(15-D)) >> (16 - D)
//   BasicRgb10in16ToYccReader (4):        as 16-bit (planes: bits 5-0 cleared first)
//   BasicRgbScaled16ToYccReader (8):      signed s, 0 black and 16384 white:
//                                         u = B + ((s (W - B) + 8192) >> 14)
//                                         limited to 0..65535, then as 16-bit
// Chroma: the kept pixels' own (co-sited), or with the chroma filter the
// [1 2 1] / 4 mean of the limited values, truncated, the level shift taken
// after: in macroblocks the left neighbour of each macroblock's first pixel is
// that pixel itself, in planes the pixel before it on the line.
// No any-width read (-8): widths that are not a multiple of 16, odd heights and
// alpha are not served. Planes only with 16-bit samples.
#pragma once

#include <vector>

#include "raster/readers/basic/basic_band_reader.h"

namespace kelzi {

enum class BasicRgbToYccInput : uint8_t { kBytes, kWords16, kWords10, kScaled16 };

class BasicRgbToYccReader : public BasicBandReader<BasicRgbToYccInput> {
 public:
  explicit BasicRgbToYccReader(BasicRgbToYccInput input);

 protected:
  int32_t prepareCall(bool anyWidth, const SampleLimits& limits) override;
  void decodeLine(const uint8_t* line, size_t first, size_t pixels, bool partialColumns, bool withAlpha,
                  const LineOutput& out) override;
  int32_t classRefusal(ReadOperation operation) const override;

 private:
  int32_t sampleAt(const uint8_t* pixel, int channel) const;
  uint8_t sampleBytes_;
  std::vector<int32_t> cb_, cr_;  // the limited chroma of every pixel of a line
};

using BasicRgb8ToYccReader = BasicReaderOf<BasicRgbToYccReader, BasicRgbToYccInput::kBytes>;
using BasicRgb16ToYccReader = BasicReaderOf<BasicRgbToYccReader, BasicRgbToYccInput::kWords16>;
using BasicRgb10in16ToYccReader = BasicReaderOf<BasicRgbToYccReader, BasicRgbToYccInput::kWords10>;
using BasicRgbScaled16ToYccReader = BasicReaderOf<BasicRgbToYccReader, BasicRgbToYccInput::kScaled16>;

}  // namespace kelzi
