/*
 * Tests the lossless alpha row decoder in two ways. Rows made by the real coder and bit writer are
 * decoded and compared sample by sample, which ties both sides to one format. Rows assembled bit
 * by bit then reach what a round trip can't: exact codeword rules, damaged data and random bytes.
 * Both ways go through decode, which prepares the output and returns the decoder's status, 0 for
 * success and -45 for the failures tested here.
 */
#include "decoder/alpha_layer_decoder.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "common/bit_writer.h"
#include "common/lossless_alpha_coder.h"

namespace kelzi {
namespace {

// Codes a row of alpha macroblocks (centred samples) as the row coder does.
std::vector<uint8_t> codeRow(const std::vector<int16_t>& samples, unsigned depth) {
  const unsigned mbs = static_cast<unsigned>(samples.size() / kAlphaMacroblockSamples);
  std::vector<uint32_t> codes(samples.size());
  std::vector<uint8_t> lengths(samples.size()), flags(mbs);
  std::vector<uint16_t> counts(mbs);
  const uint32_t bits =
      codeLosslessAlphaRow(samples.data(), mbs, depth, codes.data(), lengths.data(), flags.data(), counts.data());
  // The row's bit count is rounded up to whole 32-bit words, as flush will do, with 8 spare bytes
  // that the resize below removes again. A 33-bit row keeps 8 bytes.
  std::vector<uint8_t> out((bits + 31) / 32 * 4 + 8, 0);
  BigEndianBitWriter writer(out.data(), out.data() + out.size());
  writeLosslessAlphaRow(writer, mbs, codes.data(), lengths.data(), flags.data(), counts.data());
  // The count computed while choosing codes must equal the bits actually written, since the buffer
  // was sized from it. EXPECT is used because a gtest ASSERT can't return from a function that
  // yields a value.
  EXPECT_EQ(writer.bitCount(), bits);
  writer.flush();
  out.resize((bits + 31) / 32 * 4);
  return out;
}

int32_t decode(const std::vector<uint8_t>& data, unsigned depth, unsigned mbs, std::vector<int16_t>& alpha) {
  // 0x5555 is 21845, above the largest 14-bit output of 16383, so an element the decoder leaves
  // unwritten can't pass for a decoded one.
  alpha.assign(size_t{mbs} * kAlphaMacroblockSamples, 0x5555);
  BitReader reader(data.data(), data.size());
  return decodeLosslessAlphaRow(reader, depth, mbs, alpha.data());
}

using Pattern = std::function<int32_t(unsigned mb, unsigned y, unsigned x, unsigned depth, std::mt19937&)>;

TEST(LosslessAlphaRoundTrip, BitExactForEveryPatternAndDepth) {
  const std::vector<std::pair<std::string, Pattern>> patterns = {
      {"random", [](unsigned, unsigned, unsigned, unsigned d, std::mt19937& r) { return int32_t(r() % (1u << d)); }},
      {"flat opaque", [](unsigned, unsigned, unsigned, unsigned d, std::mt19937&) { return (1 << d) - 1; }},
      {"flat transparent", [](unsigned, unsigned, unsigned, unsigned, std::mt19937&) { return 0; }},
      {"horizontal ramp", [](unsigned m, unsigned, unsigned x, unsigned d, std::mt19937&) {
         return int32_t((16 * m + x) * 37u % (1u << d)); }},
      {"diagonal ramp wrapping", [](unsigned, unsigned y, unsigned x, unsigned d, std::mt19937&) {
         return int32_t((x * 300u + y * 11u) % (1u << d)); }},
      {"sparse", [](unsigned, unsigned, unsigned, unsigned d, std::mt19937& r) {
         return r() % 23 == 0 ? int32_t(r() % (1u << d)) : (1 << d) - 1; }},
      {"hard edge", [](unsigned m, unsigned y, unsigned x, unsigned d, std::mt19937&) {
         return (x + m + y) % 16 < 7 ? 0 : (1 << d) - 1; }},
  };
  const unsigned mbs = 3;
  for (unsigned depth : {8u, 10u, 12u}) {
    for (const auto& [name, pattern] : patterns) {
      // The seed depends only on depth and pattern name length, so a failing combination repeats
      // with the same samples.
      std::mt19937 random(depth * 31 + static_cast<unsigned>(name.size()));
      std::vector<int16_t> samples(mbs * kAlphaMacroblockSamples);
      std::vector<int32_t> codes(samples.size());
      for (unsigned m = 0; m < mbs; ++m)
        for (unsigned y = 0; y < 16; ++y)
          for (unsigned x = 0; x < 16; ++x) {
            // Samples are stored as four 8x8 blocks per macroblock, not line by line: y = 9, x =
            // 10 lies in block 3, at 3 * 64 + 8 * 1 + 2 = 202.
            const size_t e = m * kAlphaMacroblockSamples + ((y >= 8 ? 2 : 0) + (x >= 8 ? 1 : 0)) * 64 +
                             8 * (y % 8) + x % 8;
            codes[e] = pattern(m, y, x, depth, random);
            // The coder takes samples centred on zero: at 8 bits, code 255 becomes 127 and code 0
            // becomes -128.
            samples[e] = static_cast<int16_t>(codes[e] - (1 << (depth - 1)));
          }
      std::vector<int16_t> alpha;
      ASSERT_EQ(decode(codeRow(samples, depth), depth, mbs, alpha), 0) << name << " " << depth;
      for (size_t e = 0; e < samples.size(); ++e) {
        // The decoder returns uncentred values scaled to 14 bits, so an 8-bit 255 comes back as
        // 255 << 6 = 16320.
        ASSERT_EQ(alpha[e], codes[e] << (14 - depth)) << name << " " << depth << " element " << e;
      }
    }
  }
}

// Hand-built rows for the decoder's own rules and its damaged-data cases.
struct Bits {
  // Builds a row most significant bit first. A new byte starts as zero, so unused bits of the last
  // byte read as zeros, and the row ends at that byte without rounding to a 32-bit word.
  std::vector<uint8_t> bytes;
  uint64_t count = 0;
  Bits& put(uint32_t value, unsigned n) {
    for (unsigned i = n; i-- > 0;) {
      if (count % 8 == 0) bytes.push_back(0);
      if ((value >> i) & 1) bytes.back() |= static_cast<uint8_t>(0x80 >> (count % 8));
      ++count;
    }
    return *this;
  }
  // A codeword of the 8-bit form: mode, run (Exp-Golomb), value (Rice with
  // k = 2 where it is shorter, else raw).
  Bits& codeword(unsigned mode, uint32_t run, uint32_t value) {
    put(mode, 1);
    // Exp-Golomb writes L zeros and then run in L + 1 bits, L being the position of its top bit: 1
    // is "1", 5 is "00" "101". The run must not be 0, for which __builtin_clz is undefined, so the
    // zero-run case below is put together by hand.
    const unsigned L = 31 - static_cast<unsigned>(__builtin_clz(run));
    put(0, L).put(run, L + 1);
    // The Rice form takes (value >> 2) + 3 bits and is used only when that beats 8 raw bits: 19
    // takes 4 + 3 = 7, while 20 would take 8 and is written raw.
    if ((value >> 2) + 3 < 8) {
      put(1, 1).put((1u << (value >> 2)) - 1, value >> 2).put(0, 1).put(value & 3, 2);
    } else {
      put(0, 1).put(value, 8);
    }
    return *this;
  }
};

TEST(LosslessAlphaDecoder, RawMacroblockAndCodewordRules) {
  // A raw 10-bit macroblock takes 4 + 2560 bits; the next macroblock follows it.
  Bits raw;
  // Each macroblock opens with a four-bit header: 0 announces 256 raw samples, 1 announces
  // codewords.
  raw.put(0, 4);
  for (unsigned i = 0; i < 256; ++i) raw.put(i * 3, 10);
  raw.put(1, 4).codeword(0, 256, 0);
  std::vector<int16_t> alpha;
  ASSERT_EQ(decode(raw.bytes, 10, 2, alpha), 0);
  for (unsigned i = 0; i < 256; ++i) ASSERT_EQ(alpha[serpentineElement(i)], int16_t(i * 3 * 16));
  // The macroblock before ends on 765, yet this one repeats 511, so prediction starts afresh in
  // each macroblock instead of carrying over.
  EXPECT_EQ(alpha[256], 511 * 16);  // start value 2^(D-1) - 1, repeated

  // 8 bits: g = 1, d = 0 continues a ramp from the last two samples, wrapping.
  Bits ramp;
  ramp.put(1, 4).codeword(0, 1, 2 * 126).codeword(1, 255, 0);  // 127 + 126 -> 253, then +126 steps
  ASSERT_EQ(decode(ramp.bytes, 8, 1, alpha), 0);
  // 127 is the 8-bit start value, standing in as the sample before the first. The second output is
  // then 2 * 253 - 127 = 379, which wraps to 123; the mask also gives the right result when the
  // unsigned subtraction goes below zero.
  uint32_t previous = 127, current = (127 + 126) & 255;
  EXPECT_EQ(alpha[0], int16_t(current << 6));
  for (unsigned i = 1; i < 256; ++i) {
    const uint32_t next = (2 * current - previous) & 255;
    ASSERT_EQ(alpha[serpentineElement(i)], int16_t(next << 6)) << i;
    previous = current;
    current = next;
  }
}

TEST(LosslessAlphaDecoder, DamagedDataFailsWithoutReadingPastTheRow) {
  struct Case {
    const char* name;
    Bits bits;
    unsigned depth;
  };
  std::vector<Case> cases;
  // 255 + 2 = 257 samples: the second run must be refused although only one of its two samples
  // lies outside the macroblock.
  cases.push_back({"run of 255 then two more", Bits().put(1, 4).codeword(0, 255, 0).codeword(1, 2, 0), 8});
  cases.push_back({"run past 256", Bits().put(1, 4).codeword(0, 200, 0).codeword(0, 57, 0), 8});
  // Eight zeros and nine bits is the longest valid run form, but of its values only 256 fits; this
  // one is 511.
  cases.push_back({"nine-bit run longer than 256", Bits().put(1, 4).put(0, 1).put(0, 8).put(0x1FF, 9), 8});
  // No run up to 256 has more than eight leading zeros, so a ninth must stop the count instead of
  // letting it continue into the ones.
  cases.push_back({"zero run (nine zero bits)", Bits().put(1, 4).put(0, 1).put(0, 9).put(0xFFFF, 16), 8});
  // 8 bits, k = 2: five leading ones (q + k + 1 = 8) are never written.
  cases.push_back({"Rice prefix too long", Bits().put(1, 4).put(0, 1).put(1, 1).put(1, 1).put(0x1F, 5).put(0, 3), 8});
  cases.push_back({"Rice prefix of eight ones", Bits().put(1, 4).put(0, 1).put(1, 1).put(1, 1).put(0xFF, 8).put(0, 8), 12});
  // The codeword covers 100 of 256 samples and ends at bit 22, leaving two padding bits where the
  // next codeword should be.
  cases.push_back({"data running out in codewords", Bits().put(1, 4).codeword(0, 100, 3), 8});
  // Sixteen bits hold one whole 10-bit sample; the second is cut short.
  cases.push_back({"data running out in raw samples", Bits().put(0, 4).put(0xABCD, 16), 10});
  // These bits form a complete macroblock at 8 bits, so only the depth can cause the failure.
  cases.push_back({"depth not served", Bits().put(1, 4).codeword(0, 256, 0), 16});
  for (Case& c : cases) {
    // The row's bytes live in a buffer of exactly their size (ASan sees any over-read).
    std::vector<int16_t> alpha;
    const std::vector<uint8_t> exact(c.bits.bytes);
    EXPECT_EQ(decode(exact, c.depth, 1, alpha), -45) << c.name;
  }
  // An empty row fails as well.
  std::vector<int16_t> alpha;
  // data() of an empty vector may be null, so the reader gets a length of zero and possibly no
  // address.
  EXPECT_EQ(decode({}, 8, 1, alpha), -45);
}

TEST(LosslessAlphaDecoder, RandomBytesNeverReadOutOfBoundsOrHang) {
  std::mt19937 random(99);
  for (int trial = 0; trial < 2000; ++trial) {
    std::vector<uint8_t> data(random() % 600);
    for (auto& b : data) b = static_cast<uint8_t>(random());
    std::vector<int16_t> alpha;
    // The depth cycles through 8, 10 and 12.
    const int32_t status = decode(data, 8 + 2 * (trial % 3), 2, alpha);
    // Either result is valid, since random bytes can form a proper row: two raw 8-bit macroblocks
    // need 2 * (4 + 2048) bits, 513 bytes, and inputs reach 599. Only the status is checked, not
    // the samples.
    ASSERT_TRUE(status == 0 || status == -45);
  }
}

}  // namespace
}  // namespace kelzi
