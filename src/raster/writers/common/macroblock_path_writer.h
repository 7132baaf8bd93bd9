// A writer that serves only the macroblock operations: the planar-line and
// 8-bit-line paths answer -8 and write nothing (a class that serves one
// overrides it), and the unused slot 4 answers 0.
//
// A writer that serves no line path and no slot 4 either (the RGB-coded word
// writers) answers -8 in slot 4 too: NoLinePathsWriter.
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

// Every line path and slot 4 answer -8 "not offered" and write nothing, so a
// direct caller never reads a refusal as work done.
class NoLinePathsWriter : public MacroblockPathWriter {
 public:
  int32_t writeReserved(const void*, const void*, uint8_t*, uint32_t, const ConvertOptions*) override {
    return kConvNotOffered;
  }
};

}  // namespace kelzi
