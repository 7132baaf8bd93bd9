/*
 * Reads a row's alpha from the bit reader into four blocks of 64 values per macroblock. The
 * transform path reads a scale for each macroblock and leaves the blocks to decodeCodedBlock. The
 * lossless path first fills a 256-entry scan array, raw or through decodeCodewords, then scatters
 * it into the blocks through serpentineElement. Both stop at the first error, with earlier
 * macroblocks already in the buffer.
 */
#include "decoder/alpha_layer_decoder.h"

#include <cstring>

#include "common/status_text.h"
#include "common/lossless_alpha_coder.h"

namespace kelzi {

int32_t decodeTransformAlphaRow(const RowDecodeSetup& setup, BitReader& reader, uint32_t macroblocks,
                                int16_t* alpha) {
  std::memset(alpha, 0, size_t{macroblocks} * kAlphaMacroblockSamples * sizeof(int16_t));
  int32_t predictor = 0;
  for (uint32_t m = 0; m < macroblocks; ++m) {
    // The encoder writes alpha headers without a field bit, whatever the picture's.
    const uint32_t q = reader.read(11);
    reader.skip(1);
    int16_t* mb = alpha + size_t{m} * kAlphaMacroblockSamples;
    for (unsigned b = 0; b < 4; ++b) {
      const int32_t status = decodeCodedBlock(*setup.tables, reader, predictor, setup.lumaScanWeights, q,
                                              setup.quantShift, mb + 64 * b);
      if (status != 0) return status;
    }
  }
  return 0;
}

namespace {

// Decodes one coded macroblock into its 256 scan-order samples.
int32_t decodeCodewords(BitReader& reader, unsigned depth, uint32_t* scan) {
  const uint32_t mask = (uint32_t{1} << depth) - 1;
  const unsigned k = losslessAlphaRiceShift(depth);
  // A Rice value is written raw from this many leading ones on.
  const unsigned riceLimit = depth - k - 1;
  // Both predecessors start one below mid-scale, 127 at depth 8, and start afresh in each
  // macroblock.
  uint32_t a = (uint32_t{1} << (depth - 1)) - 1, b = a;
  unsigned n = 0;
  while (n < kAlphaMacroblockSamples) {
    const uint32_t gradient = reader.read(1);
    // Run length: z zero bits, then z + 1 bits starting with a 1; no codeword
    // has more than 8 leading zeros.
    const uint32_t prefix = reader.peek(9);
    if (prefix == 0) return CodecLosslessAlphaDecodeError;
    // The 9-bit peek sits in a 32-bit word, hence the 23. For 001xxxxxx clz gives 25, so z is 2
    // and the next three bits, 1xx, give a run of 4 to 7.
    const unsigned z = static_cast<unsigned>(__builtin_clz(prefix)) - 23;
    reader.skip(z);
    const uint32_t run = reader.read(z + 1);
    uint32_t value;
    if (reader.read(1) == 0) {
      value = reader.read(depth);
    } else {
      const uint32_t ones = reader.peek(8) << 24;
      // Setting the low 24 bits caps the count at 8 and keeps the argument of clz nonzero.
      const unsigned o = static_cast<unsigned>(__builtin_clz(~ones | 0xFFFFFFu));
      if (o >= riceLimit) return CodecLosslessAlphaDecodeError;
      // The extra bit is the zero that ends the ones.
      reader.skip(o + 1);
      value = (o << k) | reader.read(k);
    }
    // Checked before any sample is stored, so scan cannot overflow; a run is at least 1, so the
    // loop always advances.
    if (reader.overrun() || n + run > kAlphaMacroblockSamples) return CodecLosslessAlphaDecodeError;
    // Odd values are negative differences: at depth 8, 3 gives 255 - 1 = 254, which is -2 modulo
    // 256, while 4 gives +2.
    const uint32_t d = (value & 1) ? mask - ((value - 1) >> 1) : value >> 1;  // -(V+1)/2 mod 2^depth
    for (uint32_t i = 0; i < run; ++i) {
      // With gradient set the prediction is 2b - a, otherwise b. Unsigned wraparound is harmless
      // because the mask keeps the low depth bits.
      const uint32_t s = (b + d + (gradient ? b - a : 0)) & mask;
      scan[n++] = s;
      a = b;
      b = s;
    }
  }
  return 0;
}

}  // namespace

int32_t decodeLosslessAlphaRow(BitReader& reader, unsigned depth, uint32_t macroblocks, int16_t* alpha) {
  if (!losslessAlphaDepthServed(depth)) return CodecLosslessAlphaDecodeError;
  std::memset(alpha, 0, size_t{macroblocks} * kAlphaMacroblockSamples * sizeof(int16_t));
  const unsigned up = 14 - depth;
  uint32_t scan[kAlphaMacroblockSamples];
  for (uint32_t m = 0; m < macroblocks; ++m) {
    const uint32_t header = reader.read(kLosslessAlphaHeaderBits);
    if (header == 0) {
      for (unsigned i = 0; i < kAlphaMacroblockSamples; ++i) scan[i] = reader.read(depth);
      if (reader.overrun()) return CodecLosslessAlphaDecodeError;
    } else if (const int32_t status = decodeCodewords(reader, depth, scan); status != 0) {
      return status;
    }
    int16_t* mb = alpha + size_t{m} * kAlphaMacroblockSamples;
    for (unsigned i = 0; i < kAlphaMacroblockSamples; ++i) {
      mb[serpentineElement(i)] = static_cast<int16_t>(scan[i] << up);
    }
  }
  return 0;
}

}  // namespace kelzi
