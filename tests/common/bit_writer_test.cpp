/*
 * Drives the big-endian bit writer through put, flush and its position and overflow queries,
 * checking both the bits stored and the bytes that must stay untouched. Codes go in most
 * significant bit first, and bitCount is the number of bits put, without the zero padding that
 * flush adds to fill the last 32-bit word. The output pointer is read after flush, when it
 * includes that padded word.
 */
#include "common/bit_writer.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace kelzi {
namespace {

// Appends codes of random lengths and compares with a bit-by-bit reference.
TEST(BigEndianBitWriter, MatchesBitByBitReference) {
  std::mt19937 rng(7);
  for (int trial = 0; trial < 50; ++trial) {
    std::vector<uint8_t> out(512, 0xEE);
    BigEndianBitWriter writer(out.data(), out.data() + out.size());
    std::vector<int> bits;
    const int codes = 1 + static_cast<int>(rng() % 120);
    for (int i = 0; i < codes; ++i) {
      // Lengths run from 0 to 32 while code keeps all its random bits, so put must ignore the bits
      // above length and accept an empty code.
      const unsigned length = rng() % 33;
      const uint32_t code = static_cast<uint32_t>(rng());
      writer.put(code, length);
      for (int b = static_cast<int>(length) - 1; b >= 0; --b) bits.push_back((code >> b) & 1);
    }
    ASSERT_EQ(writer.bitCount(), bits.size());
    writer.flush();
    const size_t expectedBytes = (bits.size() + 31) / 32 * 4;
    ASSERT_EQ(static_cast<size_t>(writer.pointer() - out.data()), expectedBytes);
    for (size_t i = 0; i < expectedBytes * 8; ++i) {
      const int bit = (out[i / 8] >> (7 - i % 8)) & 1;
      ASSERT_EQ(bit, i < bits.size() ? bits[i] : 0) << "bit " << i;
    }
    // At most 120 codes of 32 bits make 480 bytes, so this index stays inside the 512-byte buffer.
    EXPECT_EQ(out[expectedBytes], 0xEE);
  }
}

TEST(BigEndianBitWriter, FlushRoundsToWholeWords) {
  struct Case {
    unsigned bits;
    size_t bytes;
  } cases[] = {{0, 0}, {1, 4}, {32, 4}, {33, 8}, {63, 8}, {64, 8}, {65, 12}, {96, 12}, {97, 16}};
  for (const Case& c : cases) {
    uint8_t out[32] = {};
    BigEndianBitWriter writer(out, out + sizeof out);
    for (unsigned i = 0; i < c.bits; ++i) writer.put(1, 1);
    writer.flush();
    EXPECT_EQ(static_cast<size_t>(writer.pointer() - out), c.bytes) << c.bits << " bits";
    EXPECT_FALSE(writer.overflowed());
  }
}

TEST(BigEndianBitWriter, NeverStoresPastItsEnd) {
  uint8_t out[24];
  std::fill(std::begin(out), std::end(out), 0xAB);
  BigEndianBitWriter writer(out + 4, out + 12);  // 8 usable bytes
  for (int i = 0; i < 100; ++i) writer.put(0xFFFFFFFF, 32);
  writer.flush();
  EXPECT_TRUE(writer.overflowed());
  // bitCount goes on counting codes that no longer fit: 100 * 32 = 3200, though the range holds 64
  // bits.
  EXPECT_EQ(writer.bitCount(), 3200u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(out[i], 0xAB);
  for (int i = 12; i < 24; ++i) EXPECT_EQ(out[i], 0xAB);
}

}  // namespace
}  // namespace kelzi
