/*
 * Writes picture headers from a set of fields and compares the resulting bytes with fixed values.
 * One base description serves the tests, which copy it and change what they need. The first header
 * is checked in full, zeros included; later ones only at the bytes their changed fields affect.
 * The size function comes first in use, because its result is both the buffer size and a value
 * stored in the header.
 */
#include "common/picture_header.h"

#include <gtest/gtest.h>

#include <vector>

namespace kelzi {
namespace {

PictureHeaderFields fields1235() {
  PictureHeaderFields f;
  f.compressionId = 1235;
  f.headerVersion = 1;
  f.fieldCode = 1;
  f.activeLines = 1080;
  f.width = 1920;
  f.depthCode = 2;
  f.oneField = true;
  f.chromaCode = 0;
  f.macroblockRows = 68;
  return f;
}

// Every byte of the header is either listed here or zero.
void expectHeader(const std::vector<uint8_t>& h, const std::vector<std::pair<size_t, uint8_t>>& listed) {
  std::vector<int> expected(h.size(), 0);
  for (auto [at, value] : listed) expected[at] = value;
  for (size_t i = 0; i < h.size(); ++i) EXPECT_EQ(h[i], expected[i]) << "byte " << i;
}

// The listed bytes of the header hold these values (the others are not looked at).
void expectBytes(const std::vector<uint8_t>& h, const std::vector<std::pair<size_t, uint8_t>>& listed) {
  for (auto [at, value] : listed) EXPECT_EQ(h[at], value) << "byte " << at;
}

TEST(PictureHeader, Id1235ByteForByte) {
  const uint32_t size = pictureHeaderBytes(1080, 68);
  ASSERT_EQ(size, 640u);
  // The 0xCC fill exposes bytes the writer skips: the gaps between fields must be written as
  // zeros.
  std::vector<uint8_t> h(size, 0xCC);
  writePictureHeader(h.data(), size, fields1235());
  // Multi-byte fields are big-endian: 640 is 02 80 at byte 2, 1080 is 04 38 at bytes 24 and 29,
  // and 1235 is 04 D3 at byte 42. Bytes 362 and 363 hold 0x0114 = 276, which is 4 * (68 + 1); the
  // 34-row field in the next test gives 4 * 35 = 0x8C.
  expectHeader(h, {{2, 0x02}, {3, 0x80}, {4, 0x01}, {5, 0x01}, {6, 0x80}, {7, 0xA0},
                   {24, 0x04}, {25, 0x38}, {26, 0x07}, {27, 0x80}, {29, 0x04}, {30, 0x38},
                   {33, 0x58}, {34, 0x88}, {42, 0x04}, {43, 0xD3}, {44, 0x80}, {95, 0x01},
                   {359, 0x02}, {362, 0x01}, {363, 0x14}, {364, 0x00}, {365, 0x44}, {367, 0x10}});
}

TEST(PictureHeader, FieldsFlagsAndExtraValues) {
  // Second field of an interlaced two-field frame with a CRC trailer.
  PictureHeaderFields f = fields1235();
  f.compressionId = 1241;
  f.fieldCode = 3;
  f.oneField = false;
  f.interlaced = true;
  f.crcTrailer = true;
  f.activeLines = 540;
  f.macroblockRows = 34;
  std::vector<uint8_t> h(640);
  writePictureHeader(h.data(), 640, f);
  expectBytes(h, {{5, 0x03}, {6, 0x90}, {24, 0x02}, {25, 0x1C}, {34, 0x8C}, {44, 0x00}, {362, 0x00}, {363, 0x8C}});

  // A resolution-independent frame: unpadded flag, alpha flags, 10-bit extras, 4:4:4 RGB.
  PictureHeaderFields r = fields1235();
  r.compressionId = 1270;
  r.headerVersion = 3;
  r.unpadded = true;
  r.resolutionIndependent = true;
  r.extraValue1 = 0x3FF;
  r.extraValue2 = 0x155;
  r.alpha = true;
  r.alphaFlag3 = true;
  r.chromaCode = 2;
  r.colourCode = 1;
  r.depthCode = 3;
  writePictureHeader(h.data(), 640, r);
  // The ten-bit extra values are split: their low bytes 0xFF and 0x55 go to bytes 31 and 32, and
  // their top two bits share byte 28 as (3 << 2) | 1 = 0x0D.
  expectBytes(h, {{4, 3}, {5, 0x11}, {7, 0xA5}, {28, 0x0D}, {31, 0xFF}, {32, 0x55}, {33, 0x78}, {44, 0xC1}});
}

// The sizes fit 368 bytes plus 4 per macroblock row, with a floor of 640: 135 rows give 908, while
// 45 rows would give 548 and are raised to 640.
TEST(PictureHeader, SizeRule) {
  struct Case {
    uint32_t lines, rows, bytes;
  } cases[] = {{1080, 68, 640}, {720, 45, 640}, {120, 8, 640}, {1081, 68, 640},
               {2160, 135, 908}, {4320, 270, 1448}, {16384, 1024, 4464}};
  for (const Case& c : cases) EXPECT_EQ(pictureHeaderBytes(c.lines, c.rows), c.bytes) << c.lines;
  EXPECT_EQ(headerDepthCode(12), 3);
  EXPECT_EQ(headerDepthCode(16), 0);
  EXPECT_EQ(headerChromaCode(1), 1);
  EXPECT_EQ(headerChromaCode(3), 2);
  EXPECT_EQ(headerChromaCode(2), 0);
}

}  // namespace
}  // namespace kelzi
