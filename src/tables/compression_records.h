// The coding record of every compression ID the codec encodes or decodes, the
// list of accepted IDs and the reference frame sizes of the
// resolution-independent IDs.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace kelzi {

// Constant per-ID record, copied whole into a codec handle (no pointers).
struct CompressionIdRecord {
  uint32_t compressionId;
  uint8_t headerVersion;  // 1, 2 or 3; carried in the picture header
  uint8_t fixedRaster;    // 0 for a resolution-independent ID
  uint8_t fieldsInOnePicture;  // 1258-1260: an interlaced raster coded as one picture
  uint8_t reservedByte;
  uint16_t codedWidth;  // 0 for the resolution-independent IDs
  uint16_t codedLines;
  uint32_t bitDepth;        // 8 or 10
  uint32_t chromaSampling;  // 2 for 4:2:2, 3 for 4:4:4 (1 in a completed 4:2:0 copy)
  uint32_t interlaced;
  uint32_t frameBytes;
  uint32_t codingBitBudget;
  uint32_t frameCoded;  // 1: one picture over all lines; 0: two field pictures
  uint32_t lumaWeights[64];    // raster order, DC first
  uint32_t chromaWeights[64];
  uint16_t acDecodeShort[256];   // by the first 8 bits
  uint16_t acDecodeMedium[256];  // by bits 4-11 of the first 16
  uint16_t acDecodeLong[512];    // by the low 9 of the first 16 bits
  uint16_t runDecode[1024];      // by the first 10 bits
  uint32_t levelCodes[129];      // (code << 8) | length: EOB, levels, levels with extension
  uint32_t levelRunCodes[128];   // levels with run, levels with extension and run
  uint16_t runCodes[63];         // (code << 4) | length, by run; run 0 holds 0
  uint16_t dcCodes[14];          // (code << 8) | length, by size class
  uint8_t dcDecode[128];         // (class << 4) | length, by the first dcDecodeBits bits
  uint16_t acShortLimit;
  uint16_t acMediumLimit;
  uint16_t dcDecodeBits;  // 7 for 10-bit IDs, 6 for 8-bit IDs
};

static_assert(sizeof(CompressionIdRecord) == 5960);

constexpr size_t kCompressionRecordCount = 20;

// The 20 records in table order.
std::span<const CompressionIdRecord> compressionRecords();

// The record of `compressionId` (compared as 32 bits), or null when none has it.
const CompressionIdRecord* findCompressionRecord(uint32_t compressionId);

struct FastAcLookup;

// The compile-time one-step AC lookup of a record whose AC and run lookups are
// those of its ID's record, or null (a record with other lookups).
const FastAcLookup* findFastAcLookup(const CompressionIdRecord& record);

// The IDs that have a record, in the order the exports scan them.
inline constexpr std::array<uint32_t, kCompressionRecordCount> AcceptedCompressionIds = {
    1235, 1237, 1238, 1250, 1251, 1252, 1241, 1242, 1243, 1244,
    1253, 1256, 1258, 1259, 1260, 1270, 1271, 1272, 1273, 1274};

constexpr bool isAcceptedCompressionId(uint32_t compressionId) {
  for (uint32_t id : AcceptedCompressionIds) {
    if (id == compressionId) return true;
  }
  return false;
}

// Frame size of a resolution-independent ID at the reference macroblock count
// (8160, a 1920 x 1080 picture); picture sizes scale from it.
struct RiFrameSize {
  uint32_t compressionId;
  uint32_t referenceMacroblocks;
  uint32_t referenceFrameBytes;
};

inline constexpr std::array<RiFrameSize, 5> RiFrameSizeTable = {{
    {1270, 8160, 1835008},
    {1271, 8160, 917504},
    {1272, 8160, 917504},
    {1273, 8160, 606208},
    {1274, 8160, 188416},
}};

constexpr const RiFrameSize* findRiFrameSize(uint32_t compressionId) {
  for (const RiFrameSize& row : RiFrameSizeTable) {
    if (row.compressionId == compressionId) return &row;
  }
  return nullptr;
}

// The AC lookup entry for the next 16 bits of coefficient data (most
// significant first): short by the first 8 bits up to acShortLimit, else medium
// by bits 4-11 up to acMediumLimit, else long by the low 9 bits.
inline uint16_t acLookupEntry(const CompressionIdRecord& r, uint32_t window16) {
  if ((window16 >> 8) <= r.acShortLimit) return r.acDecodeShort[window16 >> 8];
  if ((window16 >> 4) <= r.acMediumLimit) return r.acDecodeMedium[(window16 >> 4) & 0xFF];
  return r.acDecodeLong[window16 & 0x1FF];
}

}  // namespace kelzi
