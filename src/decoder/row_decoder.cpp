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

// Sign-extends the s raw bits b of a DC difference of size class s: a value
// below half the class is negative. Written without branches, as the sign of
// a difference is as good as random.
inline int32_t extendDc(unsigned s, uint32_t b) {
  const uint32_t negative = b < ((1u << s) >> 1) ? 1u : 0u;
  return static_cast<int32_t>(b - (((1u << s) - 1) & (0u - negative)));
}

// A window of coded bits taken from the reader once and consumed code by code:
// `bits` holds the next `available` bits most significant first (zeros past
// the end of the row's data, as the reader gives them), `pos` the reader
// position they start at.
struct BitWindow {
  const BitReader& reader;
  uint64_t loaded;  // reader position of the window's first bit at the last load
  uint64_t bits;
  unsigned available;
  unsigned loadedBits;

  BitWindow(const BitReader& r) : reader(r), loaded(r.position()), bits(0), available(0), loadedBits(0) {
    refill();
  }
  uint64_t position() const { return loaded + (loadedBits - available); }
  void refill() {
    loaded = position();
    bits = reader.windowAt(loaded);
    loadedBits = available = 64 - static_cast<unsigned>(loaded & 7);
  }
  void ensure(unsigned n) {
    if (available < n) refill();
  }
  // The next n bits (1..32) without consuming them.
  uint32_t peek(unsigned n) const { return static_cast<uint32_t>(bits >> (64 - n)); }
  void consume(unsigned n) {
    bits <<= n;
    available -= n;
  }
  // Consumes the length in the low six bits of a lookup entry: the shift
  // takes its count from those bits alone, so the entry goes in unmasked.
  void consumeEntry(uint32_t entry) {
    bits <<= entry & 63;
    available -= entry & kFastAcLengthMask;
  }
  uint32_t take(unsigned n) {
    const uint32_t v = peek(n);
    consume(n);
    return v;
  }
  // take() for n of 0 to 32, without a branch on n.
  uint32_t takeAny(unsigned n) {
    const uint32_t v = static_cast<uint32_t>((bits >> (63 - n)) >> 1);
    consume(n);
    return v;
  }
};

// The most a general AC code takes besides its escape index: level code, sign,
// run code.
constexpr unsigned kLongestAcCode = 16 + 1 + 10;

// Dequantisation of a level at scan position k is (level * w + w / 2 + bias)
// >> shift with w = weight * q, the bias added unless w is one unit. The
// macroblock's 64 factors w and offsets w / 2 + bias are worked out once per
// weight table and scale, so a coefficient costs one multiply and one add.
// `Value` is int32_t where the macroblock's largest product fits (the same
// results), else int64_t.
template <typename Value>
struct DequantTable {
  Value factor[64];
  Value offset[64];

  void build(const int16_t* weights, uint32_t q, unsigned shift) {
    const Value unit = Value{1} << shift;
    const Value bias = shift == 0 ? 0 : Value{1} << (shift - 1);
    for (unsigned k = 0; k < 64; ++k) {
      const Value w = static_cast<Value>(weights[k]) * static_cast<Value>(q);
      factor[k] = w;
      offset[k] = (w >> 1) + (w != unit ? bias : 0);
    }
  }

  int16_t dequantise(Value level, unsigned k, unsigned shift, bool negative) const {
    Value c = (level * factor[k] + offset[k]) >> shift;
    if (negative) c = -c;
    return static_cast<int16_t>(static_cast<uint16_t>(c));
  }
};

// Decodes one block (DC difference and AC levels) from the window. The
// one-step table resolves a short level, its sign and its run at once,
// everything else goes through the general lookups. A block that would place
// a level past position 63 or meets a code no table resolves is damaged; bits
// consumed past the row's data read as zeros and are found by the caller
// (the decode stays inside the row). Returns 0 or -5. `FixedShift` is the
// dequantisation shift when it is one of the common ones (a constant shift
// keeps the inner loop short), or -1 to use `runtimeShift`; `kFast` when the
// record has the one-step table. Always inlined, so the window stays in
// registers over the whole row.
template <typename Value, int FixedShift, bool kFast>
[[gnu::always_inline]] inline int32_t decodeBlock(const RowCodeTables& t, BitWindow& win, int32_t& predictor,
                                                  const DequantTable<Value>& dq, unsigned runtimeShift,
                                                  int16_t* block) {
  const unsigned shift = FixedShift >= 0 ? static_cast<unsigned>(FixedShift) : runtimeShift;
  // The longest DC code (the lookup is at most 7 bits wide) and its 13
  // difference bits.
  win.ensure(7 + 13);
  const uint8_t d = t.dcDecode[win.peek(t.dcDecodeBits)];
  if (d == AcEntry::kDcUnresolved || (d & 15) == 0 || (d >> 4) > 13) return CodecHuffmanDecodeError;
  win.consume(d & 15);
  const unsigned s = d >> 4;
  predictor += extendDc(s, win.takeAny(s));
  block[0] = static_cast<int16_t>(static_cast<uint16_t>(predictor));

  const unsigned escapeBits = t.codedDepth > 4 ? t.codedDepth - 4u : 0u;
  const unsigned longest = kLongestAcCode + escapeBits;
  const uint32_t* fast = kFast ? t.acDecodeFast->entries : nullptr;
  unsigned k = 1;
  for (;;) {
    if constexpr (kFast) {
      win.ensure(kFastAcBits);
      const uint32_t f = fast[win.peek(kFastAcBits)];
      if (f != 0) [[likely]] {
        win.consumeEntry(f);
        if (f & kFastAcEndOfBlock) return 0;
        k += ((f >> 8) & 0xFF) - 1;
        if (k > 63) return CodecHuffmanDecodeError;
        block[kRowScanElement[k]] = dq.dequantise(static_cast<Value>(f >> 16), k, shift, (f & kFastAcNegative) != 0);
        ++k;
        continue;
      }
    }
    win.ensure(longest);
    const uint32_t p = win.peek(16);
    uint16_t e;
    if ((p >> 8) <= t.acShortLimit) {
      e = t.acDecodeShort[p >> 8];
      if (e == AcEntry::kUnresolved) return CodecHuffmanDecodeError;
      if (e & AcEntry::kEndOfBlock) {
        win.consume(e & AcEntry::kLengthMask);
        return 0;
      }
    } else if ((p >> 4) <= t.acMediumLimit) {
      e = t.acDecodeMedium[(p >> 4) & 255];
    } else {
      e = t.acDecodeLong[p & 511];
    }
    if (e == AcEntry::kUnresolved || (e & AcEntry::kEndOfBlock)) return CodecHuffmanDecodeError;
    win.consume(e & AcEntry::kLengthMask);
    const bool negative = win.take(1) != 0;
    Value level = e >> 9;
    if (e & AcEntry::kEscapeFollows) level += 64 * static_cast<Value>(win.takeAny(escapeBits));
    if (e & AcEntry::kRunFollows) {
      const uint16_t r = t.runDecode[win.peek(10)];
      if (r == AcEntry::kUnresolved) return CodecHuffmanDecodeError;
      win.consume(r & 255);
      k += r >> 8;
    }
    if (k > 63) return CodecHuffmanDecodeError;
    block[kRowScanElement[k]] = dq.dequantise(level, k, shift, negative);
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

// The luma and chroma dequantisation tables of the scale last used; rebuilt
// only when a macroblock's scale differs.
template <typename Value>
struct MacroblockDequant {
  DequantTable<Value> luma;
  DequantTable<Value> chroma;
  uint32_t q = ~0u;
};

template <typename Value, int FixedShift, bool kFast>
[[gnu::always_inline]] inline int32_t decodeMacroblock(MacroblockDequant<Value>& tables, const RowDecodeSetup& setup,
                                                       const CodingPosition* order, unsigned blocks, BitWindow& win,
                                                       int32_t* predictors, uint32_t q, int16_t* mb) {
  if (tables.q != q) {
    tables.luma.build(setup.lumaScanWeights, q, setup.quantShift);
    tables.chroma.build(setup.chromaScanWeights, q, setup.quantShift);
    tables.q = q;
  }
  for (unsigned b = 0; b < blocks; ++b) {
    const CodingPosition& pos = order[b];
    const int32_t status = decodeBlock<Value, FixedShift, kFast>(*setup.tables, win, predictors[pos.predictor],
                                                                 pos.chroma ? tables.chroma : tables.luma,
                                                                 setup.quantShift, mb + pos.block * 64);
    if (status != 0) return status;
  }
  return 0;
}

// The row's macroblocks with one dequantisation shift and one kind of
// lookup: each combination is a function of its own, small enough for its
// inner loops to keep the window in registers.
template <int FixedShift, bool kFast>
int32_t decodeRow(const RowDecodeSetup& setup, BitReader& reader, int16_t* coefficients, uint8_t* fieldFlags,
                  uint8_t* colourFlags, unsigned blocks, const CodingPosition* order) {
  const RowCodeTables& t = *setup.tables;
  const unsigned shift = setup.quantShift;
  const unsigned escapeBits = t.codedDepth > 4 ? t.codedDepth - 4u : 0u;
  const int32_t largest = std::max(largestWeight(setup.lumaScanWeights), largestWeight(setup.chromaScanWeights));
  int32_t predictors[3] = {0, 0, 0};
  MacroblockDequant<int32_t> narrowTables;
  MacroblockDequant<int64_t> wideTables;
  // One window runs over the whole row; the reader learns at the end how far
  // it went. A row that runs past its data stops at that macroblock.
  const uint64_t endBit = reader.position() + reader.bitsLeft();
  BitWindow win(reader);
  for (uint32_t m = 0; m < setup.macroblocksPerRow; ++m) {
    uint32_t q;
    win.ensure(12);
    if (setup.fieldMacroblocks) {
      uint32_t flag = win.take(1);
      if (fieldFlags) fieldFlags[m] = static_cast<uint8_t>(flag);
      q = win.take(10);
    } else {
      q = win.take(11);
      if (fieldFlags) fieldFlags[m] = 0;
    }
    uint32_t last = win.take(1);
    if (colourFlags) colourFlags[m] = setup.chromaFormat == 3 ? static_cast<uint8_t>(last) : 0;

    int16_t* mb = coefficients + size_t{m} * blocks * 64;
    const bool narrow = fitsNarrow(largest, q, shift, escapeBits);
    const int32_t status =
        narrow ? decodeMacroblock<int32_t, FixedShift, kFast>(narrowTables, setup, order, blocks, win, predictors, q, mb)
               : decodeMacroblock<int64_t, FixedShift, kFast>(wideTables, setup, order, blocks, win, predictors, q, mb);
    if (status != 0) return status;
    if (win.position() > endBit) return CodecHuffmanDecodeError;
  }
  reader.skip(static_cast<unsigned>(win.position() - reader.position()));
  return 0;
}

template <int FixedShift>
int32_t decodeRowWithShift(const RowDecodeSetup& setup, BitReader& reader, int16_t* coefficients,
                           uint8_t* fieldFlags, uint8_t* colourFlags, unsigned blocks, const CodingPosition* order) {
  return setup.tables->acDecodeFast
             ? decodeRow<FixedShift, true>(setup, reader, coefficients, fieldFlags, colourFlags, blocks, order)
             : decodeRow<FixedShift, false>(setup, reader, coefficients, fieldFlags, colourFlags, blocks, order);
}

}  // namespace

int32_t decodeMacroblockRow(const RowDecodeSetup& setup, BitReader& reader, int16_t* coefficients,
                            uint8_t* fieldFlags, uint8_t* colourFlags) {
  const unsigned blocks = blocksPerMacroblock(setup.chromaFormat);
  const CodingPosition* order = codingOrder(setup.chromaFormat);
  if (blocks == 0 || order == nullptr) return 0;
  std::memset(coefficients, 0, size_t{setup.macroblocksPerRow} * blocks * 64 * sizeof(int16_t));
  switch (setup.quantShift) {
    case 3: return decodeRowWithShift<3>(setup, reader, coefficients, fieldFlags, colourFlags, blocks, order);
    case 5: return decodeRowWithShift<5>(setup, reader, coefficients, fieldFlags, colourFlags, blocks, order);
    default: return decodeRowWithShift<-1>(setup, reader, coefficients, fieldFlags, colourFlags, blocks, order);
  }
}

int32_t decodeCodedBlock(const RowCodeTables& t, BitReader& reader, int32_t& predictor, const int16_t* weights,
                         uint32_t q, unsigned shift, int16_t* block) {
  DequantTable<int64_t> dq;
  dq.build(weights, q, shift);
  BitWindow win(reader);
  const int32_t status = t.acDecodeFast ? decodeBlock<int64_t, -1, true>(t, win, predictor, dq, shift, block)
                                         : decodeBlock<int64_t, -1, false>(t, win, predictor, dq, shift, block);
  reader.skip(static_cast<unsigned>(win.position() - reader.position()));
  if (status != 0) return status;
  return reader.overrun() ? CodecHuffmanDecodeError : 0;
}

}  // namespace kelzi
