// Row sizing and the last step of rate control: once every macroblock has an
// index and an exact bit count, the rows of a field are placed behind the
// picture header, and while the field does not fit its share of the frame
// the driver raises indices in row-major order, recounting each changed
// macroblock exactly.
#pragma once

#include <cstdint>
#include <functional>

namespace kelzi {

struct FieldLayoutInput {
  unsigned rows = 0;               // macroblock rows of the field
  unsigned mbPerRow = 0;
  uint16_t* quantIndex = nullptr;  // field's picture macroblocks, then its alpha macroblocks
  uint16_t* macroblockBits = nullptr;
  bool alphaMacroblocks = false;   // a transform-coded alpha row follows each picture row
  const uint32_t* extraRowBits = nullptr;  // bits appended to each row (lossless alpha), or null
  uint32_t headerBytes = 0;
  uint32_t shareBytes = 0;         // bytes of the frame this field may use, trailer included
  unsigned maxQuantIndex = 10;
  // Exact bits of macroblock `index` (numbered as quantIndex) at index q.
  std::function<uint32_t(unsigned index, unsigned q)> recount;
};

struct FieldLayoutResult {
  int32_t status = 0;       // 0, or -17 when the field cannot be made to fit
  uint32_t codedBytes = 0;  // sum of the row sizes
  unsigned passes = 0;      // requantisation passes that were needed
};

// Bytes of one row of `bits` bits: rounded up to whole 32-bit words.
inline uint32_t rowBytesOf(uint64_t bits) { return static_cast<uint32_t>((bits + 31) / 32 * 4); }

// Places `rows` rows of rowBits(r) bits one after another (rowOffsets[r] =
// running offset, rowSizes[r] = bytes) and returns their bytes in all.
template <typename RowBits>
uint64_t placeRows(unsigned rows, RowBits&& rowBits, uint32_t* rowOffsets, uint32_t* rowSizes) {
  uint64_t offset = 0;
  for (unsigned r = 0; r < rows; ++r) {
    rowOffsets[r] = static_cast<uint32_t>(offset);
    rowSizes[r] = rowBytesOf(rowBits(r));
    offset += rowSizes[r];
  }
  return offset;
}

// Whether a field of `codedBytes` row bytes fits its share: header, rows and
// the 4-byte trailer, with offsets that the 32-bit row table can hold.
inline bool fieldFits(uint32_t headerBytes, uint64_t codedBytes, uint32_t shareBytes) {
  return uint64_t{headerBytes} + codedBytes + 4 <= shareBytes && codedBytes <= 0xFFFFFFFFu;
}

// Sizes the rows (rowOffsets[r] = running offset, rowSizes[r] = bytes) and
// requantises until H + coded bytes + 4 (the trailer) fit the share.
FieldLayoutResult layoutField(const FieldLayoutInput& in, uint32_t* rowOffsets, uint32_t* rowSizes);

}  // namespace kelzi
