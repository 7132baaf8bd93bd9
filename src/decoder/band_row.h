// Steps of a band job's row decoding that do not depend on its stages: finding
// the row's coded bytes and restoring field-coded macroblocks.
#pragma once

#include <cstddef>
#include <cstdint>

#include "decoder/band_job.h"
#include "common/bit_reader.h"

namespace kelzi {

// A reader over the coded bytes of row `job.rowIndex`: from its row-table entry
// (two low bits cleared) to the next row's start, or to the end of the field's
// coded data for the last row and for a next entry that lies before it. False
// when the row starts outside the field's data.
bool bandRowReader(const BandJob& job, BitReader& reader);

// Restores the field-coded macroblocks of a 4:2:2 sample buffer (eight 8x8
// blocks of 16-bit samples per macroblock): lines 0-7 of a 16-line column hold
// the first field and lines 8-15 the second; they are interleaved back into
// frame order. Columns are Y0 over Y2, Y1 over Y3, Cb0 over Cb1, Cr0 over Cr1.
void restoreFieldMacroblocks(int16_t* samples, const uint8_t* fieldFlags, uint32_t macroblocks);

}  // namespace kelzi
