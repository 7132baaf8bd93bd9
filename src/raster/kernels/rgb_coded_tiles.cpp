#include "raster/kernels/rgb_coded_tiles.h"

#include <cstddef>

namespace kelzi {

namespace {

// Tile rows of `tileWidth` samples: row j of a block starts at sample j * tileWidth.
template <int tileWidth>
void writeTileRows(const TileRowsFormat& f, const TileBlockOffsets& o, uint8_t* dst,
                   const uint16_t* src, const uint16_t* alphaSrc) {
  PixelOrder order;
  if (!pixelOrderOf(f.colourLayout, order)) return;
  const bool alpha = f.hasAlpha && alphaSrc != nullptr && channelsOf(order) == 4;
  const BytePackFormat pack{order, ByteNarrowing::CodedSample, f.clamp};
  auto gather = [](const uint16_t* base, uint16_t left, uint16_t right, int row, uint16_t* out) {
    const uint16_t* l = base + 8 * size_t{left} + row * tileWidth;
    const uint16_t* r = base + 8 * size_t{right} + row * tileWidth;
    for (int x = 0; x < tileWidth; ++x) {
      out[x] = l[x];
      out[tileWidth + x] = r[x];
    }
  };
  const int rows = f.secondRow ? 2 : 1;
  for (int j = 0; j < rows; ++j) {
    alignas(16) uint16_t red[8], green[8], blue[8], alphaValues[8];
    gather(src, o.redLeft, o.redRight, j, red);
    gather(src, o.greenLeft, o.greenRight, j, green);
    gather(src, o.blueLeft, o.blueRight, j, blue);
    if (alpha) gather(alphaSrc, o.alphaLeft, o.alphaRight, j, alphaValues);
    f.pack(red, green, blue, alpha ? alphaValues : nullptr, 2 * tileWidth, pack,
           dst + size_t{f.rowStride} * j);
  }
}

}  // namespace

void interleaveHalfScaleRows(const TileRowsFormat& format, const TileBlockOffsets& offsets,
                             uint8_t* dst, const uint16_t* src, const uint16_t* alphaSrc) {
  writeTileRows<4>(format, offsets, dst, src, alphaSrc);
}

void interleaveBlockPixels(const TileRowsFormat& format, const TileBlockOffsets& offsets,
                           uint8_t* dst, const uint16_t* src, const uint16_t* alphaSrc) {
  writeTileRows<2>(format, offsets, dst, src, alphaSrc);
}

}  // namespace kelzi
