// The class of a YCbCr 4:2:2 writer family for RGB-coded 4:4:4 macroblocks:
// the family's plain class, whose rows are walked through the forward matrix
// (Ycc422WriterBase::walkRow) instead of being read as YCbCr macroblocks. So
// it places, trims, cuts at the width, clamps and packs exactly as the plain
// class does, at every scale and width the plain class serves, with the exact
// -width path for widths that are not whole macroblocks. Alpha is not read
// (these rasters have none); the line paths are not offered (-8: the 4:4:4
// streams have no resampled lines).
//
// init refuses (status 3, the writer stays uninitialised) a description the
// frames could not be written for: chroma code other than 1 (4:2:2 output)
// or a block layout other than 7 (the one that places the twelve blocks).
#pragma once

#include <cstdint>

#include "raster/writers/common/ycc422_writer_base.h"

namespace kelzi {

template <class Plain, YccWordScale kScale = YccWordScale::kFourteen>
class YccFromRgbOf : public Plain {
 public:
  template <class... Args>
  explicit YccFromRgbOf(Args... args) : Plain(args...) {
    this->takeRgbCodedMacroblocks(kScale);
  }

  int32_t init(const RasterConversionParams& params) override {
    int32_t status = Plain::init(params);
    if (status == kConvOk && (this->formatCode != 1 || this->blockLayout != 7)) status = kConvPathUnsupported;
    if (status != kConvOk) this->initialised = 0;
    return status;
  }
  int32_t writeMacroblocksOther(const uint16_t* macroblocks, const uint16_t*, uint8_t* raster, uint32_t pixelCount,
                                const ConvertOptions* options) override {
    return Plain::writeMacroblocksOther(macroblocks, nullptr, raster, pixelCount, options);
  }
  int32_t writePlanarLines(const void*, const void*, const void*, uint8_t*, uint32_t, uint32_t,
                           const ConvertOptions*) override {
    return kConvNotOffered;
  }
  int32_t writeLines8(const uint8_t*, const uint8_t*, uint8_t*, uint32_t, uint32_t, const ConvertOptions*) override {
    return kConvNotOffered;
  }
};

}  // namespace kelzi
