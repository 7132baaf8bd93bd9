/*
 * Checks the functions that fill the parameter records callers pass to the codec. Each test hands
 * a maker distinct values, then compares the record with what should be stored, either through its
 * fields or as raw little-endian words at fixed offsets. Records are mostly pre-filled with a byte
 * pattern, so a word the maker skipped can be told from one it set to zero.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "kelzi.h"

namespace {

// What a 32-bit field reads as after memset with 0xA5, hence the sign that a maker left it alone.
constexpr uint32_t kFill = 0xA5A5A5A5;

TEST(RecordMakers, NullRecordIsRefused) {
  EXPECT_EQ(KEL_MakeCompressedParamsHD(nullptr, 1235, 1), -1005);
  EXPECT_EQ(KEL_MakeCompressedParamsRI(nullptr, 1270, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13), -1005);
  EXPECT_EQ(KEL_MakeUncompressedParams(nullptr, 1, 2, 3, 4, 5, 6, 7, 8, 9), -1005);
  EXPECT_EQ(KEL_MakeUncompressedParamsCustomS214(nullptr, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11), -1005);
  EXPECT_EQ(KEL_MakeEncodeOperationParams(nullptr, 4), -1005);
  EXPECT_EQ(KEL_MakeDecodeOperationParams(nullptr, 2, 8, 1, 0), -1005);
}

TEST(RecordMakers, HdMakerKeepsTheOptionWordsTheCallerHeld) {
  CompressedParams c;
  std::memset(&c, 0xA5, sizeof c);
  ASSERT_EQ(KEL_MakeCompressedParamsHD(&c, 1241, 1), 0);
  EXPECT_EQ(c.size, 60u);
  EXPECT_EQ(c.compressionId, 1241u);
  EXPECT_EQ(c.crcEnabled, 1u);
  // Zero here is written by the maker, since the record held 0xA5 bytes before the call.
  EXPECT_EQ(c.width, 0u);
  EXPECT_EQ(c.height, 0u);
  EXPECT_EQ(c.colourTag, 0u);
  EXPECT_EQ(c.colourModel, 0u);
  for (uint32_t word : {c.chromaRequest, c.bitDepth, c.headerCodeA, c.headerCodeB, c.variableSize, c.alpha,
                        c.losslessAlpha, c.alphaFlag3}) {
    EXPECT_EQ(word, kFill);
  }
}

TEST(RecordMakers, RiMakerWritesEveryWordInOrder) {
  CompressedParams c;
  std::memset(&c, 0xA5, sizeof c);
  ASSERT_EQ(KEL_MakeCompressedParamsRI(&c, 1270, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113), 0);
  uint32_t words[15];
  std::memcpy(words, &c, sizeof words);
  // The arguments run 101 to 113 so that two swapped fields would show. The ID, passed first,
  // lands in the fourth word, after size, width and height.
  const uint32_t expected[15] = {60, 101, 102, 1270, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113};
  for (int i = 0; i < 15; ++i) EXPECT_EQ(words[i], expected[i]) << "word " << i;
}

// Reads the packed record byte by byte, so the offsets of the public layout are checked too.
uint32_t le32(const void* record, size_t offset) {
  uint8_t b[4];
  std::memcpy(b, static_cast<const uint8_t*>(record) + offset, 4);
  // The top byte is widened first because b[3] would promote to int, and a value of 0x80 or more
  // shifted by 24 would reach the sign bit.
  return b[0] | (b[1] << 8) | (b[2] << 16) | (uint32_t{b[3]} << 24);
}
uint32_t le16(const void* record, size_t offset) {
  uint8_t b[2];
  std::memcpy(b, static_cast<const uint8_t*>(record) + offset, 2);
  return b[0] | (b[1] << 8);
}

TEST(RecordMakers, UncompressedMakersFillTheirFieldsAndLevels) {
  UncompressedParams u;
  std::memset(&u, 0xA5, sizeof u);
  ASSERT_EQ(KEL_MakeUncompressedParams(&u, 4, 8, 1, 0x8000, 16, 4, 32, 3840, 1920), 0);
  const uint32_t words[9] = {46, 4, 8, 1, 0x8000, 16, 4, 32, 3840};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(le32(&u, 4 * i), words[i]) << "word " << i;
  // No levels are passed to this maker, so it supplies them: 16, 235 and 112 times 256. They are
  // 16 bits each, which puts the last word at offset 42, off a four-byte boundary.
  EXPECT_EQ(le16(&u, 36), 4096u);
  EXPECT_EQ(le16(&u, 38), 60160u);
  EXPECT_EQ(le16(&u, 40), 28672u);
  EXPECT_EQ(le32(&u, 42), 1920u);

  // Filled again so that values left by the first call, such as the size 46, cannot satisfy the
  // checks below.
  std::memset(&u, 0xA5, sizeof u);
  ASSERT_EQ(KEL_MakeUncompressedParamsCustomS214(&u, 0, 2, 0x4, 64, 1, 70000, 0x1F000, 0x10002, 16, 7680, 0), 0);
  // The 8 in the second word comes from the maker, not from an argument.
  const uint32_t customWords[9] = {46, 8, 0, 2, 0x4, 64, 1, 16, 7680};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(le32(&u, 4 * i), customWords[i]) << "word " << i;
  EXPECT_EQ(u.blackLevel, 4464u);  // the low 16 bits of 70000
  EXPECT_EQ(u.whiteLevel, 0xF000u);
  EXPECT_EQ(u.chromaExcursion, 2u);
  EXPECT_EQ(le32(&u, 42), 0u);
}

TEST(RecordMakers, OperationMakers) {
  EncodeOperationParams e;
  ASSERT_EQ(KEL_MakeEncodeOperationParams(&e, 12), 0);
  EXPECT_EQ(e.size, 8u);
  EXPECT_EQ(e.threadCount, 12u);

  // Scale comes first in the argument list, second in the record.
  DecodeOperationParams d;
  ASSERT_EQ(KEL_MakeDecodeOperationParams(&d, 2, 8, 1, 0), 0);
  EXPECT_EQ(d.size, 20u);
  EXPECT_EQ(d.threadCount, 8u);
  EXPECT_EQ(d.scale, 2u);
  EXPECT_EQ(d.verifyTrailer, 1u);
  EXPECT_EQ(d.decodeAlpha, 0u);
}

}  // namespace
