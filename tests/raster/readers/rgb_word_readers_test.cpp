// RGB readers of 16-bit words with fewer significant bits (10/12-bit-in-16,
// range-scaled): each equals the 8-bit reader of its family on a picture
// whose words carry the same codes, whatever the ignored low bits hold, over
// both read operations, partial widths and bands, field layouts and alpha.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "common/raster_description.h"
#include "raster/readers/rgb/rgb_coded_readers.h"
#include "raster/readers/rgb/rgb_to_ycc_readers.h"
#include "support/reader_params.h"

namespace kelzi {
namespace {

constexpr int16_t kGuard = 0x5555;

// Open bounds (the whole code range) unless a test sets them.
RasterConversionParams params(uint16_t width, uint16_t height, uint8_t depth, uint32_t layout) {
  RasterConversionParams p = readerParams(width, height, depth);
  for (uint16_t& bound : p.auxWords) bound = 0;
  p.colourLayout = layout;
  p.optionFlag3 = 1;  // alpha from the fourth sample
  // Black 0 and white 32768: a range-scaled word x codes the level 2x.
  p.blackLevel = 0;
  p.whiteLevel = 32768;
  return p;
}

// One band read by both operations into buffers with guard samples after them.
struct Read {
  std::vector<int16_t> colour, alpha;
  int32_t status = 0;
};

Read readBand(RasterReader& r, const RasterConversionParams& p, const std::vector<uint8_t>& raster,
              bool anyWidth, size_t count, const ConvertOptions& opts, size_t offset = 0) {
  Read out;
  if (r.init(p) != 0) {
    out.status = -100;
    return out;
  }
  const size_t units = anyWidth ? (count + 15) / 16 : count;
  std::vector<int16_t> mb(768 * units + 32, kGuard), alpha(256 * units + 32, kGuard);
  // The raster at `offset` bytes into an exactly sized copy: over-reads and
  // aligned loads show.
  std::vector<uint8_t> copy(raster.size() + offset);
  std::memcpy(copy.data() + offset, raster.data(), raster.size());
  const uint8_t* src = copy.data() + offset;
  out.status = anyWidth ? r.readMacroblocksOther(src, mb.data(), alpha.data(), static_cast<uint32_t>(count), &opts)
                        : r.readMacroblocks(src, mb.data(), nullptr, static_cast<uint32_t>(count), &opts);
  for (size_t i = 768 * units; i < mb.size(); ++i) EXPECT_EQ(mb[i], kGuard);
  for (size_t i = 256 * units; i < alpha.size(); ++i) EXPECT_EQ(alpha[i], kGuard);
  out.colour.assign(mb.begin(), mb.begin() + static_cast<std::ptrdiff_t>(768 * units));
  if (anyWidth) out.alpha.assign(alpha.begin(), alpha.begin() + static_cast<std::ptrdiff_t>(256 * units));
  return out;
}

// Four-sample 8-bit pixels and the same picture as words: codes v << 8 with
// random bits below the significant ones (masked forms), or range-scaled words
// (colour v << 7, alpha v << 6: levels v << 8 with black 0 and white 32768).
// `order` maps each word sample to its byte sample.
enum class Words { k10in16, k12in16, kScaled };
std::vector<uint8_t> wordsOf(const std::vector<uint8_t>& bytes, Words form, const int order[4], int alphaSample,
                             uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> w(2 * bytes.size());
  for (size_t px = 0; px < bytes.size() / 4; ++px)
    for (int s = 0; s < 4; ++s) {
      const uint16_t v = bytes[4 * px + order[s]];
      uint16_t word;
      switch (form) {
        case Words::k10in16: word = static_cast<uint16_t>((v << 8) | (rng() & 0x3F)); break;
        case Words::k12in16: word = static_cast<uint16_t>((v << 8) | (rng() & 0x0F)); break;
        default: word = static_cast<uint16_t>(s == alphaSample ? v << 6 : v << 7); break;
      }
      w[2 * (4 * px + s)] = static_cast<uint8_t>(word);
      w[2 * (4 * px + s) + 1] = static_cast<uint8_t>(word >> 8);
    }
  return w;
}

std::vector<uint8_t> randomBytes(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> b(n);
  for (auto& v : b) v = static_cast<uint8_t>(rng());
  for (size_t i = 0; i < n / 8; ++i) b[i] = 0xFF;  // extremes
  return b;
}

TEST(RgbWordReaders, EqualTheEightBitReadersOnTheSameCodes) {
  const size_t w = 40, h = 21;  // a partial macroblock (8 columns) and a partial last band
  const auto raster8 = randomBytes(4 * w * h, 5);
  const int same[4] = {0, 1, 2, 3};
  ConvertOptions last{};
  last.lastRowPartial = 1;
  ConvertOptions plain{};
  for (int depth : {8, 10, 12})
    for (uint32_t layout : {4u, 8u})
      for (uint32_t frameLayout : {64u, 8u})
        for (const ConvertOptions* opts : {&plain, &last}) {
          SCOPED_TRACE(testing::Message() << "depth " << depth << " layout " << layout << " frame layout "
                                          << frameLayout << (opts == &last ? " last band" : ""));
          auto p = params(w, h, static_cast<uint8_t>(depth), layout);
          p.frameLayout = frameLayout;
          const int alphaSample = layout == 4 ? 0 : 3;
          const auto w10 = wordsOf(raster8, Words::k10in16, same, alphaSample, 1);
          const auto w12 = wordsOf(raster8, Words::k12in16, same, alphaSample, 2);
          const auto ws = wordsOf(raster8, Words::kScaled, same, alphaSample, 3);
          for (bool anyWidth : {false, true}) {
            const size_t count = anyWidth ? w : 2;
            Rgb8Reader r8;
            const Read want = readBand(r8, p, raster8, anyWidth, count, *opts);
            ASSERT_EQ(want.status, 0);
            Rgb10in16Reader r10(0), r12(1);
            RgbScaled16Reader rs;
            for (auto [reader, raster] : {std::pair<RasterReader*, const std::vector<uint8_t>*>{&r10, &w10},
                                          {&r12, &w12}, {&rs, &ws}}) {
              // Word rasters at an address that is not 16-byte aligned.
              const Read got = readBand(*reader, p, *raster, anyWidth, count, *opts, 2);
              ASSERT_EQ(got.status, 0);
              EXPECT_EQ(got.colour, want.colour) << "any width " << anyWidth;
              EXPECT_EQ(got.alpha, want.alpha) << "any width " << anyWidth;
            }
            if (!anyWidth) continue;
            // The alpha variants take the configured bounds; the same from both.
            auto pb = p;
            pb.auxWords[0] = static_cast<uint16_t>(235 << (depth - 8));
            pb.auxWords[1] = static_cast<uint16_t>(16 << (depth - 8));
            pb.auxWords[2] = static_cast<uint16_t>(240 << (depth - 8));
            pb.auxWords[3] = static_cast<uint16_t>(16 << (depth - 8));
            Rgb8AlphaReader a8;
            Rgb10in16AlphaReader a10(0), a12(1);
            const Read wantA = readBand(a8, pb, raster8, true, w, *opts);
            ASSERT_EQ(wantA.status, 0);
            for (RasterReader* reader : {static_cast<RasterReader*>(&a10), static_cast<RasterReader*>(&a12)}) {
              const Read got = readBand(*reader, pb, reader == &a10 ? w10 : w12, true, w, *opts);
              ASSERT_EQ(got.status, 0);
              EXPECT_EQ(got.colour, wantA.colour);
              EXPECT_EQ(got.alpha, wantA.alpha);
            }
            // Range-scaled any-width reads bound every component by the luma bounds.
            auto pl = p;
            pl.auxWords[0] = pl.auxWords[2] = pb.auxWords[0];
            pl.auxWords[1] = pl.auxWords[3] = pb.auxWords[1];
            const Read wantL = readBand(a8, pl, raster8, true, w, *opts);
            const Read gotL = readBand(rs, pb, ws, true, w, *opts);
            EXPECT_EQ(gotL.colour, wantL.colour);
            EXPECT_EQ(gotL.alpha, wantL.alpha);
          }
        }
}

TEST(RgbWordReaders, RangeScaledLayoutsAndUnsignedSamples) {
  const size_t w = 32, h = 16;  // whole macroblocks: every sample from the raster
  const auto raster8 = randomBytes(4 * w * h, 8);
  auto p = params(w, h, 10, 8);  // B G R A
  Rgb8Reader r8;
  const Read want = readBand(r8, p, raster8, true, w, ConvertOptions{});
  // The same picture as R G B A (0x800) and A B G R (0x1000) words.
  const int rgba[4] = {2, 1, 0, 3}, abgr[4] = {3, 0, 1, 2};
  for (auto [layout, order, alphaSample] : {std::tuple{0x800u, rgba, 3}, std::tuple{0x1000u, abgr, 0}}) {
    auto q = params(w, h, 10, layout);
    const auto words = wordsOf(raster8, Words::kScaled, order, alphaSample, 0);
    RgbScaled16Reader rs;
    for (bool anyWidth : {false, true}) {
      const Read got = readBand(rs, q, words, anyWidth, anyWidth ? w : 1, ConvertOptions{});
      ASSERT_EQ(got.status, 0) << layout;
      const Read ref = anyWidth ? want : readBand(r8, p, raster8, false, 1, ConvertOptions{});
      EXPECT_EQ(got.colour, ref.colour) << layout;
      EXPECT_EQ(got.alpha, ref.alpha) << layout;
    }
    // The 10/12-in-16 readers serve neither code and write nothing.
    Rgb10in16Reader r10(0);
    const Read refused = readBand(r10, q, words, true, w, ConvertOptions{});
    EXPECT_EQ(refused.status, kConvPathUnsupported);
    for (int16_t v : refused.colour) ASSERT_EQ(v, kGuard);
    // keepUnsigned: the any-width read of range-scaled words leaves the level shift out.
    ConvertOptions unsignedOpts{};
    unsignedOpts.keepUnsigned = 1;
    const Read u = readBand(rs, q, words, true, w, unsignedOpts);
    ASSERT_EQ(u.status, 0);
    for (size_t i = 0; i < u.colour.size(); ++i) ASSERT_EQ(u.colour[i], want.colour[i] + 512) << i;
  }
}

TEST(RgbWordReaders, AlphaVariantStatusesAndFixedOrder) {
  const size_t w = 20, h = 16;
  const auto raster8 = randomBytes(4 * w * h, 11);
  const int same[4] = {0, 1, 2, 3};
  const auto words = wordsOf(raster8, Words::k10in16, same, 3, 4);
  Rgb10in16AlphaReader a10(0);
  std::vector<int16_t> mb(768 * 2, kGuard), alpha(512, kGuard);
  EXPECT_EQ(a10.readMacroblocksOther(words.data(), mb.data(), alpha.data(), w, nullptr), kConvNotInitialised);
  auto p = params(w, h, 10, 8);
  p.optionFlag3 = 0;  // read whatever the flag says
  ASSERT_EQ(a10.init(p), 0);
  EXPECT_EQ(a10.readMacroblocks(words.data(), mb.data(), nullptr, 1, nullptr), kConvPathUnsupported);
  EXPECT_EQ(a10.readMacroblocksOther(words.data(), mb.data(), nullptr, w, nullptr), kConvNullBuffer);
  EXPECT_EQ(a10.readMacroblocksOther(nullptr, mb.data(), alpha.data(), w, nullptr), kConvNullBuffer);
  for (int16_t v : mb) ASSERT_EQ(v, kGuard);
  // Layout codes other than 4 and the YCbCr with alpha layout read B G R A
  // pixels, three-sample codes included.
  const Read bgra = readBand(a10, p, words, true, w, ConvertOptions{});
  ASSERT_EQ(bgra.status, 0);
  EXPECT_EQ(a10.elementsPerPixel, 4);
  for (uint32_t layout : {64u, 128u, 0x800u}) {
    const Read got = readBand(a10, params(w, h, 10, layout), words, true, w, ConvertOptions{});
    ASSERT_EQ(got.status, 0);
    EXPECT_EQ(got.colour, bgra.colour) << layout;
    EXPECT_EQ(got.alpha, bgra.alpha) << layout;
  }
  // The YCbCr with alpha layout reads Cb Y Cr A: the first coded component
  // (Y) from sample 1, the second (Cb) from 0, the third (Cr) from 2, the
  // blocks of B G R A pixels that hold the same samples as R, G and B.
  const int cbYCrA[4] = {1, 2, 0, 3};
  for (bool twelveBit : {false, true}) {
    Rgb10in16AlphaReader reader(twelveBit);
    const auto ycca = wordsOf(raster8, twelveBit ? Words::k12in16 : Words::k10in16, cbYCrA, 3, 6);
    const Read got = readBand(reader, params(w, h, 10, kColourLayoutYcca4444), ycca, true, w, ConvertOptions{});
    ASSERT_EQ(got.status, 0);
    EXPECT_EQ(got.colour, bgra.colour) << twelveBit;
    EXPECT_EQ(got.alpha, bgra.alpha) << twelveBit;
  }
  // The plain reader with a three-sample layout and the alpha flag clears the alpha blocks.
  Rgb10in16Reader r10(0);
  std::vector<uint8_t> three(6 * w * h, 0x40);
  const Read rgb = readBand(r10, params(w, h, 10, 64), three, true, w, ConvertOptions{});
  ASSERT_EQ(rgb.status, 0);
  for (int16_t v : rgb.alpha) ASSERT_EQ(v, 0);
}

TEST(RgbWordReaders, MatrixReadersEqualTheEightBitMatrixReader) {
  const size_t w = 40, h = 19;
  const auto raster8 = randomBytes(4 * w * h, 13);
  ConvertOptions last{};
  last.lastRowPartial = 1;
  for (int depth : {8, 10, 12})
    for (uint32_t layout : {4u, 8u})
      for (bool filter : {false, true}) {
        SCOPED_TRACE(testing::Message() << "depth " << depth << " layout " << layout << " filter " << filter);
        auto p = params(w, h, static_cast<uint8_t>(depth), layout);
        p.codedColourFlag = filter;
        p.blockLayout = 0;
        p.optionFlags[kReaderChromaFilterOption] = filter;
        const int same[4] = {0, 1, 2, 3};
        const int alphaSample = layout == 4 ? 0 : 3;
        const auto w10 = wordsOf(raster8, Words::k10in16, same, alphaSample, 6);
        const auto ws = wordsOf(raster8, Words::kScaled, same, alphaSample, 7);
        for (bool anyWidth : {false, true}) {
          auto read = [&](RasterReader& r, const std::vector<uint8_t>& raster) {
            Read out;
            if (r.init(p) != 0) return out;
            const size_t units = anyWidth ? 3 : 2;
            std::vector<int16_t> mb(512 * units + 32, kGuard), alpha(256 * units + 32, kGuard);
            out.status = anyWidth ? r.readMacroblocksOther(raster.data(), mb.data(), alpha.data(), w, &last)
                                  : r.readMacroblocks(raster.data(), mb.data(), nullptr, 2, &last);
            for (size_t i = 512 * units; i < mb.size(); ++i) EXPECT_EQ(mb[i], kGuard);
            for (size_t i = 256 * units; i < alpha.size(); ++i) EXPECT_EQ(alpha[i], kGuard);
            out.colour = mb;
            out.alpha = alpha;
            return out;
          };
          Rgb8ToYccReader m8;
          Rgb10in16ToYccReader m10;
          RgbScaled16ToYccReader ms;
          const Read want = read(m8, raster8);
          ASSERT_EQ(want.status, 0);
          const Read a = read(m10, w10), b = read(ms, ws);
          ASSERT_EQ(a.status, 0);
          ASSERT_EQ(b.status, 0);
          EXPECT_EQ(a.colour, want.colour);
          EXPECT_EQ(a.alpha, want.alpha);
          EXPECT_EQ(b.colour, want.colour);
          EXPECT_EQ(b.alpha, want.alpha);
        }
      }
}

}  // namespace
}  // namespace kelzi
