// Round trips through the exports with the decoder's writers forced onto the
// basic path (the classes the converter factory offers with its basic-path
// option set). A natural scene is encoded once; the frame is decoded into a
// 10-bit YCbCr word raster by the normal path, and into each basic RGB(A)
// family's raster: every RGB element must be exactly what the basic rules give
// for the decoded codes of the same pixel (macroblock rows, cut last rows,
// two fields, and resampled planar lines alike). RGB-coded streams decode
// into the four families consistently and above a PSNR floor. (The exports
// offer 16-bit RGB rasters for RGB-coded streams only, and RGB rasters for
// fixed-raster profiles only.)
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "decoder/band_jobs.h"
#include "support/round_trip_frames.h"

namespace kelzi {
namespace {

class BasicPathRoundTrip : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(KEL_Initialize(), 0); }
  void TearDown() override { setBasicPathWritersForTests(false); }
};

struct Stream {
  CompressedParams c{};
  uint32_t frameLayout = 64, width = 0, height = 0;
  test::CodePlanes picture;
  std::vector<uint8_t> frame;
};

Stream makeStream(uint32_t id, uint32_t width, uint32_t height, bool rgbCoded) {
  Stream s;
  if (id >= 1270) {
    KEL_MakeCompressedParamsRI(&s.c, id, width, height, 1, 1, 1, 10, 0, 0, 0, 0, 0, 0, 0);
  } else {
    KEL_MakeCompressedParamsHD(&s.c, id, 0);
  }
  if (rgbCoded) {
    s.c.colourModel = 2;
    s.c.colourTag = 1;
  }
  s.frameLayout = id == 1241 ? 1 : 64;
  UncompressedParams source{};
  KEL_MakeUncompressedParams(&source, rgbCoded ? 16 : 4, 0, rgbCoded ? 2 : 1, rgbCoded ? 0x8 : 0x1, s.frameLayout, 0,
                             0, 0, 0);
  EXPECT_EQ(0, KEL_GetRasterSize(&s.c, &source, 1, &s.width, &s.height));
  s.picture = test::naturalScene(s.width, s.height, rgbCoded);
  const uint32_t pitch = KEL_GetRowBytes(s.width, &source);
  const std::vector<uint8_t> raster =
      rgbCoded ? test::rgbWordRaster(s.picture, pitch) : test::yccWordRaster(s.picture, pitch);
  s.frame = test::encodeRaster(s.c, source, raster);
  return s;
}

struct Raster {
  std::vector<uint8_t> bytes;
  uint32_t pitch = 0;
};

Raster decode(const Stream& s, uint32_t componentType, uint32_t model, uint32_t layout, bool basic) {
  UncompressedParams u{};
  KEL_MakeUncompressedParams(&u, componentType, 0, model, layout, s.frameLayout, 0, 0, 0, 0);
  setBasicPathWritersForTests(basic);
  const test::GuardedDecode d = test::decodeGuarded(s.c, u, s.frame);
  setBasicPathWritersForTests(false);
  EXPECT_EQ(0, d.createStatus) << componentType << " " << layout;
  EXPECT_EQ(0, d.decodeStatus) << componentType << " " << layout << " id " << s.c.compressionId;
  EXPECT_TRUE(d.guardsIntact) << componentType << " " << layout;
  return {d.raster, KEL_GetRowBytes(s.width, &u)};
}

uint16_t word(const Raster& r, uint32_t x, uint32_t y, uint32_t n, uint32_t perPixel) {
  uint16_t w;
  std::memcpy(&w, &r.bytes[size_t{y} * r.pitch + 2 * (size_t{x} * perPixel + n)], 2);
  return w;
}

int64_t floorShift(int64_t v, int s) { return v >= 0 ? v >> s : -((-v + (int64_t{1} << s) - 1) >> s); }
int64_t clampTo(int64_t v, int64_t lo, int64_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

// BT.709 (the decoder's flag for these streams) 10-bit R, G, B of 10-bit codes.
std::array<int64_t, 3> rgb10(int64_t y, int64_t cb, int64_t cr) {
  const int64_t l = 16384 * y + 8192;
  return {clampTo(floorShift(l + 25226 * (cr - 512), 14), 0, 1023),
          clampTo(floorShift(l - 7499 * (cr - 512) - 3001 * (cb - 512), 14), 0, 1023),
          clampTo(floorShift(l + 29724 * (cb - 512), 14), 0, 1023)};
}

// The four families' element of a 10-bit value (default levels for the
// range-scaled one) and their element size.
enum class Family { Rgb8 = 1, Rgb10in16 = 4, Scaled16 = 8, Rgb16 = 16 };

uint16_t elementOf(Family f, int64_t v) {
  switch (f) {
    case Family::Rgb8: return static_cast<uint16_t>(clampTo((v + 2) >> 2, 1, 255));
    case Family::Scaled16:
      return static_cast<uint16_t>(static_cast<int16_t>(clampTo(floorShift(((v << 6) - 4096) * 4788 + 8192, 14),
                                                                -32768, 32767)));
    default: return static_cast<uint16_t>(v << 6);
  }
}

uint16_t element(Family f, const Raster& r, uint32_t x, uint32_t y, uint32_t n) {
  if (f == Family::Rgb8) return r.bytes[size_t{y} * r.pitch + 4 * size_t{x} + n];
  return word(r, x, y, n, 4);
}

// The expected element n (B G R A order, colour layout 8) of pixel x, line y of
// a basic YCbCr-to-RGB raster from the 10-bit codes of the YCbCr raster (Y0 Cb
// Y1 Cr words): the pair's own chroma for the first pixel, the rounded mean
// with the next pair's (truncated in the 10-in-16 and range-scaled planar
// lines) for the second, except in the last pair of a 16-pixel group. False
// for a pixel whose partner chroma lies past the raster (the last macroblock
// of a row that the width cuts: its chroma is not in the YCbCr raster).
bool knowable(uint32_t width, uint32_t x, bool planar) {
  if (planar || x % 2 == 0 || x % 16 == 15) return true;
  return x + 1 < width;
}

uint16_t expected(Family f, const Raster& ycc, uint32_t width, uint32_t x, uint32_t y, int n, bool planar) {
  if (n == 3) return 0;
  auto code = [&](uint32_t pixel, int slot) { return int64_t{word(ycc, pixel, y, slot, 2)} >> 6; };
  const uint32_t g0 = x / 16 * 16, k = (x - g0) / 2;
  const uint32_t pairs = planar ? (std::min<uint32_t>(16, width - g0) + 1) / 2 : 8;
  const bool own = x % 2 == 0 || k == pairs - 1;
  const uint32_t pairPixel = x & ~1u, nextPixel = own ? pairPixel : pairPixel + 2;
  const int64_t bias = planar && f != Family::Rgb8 ? 0 : 1;
  const int64_t cb = (code(pairPixel, 1) + code(nextPixel, 1) + bias) >> 1;
  const int64_t cr = (code(pairPixel | 1, 1) + code(nextPixel | 1, 1) + bias) >> 1;
  const int64_t luma = code(x, 0);
  if (f == Family::Rgb16 && planar) {
    auto at16 = [](int64_t c) { return (c << 6) & 0xFFFF; };
    const int64_t cb16 = (at16(code(pairPixel, 1)) + at16(code(nextPixel, 1))) >> 1;
    const int64_t cr16 = (at16(code(pairPixel | 1, 1)) + at16(code(nextPixel | 1, 1))) >> 1;
    const int64_t l = 16384 * at16(luma) + 8192;
    const int64_t v[3] = {clampTo(floorShift(l + 29724 * (cb16 - 32768), 14), 0, 65535),
                          clampTo(floorShift(l - 7499 * (cr16 - 32768) - 3001 * (cb16 - 32768), 14), 0, 65535),
                          clampTo(floorShift(l + 25226 * (cr16 - 32768), 14), 0, 65535)};
    return static_cast<uint16_t>(v[n]);
  }
  const auto v = rgb10(luma, cb, cr);
  return elementOf(f, v[2 - n]);
}

TEST_F(BasicPathRoundTrip, YccCodedStreamsGiveTheBasicRulesOfTheDecodedCodes) {
  struct Case {
    const char* name;
    uint32_t id, width, height;
    bool planar;  // coded width differs: resampled planar lines
  };
  const Case cases[] = {{"1235 1080p, cut last row", 1235, 0, 0, false},
                        {"1241 1080i fields", 1241, 0, 0, false},
                        {"1258 resampled", 1258, 0, 0, true}};
  for (const Case& c : cases) {
    const Stream s = makeStream(c.id, c.width, c.height, false);
    ASSERT_FALSE(s.frame.empty()) << c.name;
    const Raster ycc = decode(s, 4, 1, 0x1, false);
    // The oracle needs codes the YCbCr words hold unclamped.
    for (uint32_t y = 0; y < s.height; ++y)
      for (uint32_t i = 0; i < 2 * s.width; ++i) {
        const uint16_t w = word(ycc, i / 2, y, i % 2, 2);
        ASSERT_TRUE(w > 0x0100 && w < 0xFEC0) << c.name;
      }
    // 16-bit RGB rasters are offered for RGB-coded streams only.
    for (Family f : {Family::Rgb8, Family::Rgb10in16, Family::Scaled16}) {
      const Raster basic = decode(s, static_cast<uint32_t>(f), 2, 0x8, true);
      ASSERT_FALSE(basic.bytes.empty());
      size_t mismatches = 0;
      for (uint32_t y = 0; y < s.height; ++y)
        for (uint32_t x = 0; x < s.width; ++x)
          for (int n = 0; n < 4 && knowable(s.width, x, c.planar); ++n) {
            const uint16_t want = expected(f, ycc, s.width, x, y, n, c.planar);
            const uint16_t got = element(f, basic, x, y, n);
            if (want != got && mismatches++ < 3) {
              ADD_FAILURE() << c.name << " family " << int(f) << " pixel " << x << "," << y << " element " << n
                            << " want " << want << " got " << got;
            }
          }
      EXPECT_EQ(0u, mismatches) << c.name << " family " << int(f);
    }
  }
}

TEST_F(BasicPathRoundTrip, YccRastersHoldTheBasicRulesOfTheDecodedSamples) {
  // The 10-bit word raster of the normal path holds 4 s for each decoded
  // sample s (64 p for a resampled planar code p); every element of the basic
  // 8-bit, 16-bit, range-scaled, split and packed YCbCr rasters is the form's
  // rule of that value.
  struct Case {
    const char* name;
    uint32_t id;
  };
  const Case cases[] = {{"1235 1080p, cut last row", 1235}, {"1241 1080i fields", 1241}, {"1258 resampled", 1258}};
  for (const Case& c : cases) {
    const Stream s = makeStream(c.id, 0, 0, false);
    ASSERT_FALSE(s.frame.empty()) << c.name;
    const Raster ycc = decode(s, 4, 1, 0x1, false);
    const Raster eight = decode(s, 1, 1, 0x1, true);
    const Raster sixteen = decode(s, 4, 1, 0x1, true);
    const Raster scaledWords = decode(s, 8, 1, 0x1, true);
    ASSERT_TRUE(!ycc.bytes.empty() && !eight.bytes.empty() && !sixteen.bytes.empty() && !scaledWords.bytes.empty());
    size_t mismatches = 0;
    for (uint32_t y = 0; y < s.height; ++y)
      for (uint32_t i = 0; i < 2 * s.width; ++i) {
        const uint16_t w = word(ycc, i / 2, y, i % 2, 2);
        ASSERT_TRUE(w > 0x0100 && w < 0xFEC0) << c.name;  // unclamped
        const bool luma = i % 2 == 0;
        const int64_t sample = w >> 2;  // 14-bit scale
        const int64_t want8 = std::min<int64_t>((sample + 32) >> 6, 255);
        const int64_t wantScaled =
            luma ? clampTo(floorShift((int64_t{w} - 4096) * 4788 + 8192, 14), -32768, 32767)
                 : clampTo(floorShift((int64_t{w} - 32768) * 4681 + 8192, 14), -32768, 32767);
        const int16_t gotScaled = static_cast<int16_t>(word(scaledWords, i / 2, y, i % 2, 2));
        const bool ok = eight.bytes[size_t{y} * eight.pitch + i] == want8 && word(sixteen, i / 2, y, i % 2, 2) == w &&
                        gotScaled == wantScaled;
        if (!ok && mismatches++ < 3) {
          ADD_FAILURE() << c.name << " element " << i << " line " << y << " word " << w << " 8-bit "
                        << int(eight.bytes[size_t{y} * eight.pitch + i]) << " scaled " << gotScaled;
        }
      }
    EXPECT_EQ(0u, mismatches) << c.name;
    if (c.id != 1235) continue;
    // Packed 10-bit (Cb Y Cr Y, three codes to a word): the codes w >> 6.
    const Raster packed = decode(s, 1024, 1, 0x2, true);
    ASSERT_FALSE(packed.bytes.empty());
    for (uint32_t y = 0; y < s.height; ++y)
      for (uint32_t i = 0; i < 2 * s.width; ++i) {
        // Packed element i is pixel i / 2's chroma (even i) or luma (odd i).
        const uint16_t w = word(ycc, i / 2, y, i % 2 ? 0 : 1, 2);
        uint32_t packedWord;
        std::memcpy(&packedWord, &packed.bytes[size_t{y} * packed.pitch + 4 * (i / 3)], 4);
        ASSERT_EQ(w >> 6, (packedWord >> (10 * (i % 3))) & 1023) << y << " " << i;
      }
    // Split 10-bit (frame order): a remainder plane of pitch / 4 bytes per
    // line, two bits per element from bit 0, then the plane of top bytes.
    const Raster split = decode(s, 64, 1, 0x1, true);
    ASSERT_FALSE(split.bytes.empty());
    const uint8_t* highPlane = split.bytes.data() + size_t{s.height} * (split.pitch / 4);
    for (uint32_t y = 0; y < s.height; ++y)
      for (uint32_t i = 0; i < 2 * s.width; ++i) {
        const uint16_t w = word(ycc, i / 2, y, i % 2, 2);
        const uint8_t remainder = split.bytes[size_t{y} * (split.pitch / 4) + i / 4];
        ASSERT_EQ(w >> 8, highPlane[size_t{y} * split.pitch + i]) << y << " " << i;
        ASSERT_EQ((w >> 6) & 3, (remainder >> (2 * (i % 4))) & 3) << y << " " << i;
      }
  }
}

TEST_F(BasicPathRoundTrip, ReducedSizesPlaceTheSameBytesAsTheOtherWriters) {
  // 1235 at half and quarter size (frame layout 512): the basic 8-bit YCbCr
  // raster holds the same bytes as the other path's wherever that one's legal
  // range limit (1..254) does not act (both take (s + 32) >> 6), and the basic
  // 8-bit RGB raster is close to the other path's (other arithmetic, alpha 0).
  const Stream s = makeStream(1235, 0, 0, false);
  ASSERT_FALSE(s.frame.empty());
  for (uint32_t scale : {2u, 4u}) {
    auto decodeScaled = [&](uint32_t model, uint32_t layout, bool basic) {
      UncompressedParams u{};
      KEL_MakeUncompressedParams(&u, 1, 0, model, layout, 512, 0, 0, 0, 0);
      setBasicPathWritersForTests(basic);
      const test::GuardedDecode d = test::decodeGuarded(s.c, u, s.frame, 4, false, scale);
      setBasicPathWritersForTests(false);
      EXPECT_EQ(0, d.createStatus) << scale << " " << layout;
      EXPECT_EQ(0, d.decodeStatus) << scale << " " << layout;
      EXPECT_TRUE(d.guardsIntact) << scale << " " << layout;
      return d.raster;
    };
    const std::vector<uint8_t> ycc = decodeScaled(1, 0x1, true), yccOther = decodeScaled(1, 0x1, false);
    ASSERT_EQ(yccOther.size(), ycc.size());
    ASSERT_FALSE(ycc.empty());
    size_t compared = 0;
    for (size_t i = 0; i < ycc.size(); ++i) {
      if (yccOther[i] <= 1 || yccOther[i] >= 254) continue;
      ASSERT_EQ(yccOther[i], ycc[i]) << "scale " << scale << " byte " << i;
      ++compared;
    }
    EXPECT_GT(compared, ycc.size() * 9 / 10);
    const std::vector<uint8_t> rgb = decodeScaled(2, 0x8, true), rgbOther = decodeScaled(2, 0x8, false);
    ASSERT_EQ(rgbOther.size(), rgb.size());
    double error = 0;
    size_t n = 0;
    for (size_t i = 0; i < rgb.size(); ++i) {
      if (i % 4 == 3) {
        ASSERT_EQ(0, rgb[i]);
        continue;
      }
      error += (double(rgb[i]) - rgbOther[i]) * (double(rgb[i]) - rgbOther[i]);
      ++n;
    }
    const double psnr = error == 0 ? 99 : 10 * std::log10(255.0 * 255.0 * double(n) / error);
    EXPECT_GT(psnr, 45.0) << "scale " << scale;
  }
}

TEST_F(BasicPathRoundTrip, RgbCodedStreamsDecodeConsistentlyInEveryFamily) {
  // The 10-in-16 raster holds each sample rounded to 10 bits (v); the 8-bit
  // family's bytes and the range-scaled words are exact functions of v, and
  // the picture meets a PSNR floor against the source.
  const Stream s = makeStream(1256, 0, 0, true);
  ASSERT_FALSE(s.frame.empty());
  const Raster ten = decode(s, 4, 2, 0x8, true);
  const Raster eight = decode(s, 1, 2, 0x8, true);
  const Raster scaledWords = decode(s, 8, 2, 0x8, true);
  const Raster sixteen = decode(s, 16, 2, 0x40, true);
  ASSERT_TRUE(!ten.bytes.empty() && !eight.bytes.empty() && !scaledWords.bytes.empty() && !sixteen.bytes.empty());
  test::CodePlanes decoded(s.width, s.height, false);
  for (uint32_t y = 0; y < s.height; ++y)
    for (uint32_t x = 0; x < s.width; ++x) {
      ASSERT_EQ(65535, word(ten, x, y, 3, 4));
      ASSERT_EQ(255, eight.bytes[size_t{y} * eight.pitch + 4 * size_t{x} + 3]);
      ASSERT_EQ(16384, word(scaledWords, x, y, 3, 4));
      for (int n = 0; n < 3; ++n) {
        const int64_t v = word(ten, x, y, n, 4) >> 6;
        ASSERT_EQ(elementOf(Family::Rgb8, v), eight.bytes[size_t{y} * eight.pitch + 4 * size_t{x} + n]);
        ASSERT_EQ(elementOf(Family::Scaled16, v), word(scaledWords, x, y, n, 4));
        // B G R A: plane 2 - n.
        decoded.at(2 - n, x, y) = static_cast<double>(v);
        // 16-bit R G B words: 4 c + (c >> 6) of the sample c, so v is its rounding.
        const uint16_t w16 = word(sixteen, x, y, 2 - n, 3);
        EXPECT_LE(std::abs((w16 / 64.25) - static_cast<double>(v)), 1.0);
      }
    }
  const double psnr = test::codePsnr(s.picture, decoded);
  EXPECT_GT(psnr, 50.0) << psnr;
}

}  // namespace
}  // namespace kelzi
