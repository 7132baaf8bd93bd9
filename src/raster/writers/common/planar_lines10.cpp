/*
 * Copies 10-bit planar lines into owned buffers and changes them there, through the colour matrix
 * or by clamping and shifting. prepare must succeed first, as it sets the width and the buffers;
 * returned lines point into those buffers, so the next call overwrites them.
 */
#include "raster/writers/common/planar_lines10.h"

#include <cstring>
#include <utility>

#include "raster/core/colour_matrix.h"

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

bool Planar10Widening::prepare(uint32_t width) {
  width_ = width;
  // Two bytes more than the matrix step's chroma copies, for the extra sample widen stores at
  // out[n] when the width is odd.
  const size_t lumaBytes = 2 * size_t(width) + 16, chromaBytes = 2 * size_t(width / 2) + 18;
  return luma_.allocate(lumaBytes) && cb_.allocate(chromaBytes) && cr_.allocate(chromaBytes);
}

PlanarLines10 Planar10Widening::widen(const PlanarLines10& line, ClampWordsKernel clamp) {
  const size_t chroma = width_ / 2;
  const std::pair<const uint16_t*, CheckedLineBuffer*> planes[3] = {
      {line.luma, &luma_}, {line.cb, &cb_}, {line.cr, &cr_}};
  for (int p = 0; p < 3; ++p) {
    const size_t n = p == 0 ? width_ : chroma;
    uint16_t* out = planes[p].second->as<uint16_t>();
    std::memcpy(out, planes[p].first, 2 * n);
    // The limits are 10-bit codes, so clamping has to come before the shift: 1023 becomes 1019,
    // then 16304.
    if (clamp != nullptr) clamp(out, n, 4, 1019);
    for (size_t x = 0; x < n; ++x) out[x] = static_cast<uint16_t>(out[x] << 4);
    // The kernels read a chroma sample for an odd last pixel: it repeats the
    // line's last one (neutral on a line without chroma).
    if (p > 0 && width_ % 2 != 0) out[n] = n ? out[n - 1] : uint16_t{512 << 4};
  }
  return {luma_.as<uint16_t>(), cb_.as<uint16_t>(), cr_.as<uint16_t>()};
}

}  // namespace kelzi
