// Readers for profiles that code RGB 4:4:4: each pixel's colour samples are
// copied without a matrix into 4:4:4 macroblocks of twelve blocks (first,
// second and third coded component = R, G, B), scaled to the coded depth and
// centred on its mid value; alpha, where read, goes to the alpha blocks.
//
// Colour layouts: 64 R G B, 128 B G R (three samples), 4 A R G B, 8 B G R A
// (four samples), and for range-scaled input also 0x800 R G B A and 0x1000
// A B G R; any other code is not served (3). The first component and alpha are
// limited by the luma bounds, the other two by the chroma bounds.
#pragma once

#include "raster/kernels/rgb_coded_unpack.h"
#include "raster/readers/band_reader.h"

namespace kelzi {

// Sample form of the raster.
enum class RgbCodedInput : uint8_t {
  Bytes,
  Words16,   // the whole 16 bits
  Words10,   // the code in bits 15-6 (bits 5-0 ignored)
  Words12,   // the code in bits 15-4 (bits 3-0 ignored)
  Scaled16,  // signed words, 0 black and 16384 white (alpha: transparent, opaque)
};

// The band frame of an RGB-coded 4:4:4 raster: four samples a pixel of
// `sampleBytes` bytes each, no pairs.
BandReader::Traits rgbCodedBandTraits(uint8_t sampleBytes);

class RgbCodedReader : public BandReader {
 public:
  // fixedAlpha: the reader always reads four-sample pixels with alpha
  // (colourLayout 4 A R G B; the YCbCr with alpha layout Cb Y Cr A, Y the
  // first coded component; other codes B G R A) and offers only
  // readMacroblocksOther. The factory makes these classes for YCbCr-coded
  // frames only.
  RgbCodedReader(RgbCodedInput samples, bool fixedAlpha);

  int32_t readMacroblocks(const uint8_t* raster, int16_t* macroblocks, int16_t* alphaMacroblocks,
                          uint32_t macroblockCount, const ConvertOptions* options) override;

 protected:
  int32_t prepareCall(bool anyWidth, const SampleLimits& limits) override;
  void decodeLine(const uint8_t* line, size_t first, size_t pixels, bool partialColumns,
                  bool withAlpha, const LineOutput& out) override;
  bool readsAlpha() const override;

 private:
  RgbCodedInput samples_;
  uint8_t sampleBytes_;
  bool fixedAlpha_;
  RgbCodedKernel kernel_;
  RgbCodedFormat format_;
  RgbCodedFormat partialFormat_;  // the columns of a partial last macroblock
};

// 8-bit RGB(A); alpha with the alpha flag (optionFlag3) and a four-sample layout.
class Rgb8Reader : public RgbCodedReader {
 public:
  Rgb8Reader() : RgbCodedReader(RgbCodedInput::Bytes, false) {}
};

// 16-bit RGB(A); 65535 maps to 2^D - 1 ... (v * 255 + 2^(23-D)) >> (24-D).
class Rgb16Reader : public RgbCodedReader {
 public:
  Rgb16Reader() : RgbCodedReader(RgbCodedInput::Words16, false) {}
};

// 8-bit RGBA whose alpha is always read (the alpha branch of the factory).
class Rgb8AlphaReader : public RgbCodedReader {
 public:
  Rgb8AlphaReader() : RgbCodedReader(RgbCodedInput::Bytes, true) {}
};

// 10-bit (twelveBitInput false) or 12-bit (true) codes at the top of 16-bit words, RGB(A);
// t = min(((v AND mask) + 2^(15-D)) >> (16-D), 2^D - 1), the whole code range.
class Rgb10in16Reader : public RgbCodedReader {
 public:
  explicit Rgb10in16Reader(bool twelveBitInput)
      : RgbCodedReader(twelveBitInput ? RgbCodedInput::Words12 : RgbCodedInput::Words10, false) {}
};

// The same words with alpha always read (the alpha branch of the factory):
// whole macroblocks truncate, (v AND mask) >> (16-D); the columns of a partial
// macroblock round like Rgb10in16Reader. Configured bounds.
class Rgb10in16AlphaReader : public RgbCodedReader {
 public:
  explicit Rgb10in16AlphaReader(bool twelveBitInput)
      : RgbCodedReader(twelveBitInput ? RgbCodedInput::Words12 : RgbCodedInput::Words10, true) {}
};

// Range-scaled signed words between the raster's black and white levels:
// u = clamp(((x * h + 4096) >> 13) + B, 0, 65535), h = (W - B) >> 1; alpha
// u = clamp(4 a, 0, 65535); then u >> (16 - D). readMacroblocks keeps the whole
// code range; readMacroblocksOther limits every component and alpha by the luma
// bounds and honours keepUnsigned.
class RgbScaled16Reader : public RgbCodedReader {
 public:
  RgbScaled16Reader() : RgbCodedReader(RgbCodedInput::Scaled16, false) {}
};

}  // namespace kelzi
