/*
 * Expands the packed codeword arrays of one compression ID into the tables that the coder and the
 * bit counters index directly, and builds the quantiser table from weight reciprocals. The lengths
 * in levelBits and runBits are derived from the codes unpacked just before, so the order of the
 * loops matters. DC codes are expanded completely, one finished codeword per possible difference,
 * which reduces coding a difference to one lookup.
 */
#include "encoder/code_tables.h"

namespace kelzi {

namespace {

VlcCode fromEntry(uint32_t entry) { return VlcCode{entry >> 8, static_cast<uint8_t>(entry & 0xFF)}; }

}  // namespace

bool buildEncoderCodeTables(const CodewordTableView& view, EncoderCodeTables& out) {
  // Both checks come before the first write, so a rejected view leaves the output as it was.
  if (view.codedDepth != 8 && view.codedDepth != 10) return false;
  if (!view.levelCodes || !view.levelRunCodes || !view.runCodes || !view.dcCodes) return false;
  out.codedDepth = view.codedDepth;
  out.escapeBits = view.codedDepth - 4;
  out.maxLevel = uint32_t{64} << out.escapeBits;
  out.maxDc = view.codedDepth == 8 ? 2047 : 8191;
  out.eob = fromEntry(view.levelCodes[0]);
  for (unsigned l = 1; l <= 64; ++l) {
    // Level 64 has no plain form here: levelBitsIndex(64) is 128, the extended form with low part
    // 64, so only levels 1 to 63 are taken as plain.
    if (l < 64) {
      out.level[l] = fromEntry(view.levelCodes[l]);
      out.levelRun[l] = fromEntry(view.levelRunCodes[l - 1]);
    }
    out.escapeLevel[l] = fromEntry(view.levelCodes[64 + l]);
    out.escapeLevelRun[l] = fromEntry(view.levelRunCodes[63 + l]);
  }
  for (unsigned r = 1; r <= 62; ++r) {
    out.run[r] = VlcCode{uint32_t{view.runCodes[r]} >> 4, static_cast<uint8_t>(view.runCodes[r] & 0x0F)};
    out.runBits[r] = out.run[r].length;
  }
  out.levelBits.fill(0);
  for (unsigned x = 1; x < 64; ++x) {
    out.levelBits[x] = static_cast<uint8_t>(out.level[x].length + 1);
    out.levelBits[128 + x] = static_cast<uint8_t>(out.levelRun[x].length + 1);
  }
  for (unsigned low = 1; low <= 64; ++low) {
    out.levelBits[64 + low] = static_cast<uint8_t>(out.escapeLevel[low].length + 1 + out.escapeBits);
    out.levelBits[128 + 64 + low] = static_cast<uint8_t>(out.escapeLevelRun[low].length + 1 + out.escapeBits);
  }

  // DC: class 0 codes difference 0; class k (1..11 at 8 bits, 1..13 at 10)
  // codes magnitudes 2^(k-1)..2^k-1 with k bits, a negative difference as the
  // ones' complement of its magnitude.
  const unsigned classes = view.codedDepth == 8 ? 11 : 13;
  out.dcCentre = static_cast<uint32_t>(out.maxDc);
  out.dcCodeTable.assign(2 * static_cast<size_t>(out.maxDc) + 1, 0);
  out.dcCodeTable[out.dcCentre] = view.dcCodes[0];
  for (unsigned k = 1; k <= classes; ++k) {
    const uint32_t code = uint32_t{view.dcCodes[k]} >> 8;
    const uint32_t length = view.dcCodes[k] & 0xFF;
    for (uint32_t m = uint32_t{1} << (k - 1); m < (uint32_t{1} << k); ++m) {
      // With k = 2, a difference of 3 appends the bits 11, -3 appends 00 and -2 appends 01; the
      // stored length is the class code's plus 2.
      out.dcCodeTable[out.dcCentre + m] = (((code << k) | m) << 8) | (length + k);
      out.dcCodeTable[out.dcCentre - m] = (((code << k) | ((uint32_t{1} << k) - 1 - m)) << 8) | (length + k);
    }
  }
  return true;
}

}  // namespace kelzi

namespace kelzi {

void buildQuantiserTable(const uint32_t* luma, const uint32_t* chroma, uint32_t codedDepth, QuantiserTable& table) {
  const unsigned shift = codedDepth >= 10 ? 0 : 10 - codedDepth;
  for (unsigned k = 0; k < 16; ++k) {
    const uint32_t q = kQuantiserScales[k];
    for (unsigned i = 0; i < 64; ++i) {
      const uint32_t l = ((luma[i] >> shift) + q / 2) / q;
      const uint32_t c = ((chroma[i] >> shift) + q / 2) / q;
      // A reciprocal of 65536 at 10 bits is stored as 65535 at scale 1, but fits as 32768 at scale
      // 2.
      table[k][i] = static_cast<uint16_t>(l > 65535 ? 65535 : l);
      table[k][64 + i] = static_cast<uint16_t>(c > 65535 ? 65535 : c);
    }
  }
}

}  // namespace kelzi
