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
  // Lines firstLine to endLine - 1 of the band into three planes (luma, Cb,
  // Cr) one after another, each of height + padLines rows (height / 2 +
  // padLines with the half-height option); sampleSizeCode 2 gives 16-bit
  // samples as readMacroblocks converts them (4:2:2 only), 1 gives 8-bit
  // samples (codes limited and level-shifted into 0..255, chroma 4:2:2 or
  // averaged to 4:2:0, every second line only with the half-height option).
  // 0; -1, -2; -3 layout not served or lines past the planes; -5 odd width, or
  // an odd line count in the 8-bit form (after the whole groups); -6 sample
  // size; 12 chroma form not served by the sample size.
  int32_t readPlanarLines(const uint8_t* raster, void* planes, uint32_t firstLine, uint32_t endLine,
                          const ConvertOptions* options) override;

 protected:
  YccInterleavedReader(uint8_t sampleBytes, bool alphaVariant);

  int32_t prepareCall(bool anyWidth, const SampleLimits& limits) override;
  void decodeLine(const uint8_t* line, size_t first, size_t pixels, bool partialColumns,
                  bool withAlpha, const LineOutput& out) override;

 private:
  int64_t planarLineOffset(uint32_t line) const;
  int32_t readPlanarLines8(const uint8_t* raster, uint8_t* planes, uint32_t firstLine, uint32_t endLine,
                           const SampleLimits& limits, size_t planeLines);
  int32_t rawCode(const uint8_t* line, size_t sample) const;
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
