// Readers of four-channel RGB(A) rasters that the profile codes as YCbCr: the
// forward BT.601 / BT.709 matrix (codedColourFlag), chroma kept at even pixels,
// optionally through the [1 2 1] filter (option byte 0). colourLayout 4 reads
// pixels A R G B, every other code B G R A. With the alpha flag (optionFlag3)
// the any-width read also fills alpha blocks from the fourth channel.
#pragma once

#include "raster/kernels/rgb_to_ycc.h"
#include "raster/readers/band_reader.h"

namespace kelzi {

// Index into optionFlags of the reader's chroma filter flag: the pass flag
// byte, apart from the planar lines' half-height byte, which the same readers
// read.
inline constexpr int kReaderChromaFilterOption = kOptionPassFlag;

// Raster channels of a forward-matrix reader.
enum class RgbMatrixSamples : uint8_t {
  k8Bit,      // bytes (component type 1)
  k16Bit,     // words, the whole 16 bits (16)
  k10in16,    // words with a 10-bit code in bits 15-6: w = c AND 0xFFC0 (4)
  kScaled16,  // signed words between the black and white levels (8)
};

class RgbToYccReader : public BandReader {
 public:
  explicit RgbToYccReader(RgbMatrixSamples samples);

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
  Rgb8ToYccReader() : RgbToYccReader(RgbMatrixSamples::k8Bit) {}
};

class Rgb16ToYccReader : public RgbToYccReader {
 public:
  Rgb16ToYccReader() : RgbToYccReader(RgbMatrixSamples::k16Bit) {}
};

class Rgb10in16ToYccReader : public RgbToYccReader {
 public:
  Rgb10in16ToYccReader() : RgbToYccReader(RgbMatrixSamples::k10in16) {}
};

// Colour w = clamp(((x * h + 4096) >> 13) + B, 0, 65535), h = (W - B) >> 1, with
// the levels of the latest configuration; alpha w = clamp(4 a, 0, 65535).
class RgbScaled16ToYccReader : public RgbToYccReader {
 public:
  RgbScaled16ToYccReader() : RgbToYccReader(RgbMatrixSamples::kScaled16) {}
};

}  // namespace kelzi
