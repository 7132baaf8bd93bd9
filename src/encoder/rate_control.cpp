/*
 * Places the rows of a field and, while they exceed its share, raises indices by one step each and
 * places them again. Index and bit count of a macroblock change together, so each placement works
 * from current counts. The loop ends when the field fits or when a pass finds every index at its
 * maximum.
 */
#include "encoder/rate_control.h"

#include "common/status_text.h"
#include "encoder/macroblock_coder.h"

namespace kelzi {

FieldLayoutResult layoutField(const FieldLayoutInput& in, uint32_t* rowOffsets, uint32_t* rowSizes) {
  FieldLayoutResult result;
  const size_t pictureCount = size_t{in.rows} * in.mbPerRow;
  const size_t total = in.alphaMacroblocks ? 2 * pictureCount : pictureCount;
  auto rowBits = [&](unsigned r) {
    uint64_t bits = 0;
    const size_t first = size_t{r} * in.mbPerRow;
    for (unsigned c = 0; c < in.mbPerRow; ++c) bits += in.macroblockBits[first + c] + kMacroblockHeaderBits;
    if (in.alphaMacroblocks) {
      for (unsigned c = 0; c < in.mbPerRow; ++c)
        bits += in.macroblockBits[pictureCount + first + c] + kMacroblockHeaderBits;
    }
    if (in.extraRowBits) bits += in.extraRowBits[r];
    return bits;
  };
  for (;;) {
    const uint64_t offset = placeRows(in.rows, rowBits, rowOffsets, rowSizes);
    if (fieldFits(in.headerBytes, offset, in.shareBytes)) {
      result.codedBytes = static_cast<uint32_t>(offset);
      return result;
    }
    const uint64_t needed = uint64_t{in.headerBytes} + offset + 4;
    // Raise indices in row-major order until the saving covers the excess
    // plus a margin for the rounding of the rows.
    const int64_t excess = static_cast<int64_t>(needed - in.shareBytes) * 8;
    // The margin is one header's bits per macroblock: 100 bytes too many with 50 macroblocks give
    // 800 + 600 = 1400 bits to save. The target is above zero here, so a pass raises at least one
    // index unless all are at the maximum, and the loop must end.
    const int64_t target = excess + static_cast<int64_t>(kMacroblockHeaderBits * total);
    int64_t saved = 0;
    bool allAtMax = true;
    for (size_t m = 0; m < total; ++m) {
      const unsigned q = in.quantIndex[m];
      if (q >= in.maxQuantIndex) continue;
      // Cleared before the target check, so macroblocks skipped because enough was saved still
      // count as room for another pass.
      allAtMax = false;
      if (saved > target) continue;
      const uint32_t newBits = in.recount(static_cast<unsigned>(m), q + 1);
      // Signed, as a recount may also come out higher than the stored bits.
      saved += int64_t{in.macroblockBits[m]} - int64_t{newBits};
      in.quantIndex[m] = static_cast<uint16_t>(q + 1);
      in.macroblockBits[m] = static_cast<uint16_t>(newBits > 65535 ? 65535 : newBits);
    }
    if (allAtMax) {
      result.status = CodecEncodeBufferOverflow;
      return result;
    }
    ++result.passes;
  }
}

}  // namespace kelzi
