// Reference geometry of every (video format, frame layout, scale) combination
// the format codes name. Nothing consults it at run time; it defines the codes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace kelzi {

struct RasterGeometry {
  uint32_t videoFormat;   // VideoFormatCode
  uint32_t storedFields;  // fields the raster holds: 1 or 2
  uint32_t lines;         // lines per stored field
  uint32_t width;         // pixels per line
  uint32_t rasterScale;   // 1, 2 or 4
  uint32_t frameLayout;   // FrameLayoutCode
  uint8_t standardDefinition;
  uint32_t sdLineCount;  // 525/625-line rows only (no defined use)
  uint32_t firstActiveLine;
  uint32_t secondFieldFirstActiveLine;
};

constexpr size_t kRasterGeometryCount = 66;

std::span<const RasterGeometry> rasterFormatTable();

// The row of a combination, or null when the format does not take the layout
// at that scale.
const RasterGeometry* findRasterGeometry(uint32_t videoFormat, uint32_t frameLayout, uint32_t scale);

}  // namespace kelzi
