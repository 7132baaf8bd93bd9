/*
 * Turns decoded 4:2:2 macroblocks into interleaved 8-bit or 16-bit rows for tests. Both public
 * entry points end in one private loop that walks lines and pixels, picks the luma and chroma
 * samples and rounds them. Geometry and layout come from members not declared in this class.
 */
#include "support/test_raster_writer.h"

#include <algorithm>

namespace kelzi::test {

int32_t YccTestWriter::writeMacroblocks(const uint16_t* macroblocks, uint8_t* raster, uint32_t, uint32_t count,
                                        const ConvertOptions* options) {
  return write(macroblocks, raster, count * 16, options);
}

int32_t YccTestWriter::writeMacroblocksOther(const uint16_t* macroblocks, const uint16_t*, uint8_t* raster,
                                             uint32_t pixels, const ConvertOptions* options) {
  return write(macroblocks, raster, pixels, options);
}

int32_t YccTestWriter::write(const uint16_t* mbs, uint8_t* raster, uint32_t pixels, const ConvertOptions* options) {
  if (!mbs || !raster) return -2;
  // A partial last row leaves out its padding lines, so nothing is written below the picture.
  const uint32_t lines = options && options->lastRowPartial ? 16u - padLines : 16u;
  const bool chromaFirst = colourLayout == 2;
  // A field of a two-field frame takes every other line of the raster.
  const size_t pitch = progressive ? rowBytes : size_t{2} * rowBytes;
  auto put = [&](uint8_t* line, size_t index, uint16_t sample) {
    // Samples are on a 14-bit scale.
    if (words_) {
      // Rounding can carry past ten bits: 16383 + 8 shifted right by 4 is 1024, held to 1023.
      const uint16_t word = static_cast<uint16_t>(std::min<uint32_t>((sample + 8u) >> 4, 1023u) << 6);
      line[2 * index] = static_cast<uint8_t>(word);
      line[2 * index + 1] = static_cast<uint8_t>(word >> 8);
    } else {
      line[index] = static_cast<uint8_t>(std::min<uint32_t>((sample + 32u) >> 6, 255u));
    }
  };
  for (uint32_t y = 0; y < lines; ++y) {
    uint8_t* line = raster + y * pitch;
    for (uint32_t x = 0; x < pixels; ++x) {
      const uint16_t* mb = mbs + size_t{x / 16} * 8 * 64;
      const uint32_t mx = x % 16;
      const uint16_t luma = mb[((y / 8) * 2 + mx / 8) * 64 + (y % 8) * 8 + mx % 8];
      // Blocks 0 to 3 are luma; even pixels read Cb from blocks 4 and 5, odd ones Cr from 6 and 7.
      const uint32_t chromaBlock = (x % 2 == 0 ? 4 : 6) + y / 8;
      const uint16_t chroma = mb[chromaBlock * 64 + (y % 8) * 8 + mx / 2];
      put(line, 2 * x + (chromaFirst ? 1 : 0), luma);
      put(line, 2 * x + (chromaFirst ? 0 : 1), chroma);
    }
  }
  return 0;
}

}  // namespace kelzi::test
