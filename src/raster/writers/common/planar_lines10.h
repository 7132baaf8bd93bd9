// What the planar-line paths of the YCbCr writers share for 10-bit planar
// input (the 16-bit line resampler's rows): the optional colour-matrix step on
// a copy of the lines (the caller's lines are never rewritten) and the line
// pointers of a call.
#pragma once

#include <cstdint>

#include "raster/core/raster_converter.h"
#include "raster/writers/common/checked_line_buffer.h"

namespace kelzi {

// Three planar lines of W luma and W / 2 chroma samples.
struct PlanarLines10 {
  const uint16_t* luma = nullptr;
  const uint16_t* cb = nullptr;
  const uint16_t* cr = nullptr;
};

// Line i of planes whose lines follow each other (W and W / 2 samples apart).
inline PlanarLines10 planarLine(const PlanarLines10& first, uint32_t width, uint32_t i) {
  return {first.luma + size_t(width) * i, first.cb + size_t(width / 2) * i, first.cr + size_t(width / 2) * i};
}

// The colour-matrix step into three owned copies, configured by `helper`
// (its width and output colour code).
class PlanarMatrixStep {
 public:
  // False when the copies cannot be had.
  bool prepare(uint32_t width);
  // The line re-expressed in the other matrix (results 0..1023), in the copies.
  PlanarLines10 convert(const RasterConverter& helper, const PlanarLines10& line);

  uint16_t* luma() const { return luma_.as<uint16_t>(); }
  uint16_t* cb() const { return cb_.as<uint16_t>(); }
  uint16_t* cr() const { return cr_.as<uint16_t>(); }

 private:
  uint32_t width_ = 0;
  CheckedLineBuffer luma_, cb_, cr_;
};

}  // namespace kelzi
