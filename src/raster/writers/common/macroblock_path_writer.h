// A writer that serves only the macroblock operations: the planar-line and
// 8-bit-line paths answer -8 and write nothing (a class that serves one
// overrides it), and the unused slot 4 answers 0.
#pragma once

#include <cstdint>

#include "raster/core/raster_writer.h"

namespace kelzi {

class MacroblockPathWriter : public RasterWriter {
 public:
  int32_t writeReserved(const void*, const void*, uint8_t*, uint32_t, const ConvertOptions*) override {
    return kConvOk;
  }
  int32_t writePlanarLines(const void*, const void*, const void*, uint8_t*, uint32_t, uint32_t,
                           const ConvertOptions*) override {
    return kConvNotOffered;
  }
  int32_t writeLines8(const uint8_t*, const uint8_t*, uint8_t*, uint32_t, uint32_t,
                      const ConvertOptions*) override {
    return kConvNotOffered;
  }
};

}  // namespace kelzi
