/*
 * Turns one row of weighed coefficients into a bitstream and counts the bits of the same codes for
 * rate control. codeMacroblockRow sends a header and the blocks of each macroblock through one bit
 * writer: picture first, transform-coded alpha next, lossless alpha last. The DC predictors live
 * as long as the row, so macroblocks must be coded from left to right. Of the counters,
 * countMacroblockBits takes the AC levels and end-of-block codes and macroblockDcBits the DC
 * differences; neither includes the header.
 */
#include "encoder/macroblock_coder.h"

#include <bit>

namespace kelzi {

uint32_t macroblockHeader(const MacroblockCoding& coding, unsigned q, bool fieldOrder, bool finalBit) {
  const uint32_t scale = uint32_t{1} << q;
  uint32_t header;
  if (coding.fieldBitCoded) {
    // With q = 3, field order set and a final bit of 1 the header is 0x800 | (8 << 1) | 1 = 0x811.
    // Index 10 would be masked to a scale of 0 here, so q must not exceed 9.
    header = (fieldOrder ? 0x800u : 0u) | ((scale & 0x3FF) << 1);
  } else {
    header = (scale & 0x7FF) << 1;
  }
  return header | (finalBit ? 1u : 0u);
}

namespace {

inline void putCode(BigEndianBitWriter& writer, const VlcCode& code) { writer.put(code.bits, code.length); }

void codeLevel(BigEndianBitWriter& writer, const EncoderCodeTables& t, uint32_t level, bool negative,
               unsigned run) {
  if (level < 64) {
    if (run == 0) {
      putCode(writer, t.level[level]);
      writer.put(negative ? 1 : 0, 1);
    } else {
      putCode(writer, t.levelRun[level]);
      writer.put(negative ? 1 : 0, 1);
      putCode(writer, t.run[run]);
    }
    return;
  }
  // The split keeps low in 1..64: level 64 gives index 0 and low 64, level 65 gives index 1 and
  // low 1, level 200 gives index 3 and low 8.
  const uint32_t index = (level - 1) / 64;
  const uint32_t low = level - 64 * index;
  putCode(writer, run == 0 ? t.escapeLevel[low] : t.escapeLevelRun[low]);
  writer.put(negative ? 1 : 0, 1);
  writer.put(index, t.escapeBits);
  if (run != 0) putCode(writer, t.run[run]);
}

}  // namespace

void codeMacroblockBlocks(BigEndianBitWriter& out, const MacroblockCoding& coding,
                          const MacroblockLayout& layout, const int16_t* coefficients, unsigned q,
                          const uint8_t* lastNonzero, DcPredictors& predictors) {
  const EncoderCodeTables& t = *coding.tables;
  // A local copy keeps the accumulator in registers; it goes back at the end.
  BigEndianBitWriter writer = out;
  for (unsigned position = 0; position < layout.blocks; ++position) {
    const unsigned b = layout.codingOrder[position];
    const int16_t* c = coefficients + b * kCoefficientsPerBlock;
    const int32_t d = nextDcDifference(c[0], predictors.value[layout.predictor[b]], t.maxDc);
    const uint32_t dc = t.dcEntry(d);
    writer.put(dc >> 8, dc & 0xFF);
    // The nonzero levels at q up to the block's bound, in position order.
    const unsigned bound = lastNonzero[b] > 63 ? 63 : lastNonzero[b];
    alignas(32) uint8_t index[64];
    uint64_t mask = coding.levelIndices(c, q, t.maxLevel, index);
    // A bound of 5 gives (2 << 5) - 1 = 63, which keeps positions 0 to 5.
    mask &= bound == 63 ? ~uint64_t{0} : (uint64_t{2} << bound) - 1;
    // Starting at 0 counts the first run from the DC position: a first level at position 1 has run
    // 0, one at position 4 has run 3. Bit 0 must be clear in the mask, or the unsigned run would
    // wrap.
    unsigned previous = 0;
    while (mask != 0) {
      const unsigned p = static_cast<unsigned>(std::countr_zero(mask));
      mask &= mask - 1;
      const int32_t s = c[p];
      const unsigned run = p - previous - 1;
      previous = p;
      if (index[p] < 64) {
        const unsigned level = index[p];  // below 64 the index is the level
        // Level, sign and run code in one put of at most 17 + 10 bits; a run
        // of 0 has the empty run code, so the run part needs no branch.
        const VlcCode& code = coding.signedLevel[run != 0][level];
        const VlcCode& r = coding.runCode[run];
        // The low bit of a signedLevel code is zero and takes the sign; the shift then makes room
        // for the run code.
        const uint32_t value = ((code.bits | (s < 0 ? 1u : 0u)) << r.length) | r.bits;
        writer.putFitted(value, code.length + r.length);
      } else {
        // From 64 up the index no longer stands for the level itself, so the level is worked out
        // again from the magnitude.
        codeLevel(writer, t, quantisedLevel(static_cast<uint32_t>(s < 0 ? -s : s), q, t.maxLevel), s < 0, run);
      }
    }
    putCode(writer, t.eob);
  }
  out = writer;
}

void countMacroblockBits(const MacroblockCoding& coding, const MacroblockLayout& layout,
                         const int16_t* coefficients, unsigned lo, unsigned hi, uint32_t* bits,
                         uint8_t* lastNonzeroOut, const uint8_t* lastNonzeroIn) {
  const EncoderCodeTables& t = *coding.tables;
  const unsigned count = hi - lo + 1;
  coding.levelBits(coefficients, layout.blocks, lo, count, t.maxLevel, coding.costs, lastNonzeroIn, lastNonzeroOut,
                   bits);
  const uint32_t eobBits = layout.blocks * t.eob.length;
  for (unsigned i = 0; i < count; ++i) bits[i] += eobBits;
}

uint32_t macroblockDcBits(const MacroblockCoding& coding, const MacroblockLayout& layout,
                          const int16_t* coefficients, DcPredictors& predictors) {
  const EncoderCodeTables& t = *coding.tables;
  uint32_t bits = 0;
  // Buffer order gives the same differences as coding order, because the blocks of one component
  // follow each other in the same sequence in both.
  for (unsigned b = 0; b < layout.blocks; ++b) {
    const int32_t d =
        nextDcDifference(coefficients[b * kCoefficientsPerBlock], predictors.value[layout.predictor[b]], t.maxDc);
    bits += t.dcBits(d);
  }
  return bits;
}

}  // namespace kelzi

#include <cstring>

#include "common/status_text.h"
#include "common/lossless_alpha_coder.h"

namespace kelzi {

int32_t codeMacroblockRow(const MacroblockCoding& coding, const RowCodingInput& in, uint8_t* row,
                          uint32_t rowBytes) {
  BigEndianBitWriter writer(row, row + rowBytes);
  DcPredictors predictors;
  const unsigned blocks = coding.layout.blocks;
  for (unsigned m = 0; m < in.mbPerRow; ++m) {
    const unsigned q = in.quantIndex[m] > coding.maxQuantIndex ? coding.maxQuantIndex : in.quantIndex[m];
    const bool fieldOrder = in.fieldFlags && in.fieldFlags[m];
    // Outside 4:4:4 the bit is 0. In 4:4:4 it is 1 unless the macroblock's colour flag is set, so
    // null flags give 1.
    const bool finalBit = coding.chromaFormat == 3 && !(in.colourFlags && in.colourFlags[m]);
    writer.put(macroblockHeader(coding, q, fieldOrder, finalBit), kMacroblockHeaderBits);
    codeMacroblockBlocks(writer, coding, coding.layout, in.coefficients + size_t{m} * blocks * kCoefficientsPerBlock,
                         q, in.lastNonzero + size_t{m} * blocks, predictors);
  }
  if (in.alphaCoefficients) {
    const MacroblockLayout alpha = alphaMacroblockLayout();
    DcPredictors alphaPredictors;
    // Only the alpha headers use this copy: without a field bit their 11-bit scale can also hold
    // index kMaxQuantIndex. The block coder does not read the flag, so it takes coding itself.
    MacroblockCoding plain = coding;
    plain.fieldBitCoded = false;
    for (unsigned m = 0; m < in.mbPerRow; ++m) {
      const unsigned q = in.alphaQuantIndex[m] > kMaxQuantIndex ? kMaxQuantIndex : in.alphaQuantIndex[m];
      writer.put(macroblockHeader(plain, q, false, false), kMacroblockHeaderBits);
      codeMacroblockBlocks(writer, coding, alpha,
                           in.alphaCoefficients + size_t{m} * kAlphaBlocksPerMacroblock * kCoefficientsPerBlock, q,
                           in.alphaLastNonzero + size_t{m} * kAlphaBlocksPerMacroblock, alphaPredictors);
    }
  }
  if (in.losslessCodes) {
    writeLosslessAlphaRow(writer, in.mbPerRow, in.losslessCodes, in.losslessLengths, in.losslessFlags,
                          in.losslessCounts);
  }
  // The flush has to come before the reads below, since the last codes may still sit in the
  // accumulator.
  writer.flush();
  if (writer.overflowed()) return CodecEncodeBufferOverflow;
  const size_t used = static_cast<size_t>(writer.pointer() - row);
  std::memset(row + used, 0, rowBytes - used);
  return 0;
}

}  // namespace kelzi
