// A test-only raster writer for the decoder's end-to-end tests while the
// library's own writers are not there: interleaved YCbCr 4:2:2 in frame order
// (pixels Y0 Cb Y1 Cr, or Cb Y0 Cr Y1 with colour layout 2), as 8-bit samples
// or as little-endian 16-bit words with 10 significant bits at the top: the
// layouts the 4:2:2 readers take.
#pragma once

#include "raster/core/raster_writer.h"

namespace kelzi::test {

class YccTestWriter final : public RasterWriter {
 public:
  explicit YccTestWriter(bool words) : words_(words) {}
  int32_t writeMacroblocks(const uint16_t* macroblocks, uint8_t* raster, uint32_t reserved, uint32_t count,
                           const ConvertOptions* options) override;
  int32_t writeMacroblocksOther(const uint16_t* macroblocks, const uint16_t* alpha, uint8_t* raster,
                                uint32_t pixels, const ConvertOptions* options) override;

  static RasterWriter* make8() { return new YccTestWriter(false); }
  static RasterWriter* make10in16() { return new YccTestWriter(true); }

 private:
  int32_t write(const uint16_t* macroblocks, uint8_t* raster, uint32_t pixels, const ConvertOptions* options);
  bool words_;
};

}  // namespace kelzi::test
