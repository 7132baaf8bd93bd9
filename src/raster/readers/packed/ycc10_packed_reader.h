// Reader of packed 10-bit YCbCr 4:2:2 rasters (component type 1024): three
// 10-bit samples per 32-bit word, six pixels per 16-byte group. Samples are
// taken as they are (no matrix, no filter): brought to the coded depth
// (8: (v + 2) >> 2, 10: v, 12: v << 2), limited and level-shifted.
#pragma once

#include "raster/kernels/packed10_unpack.h"
#include "raster/readers/band_reader.h"

namespace kelzi {

// readMacroblocks always reads the whole band width (its count is not used);
// readMacroblocksOther reads the given width. Default pitch: 16 bytes per
// started group of six pixels.
class Ycc10PackedReader : public BandReader {
 public:
  Ycc10PackedReader();

 protected:
  int32_t prepareCall(bool anyWidth, const SampleLimits& limits) override;
  void decodeLine(const uint8_t* line, size_t first, size_t pixels, bool partialColumns,
                  bool withAlpha, const LineOutput& out) override;
  size_t defaultRowBytes() const override;

 private:
  Packed10Format format_;
};

}  // namespace kelzi
