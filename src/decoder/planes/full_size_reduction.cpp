/*
 * Shrinks full-size 16-bit samples by box means over one field's lines, either inside 8x8 blocks
 * or over whole planes; both paths share boxMean and differ in sample shift and layout.
 */
#include "decoder/planes/full_size_reduction.h"

namespace kelzi {

namespace {

// The rounded mean of the box of `across` samples on the kept field's lines
// `line` and (quarter size) the field's next line, `pitch` samples apart; the
// samples are 8-bit values << `shift`.
template <class Sample>
uint32_t boxMean(const Sample* at, size_t pitch, uint32_t across, uint32_t down, uint32_t shift) {
  uint32_t sum = 0;
  // The factor 2 steps over the other field's line.
  for (uint32_t v = 0; v < down; ++v)
    for (uint32_t u = 0; u < across; ++u) sum += uint32_t{at[2 * v * pitch + u]} >> shift;
  // Adding n / 2 rounds halves up: a 2 x 1 box of 10 and 11 gives (21 + 1) / 2 = 11.
  const uint32_t n = across * down;
  return (sum + n / 2) / n;
}

}  // namespace

void reduceFullSizeBlocks(uint16_t* samples, size_t blocks, uint32_t scale, uint32_t firstLine) {
  const uint32_t down = scale == 4 ? 2 : 1;
  const uint32_t rows = 8 / (2 * down), columns = 8 / scale;
  for (size_t b = 0; b < blocks; ++b) {
    uint16_t* block = samples + 64 * b;
    uint16_t reduced[16];
    for (uint32_t j = 0; j < rows; ++j)
      for (uint32_t x = 0; x < columns; ++x)
        reduced[j * columns + x] = static_cast<uint16_t>(
            boxMean(block + 8 * (firstLine + 2 * down * j) + scale * x, 8, scale, down, 6) << 6);
    for (uint32_t i = 0; i < rows * columns; ++i) block[i] = reduced[i];
  }
}

void reduceFullSizePlanes(const uint16_t* planes16, uint8_t* planes8, size_t width, size_t lines, uint32_t scale,
                          uint32_t firstLine) {
  const uint32_t down = scale == 4 ? 2 : 1;
  const size_t outLines = lines / scale;
  const size_t widths[3] = {width, width / 2, width / 2};
  const uint16_t* from = planes16;
  uint8_t* to = planes8;
  for (int plane = 0; plane < 3; ++plane) {
    const size_t w = widths[plane], outWidth = width / scale / (plane == 0 ? 1 : 2);
    for (size_t j = 0; j < outLines; ++j) {
      const uint16_t* line = from + (firstLine + 2 * down * j) * w;
      for (size_t x = 0; x < outWidth; ++x)
        to[j * outWidth + x] = static_cast<uint8_t>(boxMean(line + scale * x, w, scale, down, 2));
    }
    // The source steps by a full-size plane and the output by a reduced one: luma of 16 x 16 at
    // scale 2 advances them by 256 words and 64 bytes.
    from += w * lines;
    to += outWidth * outLines;
  }
}

}  // namespace kelzi
