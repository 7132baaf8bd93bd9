#include "decoder/row_decoder.h"

#include <cstring>

#include "tables/compression_id_catalogue.h"
#include "common/status_text.h"
#include "tables/compression_records.h"

namespace kelzi {

RowCodeTables rowCodeTables(const CompressionIdRecord& record) {
  RowCodeTables t;
  t.acDecodeShort = record.acDecodeShort;
  t.acDecodeMedium = record.acDecodeMedium;
  t.acDecodeLong = record.acDecodeLong;
  t.runDecode = record.runDecode;
  t.dcDecode = record.dcDecode;
  t.acShortLimit = record.acShortLimit;
  t.acMediumLimit = record.acMediumLimit;
  t.dcDecodeBits = record.dcDecodeBits;
  t.codedDepth = static_cast<uint8_t>(record.bitDepth);
  return t;
}

const uint8_t kRowScanElement[65] = {
    0,  32, 4,  2,  36, 16, 48, 20, 34, 6,  1,  38, 18, 52, 8,  40, 12, 50, 22, 33, 5,  3,
    37, 17, 54, 10, 44, 24, 56, 28, 42, 14, 49, 21, 35, 7,  39, 19, 53, 9,  46, 26, 60, 58,
    30, 41, 13, 51, 23, 55, 11, 45, 25, 62, 57, 29, 43, 15, 47, 27, 61, 59, 31, 63, 63};

unsigned quantShiftFor(uint32_t compressionId, uint32_t codedDepth, uint32_t chromaFormat) {
  if (compressionIdFacts(compressionId).twelveBitCapable || chromaFormat == 3) return 5;
  return codedDepth >= 13 ? 0 : 13 - codedDepth;
}

namespace {

// Per coding position: buffer block, weight table (0 luma, 1 chroma), predictor.
struct CodingPosition {
  uint8_t block;
  uint8_t chroma;
  uint8_t predictor;
};

constexpr CodingPosition kOrder422[8] = {{0, 0, 0}, {1, 0, 0}, {4, 1, 1}, {6, 1, 2},
                                         {2, 0, 0}, {3, 0, 0}, {5, 1, 1}, {7, 1, 2}};
constexpr CodingPosition kOrder420[6] = {{0, 0, 0}, {1, 0, 0}, {4, 1, 1},
                                         {5, 1, 2}, {2, 0, 0}, {3, 0, 0}};
constexpr CodingPosition kOrder444[12] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 1},  {3, 0, 1},
                                          {4, 0, 2}, {5, 0, 2}, {6, 0, 0},  {7, 0, 0},
                                          {8, 0, 1}, {9, 0, 1}, {10, 0, 2}, {11, 0, 2}};

const CodingPosition* codingOrder(uint32_t chromaFormat) {
  switch (chromaFormat) {
    case 1: return kOrder420;
    case 2: return kOrder422;
    case 3: return kOrder444;
    default: return nullptr;
  }
}

// Sign-extends the s raw bits b of a DC difference of size class s.
inline int32_t extendDc(unsigned s, uint32_t b) {
  if (s == 0) return 0;
  if (b >= (1u << (s - 1))) return static_cast<int32_t>(b);
  return static_cast<int32_t>(b) - static_cast<int32_t>((1u << s) - 1);
}

// Decodes the AC coefficients of one block after its DC. Returns 0 or -5.
inline int32_t decodeAc(const RowCodeTables& t, BitReader& reader, const int16_t* weights,
                        uint32_t q, unsigned shift, int16_t* block) {
  const int64_t unitWeight = int64_t{1} << shift;
  const int64_t bias = shift == 0 ? 0 : int64_t{1} << (shift - 1);
  const unsigned escapeBits = t.codedDepth > 4 ? t.codedDepth - 4u : 0u;
  unsigned k = 1;
  for (;;) {
    uint32_t p = reader.peek(16);
    uint16_t e;
    if ((p >> 8) <= t.acShortLimit) {
      e = t.acDecodeShort[p >> 8];
      if (e == AcEntry::kUnresolved) return CodecHuffmanDecodeError;
      if (e & AcEntry::kEndOfBlock) {
        reader.skip(e & AcEntry::kLengthMask);
        return 0;
      }
    } else if ((p >> 4) <= t.acMediumLimit) {
      e = t.acDecodeMedium[(p >> 4) & 255];
    } else {
      e = t.acDecodeLong[p & 511];
    }
    if (e == AcEntry::kUnresolved || (e & AcEntry::kEndOfBlock)) return CodecHuffmanDecodeError;
    reader.skip(e & AcEntry::kLengthMask);
    const bool negative = reader.read(1) != 0;
    int64_t level = e >> 9;
    if (e & AcEntry::kEscapeFollows) level += 64 * static_cast<int64_t>(reader.read(escapeBits));
    if (e & AcEntry::kRunFollows) {
      uint16_t r = t.runDecode[reader.peek(10)];
      if (r == AcEntry::kUnresolved) return CodecHuffmanDecodeError;
      reader.skip(r & 255);
      k += r >> 8;
    }
    if (k <= 63) {
      const int64_t w = static_cast<int64_t>(weights[k]) * q;
      int64_t v = level * w + (w >> 1);
      if (w != unitWeight) v += bias;
      int64_t c = v >> shift;
      if (negative) c = -c;
      block[kRowScanElement[k]] = static_cast<int16_t>(static_cast<uint16_t>(c));
    }
    ++k;
    if (k > 64) return CodecHuffmanDecodeError;
    if (reader.overrun()) return CodecHuffmanDecodeError;
  }
}

}  // namespace

int32_t decodeMacroblockRow(const RowDecodeSetup& setup, BitReader& reader, int16_t* coefficients,
                            uint8_t* fieldFlags, uint8_t* colourFlags) {
  const unsigned blocks = blocksPerMacroblock(setup.chromaFormat);
  const CodingPosition* order = codingOrder(setup.chromaFormat);
  const RowCodeTables& t = *setup.tables;
  const unsigned shift = setup.quantShift;
  if (blocks == 0 || order == nullptr) return 0;
  std::memset(coefficients, 0, size_t{setup.macroblocksPerRow} * blocks * 64 * sizeof(int16_t));

  int32_t predictors[3] = {0, 0, 0};
  for (uint32_t m = 0; m < setup.macroblocksPerRow; ++m) {
    uint32_t q;
    if (setup.fieldMacroblocks) {
      uint32_t flag = reader.read(1);
      if (fieldFlags) fieldFlags[m] = static_cast<uint8_t>(flag);
      q = reader.read(10);
    } else {
      q = reader.read(11);
      if (fieldFlags) fieldFlags[m] = 0;
    }
    uint32_t last = reader.read(1);
    if (colourFlags) colourFlags[m] = setup.chromaFormat == 3 ? static_cast<uint8_t>(last) : 0;

    int16_t* mb = coefficients + size_t{m} * blocks * 64;
    for (unsigned b = 0; b < blocks; ++b) {
      const CodingPosition& pos = order[b];
      const int16_t* weights = pos.chroma ? setup.chromaScanWeights : setup.lumaScanWeights;
      const int32_t status =
          decodeCodedBlock(t, reader, predictors[pos.predictor], weights, q, shift, mb + pos.block * 64);
      if (status != 0) return status;
    }
  }
  return 0;
}

int32_t decodeCodedBlock(const RowCodeTables& t, BitReader& reader, int32_t& predictor, const int16_t* weights,
                         uint32_t q, unsigned shift, int16_t* block) {
  const uint8_t e = t.dcDecode[reader.peek(t.dcDecodeBits)];
  if (e == AcEntry::kDcUnresolved || (e & 15) == 0 || (e >> 4) > 13) return CodecHuffmanDecodeError;
  reader.skip(e & 15);
  const unsigned s = e >> 4;
  predictor += extendDc(s, reader.read(s));
  block[0] = static_cast<int16_t>(static_cast<uint16_t>(predictor));
  const int32_t status = decodeAc(t, reader, weights, q, shift, block);
  if (status != 0) return status;
  return reader.overrun() ? CodecHuffmanDecodeError : 0;
}

}  // namespace kelzi
