/*
 * Supplies the base behaviour of the readers: init configures without allocating, and the read
 * operations convert nothing and just report a status. Derived classes override the operations
 * they serve.
 */
#include "raster/core/raster_reader.h"

namespace kelzi {

int32_t RasterReader::init(const RasterConversionParams& params) {
  return configureAndMark(params);
}

int32_t RasterReader::readMacroblocks(const uint8_t*, int16_t*, int16_t*, uint32_t,
                                      const ConvertOptions*) {
  return initialised ? kConvOk : kConvNotInitialised;
}

int32_t RasterReader::readMacroblocksOther(const uint8_t*, int16_t*, int16_t*, uint32_t,
                                           const ConvertOptions*) {
  return kConvNotOffered;
}

int32_t RasterReader::readPlanarLines(const uint8_t*, void*, uint32_t, uint32_t,
                                      const ConvertOptions*) {
  return kConvOk;
}

// The initialised test comes first, so before init even readMacroblocksOther is reported as not
// initialised, although the base operation itself returns kConvNotOffered.
int32_t RasterReader::refusal(ReadOperation operation) const {
  if (!initialised) return kConvNotInitialised;
  return operation == ReadOperation::kMacroblocksOther ? kConvNotOffered : kConvOk;
}

int32_t LineReader::init(const RasterConversionParams& params) {
  return configureAndMark(params);
}

}  // namespace kelzi
