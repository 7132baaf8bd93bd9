// Coefficient decoding of one coded macroblock row: variable-length codes,
// DC prediction and dequantisation into the inverse transform's block layout.
#pragma once

#include <cstdint>

#include "common/bit_reader.h"
#include "tables/chroma_format.h"

namespace kelzi {

struct CompressionIdRecord;
struct FastAcLookup;

// The decode lookups of one compression ID (entries as the coding records
// define them; 0xFFFF / 0xFF mark prefixes that no codeword reaches).
struct RowCodeTables {
  const uint16_t* acDecodeShort = nullptr;   // 256, by the next 8 bits
  const uint16_t* acDecodeMedium = nullptr;  // 256, by bits 4..11 of the next 16
  const uint16_t* acDecodeLong = nullptr;    // 512, by the low 9 of the next 16
  const uint16_t* runDecode = nullptr;       // 1024, by the next 10 bits
  const uint8_t* dcDecode = nullptr;         // 2^dcDecodeBits, by the next dcDecodeBits bits
  uint16_t acShortLimit = 0;
  uint16_t acMediumLimit = 0;
  uint16_t dcDecodeBits = 0;
  uint8_t codedDepth = 8;  // 8 or 10; escape indices are codedDepth - 4 bits
  // The one-step lookup of the record's codes, or null: then every code goes
  // through the lookups above.
  const FastAcLookup* acDecodeFast = nullptr;
};

// The lookups of a record copy (which must outlive the view).
RowCodeTables rowCodeTables(const CompressionIdRecord& record);

// Fields of the AC lookup entries.
struct AcEntry {
  static constexpr uint16_t kLengthMask = 0x1F;
  static constexpr uint16_t kRunFollows = 0x20;
  static constexpr uint16_t kEscapeFollows = 0x40;
  static constexpr uint16_t kEndOfBlock = 0x80;
  static constexpr uint16_t kUnresolved = 0xFFFF;
  static constexpr uint8_t kDcUnresolved = 0xFF;
};

// Scan position -> element of a coefficient block (element 8*rev3(u) + rev3(v)
// for vertical frequency v, horizontal frequency u); 65 entries, the last 63.
extern const uint8_t kRowScanElement[65];

// Dequantisation shift of a stream: 13 - codedDepth, but 5 for the IDs that can
// carry 12 bits and for 4:4:4.
unsigned quantShiftFor(uint32_t compressionId, uint32_t codedDepth, uint32_t chromaFormat);

// What one row decode needs besides the bits.
struct RowDecodeSetup {
  const RowCodeTables* tables = nullptr;
  uint32_t chromaFormat = 2;
  uint32_t quantShift = 5;
  bool fieldMacroblocks = false;        // the macroblock header carries a field bit
  const int16_t* lumaScanWeights = nullptr;   // 65, by scan position
  const int16_t* chromaScanWeights = nullptr; // 65, by scan position
  uint32_t macroblocksPerRow = 0;
};

// Decodes the colour macroblocks of one row from `reader` into `coefficients`
// (macroblocksPerRow x blocks x 64 values, cleared first) and the per-macroblock
// field and colour flags (either may be null when unused). Returns 0, or -5 for a
// damaged row: a block past 64 coefficients, a code no table resolves, or bits
// consumed beyond the row's data. On success the reader stands after the last
// colour macroblock.
// Decodes one coded block: its DC difference (added to `predictor`, which then
// holds the block's DC) and its AC levels, dequantised with `weights` (65, by
// scan position), scale q and `shift`, into `block` (64 values, cleared by the
// caller). Returns 0 or -5 as a row does.
int32_t decodeCodedBlock(const RowCodeTables& tables, BitReader& reader, int32_t& predictor,
                         const int16_t* weights, uint32_t q, unsigned shift, int16_t* block);

int32_t decodeMacroblockRow(const RowDecodeSetup& setup, BitReader& reader, int16_t* coefficients,
                            uint8_t* fieldFlags, uint8_t* colourFlags);

}  // namespace kelzi
