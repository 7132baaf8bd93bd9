// 8-bit RGB(A) writers from synthetic decoded macroblock rows: exact bytes for
// every class, colour layout, variant, kernel form (SIMD and scalar), scale,
// width (multiple of 16 or not) and partial last row, inside guard bytes with
// row padding that must stay untouched; placement per frame layout; worked
// values; statuses of what a class does not serve; the factory's choices.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "raster/factory/converter_factory.h"
#include "raster/kernels/chroma_doubling.h"
#include "raster/writers/rgb8/rgb8_writers.h"
#include "support/macroblock_rows.h"
#include "support/rgb_writer_rows.h"

namespace kelzi {
namespace {

using test::GuardedRaster;
using test::MacroblockRow;
using test::RgbCodedRow;

// Selects the writer class that makeWriter builds: Ycc converts luma and chroma samples through
// the colour matrix, while FromRgb takes samples already coded as three colour planes and only
// narrows and orders them.
enum class Kind { Ycc, FromRgb };

// The lambda picks the class and its limiting, and buildWriter gets the conversion parameters and
// the kernel form. The alpha-frame class is not reachable from here, so the alpha test calls
// buildWriter itself.
std::unique_ptr<RasterWriter> makeWriter(Kind kind, bool clamp, const RasterConversionParams& p,
                                         bool scalar = false) {
  return test::buildWriter(
      [&] { return kind == Kind::Ycc ? createRgb8SimdWriter(clamp) : createRgb8SimdFromRgbWriter(clamp); },
      p, scalar);
}

// Layouts 4 and 8 carry an alpha byte and the other two do not, so 48 pixels take 192 or 144
// bytes. The pitches and expected images below build on this, so it must agree with placeBytes.
uint32_t bytesPerPixel(uint32_t layout) { return layout == 4 || layout == 8 ? 4 : 3; }

// The byte order each layout is expected to have in memory, with alpha fixed at 255: in front for
// layout 4, last for layout 8. The default branch serves layout 128. Where a stream has its own
// alpha, the caller overwrites the 255 afterwards.
void placeBytes(uint32_t layout, uint8_t r, uint8_t g, uint8_t b, uint8_t* out) {
  switch (layout) {
    case 4: out[0] = 255, out[1] = r, out[2] = g, out[3] = b; break;
    case 8: out[0] = b, out[1] = g, out[2] = r, out[3] = 255; break;
    case 64: out[0] = r, out[1] = g, out[2] = b; break;
    default: out[0] = b, out[1] = g, out[2] = r; break;
  }
}

// Narrows a 16-bit channel with halves rounding up: 32640 (127.5 x 256) gives 128. The top values
// need the cap, since 65535 + 128 shifted by 8 is 256. Limiting to 1..254 comes after rounding, so
// 0 becomes 1 and 255 becomes 254.
uint8_t roundedByte(uint32_t v, bool clamp) {
  uint32_t b = std::min<uint32_t>((v + 128) >> 8, 255);
  return static_cast<uint8_t>(clamp ? std::clamp<uint32_t>(b, 1, 254) : b);
}

// Narrows a 14-bit colour or alpha sample in two rounding steps, which is not the same as one: 24
// gives t = 2 and then 1, where a single (24 + 32) >> 6 would give 0. The largest sample, 16383,
// gives t = 1024 and then 256, hence the cap at 255. The 16-bit cast makes the first sum wrap, so
// an input of 65528 or more ends up near 0.
uint8_t sampleByte(uint16_t s, bool clamp) {
  const uint32_t t = static_cast<uint16_t>(s + 8) >> 4;
  const uint32_t v = std::min<uint32_t>((t + 2) >> 2, 255);
  return static_cast<uint8_t>(clamp ? std::clamp<uint32_t>(v, 1, 254) : v);
}

// The image a Ycc writer must produce. The shared model supplies 16-bit R, G and B for each pixel,
// and the callback turns them into bytes by this family's rounding, limiting and layout order.
std::vector<uint8_t> expectedYcc(MacroblockRow& row, uint32_t layout, bool clamp, bool bt601,
                                 uint32_t width, uint32_t lines, uint32_t pitch, size_t bytes) {
  return test::expectedYccImage(row, bt601, width, lines, pitch, bytes, bytesPerPixel(layout),
                                [&](const test::Rgb16& v, uint8_t* out) {
                                  placeBytes(layout, roundedByte(v.r, clamp), roundedByte(v.g, clamp),
                                             roundedByte(v.b, clamp), out);
                                });
}

struct RowCase {
  uint32_t width;
  uint32_t pad;  // lines cut from the row (lastRowPartial when non-zero)
};
// Widths of whole macroblocks (48), ending inside one (40, 23) and narrower than one (7), with
// full rows and rows cut to 13, 8 and 4 lines. A cut of 8 ends exactly on a block boundary; the
// other cuts end inside a block.
constexpr RowCase kRowCases[] = {{48, 0}, {40, 0}, {7, 0}, {48, 3}, {40, 8}, {23, 12}};
constexpr uint32_t kLayouts[] = {4, 8, 64, 128};

// Compares the whole buffer with the model, not just the pixels, so a stray write into the row
// padding fails as surely as a wrong colour. The seed advances with each combination and also
// chooses the matrix, which makes a failing combination reproducible.
TEST(Rgb8Writers, YccMacroblocksExactBytes) {
  uint32_t seed = 0;
  for (const RowCase c : kRowCases)
    for (uint32_t layout : kLayouts)
      for (bool clamp : {false, true})
        for (bool scalar : {false, true}) {
          // The count rounds up, so a cut macroblock is still supplied in full: width 40 needs 3
          // and width 7 needs 1. Lines are what remains of 16 after the cut.
          const uint32_t count = (c.width + 15) / 16, lines = 16 - c.pad;
          const uint32_t pitch = c.width * bytesPerPixel(layout) + 5;  // unaligned rows, padding
          MacroblockRow row(count, 1);
          ++seed;
          row.fillRandom(seed, seed % 3 == 0 ? 0x10000 : 0x4000);
          RasterConversionParams p = test::writerParams(1, c.width, 16 - c.pad, layout, 1, 1, pitch);
          p.codedColourFlag = seed & 1;
          // The scalar flag has two uses in this test: here it picks the kernel form, and in the
          // writeRow call below it also selects the exact-width operation instead of the
          // whole-macroblock one.
          auto w = makeWriter(Kind::Ycc, clamp, p, scalar);
          GuardedRaster raster(size_t{pitch} * lines, 1);
          // Whole macroblocks and the exact-width call write the same bytes.
          const int32_t status = test::writeRow(*w, row.data(), raster.data(), c.width, scalar, c.pad != 0);
          ASSERT_EQ(kConvOk, status);
          ASSERT_TRUE(raster.guardsIntact()) << c.width << " pad " << c.pad;
          ASSERT_EQ(expectedYcc(row, layout, clamp, p.codedColourFlag != 0, c.width, lines, pitch,
                                raster.size()),
                    raster.bytes())
              << "width " << c.width << " pad " << c.pad << " layout " << layout << " clamp " << clamp
              << " scalar " << scalar;
        }
}

// One uniform macroblock (luma y, chroma cb and cr, 8-bit codes x 64 plus the
// given fractions), pixel 0 of line 0 through layout 64 (R G B).
std::vector<uint8_t> uniformPixel(uint16_t y, uint16_t cb, uint16_t cr, bool clamp, bool bt601) {
  // Every sample of a plane is equal, so neither the chroma position nor its interpolation can
  // influence the result. What is left is the matrix, the rounding and the limiting.
  MacroblockRow row(1, 1);
  for (uint32_t line = 0; line < 16; ++line) {
    for (uint32_t x = 0; x < 16; ++x) row.luma(x, line) = y;
    for (uint32_t j = 0; j < 8; ++j) row.cb(j, line) = cb, row.cr(j, line) = cr;
  }
  RasterConversionParams p = test::writerParams(1, 16, 16, 64, 1, 1, 0);
  p.codedColourFlag = bt601;
  auto w = makeWriter(Kind::Ycc, clamp, p);
  // Sixteen rows of 16 three-byte pixels without padding, matching the row size of 0 in the
  // parameters. The whole macroblock is written even though only its first pixel is returned.
  std::vector<uint8_t> raster(16 * 48);
  ConvertOptions o{};
  // EXPECT rather than ASSERT, because the fatal form returns without a value and cannot be used
  // in a function that returns a vector.
  EXPECT_EQ(kConvOk, w->writeMacroblocks(row.data(), raster.data(), 0, 1, &o));
  return {raster.begin(), raster.begin() + 3};
}

TEST(Rgb8Writers, YccWorkedValues) {
  struct Case {
    uint16_t y, cb, cr;
    bool bt601;
    std::vector<uint8_t> unclamped, clamped;
  };
  // Luma is not stretched: code 16 stays 16. The pair 64 * 200 + 31 and + 32 sits on either side
  // of the rounding point, giving 200 and 201. In the last two cases Cr is 64 codes above neutral,
  // which lifts red from 128 to 216 with the BT.601 matrix and to 227 with the other; neutral Cb
  // leaves blue at 128. Limiting changes only results of 0 and 255.
  const Case cases[] = {
      {64 * 200, 8192, 8192, true, {200, 200, 200}, {200, 200, 200}},
      {0, 8192, 8192, false, {0, 0, 0}, {1, 1, 1}},
      {16383, 8192, 8192, false, {255, 255, 255}, {254, 254, 254}},
      {64 * 200 + 32, 8192, 8192, false, {201, 201, 201}, {201, 201, 201}},
      {64 * 200 + 31, 8192, 8192, false, {200, 200, 200}, {200, 200, 200}},
      {64 * 16, 8192, 8192, true, {16, 16, 16}, {16, 16, 16}},
      {64 * 128, 64 * 128, 64 * 192, true, {216, 83, 128}, {216, 83, 128}},
      {64 * 128, 64 * 128, 64 * 192, false, {227, 99, 128}, {227, 99, 128}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.unclamped, uniformPixel(c.y, c.cb, c.cr, false, c.bt601)) << c.y;
    EXPECT_EQ(c.clamped, uniformPixel(c.y, c.cb, c.cr, true, c.bt601)) << c.y;
  }
}

// Luma stays random while all chroma is overwritten with the neutral code, 8192 = 64 * 128. The
// matrix must then add nothing to any channel, so an offset or rounding that differs between
// channels shows up as unequal bytes. Alpha must be 255 in the limited writer too, where colours
// stop at 254.
TEST(Rgb8Writers, GreyGivesEqualChannels) {
  for (bool clamp : {false, true}) {
    MacroblockRow row(3, 1);
    row.fillRandom(7, 0x4000);
    // Three macroblocks side by side hold 24 chroma samples per line, 8 for each.
    for (uint32_t line = 0; line < 16; ++line)
      for (uint32_t j = 0; j < 24; ++j) row.cb(j, line) = row.cr(j, line) = 8192;
    auto w = makeWriter(Kind::Ycc, clamp, test::writerParams(1, 48, 16, 8, 1, 1, 0));
    std::vector<uint8_t> raster(48 * 4 * 16);
    ConvertOptions o{};
    ASSERT_EQ(kConvOk, w->writeMacroblocks(row.data(), raster.data(), 0, 3, &o));
    for (size_t px = 0; px < raster.size(); px += 4) {
      ASSERT_EQ(raster[px], raster[px + 1]);
      ASSERT_EQ(raster[px], raster[px + 2]);
      ASSERT_EQ(255, raster[px + 3]);
    }
  }
}

TEST(Rgb8Writers, HalvedChromaFormsAreDoubledFirst) {
  // A row of chroma form 8 or 32 converts like the same row of form 1 with its
  // chroma doubled (at half and quarter scale: form 8 conditioned on the
  // reduced blocks, form 32 as it stands); the caller's macroblocks stay as
  // they were.
  for (uint32_t scale : {1u, 2u, 4u}) {
    for (uint32_t form : {kChromaHalvedDown, kChromaHalvedAcross}) {
      for (bool exact : {false, true}) {
        SCOPED_TRACE(testing::Message() << "scale " << scale << " form " << form << " exact " << exact);
        MacroblockRow row(3, scale);
        row.fillRandom(form + exact + scale, 0x4000);
        // A macroblock takes 512 samples: 256 of luma and 128 for each chroma plane. The copy is
        // taken before any conversion and serves twice, as the source of the doubled row and as
        // proof at the end that the writer left its input alone.
        const std::vector<uint16_t> before(row.data(), row.data() + 3 * 512);
        std::vector<uint16_t> doubled = before;
        // The doubling works in place, so it runs on the copy. At reduced scale, rows of the form
        // halved across get no preparation at all, and both writers then read identical samples.
        if (scale == 1) {
          doubleHalvedChroma(doubled.data(), 3, 512, form, {32, 40, 48, 56}, false);
        } else if (form == kChromaHalvedDown) {
          conditionReducedHalvedChroma(doubled.data(), 3, 512, scale, {32, 40, 48, 56});
        }
        // Reduced scales use frame layout 512 because layout 1 is refused there with
        // kConvLayoutUnsupported, as WhatAClassDoesNotServe checks.
        RasterConversionParams p = test::writerParams(form, 40, 16, 8, scale == 1 ? 1 : 512, scale, 0);
        // The halved writer must be built before formatCode is changed to 1. The two writers then
        // differ in chroma form alone, and any difference in the output comes from the doubling.
        auto halved = makeWriter(Kind::Ycc, true, p);
        p.formatCode = 1;
        auto plain = makeWriter(Kind::Ycc, true, p);
        // Both buffers have the full-scale size and start at zero. At half and quarter scale the
        // pixels fill only part of them, and the unused rest still takes part in the comparison.
        std::vector<uint8_t> a(40 * 4 * 16), b(a.size());
        ConvertOptions o{};
        // Only the halved writer switches between the two operations; the reference uses the
        // whole-macroblock call throughout. The exact-width call is given 40 pixels and the other
        // 3 macroblocks, which are cut to the same 40 pixels by the width in the parameters.
        ASSERT_EQ(kConvOk, exact ? halved->writeMacroblocksOther(row.data(), nullptr, a.data(), 40, &o)
                                 : halved->writeMacroblocks(row.data(), a.data(), 0, 3, &o));
        ASSERT_EQ(kConvOk, plain->writeMacroblocks(doubled.data(), b.data(), 0, 3, &o));
        EXPECT_EQ(b, a) << form;
        EXPECT_TRUE(std::equal(before.begin(), before.end(), row.data()));
      }
    }
  }
}

TEST(Rgb8Writers, ChromaNeverCrossesMacroblocks) {
  // Pixel 15 takes chroma sample 7 of its own macroblock even when the next
  // macroblock's chroma differs; pixel 13 the floor-mean of samples 6 and 7.
  MacroblockRow row(2, 1);
  for (uint32_t x = 0; x < 32; ++x) row.luma(x, 0) = 64 * 128;
  // Cr is neutral up to sample 5, then 138 and 148 (times 64) in samples 6 and 7, and 255
  // throughout the next macroblock. Pixel 13 should therefore use 143 and pixels 14 and 15 should
  // use 148. Any mixing with the neighbour would pull the last pixels visibly towards 255.
  for (uint32_t j = 0; j < 16; ++j) row.cb(j, 0) = 8192, row.cr(j, 0) = j < 6 ? 8192 : j < 8 ? 64 * (128 + 10 * (j - 5)) : 64 * 255;
  auto w = makeWriter(Kind::Ycc, false, test::writerParams(1, 32, 16, 64, 1, 1, 0));
  std::vector<uint8_t> raster(32 * 3 * 16);
  ConvertOptions o{};
  ASSERT_EQ(kConvOk, w->writeMacroblocks(row.data(), raster.data(), 0, 2, &o));
  // The model gets only the first macroblock's samples, so its result cannot depend on the second
  // one.
  uint16_t y[16], cb[8], cr[8];
  for (int i = 0; i < 16; ++i) y[i] = 64 * 128;
  for (int j = 0; j < 8; ++j) cb[j] = row.cb(j, 0), cr[j] = row.cr(j, 0);
  // In layout 64 the first byte of a pixel is red, which follows Cr directly, so checking that one
  // channel is enough.
  for (int p : {13, 14, 15}) {
    const test::Rgb16 v = test::referenceYccToRgb(false, y, cb, cr, p);
    EXPECT_EQ(roundedByte(v.r, false), raster[3 * p]) << p;
  }
  EXPECT_EQ(raster[3 * 14], raster[3 * 15]);  // pixels 14 and 15 share chroma 7 alone
}

TEST(Rgb8Writers, FramePlacement) {
  // Grey lines whose luma names the macroblock line: row k of the raster holds
  // the line given for it (-1: not written).
  struct Case {
    uint32_t frameLayout, progressive, fieldGap;
    std::vector<int> rowLines;  // per raster row of a 32-line raster
  };
  // Every raster row starts as -1, and the loop fills in only the rows a layout should write. The
  // gap case needs 40 rows because its second field ends 8 rows later.
  std::vector<int> sep(32, -1), inter(32, -1), even(32, -1), odd(32, -1), gap(40, -1);
  for (int r = 0; r < 16; ++r) {
    sep[r % 2 ? 16 + r / 2 : r / 2] = r;  // fields one after the other
    inter[2 * r] = r;                     // field picture into an interleaved raster
    if (r % 2 == 0) even[r / 2] = r;
    if (r % 2 == 1) odd[r / 2] = r;
    gap[r % 2 ? 24 + r / 2 : r / 2] = r;  // second field 8 rows further on
  }
  // The gap is given in bytes: 8 rows of 64 bytes. The interleaved case differs from the others in
  // its progressive flag of 0, which marks the row as belonging to a single field and so doubles
  // the row step.
  const Case cases[] = {{4, 1, 0, sep}, {1, 0, 0, inter}, {16, 1, 0, even}, {32, 1, 0, odd},
                        {128, 1, 8 * 64, gap}};
  for (const Case& c : cases) {
    MacroblockRow row(1, 1);
    for (uint32_t line = 0; line < 16; ++line) {
      // With neutral chroma this luma comes out as byte 100 + line, so each written row tells
      // which macroblock line it came from.
      for (uint32_t x = 0; x < 16; ++x) row.luma(x, line) = static_cast<uint16_t>(64 * (100 + line));
      for (uint32_t j = 0; j < 8; ++j) row.cb(j, line) = row.cr(j, line) = 8192;
    }
    RasterConversionParams p = test::writerParams(1, 16, 32, 8, c.frameLayout, 1, 64);
    p.progressive = c.progressive;
    p.fieldGap = c.fieldGap;
    auto w = makeWriter(Kind::Ycc, false, p);
    const size_t rows = c.rowLines.size();
    // The raster holds exactly the rows of the case, so a line placed too far down hits the guard
    // bytes.
    GuardedRaster raster(64 * rows);
    ConvertOptions o{};
    ASSERT_EQ(kConvOk, w->writeMacroblocks(row.data(), raster.data(), 0, 1, &o));
    ASSERT_TRUE(raster.guardsIntact());
    const std::vector<uint8_t> got = raster.bytes();
    for (size_t r = 0; r < rows; ++r) {
      // One byte per row is enough, as the rows are uniform grey; the first byte in layout 8 is
      // blue, which equals the luma.
      const uint8_t want = c.rowLines[r] < 0 ? GuardedRaster::kUntouched : uint8_t(100 + c.rowLines[r]);
      EXPECT_EQ(want, got[64 * r]) << "layout " << c.frameLayout << " row " << r;
    }
  }
}

// RGB-coded rows: exact bytes at every scale.
std::vector<uint8_t> expectedRgbCoded(RgbCodedRow& row, uint32_t layout, bool clamp, uint32_t pixels,
                                      uint32_t lines, uint32_t pitch, size_t bytes) {
  // Starting from the untouched value makes the comparison cover row padding and rows that should
  // not be written, as well as the pixels.
  std::vector<uint8_t> image(bytes, GuardedRaster::kUntouched);
  const uint32_t bpp = bytesPerPixel(layout);
  for (uint32_t line = 0; line < lines; ++line)
    for (uint32_t x = 0; x < pixels; ++x)
      placeBytes(layout, sampleByte(row.sample(0, x, line), clamp), sampleByte(row.sample(1, x, line), clamp),
                 sampleByte(row.sample(2, x, line), clamp), &image[size_t{line} * pitch + x * bpp]);
  return image;
}

// These rows skip the matrix, so the expected bytes come straight from the samples by way of
// sampleByte. Each combination fills one coded row and runs both operations on it, which must give
// the same image.
TEST(Rgb8Writers, RgbCodedMacroblocksExactBytes) {
  uint32_t seed = 100;
  const RowCase cases[] = {{48, 0}, {37, 0}, {48, 3}, {45, 9}, {40, 8}, {33, 13}};
  for (uint32_t scale : {1, 2, 4})
    for (const RowCase c : cases)
      for (uint32_t layout : kLayouts)
        for (bool clamp : {false, true})
          for (bool scalar : {false, true}) {
            // The shift is 0, 1 or 2 for scale 1, 2 or 4. Width and line count are both rounded
            // down by it: 37 pixels become 18 and then 9, and 7 lines become 3 and then 1.
            const uint32_t shift = scale == 4 ? 2 : scale / 2;
            const uint32_t count = (c.width + 15) / 16, lines = (16 - c.pad) >> shift;
            const uint32_t pixels = c.width >> shift;
            const uint32_t pitch = pixels * bytesPerPixel(layout) + 3;
            RgbCodedRow row(count, scale);
            row.fillRandom(++seed);
            // Reduced sizes are written into the layouts that hold one picture.
            auto w = makeWriter(Kind::FromRgb, clamp,
                                test::writerParams(2, c.width, 16 - c.pad, layout, scale == 1 ? 1 : 512, scale, pitch),
                                scalar);
            // Both operations: whole macroblocks (cut at the width) and the exact-width call.
            for (bool exact : {false, true}) {
              // A row cut by 13 keeps 3 lines, which at quarter scale leaves none. The buffer
              // still gets one row, and the test then expects a successful call that writes
              // nothing.
              GuardedRaster raster(size_t{pitch} * std::max<uint32_t>(lines, 1), 1);
              ASSERT_EQ(kConvOk, test::writeRow(*w, row.data(), raster.data(), c.width, exact, c.pad != 0));
              ASSERT_TRUE(raster.guardsIntact());
              ASSERT_EQ(expectedRgbCoded(row, layout, clamp, pixels, lines, pitch, raster.size()),
                        raster.bytes())
                  << "scale " << scale << " width " << c.width << " pad " << c.pad << " layout " << layout
                  << " clamp " << clamp << " scalar " << scalar << " exact " << exact;
            }
          }
}

// With the stream's alpha plane (optionFlag3) the exact-width call takes each
// pixel's alpha byte from the alpha groups (narrowed like colour, never
// limited) in the four-channel layouts, at every scale; the class made for
// alpha frames does the same at full scale. Without the groups: -2, nothing
// written.
TEST(Rgb8Writers, RgbCodedExactWidthTakesTheAlphaPlane) {
  uint32_t seed = 200;
  // The alpha-frame class is run at full scale only, since it refuses half scale with
  // kConvPathUnsupported.
  for (bool alt : {false, true})
    for (uint32_t scale : alt ? std::vector<uint32_t>{1} : std::vector<uint32_t>{1, 2, 4})
      for (uint32_t layout : kLayouts)
        for (const RowCase c : {RowCase{37, 0}, RowCase{48, 9}}) {
          const uint32_t shift = scale == 4 ? 2 : scale / 2;
          const uint32_t count = (c.width + 15) / 16, lines = (16 - c.pad) >> shift, pixels = c.width >> shift;
          const uint32_t pitch = pixels * bytesPerPixel(layout) + 5;
          RgbCodedRow row(count, scale);
          row.fillRandom(++seed);
          // Alpha groups: four blocks (upper left, upper right, lower left, lower
          // right) of extreme and random samples, reduced like the colour blocks.
          std::vector<uint16_t> alpha(size_t{count} * 256);
          std::mt19937 rng(seed);
          // About a third of the samples are 0 or 16383. They become alpha 0 and 255, values that
          // a limit wrongly applied to alpha would turn into 1 and 254.
          for (uint16_t& a : alpha) a = static_cast<uint16_t>(rng() % 3 == 0 ? (rng() % 2 ? 0 : 16383) : rng() % 16384);
          auto alphaOf = [&](uint32_t x, uint32_t line) {
            const uint32_t n = 8 >> shift, mb = x / (2 * n), xi = x % (2 * n);
            const uint32_t block = (line < n ? 0 : 2) + (xi >= n ? 1 : 0);
            return alpha[size_t{mb} * 256 + block * 64 + (line % n) * n + xi % n];
          };
          RasterConversionParams p =
              test::writerParams(2, c.width, 16 - c.pad, layout, scale == 1 ? 1 : 1024, scale, pitch);
          p.optionFlag3 = 1;
          // Both classes are made with limiting on, so the test can tell limited colour bytes from
          // alpha bytes that keep the full range.
          auto w = test::buildWriter(
              [&] { return alt ? createRgb8SimdFromRgbAltWriter(true) : createRgb8SimdFromRgbWriter(true); }, p,
              false);
          ConvertOptions o{};
          o.lastRowPartial = c.pad != 0;
          GuardedRaster raster(size_t{pitch} * lines, 1);
          // The refusal has to be tested before the successful call, because both use the same
          // raster and it must still be untouched here. Three-byte layouts refuse a missing alpha
          // plane too, although they have no byte to put it in.
          ASSERT_EQ(kConvNullBuffer, w->writeMacroblocksOther(row.data(), nullptr, raster.data(), c.width, &o));
          ASSERT_EQ(std::vector<uint8_t>(raster.size(), GuardedRaster::kUntouched), raster.bytes());
          ASSERT_EQ(kConvOk, w->writeMacroblocksOther(row.data(), alpha.data(), raster.data(), c.width, &o));
          ASSERT_TRUE(raster.guardsIntact());
          std::vector<uint8_t> expected = expectedRgbCoded(row, layout, true, pixels, lines, pitch, raster.size());
          // Only four-channel layouts replace the 255 that placeBytes stored, at byte 0 for layout
          // 4 and byte 3 for layout 8. For the others the expected image is the plain colour one.
          if (layout == 4 || layout == 8)
            for (uint32_t line = 0; line < lines; ++line)
              for (uint32_t x = 0; x < pixels; ++x)
                expected[size_t{line} * pitch + 4 * x + (layout == 4 ? 0 : 3)] = sampleByte(alphaOf(x, line), false);
          EXPECT_EQ(expected, raster.bytes())
              << "alt " << alt << " scale " << scale << " layout " << layout << " width " << c.width;
        }
}

TEST(Rgb8Writers, ReducedScaleRowsAreConsecutiveInEveryFrameLayout) {
  // At half and quarter scale only the row pitch of the geometry counts: the
  // band's rows of frame pictures fill consecutive rows in each of the
  // half-frame and one-field layouts that reduced decodes use.
  uint32_t seed = 300;
  for (uint32_t scale : {2, 4})
    for (uint32_t frameLayout : {512, 1024, 16, 32})
      for (uint32_t progressive : {1}) {
        // Half scale gives 20 pixels by 8 lines at a pitch of 88 bytes, quarter scale 10 by 4 at
        // 48. The 8 spare bytes per row must stay untouched.
        const uint32_t width = 40, pixels = width / scale, lines = 16 / scale, pitch = pixels * 4 + 8;
        RgbCodedRow row(3, scale);
        row.fillRandom(++seed);
        RasterConversionParams p = test::writerParams(2, width, 32, 8, frameLayout, scale, pitch);
        p.progressive = progressive;
        auto w = makeWriter(Kind::FromRgb, false, p);
        // There is room for the band's own rows and no more, so a writer that stepped over rows,
        // as some full-scale layouts require, would run into the guards.
        GuardedRaster raster(size_t{pitch} * lines);
        ConvertOptions o{};
        ASSERT_EQ(kConvOk, w->writeMacroblocks(row.data(), raster.data(), 0, 3, &o));
        ASSERT_TRUE(raster.guardsIntact());
        EXPECT_EQ(expectedRgbCoded(row, 8, false, pixels, lines, pitch, raster.size()), raster.bytes())
            << "scale " << scale << " layout " << frameLayout << " progressive " << progressive;
      }
}

TEST(Rgb8Writers, WhatAClassDoesNotServe) {
  MacroblockRow ycc(2, 1);
  RgbCodedRow rgb(2, 1);
  struct Case {
    const char* what;
    // An owning raw pointer, since the cases sit in a plain constant array. The loop below takes
    // each one into a unique_ptr, so every case must have a writer of its own.
    RasterWriter* writer;
    uint32_t layout, scale;
    bool otherPath;  // writeMacroblocksOther instead
    int32_t status;
  };
  // Initialisation is expected to succeed even for scales and layouts the class cannot write. The
  // refusal comes only from the write call, which is why the statuses are checked there.
  auto build = [](RasterWriter* w, uint32_t layout, uint32_t scale) {
    EXPECT_EQ(kConvOk, w->init(test::writerParams(1, 32, 16, layout, 1, scale, 0)));
    return w;
  };
  // Sets the flag on the writer after init, so init runs without it and the write call must look
  // at the writer's current value.
  auto alphaPlane = [](RasterWriter* w) {
    w->optionFlag3 = 1;
    return w;
  };
  const Case cases[] = {
      {"ycc half scale, whole frame", build(createRgb8SimdWriter(true), 8, 2), 8, 2, false, kConvLayoutUnsupported},
      {"ycc quarter scale, whole frame", build(createRgb8SimdWriter(false), 4, 4), 4, 4, false,
       kConvLayoutUnsupported},
      {"ycc layout 2048", build(createRgb8SimdWriter(true), 2048, 1), 2048, 1, false, kConvPathUnsupported},
      {"ycc exact width, alpha plane", alphaPlane(build(createRgb8SimdWriter(true), 8, 1)), 8, 1, true,
       kConvPathUnsupported},
      {"alt half scale", build(createRgb8SimdFromRgbAltWriter(true), 8, 2), 8, 2, true, kConvPathUnsupported},
      {"rgb scale 3", build(createRgb8SimdFromRgbWriter(true), 8, 3), 8, 3, false, kConvPathUnsupported},
      {"rgb layout 2048", build(createRgb8SimdFromRgbWriter(true), 2048, 1), 2048, 1, false, kConvPathUnsupported},
      {"alt macroblocks", build(createRgb8SimdFromRgbAltWriter(true), 8, 1), 8, 1, false, kConvPathUnsupported},
  };
  for (const Case& c : cases) {
    std::unique_ptr<RasterWriter> w(c.writer);
    // The alpha-frame class derives from the RGB-coded one, so this cast recognises both and gives
    // them the matching kind of input row.
    const bool coded = dynamic_cast<Rgb8SimdFromRgbWriter*>(w.get()) != nullptr;
    GuardedRaster raster(32 * 4 * 16);
    const uint16_t* mbs = coded ? rgb.data() : ycc.data();
    const int32_t status = test::writeRow(*w, mbs, raster.data(), 32, c.otherPath);
    EXPECT_EQ(c.status, status) << c.what;
    // An unsupported layout is accepted separately from the statuses that isNotServed recognises.
    // Whichever is returned, the raster must be left as it was.
    EXPECT_TRUE(isNotServed(status) || status == kConvLayoutUnsupported) << c.what;
    EXPECT_EQ(std::vector<uint8_t>(raster.size(), GuardedRaster::kUntouched), raster.bytes()) << c.what;
  }
  // The unbuilt line paths are not offered; the checks come first.
  for (RasterWriter* raw : {createRgb8SimdWriter(false), createRgb8SimdPlanarWriter(false),
                            createRgb8SimdFromRgbWriter(false), createRgb8SimdFromRgbAltWriter(false)}) {
    std::unique_ptr<RasterWriter> w(raw);
    uint8_t px[64] = {};
    const bool alt = dynamic_cast<Rgb8SimdFromRgbAltWriter*>(w.get()) != nullptr;
    // Every buffer is null here, yet the missing initialisation must be reported first. After
    // init, the same call with a null raster reports the null buffer. The alpha-frame class has no
    // macroblock path and gives the same refusal both times, whatever the arguments.
    EXPECT_EQ(alt ? kConvPathUnsupported : kConvNotInitialised, w->writeMacroblocks(nullptr, nullptr, 0, 1, nullptr));
    ASSERT_EQ(kConvOk, w->init(test::writerParams(1, 16, 16, 8, 1, 1, 0)));
    EXPECT_EQ(alt ? kConvPathUnsupported : kConvNullBuffer, w->writeMacroblocks(ycc.data(), nullptr, 0, 1, nullptr));
    // The YCbCr classes' planar-line paths are built (rgb8_planar_lines_test.cpp,
    // resampled_planar_writers_test.cpp).
    if (dynamic_cast<Rgb8SimdFromRgbWriter*>(w.get()) != nullptr) {
      EXPECT_EQ(kConvNotOffered, w->writePlanarLines(px, px, px, px, 0, 1, nullptr));
    }
    // The YCbCr classes' 8-bit line path is built (rgb_lines8_test.cpp).
    if (dynamic_cast<Rgb8SimdFromRgbWriter*>(w.get()) != nullptr) {
      EXPECT_EQ(kConvNotOffered, w->writeLines8(px, px, px, 0, 1, nullptr));
    }
    // The reserved operation succeeds with null arguments in all four classes.
    EXPECT_EQ(kConvOk, w->writeReserved(nullptr, nullptr, nullptr, 0, nullptr));
  }
}

TEST(Rgb8Writers, FactoryChoices) {
  struct Case {
    bool level3;
    uint32_t scale;
    bool planar;
    uint32_t colour, rangeMode;
    bool alt;
    WriterClass cls;  // None: no writer
    bool clamped;
  };
  // Range modes 0 and 1 give limited writers here and mode 7 an unlimited one, while mode 6 with
  // colour 2 leaves this family. Planar input gets its own class at full scale but the ordinary
  // one at half scale. With level 3 on, the alpha request yields the alpha-frame class in the
  // planar case and the plain RGB-coded class otherwise.
  const Case cases[] = {
      {false, 1, false, 2, 0, false, WriterClass::Rgb8SimdWriter, true},
      {false, 1, false, 0, 7, false, WriterClass::Rgb8SimdWriter, false},
      {false, 1, false, 2, 6, false, WriterClass::Ycc8SimdWriter, false},
      {false, 1, true, 2, 0, false, WriterClass::Rgb8SimdPlanarWriter, true},
      {false, 2, true, 2, 0, false, WriterClass::Rgb8SimdWriter, true},
      {true, 1, false, 2, 1, false, WriterClass::Rgb8SimdFromRgbWriter, true},
      {true, 4, true, 2, 0, true, WriterClass::Rgb8SimdFromRgbAltWriter, true},
      {true, 1, false, 2, 1, true, WriterClass::Rgb8SimdFromRgbWriter, true},
  };
  for (const Case& c : cases) {
    ConverterFactory f;
    f.setBasicPath(false);
    f.setLevel3Flag(c.level3);
    EXPECT_EQ(c.cls, f.chooseRasterWriter(1, c.scale, c.planar, c.colour, c.rangeMode, c.alt, 0).cls);
    // For a class of another family only the choice is checked; the creation and cast checks below
    // apply to this family's types.
    if (writerFamilyOf(c.cls) != WriterFamily::Rgb8 && c.cls != WriterClass::None) continue;
    // Starts at a value other than kConvOk, so a factory that never stored a status would fail the
    // check.
    int32_t status = 1;
    std::unique_ptr<RasterWriter> w(f.createRasterWriter(1, c.scale, c.planar, c.colour, c.rangeMode, c.alt, 0, &status));
    if (c.cls == WriterClass::None) {
      EXPECT_EQ(nullptr, w);
      EXPECT_EQ(kConvLayoutUnsupported, status);
      continue;
    }
    ASSERT_NE(nullptr, w);
    EXPECT_EQ(kConvOk, status);
    // The planar class derives from Rgb8SimdWriter, so this branch takes both, and the second cast
    // tells them apart. The RGB-coded pair is handled the same way in the other branch.
    if (auto* y = dynamic_cast<Rgb8SimdWriter*>(w.get())) {
      EXPECT_EQ(c.cls == WriterClass::Rgb8SimdPlanarWriter, dynamic_cast<Rgb8SimdPlanarWriter*>(y) != nullptr);
      EXPECT_EQ(c.clamped, y->clamped());
    } else {
      auto* r = dynamic_cast<Rgb8SimdFromRgbWriter*>(w.get());
      ASSERT_NE(nullptr, r);
      EXPECT_EQ(c.cls == WriterClass::Rgb8SimdFromRgbAltWriter, dynamic_cast<Rgb8SimdFromRgbAltWriter*>(r) != nullptr);
      EXPECT_EQ(c.clamped, r->clamped());
    }
  }
}

}  // namespace
}  // namespace kelzi
