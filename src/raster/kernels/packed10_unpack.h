// Unpacking of packed 10-bit YCbCr 4:2:2 raster lines: three 10-bit samples in
// bits 0-9, 10-19 and 20-29 of each little-endian 32-bit word (bits 30-31
// ignored), six pixels in each 16-byte group, fields in the order
// Cb Y Cr Y per pixel pair.
#pragma once

#include <cstddef>
#include <cstdint>

#include "raster/kernels/reader_samples.h"

namespace kelzi {

struct Packed10Format {
  SampleLimits limits;
  uint8_t bitDepth = 10;  // 8: (v + 2) >> 2; 10: v; 12: v << 2
};

// Converts one 10-bit code to the coded depth (before the limits).
inline int32_t packed10Code(uint32_t v, int bitDepth) {
  if (bitDepth < 10) return static_cast<int32_t>(((v + (1u << (9 - bitDepth))) & 0xFFFFu) >> (10 - bitDepth));
  return static_cast<int32_t>(v << (bitDepth - 10));
}

// Unpacks `count` pixels (even) starting at the word `source` at packing phase
// 0, 10 or 20 (the field at bits 0, 10 or 20; any other value counts as 0).
// Writes count luma samples and count / 2 samples of Cb and of Cr, and returns
// the phase at which the run ends (0 on a group boundary).
int unpackYcc10Pixels(const uint8_t* source, int phase, size_t count, const Packed10Format& fmt,
                      const LineOutput& out);

// Row length of a packed line of `width` pixels: 16 bytes per started group of six.
inline size_t packed10RowBytes(uint32_t width) { return 16 * ((static_cast<size_t>(width) + 5) / 6); }

// Unpacks pixel pairs starting at pixel `firstPixel` (even) of a packed line.
void unpackYcc10Line(const uint8_t* line, size_t firstPixel, size_t pairs,
                     const Packed10Format& fmt, const LineOutput& out);

}  // namespace kelzi
