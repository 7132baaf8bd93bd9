/*
 * Converts one line with plain integer arithmetic; the SSE2 form also calls it for its tail.
 */
#include "raster/kernels/rgb_coded_to_ycc.h"

namespace kelzi {

namespace {

uint16_t saturateWord(int32_t v) { return static_cast<uint16_t>(v < 0 ? 0 : (v > 65535 ? 65535 : v)); }

}  // namespace

void rgbCodedToYccScalar(const ForwardMatrix& m, const uint16_t* r, const uint16_t* g, const uint16_t* b,
                         uint32_t pixels, uint16_t* y, uint16_t* cb, uint16_t* cr) {
  for (uint32_t x = 0; x < pixels; ++x) {
    // The cast drops the bits above 16, as a 16-bit lane shift does: 16383 becomes 65532, but
    // 16384 becomes 0.
    const int32_t R = static_cast<uint16_t>(r[x] << 2), G = static_cast<uint16_t>(g[x] << 2),
                  B = static_cast<uint16_t>(b[x] << 2);
    y[x] = saturateWord((m.kR * R + m.kG * G + m.kB * B + 8192) >> 14);
    // With an odd count the last pixel has an even index and still writes chroma: 5 pixels give 3
    // pairs.
    if (x % 2) continue;
    cb[x / 2] = saturateWord(((m.bB * B - m.bG * G - m.bR * R + 8192) >> 14) + 32768);
    cr[x / 2] = saturateWord(((m.rR * R - m.rG * G - m.rB * B + 8192) >> 14) + 32768);
  }
}

}  // namespace kelzi
