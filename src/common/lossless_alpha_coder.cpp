/*
 * Codes alpha samples without loss, one macroblock at a time. Samples are taken in serpentine
 * order and predicted from those before them; equal neighbouring results merge into runs of one
 * codeword each, and a macroblock that this does not shrink is kept raw. Coding only fills arrays
 * of codes and lengths and adds up their bits, so a row's size is known before
 * writeLosslessAlphaRow puts the same arrays into the bit writer.
 */
#include "common/lossless_alpha_coder.h"

#include "common/bit_writer.h"

namespace kelzi {

namespace {

// mode tells which prediction the folded value belongs to: 0 for the previous sample, 1 for the
// line through the previous two.
struct Pair {
  uint32_t mode;
  uint32_t value;
  bool operator==(const Pair& o) const { return mode == o.mode && value == o.value; }
};

// Folds a signed difference into an unsigned number.
inline uint32_t fold(int32_t x) { return x >= 0 ? static_cast<uint32_t>(2 * x) : static_cast<uint32_t>(-2 * x - 1); }

inline unsigned floorLog2(uint32_t n) { return 31u - static_cast<unsigned>(__builtin_clz(n)); }

// One codeword: mode, Exp-Golomb run length, flag, value.
inline void makeCodeword(const Pair& p, uint32_t run, unsigned depth, unsigned k, uint32_t& code, uint8_t& length) {
  // run must be at least 1, since __builtin_clz(0) is undefined. Run 5 gives L = 2 and the bits
  // 00101.
  const unsigned L = floorLog2(run);
  uint32_t c = p.mode;
  unsigned n = 1;
  c = (c << (2 * L + 1)) | run;  // L zero bits, then run in L + 1 bits
  n += 2 * L + 1;
  const uint32_t q = p.value >> k;
  // The unary form is used only while it is shorter than depth bits. With k = 2, value 9 gives q =
  // 2 and the bits 11001: two ones, a zero, then the low bits 01.
  if (q + k + 1 < depth) {
    c = (c << 1) | 1;
    const unsigned valueBits = q + 1 + k;
    const uint32_t ones = ((uint32_t{1} << q) - 1) << (k + 1);
    c = (c << valueBits) | ones | (p.value & ((uint32_t{1} << k) - 1));
    n += 1 + valueBits;
  } else {
    c = (c << 1) | 0;
    c = (c << depth) | p.value;
    n += 1 + depth;
  }
  code = c;
  length = static_cast<uint8_t>(n);
}

}  // namespace

void codeLosslessAlphaMacroblock(const int16_t* samples, unsigned depth, LosslessAlphaMacroblock& out) {
  const int32_t half = int32_t{1} << (depth - 1);
  const int32_t modulus = int32_t{1} << depth;
  const unsigned k = losslessAlphaRiceShift(depth);
  // Differences wrap into [-half, half).
  auto wrap = [&](int32_t x) { return ((x + half) & (modulus - 1)) - half; };

  int32_t scan[kAlphaMacroblockSamples];
  for (unsigned i = 0; i < kAlphaMacroblockSamples; ++i) scan[i] = samples[serpentineElement(i)];

  Pair pairs[kAlphaMacroblockSamples];
  int32_t p1 = -1, p2 = -1;
  for (unsigned i = 0; i < kAlphaMacroblockSamples; ++i) {
    const int32_t v = scan[i];
    // At depth 8, 127 after -128 differs by 255, which wraps to -1 and folds to 1. Wrapping keeps
    // folded values below 2^depth, as the plain depth-bit form needs.
    const int32_t d1 = wrap(v - p1);
    const int32_t d2 = wrap(v - 2 * p1 + p2);
    // Ties below go to mode 1, so without this branch a flat stretch would split: in 5, 9, 9, 9
    // the second 9 would give {0, 0} but the third {1, 0}.
    if (d1 == 0) {
      pairs[i] = {0, 0};
    } else {
      const uint32_t z1 = fold(d1), z2 = fold(d2);
      pairs[i] = z1 >= z2 ? Pair{1, z2} : Pair{0, z1};
    }
    p2 = p1;
    p1 = v;
  }

  uint32_t bits = 0;
  uint16_t count = 0;
  for (unsigned i = 0; i < kAlphaMacroblockSamples;) {
    unsigned j = i + 1;
    while (j < kAlphaMacroblockSamples && pairs[j] == pairs[i]) ++j;
    makeCodeword(pairs[i], j - i, depth, k, out.codes[count], out.lengths[count]);
    bits += out.lengths[count];
    ++count;
    i = j;
  }
  // An equal size goes raw too. Raw codes overwrite the same entries, which suffice either way
  // because a codeword covers at least one sample.
  if (bits < kAlphaMacroblockSamples * depth) {
    out.coded = 1;
    out.count = count;
    out.bits = bits;
    return;
  }
  // Raw samples, in scan order.
  for (unsigned i = 0; i < kAlphaMacroblockSamples; ++i) {
    // Adding half makes the centred sample unsigned: at depth 8, -128 becomes 0 and 127 becomes
    // 255.
    out.codes[i] = static_cast<uint32_t>(scan[i] + half) & static_cast<uint32_t>(modulus - 1);
    out.lengths[i] = static_cast<uint8_t>(depth);
  }
  out.coded = 0;
  out.count = kAlphaMacroblockSamples;
  out.bits = kAlphaMacroblockSamples * depth;
}

uint32_t codeLosslessAlphaRow(const int16_t* samples, unsigned macroblocks, unsigned depth, uint32_t* codes,
                              uint8_t* lengths, uint8_t* flags, uint16_t* counts) {
  uint32_t rowBits = 0;
  for (unsigned m = 0; m < macroblocks; ++m) {
    LosslessAlphaMacroblock mb;
    // Each macroblock gets a fixed slot of kAlphaMacroblockSamples entries, however few it fills,
    // so the writer finds it by index alone.
    mb.codes = codes + size_t{m} * kAlphaMacroblockSamples;
    mb.lengths = lengths + size_t{m} * kAlphaMacroblockSamples;
    codeLosslessAlphaMacroblock(samples + size_t{m} * kAlphaMacroblockSamples, depth, mb);
    flags[m] = mb.coded;
    counts[m] = mb.count;
    rowBits += mb.bits + kLosslessAlphaHeaderBits;
  }
  // Counts header and code bits only, not the padding that the writer's flush() adds.
  return rowBits;
}

void writeLosslessAlphaRow(BigEndianBitWriter& writer, unsigned macroblocks, const uint32_t* codes,
                           const uint8_t* lengths, const uint8_t* flags, const uint16_t* counts) {
  for (unsigned m = 0; m < macroblocks; ++m) {
    writer.put(flags[m] ? 1 : 0, kLosslessAlphaHeaderBits);
    const size_t first = size_t{m} * kAlphaMacroblockSamples;
    // The clamp keeps a too large count from reading into the next macroblock's slot.
    const unsigned count = counts[m] > kAlphaMacroblockSamples ? kAlphaMacroblockSamples : counts[m];
    for (unsigned i = 0; i < count; ++i) writer.put(codes[first + i], lengths[first + i]);
  }
}

}  // namespace kelzi
