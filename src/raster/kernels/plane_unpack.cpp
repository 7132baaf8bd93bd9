/*
 * Scalar line readers: each byte or word becomes a code, limited and level-shifted by the header's
 * inline rules.
 */
#include "raster/kernels/plane_unpack.h"

namespace kelzi {

void unpackPlane8LineScalar(const uint8_t* src, size_t samples, const PlaneUnpackFormat& fmt, int16_t* out) {
  for (size_t i = 0; i < samples; ++i) out[i] = planeSampleOf(planeByteCode(src[i], fmt), fmt);
}

void unpackPlane16LineScalar(const uint8_t* src, size_t samples, const PlaneUnpackFormat& fmt, int16_t* out) {
  for (size_t i = 0; i < samples; ++i) {
    // Built low byte first, so src needs no 2-byte alignment.
    const uint16_t w = static_cast<uint16_t>(src[2 * i] | (src[2 * i + 1] << 8));
    out[i] = planeSampleOf(planeWordCode(w, fmt), fmt);
  }
}

}  // namespace kelzi
