/*
 * Supplies the base behaviour of the writers: init configures the converter and sizes three
 * working lines, while the write operations convert nothing and just report a status. The line
 * pointers are views into buffers the writer owns, so init has to succeed before a derived class
 * uses them.
 */
#include "raster/core/raster_writer.h"

#include <cstdint>

namespace kelzi {

RasterWriter::~RasterWriter() = default;

int32_t RasterWriter::init(const RasterConversionParams& params) {
  initialised = 0;
  const int32_t status = configure(params);
  if (status != kConvOk) return status;
  // For a width of 1921 this gives 2001 luma bytes and 2000 for each chroma line.
  const size_t lumaBytes = size_t{width} + 80;
  // Twice width / 2 covers the families whose chroma lines hold both components.
  const size_t chromaBytes = 2 * (size_t{width} / 2) + 80;
  // The buffers grow only; a failure leaves the writer uninitialised.
  const bool made = lumaLineBuffer_.reserve(lumaBytes) && cbLineBuffer_.reserve(chromaBytes) &&
                    crLineBuffer_.reserve(chromaBytes);
  // The views are taken again before the failure return, because an earlier buffer may have grown
  // before a later one failed.
  lumaLine = lumaLineBuffer_.data();
  cbLine = cbLineBuffer_.data();
  crLine = crLineBuffer_.data();
  if (!made) return kConvAllocFailed;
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
  // The qualifier reaches the free function, which this member's name would otherwise hide. The
  // writer passes itself twice, being both converter and geometry.
  return kelzi::computeBlockGeometry(*this, *this, options, elementBytes);
}

}  // namespace kelzi
