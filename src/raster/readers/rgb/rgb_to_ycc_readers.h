// Readers of four-channel RGB(A) rasters that the profile codes as YCbCr: the
// forward BT.601 / BT.709 matrix (codedColourFlag), chroma kept at even pixels,
// optionally through the [1 2 1] filter (optionFlags[1]). colourLayout 4 reads
// pixels A R G B, every other code B G R A. With the alpha flag (optionFlag3)
// the any-width read also fills alpha blocks from the fourth channel.
#pragma once

#include "raster/kernels/rgb_to_ycc.h"
#include "raster/readers/band_reader.h"

namespace kelzi {

// Index into optionFlags of the reader's chroma filter flag.
inline constexpr int kReaderChromaFilterOption = 1;

class RgbToYccReader : public BandReader {
 public:
  // sampleBytes 1: 8-bit channels (component type 1); 2: 16-bit channels (16).
  explicit RgbToYccReader(uint8_t sampleBytes);

 protected:
  int32_t prepareCall(bool anyWidth, const SampleLimits& limits) override;
  void decodeLine(const uint8_t* line, size_t first, size_t pixels, bool partialColumns,
                  bool withAlpha, const LineOutput& out) override;
  bool readsAlpha() const override { return optionFlag3 != 0; }

 private:
  uint8_t sampleBytes_;
  RgbToYccKernel kernel_;
  RgbToYccFormat format_;
};

class Rgb8ToYccReader : public RgbToYccReader {
 public:
  Rgb8ToYccReader() : RgbToYccReader(1) {}
};

class Rgb16ToYccReader : public RgbToYccReader {
 public:
  Rgb16ToYccReader() : RgbToYccReader(2) {}
};

}  // namespace kelzi
