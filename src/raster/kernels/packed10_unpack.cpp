/*
 * Unpacks 10-bit fields from little-endian words into separate luma and chroma lines, converting
 * each to the coded depth and then limiting it. A small reader keeps the current word and field,
 * so a run can start at any of the three fields. The line form only turns a pixel position into
 * that start.
 */
#include "raster/kernels/packed10_unpack.h"

namespace kelzi {

int unpackYcc10Pixels(const uint8_t* source, int phase, size_t count, const Packed10Format& fmt,
                      const LineOutput& out) {
  int field = phase == 10 ? 1 : (phase == 20 ? 2 : 0);
  const uint8_t* word = source;
  auto next = [&]() {
    const uint32_t w = static_cast<uint32_t>(word[0]) | (static_cast<uint32_t>(word[1]) << 8) |
                       (static_cast<uint32_t>(word[2]) << 16) |
                       (static_cast<uint32_t>(word[3]) << 24);
    const uint32_t v = (w >> (10 * field)) & 0x3FF;
    // The pointer moves on only after the third field, so no word is read before a sample needs
    // it.
    if (++field == 3) {
      field = 0;
      word += 4;
    }
    return packed10Code(v, fmt.bitDepth);
  };
  const SampleLimits& l = fmt.limits;
  for (size_t k = 0; k < count / 2; ++k) {
    // Each call to next() consumes a field, so these four statements must stay in raster order.
    out.c1[k] = limitChroma(next(), l);
    out.luma[2 * k] = limitLuma(next(), l);
    out.c2[k] = limitChroma(next(), l);
    out.luma[2 * k + 1] = limitLuma(next(), l);
  }
  return 10 * field;
}

void unpackYcc10Line(const uint8_t* line, size_t firstPixel, size_t pairs,
                     const Packed10Format& fmt, const LineOutput& out) {
  const size_t inGroup = firstPixel % 6;
  // Two pixels hold four fields, one word and one field further on: pixel 8 starts at byte 20,
  // phase 10.
  const uint8_t* word = line + 16 * (firstPixel / 6) + 2 * inGroup;
  unpackYcc10Pixels(word, static_cast<int>(5 * inGroup), 2 * pairs, fmt, out);
}

}  // namespace kelzi
