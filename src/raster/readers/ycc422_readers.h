// Readers of interleaved YCbCr 4:2:2 rasters: 8-bit samples (component type 1)
// and 16-bit words carrying 10 or 12 significant bits at the top (component
// types 4 and 0x20000), each with an alpha variant whose any-width read takes
// three-sample pixels (chroma, luma, alpha) and fills alpha blocks.
#pragma once

#include "raster/kernels/ycc422_unpack.h"
#include "raster/readers/band_reader.h"

namespace kelzi {

// Two-byte pixels Y0 Cb Y1 Cr, or Cb Y0 Cr Y1 with colourLayout 2. Each code c
// becomes c << (bitDepth - 8), limited by the luma or chroma bounds.
class Ycc422Reader : public BandReader {
 public:
  Ycc422Reader();

 protected:
  int32_t prepareCall(bool anyWidth, const SampleLimits& limits) override;
  void decodeLine(const uint8_t* line, size_t first, size_t pixels, bool partialColumns,
                  bool withAlpha, const LineOutput& out) override;

  Ycc422Format format_;
  Ycc422LineKernel pairKernel_;
  Ycc422LineKernel alphaKernel_ = nullptr;  // set by the alpha variant
  bool alphaPixels_ = false;                // this call reads three-byte pixels
};

// readMacroblocksOther reads three-byte pixels (chroma, luma, alpha; the chroma
// of an even pixel is Cb, of an odd pixel Cr) into colour and alpha blocks.
class Ycc422AlphaReader : public Ycc422Reader {
 public:
  Ycc422AlphaReader();

 protected:
  int32_t prepareCall(bool anyWidth, const SampleLimits& limits) override;
};

// Two-word pixels (Y0 Cb Y1 Cr, or Cb Y0 Cr Y1 with colourLayout 2) of
// little-endian words; classOption 1 marks 12 significant bits (mask 0xFFF0),
// 0 ten (0xFFC0). Whole macroblocks use the truncating conversion, the partial
// last macroblock of the any-width read the rounding one.
class Ycc16Reader : public BandReader {
 public:
  explicit Ycc16Reader(uint8_t twelveBitInput);

 protected:
  int32_t prepareCall(bool anyWidth, const SampleLimits& limits) override;
  void decodeLine(const uint8_t* line, size_t first, size_t pixels, bool partialColumns,
                  bool withAlpha, const LineOutput& out) override;

  Ycc422Format format_;
  Ycc422LineKernel pairKernel_;
  Ycc422LineKernel alphaKernel_ = nullptr;
  bool alphaPixels_ = false;
};

// readMacroblocksOther reads three-word pixel pairs Cb Y0 A0 Cr Y1 A1 with the
// saturating conversion, whole and partial macroblocks alike.
class Ycc16AlphaReader : public Ycc16Reader {
 public:
  explicit Ycc16AlphaReader(uint8_t twelveBitInput);

 protected:
  int32_t prepareCall(bool anyWidth, const SampleLimits& limits) override;
};

// Factories of the alpha variants. `simdLevel` is accepted for the callers'
// sake; the instructions follow the processor's feature bits.
RasterReader* createYcc422Reader(uint32_t simdLevel);
RasterReader* createYcc16AlphaReader(uint32_t simdLevel, uint8_t twelveBitInput);

}  // namespace kelzi
