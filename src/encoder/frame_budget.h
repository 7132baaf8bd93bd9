// The coding record of one configuration: a copy of the ID's record completed
// with the picture size of a resolution-independent configuration, the frame
// bytes, the picture header bytes and the bits left for the macroblocks.
#pragma once

#include <cstdint>

#include "tables/compression_id_catalogue.h"
#include "tables/compression_records.h"

namespace kelzi {

// The alpha options that shape a resolution-independent frame.
struct AlphaOptions {
  bool alpha = false;
  bool lossless = false;
  bool variableSize = false;  // unpadded frames
};

// The geometry and overheads of one coded picture.
struct FrameBudget {
  uint32_t macroblockColumns = 0;
  uint32_t macroblockRows = 0;   // of one coded picture (one field of a field-coded ID)
  uint32_t headerBytes = 0;      // picture header with its row table
  uint32_t rowOverheadBits = 0;  // per macroblock, resolution-independent frames only
};

// Bits for the coded macroblocks of a picture of `pictureBytes`: the picture
// less its header, the 32-bit trailer and the per-row overhead (every row
// rounded up to 32 bits). Computed wide; a picture too small for its overhead
// has no budget, and a budget beyond 32 bits saturates.
uint32_t macroblockBitBudget(uint64_t pictureBytes, const FrameBudget& budget);

// Copies the record of `format.compressionId` into `record` and completes it:
// for a resolution-independent ID the coded size from the completed format row,
// the frame bytes (by codingAlphaAllowance), the bit budget and, for a 4:2:0
// request, chroma sampling 1. 0, or -4 when no record (or no reference frame
// size) has the ID; `record` and `out` are then unspecified.
int32_t completeCodingRecord(const CompressionIdInfo& format, const AlphaOptions& alpha,
                             CompressionIdRecord& record, FrameBudget& out);

}  // namespace kelzi
