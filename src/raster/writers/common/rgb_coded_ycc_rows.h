// The walk of a row of RGB-coded 4:4:4 macroblocks for the YCbCr 4:2:2 writer
// families: each macroblock line's red, green and blue samples go through the
// forward matrix (raster/kernels/rgb_coded_to_ycc.h) and arrive at the
// family's own sink as the MacroblockSegment a decoded YCbCr macroblock line
// gives, so the families pack both kinds of macroblocks alike.
//
// The matrix gives 16-bit words; a segment holds samples on the 14-bit scale:
//   kFourteen       s = w >> 2 (every family but the 8-bit one);
//   kTruncatedByte  s = (w >> 8) << 6, so the 8-bit packer's rounding
//                   (s + 32) >> 6 keeps w >> 8, the truncation of the 8-bit form.
#pragma once

#include <cstddef>
#include <cstdint>

#include "raster/kernels/rgb_coded_to_ycc.h"
#include "raster/writers/common/macroblock_row_walker.h"
#include "raster/writers/common/rgb_coded_rows.h"

namespace kelzi {

enum class YccWordScale : uint8_t { kFourteen, kTruncatedByte };

struct RgbCodedYccRule {
  RgbCodedToYccFn kernel = nullptr;
  bool bt601 = false;
  YccWordScale scale = YccWordScale::kFourteen;
};

// The segment of converted words: luma of every pixel, chroma of the even ones.
inline void segmentOfWords(const uint16_t* y, const uint16_t* cb, const uint16_t* cr, uint32_t pixels,
                           YccWordScale scale, MacroblockSegment& s) {
  const uint32_t chroma = (pixels + 1) / 2;
  if (scale == YccWordScale::kTruncatedByte) {
    for (uint32_t i = 0; i < pixels; ++i) s.luma[i] = static_cast<uint16_t>((y[i] >> 8) << 6);
    for (uint32_t i = 0; i < chroma; ++i) {
      s.cb[i] = static_cast<uint16_t>((cb[i] >> 8) << 6);
      s.cr[i] = static_cast<uint16_t>((cr[i] >> 8) << 6);
    }
  } else {
    for (uint32_t i = 0; i < pixels; ++i) s.luma[i] = static_cast<uint16_t>(y[i] >> 2);
    for (uint32_t i = 0; i < chroma; ++i) {
      s.cb[i] = static_cast<uint16_t>(cb[i] >> 2);
      s.cr[i] = static_cast<uint16_t>(cr[i] >> 2);
    }
  }
}

// The sink protocol of walkMacroblockRow (beginLine, segment for every
// macroblock of the call whose pixels start inside the line, endLine), over
// RGB-coded macroblocks (1536 bytes apart). Whole macroblock lines are
// converted (2 * plan.rowSamples pixels), so chroma always comes from the even
// pixel of its pair.
template <class Sink>
void walkRgbCodedRowAsYcc(const RasterConverter& c, const MacroblockRowPlan& plan, const uint16_t* macroblocks,
                          uint8_t* raster, const RgbCodedYccRule& rule, Sink& sink) {
  TileBlockOffsets halves[2];
  rgbCodedHalves(c, halves);
  const ForwardMatrix& matrix = forwardMatrix(rule.bt601);
  const uint32_t linePixels = 2 * plan.rowSamples;
  RgbCodedSegment rgb{};
  MacroblockSegment segment{};
  alignas(16) uint16_t y[16], cb[8], cr[8];
  for (uint32_t i = 0; i < plan.lineCount; ++i) {
    const MacroblockRowPlan::Line& line = plan.lines[i];
    uint8_t* lineStart = raster + line.offset;
    sink.beginLine(lineStart);
    for (uint32_t mb = 0; mb < plan.macroblocks; ++mb) {
      if (!placeSegment(plan, line, mb, segment)) break;
      gatherRgbCodedRow(halves[line.lower], macroblocks + size_t{mb} * kRgbCodedMacroblockSamples + line.rowStart,
                        plan.rowSamples, rgb.red, rgb.green, rgb.blue);
      rule.kernel(matrix, rgb.red, rgb.green, rgb.blue, linePixels, y, cb, cr);
      segmentOfWords(y, cb, cr, linePixels, rule.scale, segment);
      sink.segment(lineStart, segment);
    }
    sink.endLine(lineStart);
  }
}

}  // namespace kelzi
