// Block-row writers of RGB-coded macroblocks at reduced decode scale: the tiles
// of one macroblock half (two block columns of red, green and blue, optionally
// two alpha tiles) become one or two raster rows of 8-bit RGB(A) pixels.
//
// At half scale a block holds a 4x4 tile in its samples 0-15; a call reads 8
// samples of each block (the caller points `src` at tile row 0 or 2): samples
// 0-3 make output row 0, samples 4-7 output row 1, 8 pixels per row (left tile
// first). At quarter scale a block holds a 2x2 tile in samples 0-3: samples 0-1
// make row 0 and 2-3 row 1, 4 pixels per row.
//
// Block offsets count 16-byte units (8 samples) from `src` or `alphaSrc`.
// Samples are reduced with the CodedSample narrowing (clamped colour bytes
// 1..254 when `clamp`); alpha samples are narrowed the same way and never
// limited, and without `hasAlpha` alpha is 255. Colour layouts 4, 8, 64, 128
// (4 or 3 bytes per pixel); any other code writes nothing. Only the row's
// pixels are written, with unaligned stores.
#pragma once

#include <cstdint>

#include "raster/kernels/rgb_pixel_pack.h"

namespace kelzi {

struct TileBlockOffsets {
  uint16_t redLeft, redRight, greenLeft, greenRight, blueLeft, blueRight;
  uint16_t alphaLeft, alphaRight;
};

struct TileRowsFormat {
  uint32_t colourLayout = 0;
  uint32_t rowStride = 0;  // bytes from output row 0 to output row 1
  bool secondRow = false;  // also write output row 1
  bool hasAlpha = false;   // alpha from the alpha tiles
  bool clamp = false;
  BytePackKernel pack = packBytesScalar;
};

// Row 0 of one macroblock half at any scale: samples 0 .. tileWidth - 1 of the
// left and then the right block of each component (tileWidth 8 at full scale,
// 4 at half, 2 at quarter scale; point `src` at the wanted block row), into
// 2 * tileWidth values per channel.
void gatherRgbCodedRow(const TileBlockOffsets& offsets, const uint16_t* src, uint32_t tileWidth,
                       uint16_t* red, uint16_t* green, uint16_t* blue);
// Samples 0 .. tileWidth - 1 of the blocks at offsets `left` and `right` from
// `src` into 2 * tileWidth values (one channel of gatherRgbCodedRow, or alpha).
void gatherBlockPairRow(const uint16_t* src, uint16_t left, uint16_t right, uint32_t tileWidth, uint16_t* out);

void interleaveHalfScaleRows(const TileRowsFormat& format, const TileBlockOffsets& offsets,
                             uint8_t* dst, const uint16_t* src, const uint16_t* alphaSrc);
void interleaveBlockPixels(const TileRowsFormat& format, const TileBlockOffsets& offsets,
                           uint8_t* dst, const uint16_t* src, const uint16_t* alphaSrc);

}  // namespace kelzi
