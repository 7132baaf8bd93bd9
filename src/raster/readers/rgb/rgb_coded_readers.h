// Readers for profiles that code RGB 4:4:4: each pixel's colour samples are
// copied without a matrix into 4:4:4 macroblocks of twelve blocks (first,
// second and third coded component = R, G, B), scaled to the coded depth and
// centred on its mid value; alpha, where read, goes to the alpha blocks.
//
// Colour layouts: 64 R G B, 128 B G R (three samples), 4 A R G B, 8 B G R A
// (four samples); any other code is not served (3). The first component and
// alpha are limited by the luma bounds, the other two by the chroma bounds.
#pragma once

#include "raster/kernels/rgb_coded_unpack.h"
#include "raster/readers/band_reader.h"

namespace kelzi {

// Sample form of the raster: bytes, full 16-bit words, or words whose top 10
// or 12 bits are significant (the low bits are ignored).
enum class RgbCodedInput : uint8_t { Bytes, Words16, Words10, Words12 };

class RgbCodedReader : public BandReader {
 public:
  // fixedAlpha: the reader always reads four-sample pixels with alpha
  // (colourLayout 4 A R G B, other codes B G R A) and offers only
  // readMacroblocksOther.
  RgbCodedReader(RgbCodedInput input, bool fixedAlpha);

  int32_t readMacroblocks(const uint8_t* raster, int16_t* macroblocks, int16_t* alphaMacroblocks,
                          uint32_t macroblockCount, const ConvertOptions* options) override;

 protected:
  int32_t prepareCall(bool anyWidth, const SampleLimits& limits) override;
  void decodeLine(const uint8_t* line, size_t first, size_t pixels, bool partialColumns,
                  bool withAlpha, const LineOutput& out) override;
  bool readsAlpha() const override;

 private:
  uint8_t sampleBytes_;
  uint16_t wordMask_;
  bool fixedAlpha_;
  RgbCodedKernel kernel_;
  RgbCodedFormat format_;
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

// RGB(A) words with 10 (twelveBitInput false) or 12 significant bits at the top;
// the rounded code saturates at 2^D - 1.
class Rgb10in16Reader : public RgbCodedReader {
 public:
  explicit Rgb10in16Reader(bool twelveBitInput)
      : RgbCodedReader(twelveBitInput ? RgbCodedInput::Words12 : RgbCodedInput::Words10, false) {}
};

// The same words with alpha always read (the alpha branch of the factory).
class Rgb10in16AlphaReader : public RgbCodedReader {
 public:
  explicit Rgb10in16AlphaReader(bool twelveBitInput)
      : RgbCodedReader(twelveBitInput ? RgbCodedInput::Words12 : RgbCodedInput::Words10, true) {}
};

}  // namespace kelzi
