// 16-bit RGB(A) writers from synthetic decoded macroblock rows: exact words for
// every class, colour layout, variant, kernel form (SIMD and scalar), width and
// partial last row inside guard bytes with untouched row padding; the value
// table of uniform macroblocks; placement per frame layout; RGB-coded sample
// scaling per coded depth; statuses of what a class does not serve; factories.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "raster/factory/converter_factory.h"
#include "raster/writers/rgb16/rgb16_writers.h"
#include "support/macroblock_rows.h"
#include "support/rgb_writer_rows.h"

namespace kelzi {
namespace {

using test::GuardedRaster;
using test::MacroblockRow;
using test::RgbCodedRow;

enum class Kind { Ycc, FromRgb };

// One variant without limits and two that hold words to 256..65279. The tests expect identical
// words from the two clamped ones.
constexpr WriterVariant kVariants[] = {WriterVariant::Unclamped, WriterVariant::ClampedSse2,
                                       WriterVariant::ClampedSse41};

std::unique_ptr<RasterWriter> makeWriter(Kind kind, WriterVariant v, const RasterConversionParams& p,
                                         bool scalar = false) {
  return test::buildWriter(
      [&]() -> RasterWriter* {
        // The two branches create different classes, so the lambda has to name the common base
        // pointer as its return type.
        if (kind == Kind::Ycc) return new Rgb16SimdWriter(v);
        return new Rgb16SimdFromRgbWriter(v);
      },
      p, scalar);
}

uint32_t channels(uint32_t layout) { return layout == 4 || layout == 8 ? 4 : 3; }

// Three-channel layouts leave w[3] unset, and the copy length of 2 x channels keeps it out of the
// output. Copying bytes also means that out needs no alignment. The default branch gives blue
// first without alpha, the order expected for layout 128.
void placeWords(uint32_t layout, uint16_t r, uint16_t g, uint16_t b, uint8_t* out) {
  uint16_t w[4];
  switch (layout) {
    case 4: w[0] = 65535, w[1] = r, w[2] = g, w[3] = b; break;
    case 8: w[0] = b, w[1] = g, w[2] = r, w[3] = 65535; break;
    case 64: w[0] = r, w[1] = g, w[2] = b; break;
    default: w[0] = b, w[1] = g, w[2] = r; break;
  }
  std::memcpy(out, w, 2 * channels(layout));
}

// The limits are the bytes 1 and 254 on the 16-bit scale: 0x0100 and 0xFEFF.
uint16_t legal(uint32_t v, bool clamp) {
  return static_cast<uint16_t>(clamp ? std::clamp<uint32_t>(v, 256, 65279) : v);
}

// Stretches a code times 256 to a code times 257, so that 255 reaches full scale: 16 x 256 = 4096
// becomes 4112, and 255 x 256 = 65280 becomes 65535. Larger inputs would pass 65535, hence the
// limit before the cast.
uint16_t matrixWord(uint32_t v, bool clamp) { return legal(std::min<uint32_t>(v + v / 256, 65535), clamp); }

// A 10-bit sample is read as signed and held to 0..16320, so 0xFFFF counts as -1 and gives 0, and
// 16320 gives 65280 + 255 = 65535. At other depths 4 x x wraps at 16 bits before the addition:
// 16384 gives 0 + 256 = 256, not full scale.
uint16_t sampleWord(uint16_t x, int depth, bool clamp) {
  if (depth == 10) x = static_cast<uint16_t>(std::clamp<int>(static_cast<int16_t>(x), 0, 16320));
  return legal(std::min<uint32_t>(static_cast<uint16_t>(4 * x) + (x >> 6), 65535), clamp);
}

// Stretches and limits each channel before placing it, so the shared image builder needs to know
// nothing of this writer's word rules or channel order.
std::vector<uint8_t> expectedYcc(MacroblockRow& row, uint32_t layout, bool clamp, bool bt601,
                                 uint32_t width, uint32_t lines, uint32_t pitch, size_t bytes) {
  return test::expectedYccImage(row, bt601, width, lines, pitch, bytes, 8,
                                [&](const test::Rgb16& v, uint8_t* out) {
                                  placeWords(layout, matrixWord(v.r, clamp), matrixWord(v.g, clamp),
                                             matrixWord(v.b, clamp), out);
                                });
}

// pad is the number of lines missing from the macroblock row, so a case writes 16 - pad lines: pad
// 12 leaves 4.
struct RowCase {
  uint32_t width, pad;
};
constexpr RowCase kRowCases[] = {{48, 0}, {40, 0}, {9, 0}, {48, 3}, {40, 8}, {23, 12}};

TEST(Rgb16Writers, YccMacroblocksExactWords) {
  uint32_t seed = 0;
  for (const RowCase c : kRowCases)
    for (uint32_t layout : {4u, 8u})
      for (WriterVariant v : kVariants)
        for (bool scalar : {false, true}) {
          // The macroblock count rounds up: widths 9, 23 and 40 need 1, 2 and 3 macroblocks, the
          // last of them only partly visible.
          const uint32_t count = (c.width + 15) / 16, lines = 16 - c.pad;
          // Eight bytes a pixel plus 6 spare bytes a row, which must keep their fill value.
          const uint32_t pitch = c.width * 8 + 6;
          MacroblockRow row(count, 1);
          ++seed;
          // 0x4000 is 256 x 64, the end of the scale on which a sample is an 8-bit code times 64.
          // Every third combination is given 0x10000 instead, for samples beyond that scale.
          row.fillRandom(seed, seed % 3 == 0 ? 0x10000 : 0x4000);
          RasterConversionParams p = test::writerParams(1, c.width, lines, layout, 1, 1, pitch);
          p.codedColourFlag = seed & 1;
          auto w = makeWriter(Kind::Ycc, v, p, scalar);
          GuardedRaster raster(size_t{pitch} * lines, 1);
          // Whole macroblocks and the exact-width call write the same words.
          const int32_t status = test::writeRow(*w, row.data(), raster.data(), c.width, scalar, c.pad != 0);
          ASSERT_EQ(kConvOk, status);
          ASSERT_TRUE(raster.guardsIntact());
          // The expected image has the raster's full size, so the comparison covers the spare
          // bytes after each row as well as the pixels.
          ASSERT_EQ(expectedYcc(row, layout, isClamped(v), p.codedColourFlag != 0, c.width, lines, pitch,
                                raster.size()),
                    raster.bytes())
              << "width " << c.width << " pad " << c.pad << " layout " << layout << " variant " << int(v)
              << " scalar " << scalar;
        }
}

// Pixel 0 of a uniform macroblock of 8-bit codes (sample = code x 64), layout 8,
// as red, green, blue.
std::vector<uint16_t> uniformPixel(uint16_t y, uint16_t cb, uint16_t cr, WriterVariant v, bool bt601) {
  MacroblockRow row(1, 1);
  for (uint32_t line = 0; line < 16; ++line) {
    // Chroma has 8 samples on each of the 16 lines, so a macroblock here is 4:2:2: half the width,
    // full height.
    for (uint32_t x = 0; x < 16; ++x) row.luma(x, line) = static_cast<uint16_t>(64 * y);
    for (uint32_t j = 0; j < 8; ++j) row.cb(j, line) = static_cast<uint16_t>(64 * cb), row.cr(j, line) = static_cast<uint16_t>(64 * cr);
  }
  RasterConversionParams p = test::writerParams(1, 16, 16, 8, 1, 1, 0);
  p.codedColourFlag = bt601;
  auto w = makeWriter(Kind::Ycc, v, p);
  std::vector<uint16_t> raster(16 * 16 * 4);
  ConvertOptions o{};
  EXPECT_EQ(kConvOk, w->writeMacroblocks(row.data(), reinterpret_cast<uint8_t*>(raster.data()), 0, 1, &o));
  EXPECT_EQ(65535, raster[3]);
  // Layout 8 stores blue, green, red, alpha, so the words are returned in reverse to match the
  // tables.
  return {raster[2], raster[1], raster[0]};
}

TEST(Rgb16Writers, UniformMacroblockValues) {
  struct Case {
    uint16_t y, cb, cr;
    bool bt601;
    std::vector<uint16_t> unclamped, clamped;
  };
  // Grey is the code times 257: 235 gives 60395. For 235, 128, 240 with BT.601, Cr is 112 x 256 =
  // 28672, and green loses 28672 x 11439 / 16384, about 20018, which leaves 40142; adding 40142 /
  // 256 = 156 gives 40298. Red passes full scale and stops at 65535, or at 65279 when clamped.
  const Case cases[] = {
      {16, 128, 128, true, {4112, 4112, 4112}, {4112, 4112, 4112}},
      {235, 128, 128, true, {60395, 60395, 60395}, {60395, 60395, 60395}},
      {128, 128, 128, true, {32896, 32896, 32896}, {32896, 32896, 32896}},
      {255, 128, 128, true, {65535, 65535, 65535}, {65279, 65279, 65279}},
      {0, 128, 128, true, {0, 0, 0}, {256, 256, 256}},
      {235, 128, 240, true, {65535, 40298, 60395}, {65279, 40298, 60395}},
      {16, 16, 16, true, {0, 33891, 0}, {256, 33891, 256}},
      {16, 128, 128, false, {4112, 4112, 4112}, {4112, 4112, 4112}},
      {235, 128, 240, false, {65535, 47220, 60395}, {65279, 47220, 60395}},
      {16, 16, 16, false, {0, 22558, 0}, {256, 22558, 256}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.unclamped, uniformPixel(c.y, c.cb, c.cr, WriterVariant::Unclamped, c.bt601)) << c.y;
    EXPECT_EQ(c.clamped, uniformPixel(c.y, c.cb, c.cr, WriterVariant::ClampedSse2, c.bt601)) << c.y;
    EXPECT_EQ(c.clamped, uniformPixel(c.y, c.cb, c.cr, WriterVariant::ClampedSse41, c.bt601)) << c.y;
  }
}

TEST(Rgb16Writers, GreyGivesEqualChannels) {
  for (WriterVariant v : kVariants) {
    MacroblockRow row(2, 1);
    row.fillRandom(11, 0x4000);
    for (uint32_t line = 0; line < 16; ++line)
      for (uint32_t j = 0; j < 16; ++j) row.cb(j, line) = row.cr(j, line) = 8192;
    auto w = makeWriter(Kind::Ycc, v, test::writerParams(1, 32, 16, 4, 1, 1, 0));
    std::vector<uint16_t> raster(32 * 16 * 4);
    ConvertOptions o{};
    ASSERT_EQ(kConvOk, w->writeMacroblocks(row.data(), reinterpret_cast<uint8_t*>(raster.data()), 0, 2, &o));
    for (size_t px = 0; px < raster.size(); px += 4) {
      ASSERT_EQ(65535, raster[px]);
      ASSERT_EQ(raster[px + 1], raster[px + 2]);
      ASSERT_EQ(raster[px + 1], raster[px + 3]);
    }
  }
}

TEST(Rgb16Writers, FramePlacement) {
  // Line r of the macroblock row lands on the raster row the placement
  // table gives (pitch P words, frame height 32): the luma names the line.
  struct Case {
    uint32_t frameLayout, progressive;
    std::vector<int> rowLines;
  };
  std::vector<int> l128(32, -1), l4(32, -1), l1(32, -1), l16(32, -1), l32(32, -1);
  for (int r = 0; r < 16; ++r) {
    l128[r % 2 ? 16 + r / 2 : r / 2] = r;
    l4[r] = r;
    l1[2 * r] = r;
    if (r % 2 == 0) l16[r / 2] = r;
    if (r % 2 == 1) l32[r / 2] = r;
  }
  const Case cases[] = {{128, 1, l128}, {4, 0, l4}, {1, 0, l1}, {16, 1, l16}, {32, 1, l32}};
  for (const Case& c : cases) {
    MacroblockRow row(1, 1);
    for (uint32_t line = 0; line < 16; ++line) {
      for (uint32_t x = 0; x < 16; ++x) row.luma(x, line) = static_cast<uint16_t>(64 * (100 + line));
      for (uint32_t j = 0; j < 8; ++j) row.cb(j, line) = row.cr(j, line) = 8192;
    }
    RasterConversionParams p = test::writerParams(1, 16, 32, 4, c.frameLayout, 1, 128);
    p.progressive = c.progressive;
    auto w = makeWriter(Kind::Ycc, WriterVariant::Unclamped, p);
    GuardedRaster raster(128 * 32);
    ConvertOptions o{};
    ASSERT_EQ(kConvOk, w->writeMacroblocks(row.data(), raster.data(), 0, 1, &o));
    ASSERT_TRUE(raster.guardsIntact());
    const std::vector<uint8_t> got = raster.bytes();
    for (size_t r = 0; r < 32; ++r) {
      // Word 1 of pixel 0 is red: code (100 + line) x 257.
      const uint16_t want = c.rowLines[r] < 0 ? 0xA5A5 : uint16_t((100 + c.rowLines[r]) * 257);
      uint16_t red;
      std::memcpy(&red, &got[128 * r + 2], 2);
      EXPECT_EQ(want, red) << "layout " << c.frameLayout << " row " << r;
    }
  }
}

TEST(Rgb16Writers, RgbCodedMacroblocksExactWords) {
  uint32_t seed = 50;
  const RowCase cases[] = {{48, 0}, {37, 0}, {48, 5}, {45, 8}, {33, 11}};
  for (const RowCase c : cases)
    for (uint32_t layout : {4u, 8u, 64u, 128u})
      for (int depth : {10, 12})
        for (WriterVariant v : kVariants)
          for (bool scalar : {false, true}) {
            const uint32_t count = (c.width + 15) / 16, lines = 16 - c.pad;
            // Two bytes a channel, so a pixel takes 6 or 8 bytes, plus 2 spare bytes a row.
            const uint32_t pitch = c.width * 2 * channels(layout) + 2;
            RgbCodedRow row(count, 1);
            row.fillRandom(++seed);
            RasterConversionParams p = test::writerParams(2, c.width, lines, layout, 1, 1, pitch);
            p.bitDepth = static_cast<uint8_t>(depth);
            auto w = makeWriter(Kind::FromRgb, v, p, scalar);
            GuardedRaster raster(size_t{pitch} * lines, 1);
            const int32_t status = test::writeRow(*w, row.data(), raster.data(), c.width, scalar, c.pad != 0);
            ASSERT_EQ(kConvOk, status);
            ASSERT_TRUE(raster.guardsIntact());
            // Starting from the fill value makes the comparison cover the spare bytes, since only
            // visible pixels are placed over it.
            std::vector<uint8_t> want(raster.size(), GuardedRaster::kUntouched);
            for (uint32_t line = 0; line < lines; ++line)
              for (uint32_t x = 0; x < c.width; ++x)
                placeWords(layout, sampleWord(row.sample(0, x, line), depth, isClamped(v)),
                           sampleWord(row.sample(1, x, line), depth, isClamped(v)),
                           sampleWord(row.sample(2, x, line), depth, isClamped(v)),
                           &want[size_t{line} * pitch + x * 2 * channels(layout)]);
            ASSERT_EQ(want, raster.bytes()) << "width " << c.width << " pad " << c.pad << " layout " << layout
                                            << " depth " << depth << " variant " << int(v);
          }
}

TEST(Rgb16Writers, WhatAClassDoesNotServe) {
  MacroblockRow ycc(2, 1);
  RgbCodedRow rgb(2, 1);
  struct Case {
    const char* what;
    Kind kind;
    uint32_t layout, scale;
    bool otherPath;
    int32_t status;
  };
  const Case cases[] = {
      {"ycc half scale", Kind::Ycc, 8, 2, false, kConvPathUnsupported},
      {"ycc quarter scale", Kind::Ycc, 4, 4, false, kConvPathUnsupported},
      {"ycc three channels", Kind::Ycc, 64, 1, false, kConvPathUnsupported},
      {"ycc layout 2", Kind::Ycc, 2, 1, false, kConvPathUnsupported},
      {"ycc exact width, alpha plane", Kind::Ycc, 8, 1, true, kConvPathUnsupported},
      {"rgb half scale", Kind::FromRgb, 8, 2, false, kConvPathUnsupported},
      {"rgb layout 2048", Kind::FromRgb, 2048, 1, false, kConvPathUnsupported},
      {"rgb exact width, alpha plane", Kind::FromRgb, 8, 1, true, kConvPathUnsupported},
  };
  for (const Case& c : cases) {
    RasterConversionParams p = test::writerParams(1, 32, 16, c.layout, 1, c.scale, 0);
    p.optionFlag3 = c.otherPath;  // the exact-width calls are asked for the alpha plane
    auto w = makeWriter(c.kind, WriterVariant::ClampedSse2, p);
    GuardedRaster raster(32 * 8 * 16);
    // Each class is fed the row layout it reads, although the calls are expected to be refused.
    const uint16_t* mbs = c.kind == Kind::FromRgb ? rgb.data() : ycc.data();
    const int32_t status = test::writeRow(*w, mbs, raster.data(), 32, c.otherPath);
    EXPECT_EQ(c.status, status) << c.what;
    // A refused call must leave the raster as it was, not merely report the status.
    EXPECT_EQ(std::vector<uint8_t>(raster.size(), GuardedRaster::kUntouched), raster.bytes()) << c.what;
  }
  for (Kind kind : {Kind::Ycc, Kind::FromRgb}) {
    std::unique_ptr<RasterWriter> w(kind == Kind::Ycc ? createRgb16SimdPlanarWriter(0, false)
                                                      : createRgb16SimdFromRgbWriter(0, false));
    uint8_t px[64] = {};
    // The missing init is reported even though both pointers are null, so that check has to come
    // before the buffer checks.
    EXPECT_EQ(kConvNotInitialised, w->writeMacroblocks(nullptr, nullptr, 0, 1, nullptr));
    ASSERT_EQ(kConvOk, w->init(test::writerParams(1, 16, 16, 8, 1, 1, 0)));
    // After init the same call with real samples and no raster gets as far as the buffer check.
    EXPECT_EQ(kConvNullBuffer, w->writeMacroblocks(ycc.data(), nullptr, 0, 1, nullptr));
    // The planar writer's planar-line path is built (planar_rgb_lines_test.cpp),
    // its 8-bit line path too (rgb_lines8_test.cpp).
    if (kind == Kind::FromRgb) {
      EXPECT_EQ(kConvNotOffered, w->writePlanarLines(px, px, px, px, 0, 1, nullptr));
      EXPECT_EQ(kConvNotOffered, w->writeLines8(px, px, px, 0, 1, nullptr));
    }
    EXPECT_EQ(kConvNullBuffer, w->writeMacroblocksOther(ycc.data(), nullptr, nullptr, 16, nullptr));
    // This entry reports success with null pointers and a zero count, unlike the others called
    // here.
    EXPECT_EQ(kConvOk, w->writeReserved(nullptr, nullptr, nullptr, 0, nullptr));
  }
}

TEST(Rgb16Writers, Factories) {
  // Clamped writers at every level: level 4 the SSE4.1 limit, every other
  // level the SSE2 one.
  struct Case {
    uint32_t level;
    bool clamp;
    WriterVariant variant;
  };
  const Case cases[] = {{0, false, WriterVariant::Unclamped},   {5, false, WriterVariant::Unclamped},
                        {3, true, WriterVariant::ClampedSse2},  {4, true, WriterVariant::ClampedSse41},
                        {0, true, WriterVariant::ClampedSse2},  {2, true, WriterVariant::ClampedSse2}};
  for (const Case& c : cases) {
    std::unique_ptr<RasterWriter> a(createRgb16SimdWriter(c.level, c.clamp));
    std::unique_ptr<RasterWriter> b(createRgb16SimdPlanarWriter(c.level, c.clamp));
    std::unique_ptr<RasterWriter> f(createRgb16SimdFromRgbWriter(c.level, c.clamp));
    // The casts to references also check the class: a factory returning another type makes
    // dynamic_cast throw std::bad_cast and the test fails.
    EXPECT_EQ(c.variant, dynamic_cast<Rgb16SimdWriter&>(*a).variant());
    EXPECT_EQ(c.variant, dynamic_cast<Rgb16SimdPlanarWriter&>(*b).variant());
    EXPECT_EQ(c.variant, dynamic_cast<Rgb16SimdFromRgbWriter&>(*f).variant());
  }
  struct Choice {
    bool level3;
    uint32_t scale;
    bool planar;
    uint32_t colour, rangeMode;
    bool alt;
    WriterClass cls;
  };
  // With the level-3 flag the last two arguments of interest show that rangeMode decides: 1 gives
  // the RGB-coded writer with alt off or on, while 0 with alt on gives no writer.
  const Choice choices[] = {
      {false, 1, false, 2, 0, false, WriterClass::Rgb16SimdWriter},
      {false, 1, false, 0, 7, false, WriterClass::Rgb16SimdWriter},
      {false, 1, true, 2, 0, false, WriterClass::Rgb16SimdPlanarWriter},
      {true, 1, false, 2, 1, false, WriterClass::Rgb16SimdFromRgbWriter},
      {true, 1, false, 2, 1, true, WriterClass::Rgb16SimdFromRgbWriter},
      {true, 1, false, 2, 0, true, WriterClass::None},
  };
  for (const Choice& c : choices) {
    ConverterFactory factory;
    factory.setBasicPath(false);
    factory.setLevel3Flag(c.level3);
    // Starts at a value other than kConvOk, so the check below passes only if the factory has
    // stored the status itself.
    int32_t status = 1;
    std::unique_ptr<RasterWriter> w(
        factory.createRasterWriter(16, c.scale, c.planar, c.colour, c.rangeMode, c.alt, 0, &status));
    if (c.cls == WriterClass::None) {
      EXPECT_EQ(nullptr, w);
      continue;
    }
    ASSERT_NE(nullptr, w) << int(c.cls);
    EXPECT_EQ(kConvOk, status);
    // The plain writer is recognised by exclusion: neither cast may succeed for it, while the
    // other two classes each match exactly one.
    const bool planar = dynamic_cast<Rgb16SimdPlanarWriter*>(w.get()) != nullptr;
    const bool coded = dynamic_cast<Rgb16SimdFromRgbWriter*>(w.get()) != nullptr;
    EXPECT_EQ(c.cls == WriterClass::Rgb16SimdPlanarWriter, planar);
    EXPECT_EQ(c.cls == WriterClass::Rgb16SimdFromRgbWriter, coded);
  }
}

}  // namespace
}  // namespace kelzi
