// Lines of one macroblock row of RGB-coded 4:4:4 macroblocks into 16-bit RGB(A)
// pixels: the part the deep RGB and the range-scaled RGB writers share. Each
// family supplies the word rule of its colour and alpha samples.
//
// Macroblocks are 1536 bytes apart, twelve 8x8 blocks located by blockOffset
// entries kBlock444First.. (red, green, blue; upper-left, upper-right,
// lower-left, lower-right each); alpha groups are 512 bytes apart, four blocks
// at entries kBlockAlphaFirst...
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "raster/core/raster_converter.h"
#include "raster/kernels/pixel_words.h"
#include "raster/writers/common/macroblock_row_walker.h"

namespace kelzi {

inline constexpr size_t kRgbCodedMacroblockSamples = 768;
inline constexpr size_t kAlphaGroupSamples = 256;

struct RgbCodedRowJob {
  const uint16_t* macroblocks = nullptr;
  const uint16_t* alphaBlocks = nullptr;  // null: every alpha word is alphaWord
  uint8_t* raster = nullptr;
  PixelWordOrder order;
  uint16_t alphaWord = 0xFFFF;
};

// colour(src, dst, 8) converts eight colour samples into eight words; alpha(src,
// dst, 8) eight alpha samples. Every planned line gets plan.pixels pixels (the
// last macroblock cut at the line's end); the words of a whole macroblock line
// are converted, so the source must hold every macroblock the line touches.
template <class ColourRule, class AlphaRule>
void writeRgbCodedRow(const RasterConverter& c, const MacroblockRowPlan& plan, const RgbCodedRowJob& row,
                      PixelStoreKernel store, const ColourRule& colour, const AlphaRule& alpha) {
  alignas(16) uint16_t words[4][16];
  const size_t pixelBytes = 2 * size_t{row.order.words};
  for (uint32_t i = 0; i < plan.lineCount; ++i) {
    const MacroblockRowPlan::Line& line = plan.lines[i];
    uint8_t* lineStart = row.raster + line.offset;
    const size_t half = line.lower ? 2 : 0;
    const size_t blockRow = 8 * size_t{line.blockRow};
    for (uint32_t mb = 0;; ++mb) {
      const uint64_t x = uint64_t{mb} * 16 + line.shift;
      if (x >= plan.pixels) break;
      const size_t n = static_cast<size_t>(std::min<uint64_t>(plan.pixels - x, 16));
      const uint16_t* m = row.macroblocks + mb * kRgbCodedMacroblockSamples;
      for (size_t comp = 0; comp < 3; ++comp) {
        const size_t entry = kBlock444First + 4 * comp + half;
        colour(m + 8 * size_t{c.blockOffset[entry]} + blockRow, words[comp], 8);
        colour(m + 8 * size_t{c.blockOffset[entry + 1]} + blockRow, words[comp] + 8, 8);
      }
      PixelChannels channels{words[0], words[1], words[2], nullptr, row.alphaWord};
      if (row.alphaBlocks != nullptr) {
        const uint16_t* a = row.alphaBlocks + mb * kAlphaGroupSamples;
        const size_t entry = kBlockAlphaFirst + half;
        alpha(a + 8 * size_t{c.blockOffset[entry]} + blockRow, words[3], 8);
        alpha(a + 8 * size_t{c.blockOffset[entry + 1]} + blockRow, words[3] + 8, 8);
        channels.alpha = words[3];
      }
      store(row.order, channels, lineStart + x * pixelBytes, n);
    }
  }
}

}  // namespace kelzi
