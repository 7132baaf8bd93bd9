#include "decoder/row_decoder.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "tables/compression_id_catalogue.h"
#include "common/status_text.h"
#include "tables/compression_records.h"
#include "tables/decode_lookups.h"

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
  t.acDecodeFast = findFastAcLookup(record);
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

// A window of coded bits taken from the reader once and consumed code by code:
// `bits` holds the next `available` bits most significant first (zeros past
// the end of the row's data, as the reader gives them), `pos` the reader
// position they start at.
struct BitWindow {
  const BitReader& reader;
  uint64_t pos;
  uint64_t bits;
  unsigned available;

  BitWindow(const BitReader& r) : reader(r), pos(r.position()), bits(0), available(0) { refill(); }
  void refill() {
    bits = reader.windowAt(pos);
    available = 64 - static_cast<unsigned>(pos & 7);
  }
  void ensure(unsigned n) {
    if (available < n) refill();
  }
  // The next n bits (1..32) without consuming them.
  uint32_t peek(unsigned n) const { return static_cast<uint32_t>(bits >> (64 - n)); }
  void consume(unsigned n) {
    bits <<= n;
    available -= n;
    pos += n;
  }
  uint32_t take(unsigned n) {
    if (n == 0) return 0;
    const uint32_t v = peek(n);
    consume(n);
    return v;
  }
};

// The most a general AC code takes besides its escape index: level code, sign,
// run code.
constexpr unsigned kLongestAcCode = 16 + 1 + 10;

// Dequantises `level` at scan position k: (level * w + w / 2 + bias) >> shift
// with w = weight * q, the bias added unless w is one unit. `Value` is int32_t
// where the macroblock's largest product fits (the same results), else int64_t.
template <typename Value>
inline int16_t dequantise(Value level, int32_t weight, uint32_t q, unsigned shift, bool negative) {
  const Value w = static_cast<Value>(weight) * static_cast<Value>(q);
  const Value unit = Value{1} << shift;
  const Value bias = shift == 0 ? 0 : Value{1} << (shift - 1);
  Value v = level * w + (w >> 1);
  if (w != unit) v += bias;
  Value c = v >> shift;
  if (negative) c = -c;
  return static_cast<int16_t>(static_cast<uint16_t>(c));
}

// Decodes one block (DC difference and AC levels) from the reader. Codes are
// taken from a 64-bit window refilled only when it runs short; the one-step
// table resolves a short level, its sign and its run at once, everything else
// goes through the general lookups. A block that would place a level past
// position 63 or meets a code no table resolves is damaged; bits consumed past
// the row's data are found when the block ends (they read as zeros, so the
// decode stays inside the row). Returns 0 or -5.
template <typename Value>
int32_t decodeBlock(const RowCodeTables& t, BitReader& reader, int32_t& predictor, const int16_t* weights,
                    uint32_t q, unsigned shift, int16_t* block) {
  BitWindow win(reader);
  auto finish = [&](int32_t status) {
    reader.skip(static_cast<unsigned>(win.pos - reader.position()));
    if (status != 0) return status;
    return reader.overrun() ? CodecHuffmanDecodeError : 0;
  };

  const uint8_t d = t.dcDecode[win.peek(t.dcDecodeBits)];
  if (d == AcEntry::kDcUnresolved || (d & 15) == 0 || (d >> 4) > 13) return CodecHuffmanDecodeError;
  win.consume(d & 15);
  const unsigned s = d >> 4;
  predictor += extendDc(s, win.take(s));
  block[0] = static_cast<int16_t>(static_cast<uint16_t>(predictor));

  const unsigned escapeBits = t.codedDepth > 4 ? t.codedDepth - 4u : 0u;
  const unsigned longest = kLongestAcCode + escapeBits;
  const uint32_t* fast = t.acDecodeFast ? t.acDecodeFast->entries : nullptr;
  unsigned k = 1;
  for (;;) {
    if (fast != nullptr) {
      win.ensure(kFastAcBits);
      const uint32_t f = fast[win.peek(kFastAcBits)];
      if (f != 0) {
        win.consume(f & kFastAcLengthMask);
        if (f & kFastAcEndOfBlock) return finish(0);
        k += ((f >> 8) & 0xFF) - 1;
        if (k > 63) return finish(CodecHuffmanDecodeError);
        block[kRowScanElement[k]] =
            dequantise<Value>(static_cast<Value>(f >> 16), weights[k], q, shift, (f & kFastAcNegative) != 0);
        ++k;
        continue;
      }
    }
    win.ensure(longest);
    const uint32_t p = win.peek(16);
    uint16_t e;
    if ((p >> 8) <= t.acShortLimit) {
      e = t.acDecodeShort[p >> 8];
      if (e == AcEntry::kUnresolved) return finish(CodecHuffmanDecodeError);
      if (e & AcEntry::kEndOfBlock) {
        win.consume(e & AcEntry::kLengthMask);
        return finish(0);
      }
    } else if ((p >> 4) <= t.acMediumLimit) {
      e = t.acDecodeMedium[(p >> 4) & 255];
    } else {
      e = t.acDecodeLong[p & 511];
    }
    if (e == AcEntry::kUnresolved || (e & AcEntry::kEndOfBlock)) return finish(CodecHuffmanDecodeError);
    win.consume(e & AcEntry::kLengthMask);
    const bool negative = win.take(1) != 0;
    Value level = e >> 9;
    if (e & AcEntry::kEscapeFollows) level += 64 * static_cast<Value>(win.take(escapeBits));
    if (e & AcEntry::kRunFollows) {
      const uint16_t r = t.runDecode[win.peek(10)];
      if (r == AcEntry::kUnresolved) return finish(CodecHuffmanDecodeError);
      win.consume(r & 255);
      k += r >> 8;
    }
    if (k > 63) return finish(CodecHuffmanDecodeError);
    block[kRowScanElement[k]] = dequantise<Value>(level, weights[k], q, shift, negative);
    ++k;
  }
}

// Largest magnitude of 64 scan weights.
int32_t largestWeight(const int16_t* weights) {
  int32_t m = 0;
  for (unsigned k = 0; k < 64; ++k) m = std::max(m, std::abs(static_cast<int32_t>(weights[k])));
  return m;
}

// True when every product of a macroblock at scale q fits 32 bits: the
// largest level (64 per escape step) times the largest weight times q, plus
// the halves and the bias.
bool fitsNarrow(int32_t largest, uint32_t q, unsigned shift, unsigned escapeBits) {
  const int64_t maxLevel = int64_t{64} << escapeBits;
  const int64_t w = int64_t{largest} * q;
  const int64_t bias = shift == 0 ? 0 : int64_t{1} << (shift - 1);
  return (maxLevel + 1) * w + bias < (int64_t{1} << 31) && shift < 31;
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

  const unsigned escapeBits = t.codedDepth > 4 ? t.codedDepth - 4u : 0u;
  const int32_t largest = std::max(largestWeight(setup.lumaScanWeights), largestWeight(setup.chromaScanWeights));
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
    const bool narrow = fitsNarrow(largest, q, shift, escapeBits);
    for (unsigned b = 0; b < blocks; ++b) {
      const CodingPosition& pos = order[b];
      const int16_t* weights = pos.chroma ? setup.chromaScanWeights : setup.lumaScanWeights;
      int16_t* block = mb + pos.block * 64;
      const int32_t status =
          narrow ? decodeBlock<int32_t>(t, reader, predictors[pos.predictor], weights, q, shift, block)
                 : decodeBlock<int64_t>(t, reader, predictors[pos.predictor], weights, q, shift, block);
      if (status != 0) return status;
    }
  }
  return 0;
}

int32_t decodeCodedBlock(const RowCodeTables& t, BitReader& reader, int32_t& predictor, const int16_t* weights,
                         uint32_t q, unsigned shift, int16_t* block) {
  return decodeBlock<int64_t>(t, reader, predictor, weights, q, shift, block);
}

}  // namespace kelzi
