// Readers of interleaved YCbCr 4:2:2 rasters: 8-bit samples (component type 1)
// and 16-bit words carrying 10 or 12 significant bits at the top (component
// types 4 and 0x20000), each with an alpha variant whose any-width read takes
// three-sample pixels (chroma, luma, alpha) and fills alpha blocks.
#pragma once

#include "raster/kernels/ycc422_unpack.h"
#include "raster/readers/band_reader.h"

namespace kelzi {

// The shared class of the four readers: they differ in the sample width and in
// whether the any-width read takes three-sample pixels with alpha.
//  - Two-sample pixels Y0 Cb Y1 Cr, or Cb Y0 Cr Y1 with colourLayout 2.
//  - Three-sample pixels (alpha variants, any-width read): pixel pairs
//    Cb Y0 A0 Cr Y1 A1, whatever colourLayout says; alpha takes the luma bounds.
//  - 8-bit codes c become c << (bitDepth - 8).
//  - 16-bit words (classOption 1: 12 significant bits, mask 0xFFF0; 0: ten,
//    0xFFC0): whole macroblocks use the truncating conversion, the partial last
//    macroblock of the two-sample any-width read the rounding one, and the
//    three-sample read the saturating one throughout.
class YccInterleavedReader : public BandReader {
 public:
  // readPlanarLines: the frame's (band_reader.h); 16-bit planes hold the
  // samples of readMacroblocks.

 protected:
  YccInterleavedReader(uint8_t sampleBytes, bool alphaVariant);

  int32_t prepareCall(bool anyWidth, const SampleLimits& limits) override;
  void decodeLine(const uint8_t* line, size_t first, size_t pixels, bool partialColumns,
                  bool withAlpha, const LineOutput& out) override;

 private:
  uint8_t sampleBytes_;
  Ycc422LineKernel pairKernel_;
  Ycc422LineKernel alphaKernel_ = nullptr;
  Ycc422Format format_;
  bool alphaPixels_ = false;  // this call reads three-sample pixels
};

class Ycc422Reader : public YccInterleavedReader {
 public:
  Ycc422Reader() : YccInterleavedReader(1, false) {}

 protected:
  explicit Ycc422Reader(bool alphaVariant) : YccInterleavedReader(1, alphaVariant) {}
};

class Ycc422AlphaReader : public Ycc422Reader {
 public:
  Ycc422AlphaReader() : Ycc422Reader(true) {}
};

class Ycc16Reader : public YccInterleavedReader {
 public:
  explicit Ycc16Reader(uint8_t twelveBitInput) : Ycc16Reader(twelveBitInput, false) {}

 protected:
  Ycc16Reader(uint8_t twelveBitInput, bool alphaVariant) : YccInterleavedReader(2, alphaVariant) {
    classOption = twelveBitInput ? 1 : 0;
  }
};

class Ycc16AlphaReader : public Ycc16Reader {
 public:
  explicit Ycc16AlphaReader(uint8_t twelveBitInput) : Ycc16Reader(twelveBitInput, true) {}
};

// Factories of the alpha variants. `simdLevel` is accepted for the callers'
// sake; the instructions follow the processor's feature bits.
RasterReader* createYcc422Reader(uint32_t simdLevel);
RasterReader* createYcc16AlphaReader(uint32_t simdLevel, uint8_t twelveBitInput);

}  // namespace kelzi
