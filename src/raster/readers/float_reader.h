// Reader of float YCbCr 4:2:2 rasters (component type 32): pairs of 32-bit
// floats Y0 Cb Y1 Cr, or Cb Y0 Cr Y1 with colourLayout 2, on a fixed scale
// (the configured levels are not used); default pitch 8 x width bytes. See
// raster/kernels/float_unpack.h for the conversion.
#pragma once

#include "raster/kernels/float_unpack.h"
#include "raster/readers/band_reader.h"

namespace kelzi {

// readMacroblocks and readPlanarLines; no any-width read (-8).
class YccFloatReader : public BandReader {
 public:
  YccFloatReader();

 protected:
  int32_t prepareCall(bool anyWidth, const SampleLimits& limits) override;
  void decodeLine(const uint8_t* line, size_t first, size_t pixels, bool partialColumns, bool withAlpha,
                  const LineOutput& out) override;

 private:
  FloatUnpackFormat format_;
  FloatUnpackKernel kernel_;
};

}  // namespace kelzi
