// Raster description of a progressive w x h raster for the encoder-side
// readers: 4:2:2 macroblocks, block layout 7, the video bounds at `depth` and
// the default levels; the band geometry follows from the size.
#pragma once

#include <cstdint>

#include "raster/core/raster_conversion_params.h"

namespace kelzi {

inline RasterConversionParams readerParams(uint16_t width, uint16_t height, uint8_t depth) {
  RasterConversionParams p;
  p.formatCode = 1;
  p.frameLayout = 64;
  p.progressive = 1;
  p.blockLayout = 7;
  p.bitDepth = depth;
  p.width = width;
  p.height = height;
  p.mbRows = static_cast<uint16_t>((height + 15) / 16);
  p.mbColumns = static_cast<uint16_t>((width + 15) / 16);
  p.padLines = static_cast<uint16_t>(16 * p.mbRows - height);
  const int s = depth - 8;
  p.auxWords[0] = static_cast<uint16_t>(235 << s);
  p.auxWords[1] = static_cast<uint16_t>(16 << s);
  p.auxWords[2] = static_cast<uint16_t>(240 << s);
  p.auxWords[3] = static_cast<uint16_t>(16 << s);
  p.blackLevel = kDefaultBlackLevel;
  p.whiteLevel = kDefaultWhiteLevel;
  p.chromaExcursion = kDefaultChromaExcursion;
  return p;
}

}  // namespace kelzi
