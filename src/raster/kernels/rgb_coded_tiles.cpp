#include "raster/kernels/rgb_coded_tiles.h"

#include <cstddef>
#include <cstring>

namespace kelzi {

namespace {

// Tile rows of `tileWidth` samples: row j of a block starts at sample j * tileWidth.
void writeTileRows(const TileRowsFormat& f, const TileBlockOffsets& o, uint8_t* dst,
                   const uint16_t* src, const uint16_t* alphaSrc, uint32_t tileWidth) {
  PixelOrder order;
  if (!pixelOrderOf(f.colourLayout, order)) return;
  const bool alpha = f.hasAlpha && alphaSrc != nullptr && channelsOf(order) == 4;
  const BytePackFormat pack{order, ByteNarrowing::CodedSample, f.clamp};
  const uint32_t rows = f.secondRow ? 2 : 1;
  for (uint32_t j = 0; j < rows; ++j) {
    alignas(16) uint16_t red[8], green[8], blue[8], alphaValues[8];
    gatherRgbCodedRow(o, src + j * tileWidth, tileWidth, red, green, blue);
    if (alpha) gatherBlockPairRow(alphaSrc + j * tileWidth, o.alphaLeft, o.alphaRight, tileWidth, alphaValues);
    f.pack(red, green, blue, alpha ? alphaValues : nullptr, 2 * tileWidth, pack,
           dst + size_t{f.rowStride} * j);
  }
}

}  // namespace

void gatherBlockPairRow(const uint16_t* base, uint16_t left, uint16_t right, uint32_t tileWidth,
                        uint16_t* out) {
  const uint16_t* l = base + 8 * size_t{left};
  const uint16_t* r = base + 8 * size_t{right};
  if (tileWidth == 8) {
    // Whole block rows, each copied at once: the pixel kernels that read
    // the row next load it eight values at a time, and a load is served from
    // one earlier store, never from eight.
    std::memcpy(out, l, 16);
    std::memcpy(out + 8, r, 16);
    return;
  }
  for (uint32_t x = 0; x < tileWidth; ++x) {
    out[x] = l[x];
    out[tileWidth + x] = r[x];
  }
}

void gatherRgbCodedRow(const TileBlockOffsets& o, const uint16_t* src, uint32_t tileWidth,
                       uint16_t* red, uint16_t* green, uint16_t* blue) {
  gatherBlockPairRow(src, o.redLeft, o.redRight, tileWidth, red);
  gatherBlockPairRow(src, o.greenLeft, o.greenRight, tileWidth, green);
  gatherBlockPairRow(src, o.blueLeft, o.blueRight, tileWidth, blue);
}

void interleaveHalfScaleRows(const TileRowsFormat& format, const TileBlockOffsets& offsets,
                             uint8_t* dst, const uint16_t* src, const uint16_t* alphaSrc) {
  writeTileRows(format, offsets, dst, src, alphaSrc, 4);
}

void interleaveBlockPixels(const TileRowsFormat& format, const TileBlockOffsets& offsets,
                           uint8_t* dst, const uint16_t* src, const uint16_t* alphaSrc) {
  writeTileRows(format, offsets, dst, src, alphaSrc, 2);
}

}  // namespace kelzi
