// The walker sink of the split 10-bit YCbCr rasters: both planes of each
// planned line, the high-byte line at the line's offset, the remainder line at
// a quarter of its row part plus the same field offset. Shared by the split
// writer classes.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "raster/kernels/split10_pack.h"
#include "raster/writers/common/macroblock_row_walker.h"

namespace kelzi {

struct Split10Sink {
  const MacroblockRowPlan& plan;
  uint8_t* highPlane;
  uint8_t* lowPlane;
  uint64_t fieldOffset;
  uint32_t lowRowBytes;  // remainder bytes a line may hold
  Split10Kernel kernel;
  Split10Format format;
  uint32_t next = 0;
  uint8_t* high = nullptr;
  uint8_t* low = nullptr;

  // The walker visits the planned lines in order.
  void beginLine(uint8_t*) {
    const MacroblockRowPlan::Line& line = plan.lines[next++];
    high = highPlane + line.offset;
    low = lowPlane + line.rowElements / 4 + (line.secondField ? fieldOffset : 0);
  }
  void segment(uint8_t*, const MacroblockSegment& s) {
    const uint32_t first = s.x / 2;
    const uint32_t room = lowRowBytes > first ? lowRowBytes - first : 0;
    kernel(s.luma, s.cb, s.cr, s.pixels, high + 2 * size_t{s.x}, low + first, room, format);
  }
  void endLine(uint8_t*) {}
};

// Remainder bytes a line of the writer's geometry may hold.
inline uint32_t split10LowRowBytes(const RasterConverter& w) {
  return static_cast<uint32_t>(std::min<uint64_t>(w.rowStride / 4, UINT32_MAX));
}

}  // namespace kelzi
