#include "raster/core/raster_writer.h"

#include <cstdint>
#include <cstdlib>

namespace kelzi {

namespace {

// Grows one owned line buffer to `bytes` and points `aligned` at its first
// 16-byte boundary. False when the allocation fails (the old buffer is kept).
bool growLine(uint8_t*& buffer, uint8_t*& aligned, size_t bytes) {
  void* grown = std::realloc(buffer, bytes + 15);
  if (grown == nullptr) return false;
  buffer = static_cast<uint8_t*>(grown);
  const uintptr_t address = reinterpret_cast<uintptr_t>(buffer);
  aligned = buffer + ((16 - (address & 15)) & 15);
  return true;
}

}  // namespace

RasterWriter::~RasterWriter() {
  std::free(lumaLineBuffer_);
  std::free(cbLineBuffer_);
  std::free(crLineBuffer_);
}

int32_t RasterWriter::init(const RasterConversionParams& params) {
  initialised = 0;
  const int32_t status = configure(params);
  if (status != kConvOk) return status;
  const size_t lumaBytes = size_t{width} + 80;
  // Twice width / 2 covers the families whose chroma lines hold both components.
  const size_t chromaBytes = 2 * (size_t{width} / 2) + 80;
  if (!growLine(lumaLineBuffer_, lumaLine, lumaBytes) ||
      !growLine(cbLineBuffer_, cbLine, chromaBytes) ||
      !growLine(crLineBuffer_, crLine, chromaBytes)) {
    return kConvAllocFailed;
  }
  initialised = 1;
  return kConvOk;
}

int32_t RasterWriter::writeMacroblocks(const uint16_t*, uint8_t*, uint32_t, uint32_t,
                                       const ConvertOptions*) {
  return initialised ? kConvOk : kConvNotInitialised;
}

int32_t RasterWriter::writeMacroblocksOther(const uint16_t*, const uint16_t*, uint8_t*, uint32_t,
                                            const ConvertOptions*) {
  return kConvNotOffered;
}

int32_t RasterWriter::writeReserved(const void*, const void*, uint8_t*, uint32_t,
                                    const ConvertOptions*) {
  return kConvOk;
}

int32_t RasterWriter::writePlanarLines(const void*, const void*, const void*, uint8_t*, uint32_t,
                                       uint32_t, const ConvertOptions*) {
  return kConvOk;
}

int32_t RasterWriter::writeLines8(const uint8_t*, const uint8_t*, uint8_t*, uint32_t, uint32_t,
                                  const ConvertOptions*) {
  return kConvOk;
}

int32_t RasterWriter::computeBlockGeometry(const ConvertOptions* options, uint8_t elementBytes) {
  return kelzi::computeBlockGeometry(*this, *this, options, elementBytes);
}

}  // namespace kelzi
