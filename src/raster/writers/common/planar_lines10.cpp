#include "raster/writers/common/planar_lines10.h"

#include <cstring>

#include "decoder/planes/colour_matrix.h"

namespace kelzi {

bool PlanarMatrixStep::prepare(uint32_t width) {
  width_ = width;
  const size_t lumaBytes = 2 * size_t(width) + 16, chromaBytes = 2 * size_t(width / 2) + 16;
  return luma_.allocate(lumaBytes) && cb_.allocate(chromaBytes) && cr_.allocate(chromaBytes);
}

PlanarLines10 PlanarMatrixStep::convert(const RasterConverter& helper, const PlanarLines10& line) {
  std::memcpy(luma(), line.luma, 2 * size_t(width_));
  std::memcpy(cb(), line.cb, 2 * size_t(width_ / 2));
  std::memcpy(cr(), line.cr, 2 * size_t(width_ / 2));
  rematrixPlanarLines16(helper, luma(), cb(), cr(), luma(), cb(), cr());
  return {luma(), cb(), cr()};
}

}  // namespace kelzi
