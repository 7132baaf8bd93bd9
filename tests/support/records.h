// Builders of valid public records for tests: start from a record that every
// check accepts and change the one field a case is about.
#pragma once

#include <cstdint>

#include "kelzi.h"

namespace kelzi::test {

// A fixed-raster format: size 60, the ID, everything else 0.
inline CompressedParams fixedFormat(uint32_t compressionId) {
  CompressedParams c{};
  c.size = sizeof(CompressedParams);
  c.compressionId = compressionId;
  return c;
}

// A resolution-independent format, 10-bit 4:2:2 YCbCr unless changed.
inline CompressedParams riFormat(uint32_t compressionId, uint32_t width, uint32_t height) {
  CompressedParams c = fixedFormat(compressionId);
  c.width = width;
  c.height = height;
  c.colourTag = 1;
  c.colourModel = 1;
  c.chromaRequest = 1;
  c.bitDepth = 10;
  return c;
}

// A raster with the default levels.
inline UncompressedParams raster(uint32_t componentType, uint32_t rasterColourModel, uint32_t colourLayout,
                                 uint32_t frameLayout) {
  UncompressedParams u{};
  u.size = sizeof(UncompressedParams);
  u.componentType = componentType;
  u.rasterColourModel = rasterColourModel;
  u.colourLayout = colourLayout;
  u.frameLayout = frameLayout;
  u.blackLevel = 4096;
  u.whiteLevel = 60160;
  u.chromaExcursion = 28672;
  return u;
}

// 8-bit 4:2:2 YCbCr (colour layout 2) of a progressive frame.
inline UncompressedParams yuv8Progressive() { return raster(1, 1, 0x2, 64); }

}  // namespace kelzi::test
