/*
 * Bounds the coded bytes of one row for the bit reader and, once samples exist, re-interleaves the
 * lines of flagged macroblocks in place.
 */
#include "decoder/band_row.h"

#include <cstring>

#include "common/picture_header.h"

namespace kelzi {

bool bandRowReader(const BandJob& job, BitReader& reader) {
  const size_t start = loadBigEndian32(job.sliceOffsets + 4 * size_t{job.rowIndex}) & ~3u;
  if (start >= job.frameDataBytes) return false;
  size_t end = job.frameDataBytes;
  if (uint32_t{job.rowIndex} + 1 < job.rowCount) {
    const size_t next = loadBigEndian32(job.sliceOffsets + 4 * (size_t{job.rowIndex} + 1)) & ~3u;
    // An entry past the data leaves the end at frameDataBytes; one equal to start gives an empty
    // reader, and the result is still true.
    if (next >= start && next < end) end = next;
  }
  reader = BitReader(job.frameData + start, end - start);
  return true;
}

void restoreFieldMacroblocks(int16_t* samples, const uint8_t* fieldFlags, uint32_t macroblocks) {
  static constexpr int kColumns[4][2] = {{0, 2}, {1, 3}, {4, 5}, {6, 7}};
  int16_t column[16][8];
  for (uint32_t m = 0; m < macroblocks; ++m) {
    if (!fieldFlags[m]) continue;
    int16_t* mb = samples + size_t{m} * 8 * 64;
    for (const auto& c : kColumns) {
      int16_t* top = mb + c[0] * 64;
      int16_t* bottom = mb + c[1] * 64;
      std::memcpy(column[0], top, 64 * sizeof(int16_t));
      std::memcpy(column[8], bottom, 64 * sizeof(int16_t));
      for (int i = 0; i < 8; ++i) {
        const int even = 2 * i, odd = 2 * i + 1;
        int16_t* evenLine = even < 8 ? top + even * 8 : bottom + (even - 8) * 8;
        int16_t* oddLine = odd < 8 ? top + odd * 8 : bottom + (odd - 8) * 8;
        std::memcpy(evenLine, column[i], 8 * sizeof(int16_t));
        std::memcpy(oddLine, column[8 + i], 8 * sizeof(int16_t));
      }
    }
  }
}

}  // namespace kelzi
