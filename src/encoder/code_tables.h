// The variable-length code tables of one compression ID, as the encoder uses
// them: the record's codeword arrays mapped once to the level/run/escape view
// of the coder, the DC difference codes, and the bit lengths derived from
// them that the bit counters read.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "tables/compression_id_catalogue.h"

namespace kelzi {

// The record's codeword arrays (each entry the code shifted left by 8 with its
// length in the low byte; run codes shifted left by 4 with the length in the
// low 4 bits).
struct CodewordTableView {
  const uint32_t* levelCodes = nullptr;     // 129: EOB, levels 1..64, levels 1..64 with extension
  const uint32_t* levelRunCodes = nullptr;  // 128: levels 1..64 with run, then with extension and run
  const uint16_t* runCodes = nullptr;       // 63: runs 0..62 (entry 0 unused)
  const uint16_t* dcCodes = nullptr;        // 14: size classes 0..13
  uint32_t codedDepth = 0;                  // 8 or 10
};

struct VlcCode {
  uint32_t bits = 0;
  uint8_t length = 0;
};

// Index of a level in the 257-entry bit-length table: levels below 64 by
// themselves, larger ones by 64 + their low part (1..64); add 128 for the
// forms followed by a run code.
inline unsigned levelBitsIndex(uint32_t level) {
  return level < 64 ? level : 64 + ((level - 1) & 63) + 1;
}

struct EncoderCodeTables {
  uint32_t codedDepth = 0;
  uint32_t escapeBits = 0;  // codedDepth - 4
  uint32_t maxLevel = 0;
  int32_t maxDc = 0;
  VlcCode eob;
  std::array<VlcCode, 65> level{};            // [1..63]
  std::array<VlcCode, 65> escapeLevel{};      // [low 1..64]
  std::array<VlcCode, 65> levelRun{};         // [1..63]
  std::array<VlcCode, 65> escapeLevelRun{};   // [low 1..64]
  std::array<VlcCode, 63> run{};              // [1..62]
  // Whole bit counts (sign bit and escape index included, run code excluded):
  // [x] and [128 + x] for the index x of levelBitsIndex; [0] unused here.
  std::array<uint8_t, 257> levelBits{};
  std::array<uint8_t, 63> runBits{};
  // DC difference codes: entry of difference d at dcCentre + d (code << 8 | length).
  std::vector<uint32_t> dcCodeTable;
  uint32_t dcCentre = 0;

  uint32_t dcEntry(int32_t d) const { return dcCodeTable[static_cast<size_t>(int64_t{dcCentre} + d)]; }
  unsigned dcBits(int32_t d) const { return dcEntry(d) & 0xFF; }
};

// Builds the tables; false when the coded depth is neither 8 nor 10 or a
// codeword array is missing.
bool buildEncoderCodeTables(const CodewordTableView& view, EncoderCodeTables& out);

}  // namespace kelzi

namespace kelzi {

// The 16 quantiser scales of the quantiser table, in index order.
inline constexpr uint16_t kQuantiserScales[16] = {1, 2, 3, 4, 5, 6, 7, 8, 10, 12, 16, 20, 24, 32, 64, 128};

// The quantiser reciprocal of a weight: 65536 / weight rounded half up, then
// shifted left by `shift`; 0 for a weight of 0.
constexpr uint32_t quantReciprocal(uint32_t weight, unsigned shift) {
  return weight == 0 ? 0 : ((weight / 2 + 65536) / weight) << shift;
}

// The reciprocal shift of a compression ID: 3 for the 10-bit IDs that are not
// 4:4:4 (chroma sampling 3) and cannot carry 12 bits; 5 for every other.
inline unsigned quantReciprocalShift(uint32_t compressionId, uint32_t bitDepth, uint32_t chromaSampling) {
  return bitDepth == 10 && chromaSampling != 3 && !compressionIdFacts(compressionId).twelveBitCapable ? 3 : 5;
}

// One row per scale of 64 luma then 64 chroma entries (scan order): the
// reciprocal weight shifted right by 10 - codedDepth, divided by the scale
// and rounded half up, saturated to 16 bits (at scale 1 a weight of 32 with
// the large reciprocal shift gives 65536, which does not fit).
using QuantiserTable = std::array<std::array<uint16_t, 128>, 16>;
void buildQuantiserTable(const uint32_t* lumaReciprocals, const uint32_t* chromaReciprocals, uint32_t codedDepth,
                         QuantiserTable& table);

}  // namespace kelzi
