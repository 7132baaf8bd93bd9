// Readers of range-scaled signed 16-bit rasters (component type 8): samples
// between the configured black and white levels (luma 0 black, 16384 white;
// colour difference +-8192 the chroma excursion; alpha 16384 opaque) back to
// codes at the coded depth.
//  - RangeReader422: YCbCr 4:2:2 pairs Y0 Cb Y1 Cr, or Cb Y0 Cr Y1 with
//    colourLayout 2.
//  - RangeReader422Alpha: the same for its macroblocks and planes; its
//    any-width read takes three-sample pairs Cb Y0 A0 Cr Y1 A1 and fills alpha
//    blocks (alpha with the luma limits).
//  - Ycc444Scaled16Reader: 4:4:4 pixels of the RGB(A) layouts, luma, Cb and
//    Cr in the places of R, G and B (colourLayout 64: Y Cb Cr; 8: Cr Cb Y A;
//    4: A Y Cb Cr; 0x800, 0x1000 likewise), or the YCbCr with alpha layout
//    0x8000 (Cb Y Cr A); alpha not read; others: 3.
//  - Ycca4444Scaled16Reader: the four-sample layouts with alpha blocks, in
//    the any-width read only; bit 0 of each sample of its whole macroblocks
//    is dropped.
// Whole macroblocks take the vector word rule of raster/kernels/range_unpack.h,
// the partial last macroblock the precise one. Codes: 4:2:2 macroblocks and
// the partial 4:4:4 one half up, whole 4:4:4 macroblocks truncated, 4:2:0 and
// 4:1:1 macroblocks and the planes through the truncated 10-bit code.
#pragma once

#include "raster/kernels/range_unpack.h"
#include "raster/readers/band_reader.h"

namespace kelzi {

class RangeScaledReader : public BandReader {
 protected:
  RangeScaledReader(Shape shape, uint8_t samplesPerPixel, bool alphaVariant);

  int32_t prepareCall(bool anyWidth, const SampleLimits& limits) override;
  void decodeLine(const uint8_t* line, size_t first, size_t pixels, bool partialColumns, bool withAlpha,
                  const LineOutput& out) override;
  int32_t classRefusal(ReadOperation operation) const override;

 private:
  bool alphaVariant_;
  bool alphaPixels_ = false;  // this call reads three-sample 4:2:2 pairs
  RangeUnpackFormat format_;
  RangeUnpackKernel pairKernel_;
  RangeUnpackKernel pixelKernel_;
  RangeUnpackKernel alphaPairKernel_;
};

class RangeReader422 : public RangeScaledReader {
 public:
  RangeReader422() : RangeScaledReader(Shape::kYcc422, 2, false) {}

 protected:
  explicit RangeReader422(bool alphaVariant) : RangeScaledReader(Shape::kYcc422, 2, alphaVariant) {}
};

class RangeReader422Alpha : public RangeReader422 {
 public:
  RangeReader422Alpha() : RangeReader422(true) {}
};

class Ycc444Scaled16Reader : public RangeScaledReader {
 public:
  Ycc444Scaled16Reader() : RangeScaledReader(Shape::k444, 3, false) {}
};

class Ycca4444Scaled16Reader : public RangeScaledReader {
 public:
  Ycca4444Scaled16Reader() : RangeScaledReader(Shape::k444, 4, true) {}
  // Only the any-width read: 3.
  int32_t readMacroblocks(const uint8_t* raster, int16_t* macroblocks, int16_t* alphaMacroblocks,
                          uint32_t macroblockCount, const ConvertOptions* options) override;
};

// `simdLevel` is accepted for the callers' sake; one class serves every level.
RasterReader* createRangeReader422(uint32_t simdLevel);

}  // namespace kelzi
