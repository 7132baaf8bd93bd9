/*
 * Completes a compression ID's record in steps that feed each other: coded size, macroblock
 * geometry and header bytes, then frame bytes and bit budget. Fixed-raster IDs leave after the
 * geometry and keep the table's frame bytes and budget.
 */
#include "encoder/frame_budget.h"

#include "common/picture_header.h"
#include "common/status_text.h"
#include "encoder/frame_size.h"
#include "tables/format_codes.h"

namespace kelzi {

uint32_t macroblockBitBudget(uint64_t pictureBytes, const FrameBudget& b) {
  // Signed, so that a header larger than the picture goes negative instead of wrapping. With 120
  // columns at 12 bits, a row costs 1440 + 31 = 1471 bits.
  const int64_t budget = (static_cast<int64_t>(pictureBytes) - b.headerBytes) * 8 - 32 -
                         static_cast<int64_t>(b.macroblockRows) * (b.macroblockColumns * b.rowOverheadBits + 31);
  return budget <= 0 ? 0 : budget > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(budget);
}

int32_t completeCodingRecord(const CompressionIdInfo& format, const AlphaOptions& alpha,
                             CompressionIdRecord& record, FrameBudget& out) {
  const uint32_t id = static_cast<uint16_t>(format.compressionId);
  const CompressionIdRecord* found = findCompressionRecord(id);
  if (!found) return CodecNonHdFormat;
  record = *found;
  const CompressionIdFacts& facts = compressionIdFacts(id);
  if (!record.fixedRaster) {
    record.codedWidth = static_cast<uint16_t>(format.codedWidth);
    uint32_t lines = format.codedLinesPerField;
    // The record holds the lines of the whole frame, so a per-field count is doubled here.
    if (record.frameCoded == 0 || facts.interlacedOnePicture) lines *= 2;
    record.codedLines = static_cast<uint16_t>(lines);
  }
  const uint32_t width = record.codedWidth;
  const uint32_t lines = record.codedLines;
  out = FrameBudget{};
  out.macroblockColumns = (width + 15) / 16;
  // For 1080 lines, a frame-coded picture has 68 rows and each field of a field-coded one has 34.
  out.macroblockRows = record.frameCoded == 1 ? (lines + 15) / 16 : (lines / 2 + 15) / 16;
  out.headerBytes = pictureHeaderBytes(lines, out.macroblockRows);
  if (record.fixedRaster) return 0;

  // The same size rule as the buffer-size query, with the coder's allowance.
  const uint64_t bytes = resolutionIndependentFrameBytes(
      id, width, lines, codingAlphaAllowance(alpha.alpha, alpha.lossless, alpha.variableSize), 0);
  if (bytes == 0) return CodecNonHdFormat;
  record.frameBytes = bytes > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(bytes);
  out.rowOverheadBits = !alpha.alpha ? 12 : !alpha.lossless ? 24 : !alpha.variableSize ? 16 : 12;
  // Two field pictures split the frame bytes equally, so the budget covers one field. It reads
  // rowOverheadBits, which must be set before.
  const uint64_t pictureBytes = record.frameCoded == 0 ? record.frameBytes / 2 : record.frameBytes;
  record.codingBitBudget = macroblockBitBudget(pictureBytes, out);
  if (facts.chromaChoice && format.chromaFormat == kChroma420) record.chromaSampling = 1;
  return 0;
}

}  // namespace kelzi
