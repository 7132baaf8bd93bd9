// The walk over a row of decoded RGB-coded 4:4:4 macroblocks that every RGB(A)
// writer family shares: for each planned line, the red, green and blue block
// rows of each macroblock whose pixels start inside the line, gathered left
// block then right block.
//
// Macroblocks are 1536 bytes apart, twelve 8x8 blocks located by blockOffset
// entries kBlock444First.. (red, green, blue; upper-left, upper-right,
// lower-left, lower-right each); alpha groups are 512 bytes apart, four blocks
// at entries kBlockAlphaFirst... At scale 2 and 4 a block holds the reduced
// block of the stages (see reducedRowStart).
#pragma once

#include <cstddef>
#include <cstdint>

#include "raster/core/raster_converter.h"
#include "raster/kernels/rgb_coded_tiles.h"
#include "raster/writers/common/macroblock_row_walker.h"

namespace kelzi {

inline constexpr uint32_t kRgbCodedMacroblockSamples = 768;
inline constexpr uint32_t kAlphaGroupSamples = 256;

// One line of one macroblock: 2 * plan.rowSamples samples per channel; alpha
// only when the walk was given alpha groups.
struct RgbCodedSegment {
  alignas(16) uint16_t red[16];
  alignas(16) uint16_t green[16];
  alignas(16) uint16_t blue[16];
  alignas(16) uint16_t alpha[16];
  uint32_t macroblock = 0;  // index within the call
  uint32_t x = 0;           // first pixel of the segment within the line
  uint32_t pixels = 0;      // pixels to write, 1 .. plan.macroblockPixels
};

// The block offsets of the upper (0) and lower (1) line halves, alpha included.
inline void rgbCodedHalves(const RasterConverter& c, TileBlockOffsets halves[2]) {
  const uint16_t* e = c.blockOffset + kBlock444First;
  const uint16_t* a = c.blockOffset + kBlockAlphaFirst;
  halves[0] = {e[0], e[1], e[4], e[5], e[8], e[9], a[0], a[1]};
  halves[1] = {e[2], e[3], e[6], e[7], e[10], e[11], a[2], a[3]};
}

// sink(lineStart, segment) for every planned line and every macroblock of the
// call (plan.macroblocks) whose first pixel lies before plan.pixels (with
// side-by-side halves the line reaches one macroblock past the call's
// upper halves; no macroblock past the call is read for it). With `alphaGroups` (one group per
// macroblock, reduced like the colour blocks) the segment's alpha is gathered
// too.
template <class Sink>
void walkRgbCodedRow(const RasterConverter& c, const MacroblockRowPlan& plan, const uint16_t* macroblocks,
                     const uint16_t* alphaGroups, uint8_t* raster, Sink& sink) {
  TileBlockOffsets halves[2];
  rgbCodedHalves(c, halves);
  const uint32_t mbPixels = plan.macroblockPixels;
  RgbCodedSegment s;
  for (uint32_t i = 0; i < plan.lineCount; ++i) {
    const MacroblockRowPlan::Line& line = plan.lines[i];
    uint8_t* lineStart = raster + line.offset;
    const size_t row = line.rowStart;
    for (uint32_t mb = 0; mb < plan.macroblocks; ++mb) {
      const uint64_t x = uint64_t{mb} * mbPixels + line.shift;
      if (x >= plan.pixels) break;
      s.macroblock = mb;
      s.x = static_cast<uint32_t>(x);
      s.pixels = static_cast<uint32_t>(plan.pixels - x < mbPixels ? plan.pixels - x : mbPixels);
      const TileBlockOffsets& half = halves[line.lower];
      gatherRgbCodedRow(half, macroblocks + size_t{mb} * kRgbCodedMacroblockSamples + row, plan.rowSamples,
                        s.red, s.green, s.blue);
      if (alphaGroups != nullptr) {
        gatherBlockPairRow(alphaGroups + size_t{mb} * kAlphaGroupSamples + row, half.alphaLeft, half.alphaRight,
                           plan.rowSamples, s.alpha);
      }
      sink(lineStart, s);
    }
  }
}

}  // namespace kelzi
