/*
 * Encodes synthetic pictures through the public KEL_ calls and checks the frames and status codes
 * that come back. A setup helper fills the three parameter records, encode() runs one handle from
 * creation to deletion over a generated raster, and checkFrame() parses the result again without
 * the library's own decoder. Other tests keep a handle alive to reconfigure it, vary the thread
 * count, decode the frame back or provoke errors. The library has to be initialised before a
 * handle can be created, so the fixture does that ahead of each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "api/lifetime.h"
#include "common/status_text.h"
#include "common/crc32.h"
#include "kelzi.h"
#include "support/coded_row_parser.h"
#include "support/frame_bytes.h"
#include "tables/compression_id_catalogue.h"
#include "tables/compression_records.h"

namespace kelzi {
namespace {

class EncoderExports : public ::testing::Test {
 protected:
  // A fatal failure here makes GoogleTest skip the test body, so no test runs on an uninitialised
  // library.
  void SetUp() override { ASSERT_EQ(KEL_Initialize(), 0); }
};

enum class Picture { Natural, Noise, Flat };

// A raster of `bytes` bytes with `pitch` bytes per line: gradients, a
// texture, sharp edges and some noise (or pure noise, or one flat level).
std::vector<uint8_t> makeRaster(size_t pitch, size_t lines, bool words, Picture kind, uint32_t seed = 1) {
  std::vector<uint8_t> r(pitch * lines);
  // The generator's output is used directly, without a standard distribution, because mt19937's
  // sequence is fixed by the C++ standard while the distributions may differ between libraries.
  std::mt19937 rng(seed);
  for (size_t y = 0; y < lines; ++y) {
    // x is a byte offset and not a pixel index, so the pattern ignores how components are laid
    // out. Word samples advance by two bytes.
    for (size_t x = 0; x < pitch; x += words ? 2 : 1) {
      double v;
      if (kind == Picture::Flat) {
        v = 0.45;
      } else if (kind == Picture::Noise) {
        v = (rng() % 1000) / 1000.0;
      } else {
        // The gradient runs from 0.3 to 0.6, the waves add up to 0.15 either way, tiles of 97
        // bytes by 61 lines add 0.12 and the noise adds less than 0.04. The sum stays between
        // about 0.15 and 0.91, so the clamp below does not flatten it.
        v = 0.3 + 0.3 * static_cast<double>(x) / static_cast<double>(pitch) +
            0.15 * std::sin(static_cast<double>(x) * 0.21) * std::cos(static_cast<double>(y) * 0.13) +
            (((x / 97) + (y / 61)) % 2 ? 0.12 : 0.0) + (rng() % 100) / 2500.0;
      }
      v = std::clamp(v, 0.0, 1.0);
      if (words) {
        // Words are stored low byte first. The flat level 0.45 becomes 29490, or 0x7332, and is
        // written as 0x32, 0x73.
        const uint16_t w = static_cast<uint16_t>(v * 65535.0);
        r[y * pitch + x] = static_cast<uint8_t>(w);
        // With an odd pitch the last word has room for its low byte only; the high byte would land
        // in the next line or past the buffer.
        if (x + 1 < pitch) r[y * pitch + x + 1] = static_cast<uint8_t>(w >> 8);
      } else {
        // Byte samples span 16 to 235, so the flat level 0.45 becomes 114.
        r[y * pitch + x] = static_cast<uint8_t>(16 + v * 219.0);
      }
    }
  }
  return r;
}

struct Records {
  CompressedParams c{};
  UncompressedParams u{};
  EncodeOperationParams e{};
};

Records fixedSetup(uint32_t id, uint32_t componentType, uint32_t threads = 4, uint32_t crc = 0) {
  Records s;
  KEL_MakeCompressedParamsHD(&s.c, id, crc);
  KEL_MakeUncompressedParams(&s.u, componentType, 0, 1, 0x1, 64, 0, 0, 0, 0);
  KEL_MakeEncodeOperationParams(&s.e, threads);
  return s;
}

Records riSetup(uint32_t id, uint32_t width, uint32_t height, uint32_t componentType, uint32_t depth,
              uint32_t variable = 0) {
  Records s;
  KEL_MakeCompressedParamsRI(&s.c, id, width, height, 1, 1, 1, depth, 0, 0, 0, variable, 0, 0, 0);
  KEL_MakeUncompressedParams(&s.u, componentType, 0, 1, 0x1, 64, 0, 0, 0, 0);
  KEL_MakeEncodeOperationParams(&s.e, 4);
  return s;
}

using test::be32;

// If the handle cannot be created, frame stays empty, so callers must check status before they
// look at any byte.
struct Encoded {
  int32_t status = 0;
  std::vector<uint8_t> frame;
  uint32_t written = 0;
};

Encoded encode(const Records& s, Picture kind, uint32_t seed = 1) {
  Encoded out;
  KelEncoder* handle = nullptr;
  out.status = KEL_CreateEncoder(&s.c, &s.u, &s.e, &handle);
  if (out.status != 0) return out;
  const uint32_t inBytes = KEL_GetUncompressedBufferSize(&s.c, &s.u, 1);
  // Fixed-raster IDs: the raster's full width (the resampled IDs narrow it).
  const uint32_t pitch = KEL_GetRowBytes(s.c.width ? s.c.width : findCompressionIdInfo(s.c.compressionId)->width, &s.u);
  // Planar rasters are filled as further lines of the same pitch. The pitch has to divide inBytes
  // exactly, or the raster would be shorter than the size passed to the encoder.
  const auto raster = makeRaster(pitch, inBytes / pitch, s.u.componentType != 1, kind, seed);
  // The 64 extra bytes are a guard zone. The encoder is told the size without them, and
  // checkFrame() looks for the 0xEE that follows the frame.
  out.frame.assign(KEL_GetCompressedBufferSize(&s.c) + 64, 0xEE);
  out.status = KEL_EncodeFrame(handle, raster.data(), out.frame.data(), inBytes,
                               static_cast<uint32_t>(out.frame.size() - 64), &out.written);
  KEL_DeleteEncoder(handle);
  return out;
}

// Header, row table, row syntax, padding and trailer of every field.
void checkFrame(const Records& s, const Encoded& e, double* meanScale = nullptr, size_t* finalBits = nullptr) {
  const CompressionIdRecord* r = findCompressionRecord(s.c.compressionId);
  const uint32_t size = KEL_GetCompressedBufferSize(&s.c);
  const uint32_t width = r->fixedRaster ? r->codedWidth : s.c.width;
  const uint32_t lines = r->fixedRaster ? r->codedLines : s.c.height;
  const uint32_t fields = r->frameCoded ? 1 : 2;
  // Partial macroblocks count as whole ones. For 1080 lines a single picture has 68 rows, while
  // each of two fields has 540 lines and 34 rows.
  const uint32_t rows = (lines / fields + 15) / 16, perRow = (width + 15) / 16;
  if (!s.c.variableSize) {
    ASSERT_EQ(e.written, size);
  } else {
    ASSERT_LE(e.written, size);
  }
  EXPECT_EQ(e.frame[size], 0xEE);  // nothing past the frame
  test::RawCodewords raw{r->levelCodes, r->levelRunCodes, r->runCodes, r->dcCodes, r->bitDepth};
  // 4:2:0 is a choice made in the parameters of a resolution-independent ID, so the record alone
  // cannot tell it from 4:2:2. The block count per macroblock is 12 for 4:4:4, 6 for 4:2:0 and 8
  // for 4:2:2.
  const bool chroma420 = !r->fixedRaster && s.c.chromaRequest == 4;
  const unsigned blocks = r->chromaSampling == 3 ? 12 : chroma420 ? 6 : 8;
  const bool fieldBit = r->fieldsInOnePicture != 0 && r->interlaced == 1;
  double scales = 0;
  for (uint32_t field = 0; field < fields; ++field) {
    // The second field starts at exactly half the frame and carries its own header, row table and
    // trailer.
    const uint8_t* f = e.frame.data() + field * (size / 2);
    const uint32_t length = s.c.variableSize ? e.written : size / fields;
    const uint32_t h = be32(f);
    // Up to 1080 lines the header has a fixed 640 bytes. Taller frames need a longer row table:
    // 2160 lines give 135 rows and 368 + 540 = 908 bytes.
    EXPECT_EQ(h, lines <= 1080 ? 640u : 368 + 4 * rows);
    // The low two bits are 1 for a single picture, 2 for the first field and 3 for the second.
    EXPECT_EQ(f[5] & 3, fields == 1 ? 1u : 2 + field);
    EXPECT_EQ(be32(f + 40), s.c.compressionId);
    EXPECT_EQ((f[24] << 8) | f[25], lines / fields);
    EXPECT_EQ((f[26] << 8) | f[27], width);
    EXPECT_EQ((f[364] << 8) | f[365], rows);
    // This counts the bytes of the row table plus 4, so 68 rows give 276.
    EXPECT_EQ((f[362] << 8) | f[363], 4 * rows + 4);
    EXPECT_EQ((f[44] >> 5) & 3, chroma420 ? 1 : r->chromaSampling == 3 ? 2 : 0);
    if (!r->fixedRaster) {
      EXPECT_EQ(f[4], 3);
    }
    uint32_t end = 0;
    for (uint32_t row = 0; row < rows; ++row) {
      const uint32_t at = be32(f + 368 + 4 * row);
      if (row == 0) {
        EXPECT_EQ(at, 0u);
      }
      ASSERT_EQ(at % 4, 0u);
      // A row may start after the end of the previous one but never inside it.
      ASSERT_GE(at, end);
      // The parser may read up to the next row's offset, or up to the trailer for the last row.
      const uint32_t limit = row + 1 < rows ? be32(f + 368 + 4 * (row + 1)) : length - 4 - h;
      const auto parsed =
          test::parseCodedRow(raw, f + h + at, limit - at, perRow, blocks, fieldBit, s.c.alpha != 0);
      ASSERT_EQ(parsed.error, "") << "field " << field << " row " << row;
      ASSERT_TRUE(parsed.trailingZero);
      for (const auto& mb : parsed.macroblocks) {
        scales += mb.scaleField;
        if (finalBits && mb.finalBit) ++*finalBits;
      }
      // Each row is padded to a whole 32-bit word: 33 bits used take 8 bytes.
      end = at + static_cast<uint32_t>((parsed.bitsUsed + 31) / 32 * 4);
    }
    if (s.c.variableSize) {
      // A variable-size frame has no filler, so the trailer follows the last row's padded words
      // directly.
      EXPECT_EQ(h + end + 4, e.written);
    }
    const uint32_t trailer = be32(f + length - 4);
    // The CRC covers the field from its header up to the trailer and leaves out the trailer's own
    // 4 bytes. Without CRC a fixed marker stands there.
    EXPECT_EQ(trailer, s.c.crcEnabled ? computeCrc32(f, static_cast<int32_t>(length - 4)) : 0x600DC0DEu);
  }
  if (meanScale) *meanScale = scales / (fields * rows * perRow);
}

TEST_F(EncoderExports, EveryCodedIdGivesAConsistentFrame) {
  struct Case {
    uint32_t id, componentType;
    Picture kind;
    uint32_t crc;
  } cases[] = {{1235, 4, Picture::Natural, 0}, {1235, 4, Picture::Noise, 1}, {1237, 1, Picture::Natural, 1},
               {1237, 1, Picture::Noise, 0},   {1238, 1, Picture::Noise, 0},   {1250, 4, Picture::Noise, 0},
               {1251, 1, Picture::Noise, 0},   {1252, 1, Picture::Noise, 0},   {1253, 1, Picture::Noise, 0},
               {1253, 1, Picture::Natural, 0}, {1241, 4, Picture::Noise, 1}, {1242, 1, Picture::Natural, 0}, {1242, 1, Picture::Noise, 0},
               {1243, 1, Picture::Noise, 0},   {1244, 1, Picture::Noise, 0},   {1244, 1, Picture::Natural, 1},
               {1258, 1, Picture::Noise, 0},   {1259, 1, Picture::Noise, 1},   {1260, 1, Picture::Noise, 0},
               {1260, 1, Picture::Natural, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    Records s = fixedSetup(c.id, c.componentType, 4, c.crc);
    // Two-field IDs take both fields from one raster, and checkFrame() then expects two coded
    // fields.
    if (findCompressionIdInfo(c.id)->fieldCount == 2) {
      s.u.frameLayout = 1;  // both fields interleaved
    }
    const Encoded e = encode(s, c.kind);
    ASSERT_EQ(e.status, 0);
    checkFrame(s, e);
  }
}

TEST_F(EncoderExports, FourFourFourFrames) {
  struct Case {
    uint32_t id, componentType, colourLayout, colourModel;
    Picture kind;
  } cases[] = {{1256, 16, 0x40, 2, Picture::Natural}, {1256, 16, 0x40, 2, Picture::Noise}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.id << " type " << c.componentType);
    Records s = c.id == 1270 ? riSetup(1270, 1280, 720, c.componentType, 10) : fixedSetup(c.id, c.componentType);
    s.c.colourTag = 1;
    s.c.colourModel = c.colourModel;
    // This replaces the raster record that the setup helper filled, which had raster model 1 and
    // another colour layout.
    KEL_MakeUncompressedParams(&s.u, c.componentType, 0, 2, c.colourLayout, 64, 0, 0, 0, 0);
    const Encoded e = encode(s, c.kind);
    ASSERT_EQ(e.status, 0);
    size_t transformed = 0;
    checkFrame(s, e, nullptr, &transformed);
    // The colour transform serves most macroblocks of a natural RGB picture.
    if (c.kind == Picture::Natural) {
      // A 1920x1080 picture has 120 * 68 = 8160 macroblocks, so more than 4080 of them must have
      // the final bit set.
      EXPECT_GT(transformed, 8160u / 2);
    }
    EXPECT_EQ((e.frame[44] >> 5) & 3, 2);
    EXPECT_EQ(e.frame[44] & 7, 1);  // RGB-coded
  }
}

TEST_F(EncoderExports, Id1235HeaderBytes) {
  const Records s = fixedSetup(1235, 4);
  const Encoded e = encode(s, Picture::Natural);
  ASSERT_EQ(e.status, 0);
  const std::vector<uint8_t> head(e.frame.begin(), e.frame.begin() + 8);
  // The first four bytes are the header size, 0x280 = 640, in big-endian order. The sixth byte, 1,
  // marks a single picture.
  EXPECT_EQ(head, (std::vector<uint8_t>{0x00, 0x00, 0x02, 0x80, 0x01, 0x01, 0x80, 0xA0}));
  EXPECT_EQ(e.frame[33], 0x58);
  EXPECT_EQ(e.frame[34], 0x88);
  EXPECT_EQ(e.frame[44], 0x80);
  EXPECT_EQ(e.frame[95], 0x01);
  // Two 16-bit fields read together: 0x0114 = 276 for the row table and 0x0044 = 68 rows.
  EXPECT_EQ(be32(e.frame.data() + 362), 0x01140044u);
  EXPECT_EQ(be32(e.frame.data() + 917504 - 4), 0x600DC0DEu);
}

TEST_F(EncoderExports, FlatPictureUsesTheFinestIndexAndFewBits) {
  const Records s = fixedSetup(1237, 1);
  const Encoded e = encode(s, Picture::Flat);
  ASSERT_EQ(e.status, 0);
  double meanScale = 0;
  checkFrame(s, e, &meanScale);
  EXPECT_EQ(meanScale, 1.0);
  // Rows of DC and end-of-block codes only: well under a tenth of the frame.
  const uint32_t lastOffset = be32(e.frame.data() + 368 + 4 * 67);
  EXPECT_LT(lastOffset, 606208u / 10);
}

// Several sizes are not multiples of 16: 1000x130 gives 63 columns and 9 rows, and 722x487 gives
// 46 columns and 31 rows. The 2160-line cases exercise the longer header.
TEST_F(EncoderExports, ResolutionIndependentSizes) {
  struct Case {
    uint32_t id, width, height, componentType, depth, variable;
  } cases[] = {{1271, 1920, 1080, 4, 10, 0}, {1271, 1000, 130, 4, 10, 0}, {1272, 256, 120, 1, 8, 0},
               {1273, 722, 487, 1, 8, 1},    {1274, 4096, 2160, 1, 8, 0},  {1271, 3840, 2160, 0x20000, 12, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.id << " " << c.width << "x" << c.height);
    const Records s = riSetup(c.id, c.width, c.height, c.componentType, c.depth, c.variable);
    const Encoded e = encode(s, Picture::Natural);
    ASSERT_EQ(e.status, 0);
    checkFrame(s, e);
  }
}

// 4:2:0 coding from planar rasters (luma, then Cb and Cr at half width and
// height; 8-bit bytes or 10/12-bit codes in 16-bit words), with and without
// the alpha plane, padded and variable-size, odd row counts and widths that
// are not a multiple of 16.
TEST_F(EncoderExports, PlanarFourTwoZeroFrames) {
  struct Case {
    uint32_t id, width, height, componentType, depth, variable, alpha;
    Picture kind;
  } cases[] = {{1271, 256, 120, 4, 10, 0, 0, Picture::Natural},     {1271, 1000, 600, 0x20000, 12, 0, 1, Picture::Noise},
               {1272, 1000, 600, 1, 8, 1, 0, Picture::Noise},       {1273, 722, 486, 4, 10, 0, 1, Picture::Natural},
               {1274, 4096, 2160, 0x20000, 12, 0, 0, Picture::Natural}, {1274, 256, 120, 1, 8, 1, 0, Picture::Flat}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.id << " " << c.width << "x" << c.height << " type " << c.componentType);
    Records s = riSetup(c.id, c.width, c.height, c.componentType, c.depth, c.variable);
    // The chroma and alpha choices must be in the record before encode() runs, because it takes
    // both buffer sizes from these records.
    s.c.chromaRequest = 4;
    s.c.alpha = c.alpha;
    // The colour layout has to match the alpha setting: one value describes planes with alpha, the
    // other planes without.
    KEL_MakeUncompressedParams(&s.u, c.componentType, 0, 1, c.alpha ? 0x100000 : 0x20000, 64, 0, 0, 0, 0);
    const Encoded e = encode(s, c.kind);
    ASSERT_EQ(e.status, 0);
    double meanScale = 0;
    checkFrame(s, e, &meanScale);
    if (c.kind == Picture::Flat) {
      EXPECT_EQ(meanScale, 1.0);
    }
  }
}

TEST_F(EncoderExports, TransformCodedAlphaPlane) {
  struct Case {
    uint32_t id, componentType, depth;
    Picture kind;
  } cases[] = {{1271, 4, 10, Picture::Natural}, {1272, 1, 8, Picture::Noise}, {1273, 1, 8, Picture::Natural}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    Records s = riSetup(c.id, 1280, 720, c.componentType, c.depth);
    s.c.alpha = 1;
    KEL_MakeUncompressedParams(&s.u, c.componentType, 0, 1, 0x40000, 64, 0, 0, 0, 0);
    const Encoded e = encode(s, c.kind);
    ASSERT_EQ(e.status, 0);
    // The frame of ID 1235 without alpha has 0xA0 in this byte, so the lowest bit is what differs
    // here.
    EXPECT_EQ(e.frame[7], 0xA1);
    checkFrame(s, e);
  }
}

// The header query gives back what the frame was encoded with.
TEST_F(EncoderExports, HeaderQueryReturnsTheConfiguration) {
  Records s = riSetup(1271, 1000, 130, 4, 10, 1);
  s.c.crcEnabled = 1;
  // The two codes are complements within 10 bits, so each bit is tried as both 0 and 1, and
  // swapped or shortened codes would show.
  s.c.headerCodeA = 0x2A5;
  s.c.headerCodeB = 0x15A;
  s.c.alpha = 1;
  KEL_MakeUncompressedParams(&s.u, 4, 0, 1, 0x40000, 64, 0, 0, 0, 0);
  const Encoded e = encode(s, Picture::Natural);
  ASSERT_EQ(e.status, 0);
  CompressedParams back{};
  // The caller states the record's size before the query fills in the rest.
  back.size = sizeof back;
  uint32_t scan = 0;
  ASSERT_EQ(KEL_GetInfoFromCompressedFrame(e.frame.data(), e.written, &back, &scan), 0);
  EXPECT_EQ(back.compressionId, 1271u);
  EXPECT_EQ(back.width, 1000u);
  EXPECT_EQ(back.height, 130u);
  EXPECT_EQ(back.bitDepth, 10u);
  EXPECT_EQ(back.crcEnabled, 1u);
  EXPECT_EQ(back.variableSize, 1u);
  EXPECT_EQ(back.alpha, 1u);
  EXPECT_EQ(back.losslessAlpha, 0u);
  EXPECT_EQ(back.headerCodeA, 0x2A5u);
  EXPECT_EQ(back.headerCodeB, 0x15Au);
  EXPECT_EQ(back.colourTag, 1u);
  EXPECT_EQ(back.colourModel, 1u);
}

// One handle configured again for other formats and sizes encodes each of
// them as a fresh handle would.
TEST_F(EncoderExports, ReconfiguredHandleMatchesAFreshOne) {
  // The formats go from a single picture to a smaller odd size, then to two fields with 7 threads
  // and to a wider variable-size frame. Tables or buffers left from one configuration would alter
  // the next frame.
  const Records formats[] = {fixedSetup(1235, 4), riSetup(1271, 722, 487, 4, 10), fixedSetup(1241, 4, 7),
                             riSetup(1273, 2048, 1080, 1, 8, 1)};
  KelEncoder* handle = nullptr;
  for (const Records& original : formats) {
    Records s = original;
    if (s.c.compressionId == 1241) s.u.frameLayout = 1;
    if (!handle) {
      ASSERT_EQ(KEL_CreateEncoder(&s.c, &s.u, &s.e, &handle), 0);
    } else {
      ASSERT_EQ(KEL_ConfigureEncoder(&s.c, &s.u, &s.e, handle), 0);
    }
    const uint32_t inBytes = KEL_GetUncompressedBufferSize(&s.c, &s.u, 1);
    const uint32_t width = s.c.width ? s.c.width : findCompressionRecord(s.c.compressionId)->codedWidth;
    const uint32_t pitch = KEL_GetRowBytes(width, &s.u);
    // The seed must be the one given to encode() below, or the two handles would be fed different
    // pictures.
    const auto raster = makeRaster(pitch, inBytes / pitch, s.u.componentType != 1, Picture::Natural, 3);
    Encoded reused;
    reused.frame.assign(KEL_GetCompressedBufferSize(&s.c) + 64, 0xEE);
    ASSERT_EQ(KEL_EncodeFrame(handle, raster.data(), reused.frame.data(), inBytes,
                              static_cast<uint32_t>(reused.frame.size() - 64), &reused.written),
              0);
    const Encoded fresh = encode(s, Picture::Natural, 3);
    ASSERT_EQ(fresh.status, 0);
    EXPECT_EQ(reused.written, fresh.written);
    // The whole vectors are compared, so the guard bytes and any part of the buffer beyond a
    // variable-size frame must match too.
    EXPECT_TRUE(reused.frame == fresh.frame) << s.c.compressionId;
  }
  KEL_DeleteEncoder(handle);
}

// One picture, two fields, resampled lines with field order decisions, and a
// resolution-independent frame with alpha: the thread count changes no byte.
TEST_F(EncoderExports, SameBytesWithAnyThreadCount) {
  for (uint32_t id : {1235u, 1241u, 1260u, 1271u}) {
    SCOPED_TRACE(id);
    std::vector<uint8_t> reference;
    for (uint32_t threads : {1u, 4u, 15u, 0u}) {
      Records s = id == 1271 ? riSetup(1271, 1000, 130, 4, 10) : fixedSetup(id, findCompressionRecord(id)->bitDepth == 10 ? 4 : 1, threads);
      s.e.threadCount = threads;
      if (findCompressionIdInfo(id)->fieldCount == 2) s.u.frameLayout = 1;
      if (id == 1271) {
        s.c.alpha = 1;
        KEL_MakeUncompressedParams(&s.u, 4, 0, 1, 0x40000, 64, 0, 0, 0, 0);
      }
      const Encoded e = encode(s, Picture::Natural, 5);
      ASSERT_EQ(e.status, 0);
      if (reference.empty()) {
        reference = e.frame;
      } else {
        EXPECT_TRUE(e.frame == reference) << threads << " threads";
      }
    }
  }
}

// Encode then decode through the public API: the picture comes back close to
// the original at every fixed rate, and exactly flat where it was flat.
TEST_F(EncoderExports, RoundTripThroughTheDecoder) {
  struct Case {
    uint32_t id, componentType;
    Picture kind;
    double minPsnr;
  } cases[] = {{1235, 4, Picture::Natural, 37.0}, {1237, 1, Picture::Natural, 37.0}, {1253, 1, Picture::Natural, 28.0},
               {1237, 1, Picture::Flat, 50.0}, {1272, 1, Picture::Natural, 38.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // IDs from 1270 up need an explicit size. 1000x130 fills neither the last macroblock column
    // nor the last row, so the round trip covers the padded edges as well.
    Records s = c.id >= 1270 ? riSetup(c.id, 1000, 130, c.componentType, 8) : fixedSetup(c.id, c.componentType);
    KelEncoder* encoder = nullptr;
    ASSERT_EQ(KEL_CreateEncoder(&s.c, &s.u, &s.e, &encoder), 0);
    const uint32_t inBytes = KEL_GetUncompressedBufferSize(&s.c, &s.u, 1);
    const uint32_t width = s.c.width ? s.c.width : findCompressionRecord(s.c.compressionId)->codedWidth;
    const uint32_t pitch = KEL_GetRowBytes(width, &s.u);
    const auto raster = makeRaster(pitch, inBytes / pitch, c.componentType != 1, c.kind, 9);
    std::vector<uint8_t> frame(KEL_GetCompressedBufferSize(&s.c));
    uint32_t written = 0;
    ASSERT_EQ(KEL_EncodeFrame(encoder, raster.data(), frame.data(), inBytes, static_cast<uint32_t>(frame.size()),
                              &written),
              0);
    KEL_DeleteEncoder(encoder);

    DecodeOperationParams d{};
    KEL_MakeDecodeOperationParams(&d, 1, 4, 1, 0);
    KelDecoder* decoder = nullptr;
    ASSERT_EQ(KEL_CreateDecoder(&s.c, &s.u, &d, &decoder), 0);
    std::vector<uint8_t> decoded(inBytes, 0);
    // The decoder is given the byte count the encoder reported and not the size of the buffer.
    ASSERT_EQ(KEL_DecodeFrame(decoder, frame.data(), decoded.data(), written, inBytes), 0);
    KEL_DeleteDecoder(decoder);

    const bool words = c.componentType != 1;
    double squared = 0;
    size_t samples = 0;
    for (size_t i = 0; i + (words ? 1 : 0) < raster.size(); i += words ? 2 : 1) {
      // Dividing a 16-bit word by 64 gives a 10-bit value, and the factor of 4 below brings that
      // to the 8-bit scale: 29490 becomes about 460.8 and then 115.2.
      const double a = words ? (raster[i] | (raster[i + 1] << 8)) / 64.0 : raster[i];
      const double b = words ? (decoded[i] | (decoded[i + 1] << 8)) / 64.0 : decoded[i];
      const double scale = words ? 4.0 : 1.0;  // compare on an 8-bit scale
      squared += (a - b) * (a - b) / (scale * scale);
      ++samples;
    }
    const double mse = squared / static_cast<double>(samples);
    // Equal pictures would divide by zero, so they count as 99 dB. A minimum of 37 dB allows a
    // mean squared error of about 13, and 50 dB about 0.65.
    const double psnr = mse == 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
    EXPECT_GT(psnr, c.minPsnr);
  }
}

TEST_F(EncoderExports, ChecksInTheirOrder) {
  Records s = fixedSetup(1235, 4);
  KelEncoder* handle = nullptr;
  // The flag is global, so it must be set back to true before the remaining checks, which would
  // otherwise all report InvalidState.
  setLibraryInitialisedForTest(false);
  EXPECT_EQ(KEL_CreateEncoder(&s.c, &s.u, &s.e, &handle), InvalidState);
  EXPECT_EQ(KEL_ConfigureEncoder(&s.c, &s.u, &s.e, handle), InvalidState);
  setLibraryInitialisedForTest(true);
  EXPECT_EQ(KEL_CreateEncoder(&s.c, &s.u, &s.e, nullptr), InvalidValue);
  Records bad = s;
  bad.e.size = 9;
  EXPECT_EQ(KEL_CreateEncoder(&bad.c, &bad.u, &bad.e, &handle), IncompatibleRecordVersion);
  bad = s;
  bad.c.compressionId = 1254;
  EXPECT_EQ(KEL_CreateEncoder(&bad.c, &bad.u, &bad.e, &handle), InvalidCompressionId);
  // Each pair is one step outside a limit. Widths run from 256 to 16384 and heights from 120 to
  // 16384.
  for (auto [w, h] : {std::pair{255u, 120u}, {16385u, 120u}, {256u, 119u}, {256u, 16385u}}) {
    Records ri = riSetup(1271, w, h, 4, 10);
    EXPECT_EQ(KEL_CreateEncoder(&ri.c, &ri.u, &ri.e, &handle), InvalidValue) << w << "x" << h;
  }
  bad = s;
  bad.u.interfieldGap = 8;
  EXPECT_EQ(KEL_CreateEncoder(&bad.c, &bad.u, &bad.e, &handle), CodecInitializationFailed);
  bad = s;
  bad.u.componentType = 1024;
  bad.u.colourLayout = 0x2;
  // 5124 is a multiple of 4 but not of 8, so the raster is refused for its alignment.
  bad.u.rowBytes = 5124;
  EXPECT_EQ(KEL_CreateEncoder(&bad.c, &bad.u, &bad.e, &handle), CodecEncodeRowBytesUnaligned);
  // None of the refused calls above may have stored a handle.
  EXPECT_EQ(handle, nullptr);
  EXPECT_EQ(KEL_ConfigureEncoder(&s.c, &s.u, &s.e, nullptr), InvalidValue);

  // A new profile configured exactly like the old 1080-line workflow.
  Records workflow = riSetup(1272, 1920, 1080, 1, 8);
  workflow.c.colourModel = 2;
  EXPECT_EQ(KEL_CreateEncoder(&workflow.c, &workflow.u, &workflow.e, &handle), NewProfileInOldWorkflow);
  // The same size and colour model pass once the ID, bit depth and component type are those of the
  // 10-bit profile.
  workflow.c.compressionId = 1271;
  workflow.c.bitDepth = 10;
  workflow.u.componentType = 4;
  ASSERT_EQ(KEL_CreateEncoder(&workflow.c, &workflow.u, &workflow.e, &handle), 0);
  KEL_DeleteEncoder(handle);
  // Deleting does not clear the caller's pointer. It is reset so that the last check can tell that
  // the refused call stored nothing.
  handle = nullptr;

  // Range-scaled rasters need a black level below white - 1.
  Records levels = fixedSetup(1235, 8);
  // Black is 5000 and white 5001, so black equals white - 1 and just misses the rule.
  KEL_MakeUncompressedParamsCustomS214(&levels.u, 0, 1, 0x1, 64, 0, 5000, 5001, 28672, 0, 0, 0);
  EXPECT_NE(KEL_CreateEncoder(&levels.c, &levels.u, &levels.e, &handle), 0);
  EXPECT_EQ(handle, nullptr);
}

TEST_F(EncoderExports, FailedReconfigurationStopsEncodingUntilOneSucceeds) {
  Records s = fixedSetup(1237, 1);
  KelEncoder* handle = nullptr;
  ASSERT_EQ(KEL_CreateEncoder(&s.c, &s.u, &s.e, &handle), 0);
  const uint32_t inBytes = KEL_GetUncompressedBufferSize(&s.c, &s.u, 1);
  const auto raster = makeRaster(KEL_GetRowBytes(1920, &s.u), 1080, false, Picture::Natural);
  std::vector<uint8_t> frame(KEL_GetCompressedBufferSize(&s.c));
  uint32_t written = 0;
  const uint32_t outBytes = static_cast<uint32_t>(frame.size());
  // One byte too few is enough for a refusal, in the input as in the output.
  EXPECT_EQ(KEL_EncodeFrame(handle, raster.data(), frame.data(), inBytes - 1, outBytes, &written), InvalidValue);
  EXPECT_EQ(KEL_EncodeFrame(handle, raster.data(), frame.data(), inBytes, outBytes - 1, &written), InvalidValue);
  // A missing buffer is a value the call cannot take, as a short one is.
  EXPECT_EQ(KEL_EncodeFrame(handle, nullptr, frame.data(), inBytes, outBytes, &written), InvalidValue);
  EXPECT_EQ(KEL_EncodeFrame(handle, raster.data(), nullptr, inBytes, outBytes, &written), InvalidValue);
  EXPECT_EQ(KEL_EncodeFrame(handle, raster.data(), frame.data(), inBytes, outBytes, &written), 0);
  EXPECT_EQ(written, outBytes);
  Records bad = s;
  bad.u.interfieldGap = 8;
  EXPECT_EQ(KEL_ConfigureEncoder(&bad.c, &bad.u, &bad.e, handle), CodecInitializationFailed);
  // (the failed configuration already stored the larger raster size it asked for)
  std::vector<uint8_t> larger(inBytes + 64);
  EXPECT_EQ(KEL_EncodeFrame(handle, larger.data(), frame.data(), inBytes + 64, outBytes, &written),
            CodecNoInitialization);
  // The same handle recovers with a valid configuration and does not have to be created again.
  ASSERT_EQ(KEL_ConfigureEncoder(&s.c, &s.u, &s.e, handle), 0);
  EXPECT_EQ(KEL_EncodeFrame(handle, raster.data(), frame.data(), inBytes, outBytes, &written), 0);
  KEL_DeleteEncoder(handle);
  // Deleting a null handle must be harmless.
  KEL_DeleteEncoder(nullptr);
}

// *written is left alone until the handle and both sizes pass; from there on
// it is 0 unless a frame was made.
TEST_F(EncoderExports, WrittenIsSetOnceTheHandleAndTheSizesPass) {
  Records s = fixedSetup(1237, 1, 1);
  KelEncoder* handle = nullptr;
  ASSERT_EQ(KEL_CreateEncoder(&s.c, &s.u, &s.e, &handle), 0);
  const uint32_t inBytes = KEL_GetUncompressedBufferSize(&s.c, &s.u, 1);
  const uint32_t outBytes = KEL_GetCompressedBufferSize(&s.c);
  const auto raster = makeRaster(KEL_GetRowBytes(1920, &s.u), 1080, false, Picture::Natural);
  std::vector<uint8_t> frame(outBytes);
  // The marker differs from 0 and from the frame size, so the three possible outcomes for written
  // can be told apart.
  constexpr uint32_t kUntouched = 0xABCD1234;
  struct Call {
    const char* name;
    bool handle, raster, output;
    uint32_t inBytes, outBytes;
    int32_t status;
    uint32_t written;
  };
  // The row with both a null raster and a short input settles the order: written stays untouched,
  // so the sizes are checked before the pointers. With a null pointer alone it becomes 0.
  const Call calls[] = {
      {"null handle", false, true, true, inBytes, outBytes, InvalidValue, kUntouched},
      {"short input", true, true, true, inBytes - 1, outBytes, InvalidValue, kUntouched},
      {"short output", true, true, true, inBytes, outBytes - 1, InvalidValue, kUntouched},
      {"null raster, short input", true, false, true, inBytes - 1, outBytes, InvalidValue, kUntouched},
      {"null raster", true, false, true, inBytes, outBytes, InvalidValue, 0},
      {"null output", true, true, false, inBytes, outBytes, InvalidValue, 0},
      {"frame", true, true, true, inBytes, outBytes, 0, outBytes},
  };
  for (const Call& c : calls) {
    uint32_t written = kUntouched;
    EXPECT_EQ(KEL_EncodeFrame(c.handle ? handle : nullptr, c.raster ? raster.data() : nullptr,
                              c.output ? frame.data() : nullptr, c.inBytes, c.outBytes, &written),
              c.status)
        << c.name;
    EXPECT_EQ(written, c.written) << c.name;
  }
  Records bad = s;
  bad.u.interfieldGap = 8;
  ASSERT_EQ(KEL_ConfigureEncoder(&bad.c, &bad.u, &bad.e, handle), CodecInitializationFailed);
  uint32_t written = kUntouched;
  // The sizes are those of the earlier valid setup, yet the unconfigured state is what gets
  // reported, and written is left alone as for a null handle.
  EXPECT_EQ(KEL_EncodeFrame(handle, raster.data(), frame.data(), inBytes, outBytes, &written), CodecNoInitialization);
  EXPECT_EQ(written, kUntouched);
  KEL_DeleteEncoder(handle);
}

}  // namespace
}  // namespace kelzi
