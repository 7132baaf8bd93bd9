/*
 * Rebuilds each 10-bit code from its two lines, converts it to the requested depth and limits it
 * before storing.
 */
#include "raster/kernels/split10_unpack.h"

#include "raster/kernels/packed10_unpack.h"

namespace kelzi {

void unpackSplit10Line(const uint8_t* high, const uint8_t* low, size_t firstPixel, size_t pixels,
                       const Split10UnpackFormat& fmt, const LineOutput& out) {
  const SampleLimits& l = fmt.limits;
  const size_t yAt = fmt.chromaFirst ? 1 : 0, cAt = fmt.chromaFirst ? 0 : 1;
  auto code = [&](size_t s) { return packed10Code(split10Code(high, low, s), fmt.bitDepth); };
  // Two samples per pixel. Only the input is offset by firstPixel; the outputs are written from
  // their own index 0.
  const size_t base = 2 * firstPixel;
  for (size_t k = 0; k < pixels / 2; ++k) {
    const size_t p = base + 4 * k;
    out.luma[2 * k] = limitLuma(code(p + yAt), l);
    out.c1[k] = limitChroma(code(p + cAt), l);
    out.luma[2 * k + 1] = limitLuma(code(p + yAt + 2), l);
    out.c2[k] = limitChroma(code(p + cAt + 2), l);
  }
  if (pixels % 2) {
    const size_t k = pixels / 2, p = base + 4 * k;
    out.luma[2 * k] = limitLuma(code(p + yAt), l);
    out.c1[k] = limitChroma(code(p + cAt), l);
    // The neutral code takes the same depth conversion, so 512 becomes 128 at 8 bits.
    out.c2[k] = limitChroma(packed10Code(512, fmt.bitDepth), l);
  }
}

}  // namespace kelzi
