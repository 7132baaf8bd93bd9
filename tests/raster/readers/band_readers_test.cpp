// Encoder-side macroblock readers: placement of known rasters, frame layouts,
// partial bands and widths, alpha, statuses, and the identities between raster
// forms (byte orders, sample widths, packed against 16-bit).
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "raster/readers/packed/ycc10_packed_reader.h"
#include "raster/readers/rgb/rgb_coded_readers.h"
#include "raster/readers/rgb/rgb_to_ycc_readers.h"
#include "raster/readers/ycc422_readers.h"
#include "support/reader_params.h"
#include "cpu/cpu_features.h"

namespace kelzi {
namespace {

RasterConversionParams params(uint16_t width, uint16_t height, uint8_t depth) {
  return readerParams(width, height, depth);
}

std::vector<uint8_t> randomBytes(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> b(n);
  for (auto& v : b) v = static_cast<uint8_t>(rng());
  return b;
}

// A band read into a buffer of `units` units plus guard samples that must stay.
struct Band {
  static constexpr int16_t kGuard = 0x5555;
  Band(size_t unitSamples, size_t units) : mb(unitSamples * units + 64, kGuard), alpha(256 * units + 64, kGuard), size(unitSamples * units), alphaSize(256 * units) {}
  bool guardsIntact() const {
    for (size_t i = size; i < mb.size(); ++i) if (mb[i] != kGuard) return false;
    for (size_t i = alphaSize; i < alpha.size(); ++i) if (alpha[i] != kGuard) return false;
    return true;
  }
  std::vector<int16_t> colour() const { return {mb.begin(), mb.begin() + static_cast<std::ptrdiff_t>(size)}; }
  std::vector<int16_t> alphas() const { return {alpha.begin(), alpha.begin() + static_cast<std::ptrdiff_t>(alphaSize)}; }
  std::vector<int16_t> mb, alpha;
  size_t size, alphaSize;
};

// Sample (row, col) of the block at position p (units of 8 samples) of unit u.
int16_t at(const Band& b, size_t unitSamples, size_t u, int p, int row, int col) {
  return b.mb[u * unitSamples + 8 * p + 8 * row + col];
}

// Two-byte YCbCr pixels Y0 Cb Y1 Cr of a w x h raster with random codes.
std::vector<uint8_t> ycc8Raster(size_t w, size_t h, uint32_t seed) { return randomBytes(2 * w * h, seed); }

// The same raster in Cb Y0 Cr Y1 order.
std::vector<uint8_t> swapPairs8(std::vector<uint8_t> r) {
  for (size_t i = 0; i + 1 < r.size(); i += 2) std::swap(r[i], r[i + 1]);
  return r;
}

int16_t expect8(int code, int depth, bool chroma) {
  const int s = depth - 8;
  const int lo = 16 << s, hi = (chroma ? 240 : 235) << s;
  return static_cast<int16_t>(std::min(std::max(code << s, lo), hi) - (1 << (depth - 1)));
}

TEST(BandReaders, Ycc8BlocksHoldTheRasterInBlockOrder) {
  for (int depth : {8, 10, 12}) {
    const size_t w = 32;
    const auto raster = ycc8Raster(w, 16, depth);
    Ycc422Reader reader;
    ASSERT_EQ(reader.init(params(w, 16, static_cast<uint8_t>(depth))), 0);
    Band band(512, 2);
    ASSERT_EQ(reader.readMacroblocks(raster.data(), band.mb.data(), nullptr, 2, nullptr), 0);
    EXPECT_TRUE(band.guardsIntact());
    for (size_t u = 0; u < 2; ++u)
      for (int k = 0; k < 16; ++k)
        for (int c = 0; c < 16; ++c) {
          const uint8_t* px = &raster[2 * w * k + 2 * (16 * u + c)];
          // Layout 7: Y0 Y1 Y2 Y3 at 0, 8, 16, 24; Cb 32, 40; Cr 48, 56.
          const int lumaPos = (k < 8 ? 0 : 16) + (c < 8 ? 0 : 8);
          ASSERT_EQ(at(band, 512, u, lumaPos, k % 8, c % 8), expect8(px[0], depth, false));
          if (c % 2) continue;
          ASSERT_EQ(at(band, 512, u, k < 8 ? 32 : 40, k % 8, c / 2), expect8(px[1], depth, true));
          ASSERT_EQ(at(band, 512, u, k < 8 ? 48 : 56, k % 8, c / 2), expect8(px[3], depth, true));
        }
    EXPECT_EQ(reader.elementsPerPixel, 2);
  }
}

TEST(BandReaders, ByteOrderAndSampleWidthGiveTheSameMacroblocks) {
  const size_t w = 48, h = 16;
  const auto raster8 = ycc8Raster(w, h, 7);
  std::vector<uint8_t> raster16(2 * raster8.size());
  std::vector<uint8_t> noisy16(raster16.size());
  std::mt19937 rng(3);
  for (size_t i = 0; i < raster8.size(); ++i) {
    raster16[2 * i + 1] = raster8[i];  // word = v << 8
    noisy16[2 * i + 1] = raster8[i];
    noisy16[2 * i] = static_cast<uint8_t>(rng() & 0x3F);  // bits 0-5 ignored
  }
  for (int depth : {8, 10, 12}) {
    auto p = params(w, h, static_cast<uint8_t>(depth));
    auto read = [&](RasterReader& r, const std::vector<uint8_t>& raster, uint32_t layout, bool anyWidth) {
      p.colourLayout = layout;
      EXPECT_EQ(r.init(p), 0);
      Band b(512, 3);
      const int32_t s = anyWidth ? r.readMacroblocksOther(raster.data(), b.mb.data(), nullptr, w, nullptr)
                                 : r.readMacroblocks(raster.data(), b.mb.data(), nullptr, 3, nullptr);
      EXPECT_EQ(s, 0);
      EXPECT_TRUE(b.guardsIntact());
      return b.colour();
    };
    Ycc422Reader y8;
    Ycc16Reader y16(0);
    const auto ref = read(y8, raster8, 0, false);
    EXPECT_EQ(read(y8, swapPairs8(raster8), 2, false), ref) << depth;
    EXPECT_EQ(read(y8, raster8, 0, true), ref) << depth;
    EXPECT_EQ(read(y16, raster16, 0, false), ref) << depth;
    EXPECT_EQ(read(y16, noisy16, 0, true), ref) << depth;
  }
}

TEST(BandReaders, PackedAnd16BitTenBitPicturesAgree) {
  const size_t w = 36, h = 16;  // not a multiple of 16: partial last macroblock
  std::mt19937 rng(11);
  std::vector<uint16_t> codes(2 * w * h);  // Y0 Cb Y1 Cr order per pair
  for (auto& c : codes) c = static_cast<uint16_t>(rng() & 0x3FF);
  std::vector<uint8_t> words(2 * codes.size());
  for (size_t i = 0; i < codes.size(); ++i) {
    const uint16_t v = static_cast<uint16_t>(codes[i] << 6);
    words[2 * i] = static_cast<uint8_t>(v);
    words[2 * i + 1] = static_cast<uint8_t>(v >> 8);
  }
  const size_t pitch = packed10RowBytes(w);
  std::vector<uint8_t> packed(pitch * h);
  for (size_t y = 0; y < h; ++y)
    for (size_t k = 0; k < w / 2; ++k) {
      const uint16_t* pr = &codes[2 * w * y + 4 * k];  // Y0 Cb Y1 Cr
      const uint16_t fields[4] = {pr[1], pr[0], pr[3], pr[2]};  // Cb Y0 Cr Y1
      for (int f = 0; f < 4; ++f) {
        const size_t idx = 4 * k + f;  // field index within the line
        uint32_t word;
        std::memcpy(&word, &packed[pitch * y + 4 * (idx / 3)], 4);
        word |= static_cast<uint32_t>(fields[f]) << (10 * (idx % 3));
        std::memcpy(&packed[pitch * y + 4 * (idx / 3)], &word, 4);
      }
    }
  for (int depth : {8, 10, 12}) {
    const auto p = params(w, h, static_cast<uint8_t>(depth));
    Ycc16Reader y16(0);
    Ycc10PackedReader pk;
    ASSERT_EQ(y16.init(p), 0);
    ASSERT_EQ(pk.init(p), 0);
    Band a(512, 3), b(512, 3);
    ASSERT_EQ(y16.readMacroblocksOther(words.data(), a.mb.data(), nullptr, w, nullptr), 0);
    ASSERT_EQ(pk.readMacroblocks(packed.data(), b.mb.data(), nullptr, 0, nullptr), 0);
    EXPECT_EQ(a.colour(), b.colour()) << depth;
    EXPECT_TRUE(a.guardsIntact() && b.guardsIntact());
  }
}

TEST(BandReaders, PartialWidthAndLastBandLeaveMidLevel) {
  // Width 20, 12 missing lines: unit 1 holds pixels 16-19 of lines 0-3 only.
  const size_t w = 20, h = 4;
  auto p = params(w, h, 8);
  std::vector<uint8_t> raster(2 * w * h, 200);  // luma and chroma 200
  Ycc422Reader reader;
  ASSERT_EQ(reader.init(p), 0);
  Band band(512, 2);  // stale 0x5555 everywhere before the call
  ConvertOptions last{};
  last.lastRowPartial = 1;
  ASSERT_EQ(reader.readMacroblocksOther(raster.data(), band.mb.data(), band.alpha.data(), w, &last), 0);
  EXPECT_TRUE(band.guardsIntact());
  const int16_t luma = 200 - 128, chroma = 200 - 128;
  for (int row = 0; row < 8; ++row)
    for (int col = 0; col < 8; ++col) {
      const bool line = row < 4;
      EXPECT_EQ(at(band, 512, 0, 0, row, col), line ? luma : 0);
      EXPECT_EQ(at(band, 512, 0, 16, row, col), 0);  // lower half: no lines
      EXPECT_EQ(at(band, 512, 1, 0, row, col), line && col < 4 ? luma : 0);
      EXPECT_EQ(at(band, 512, 1, 8, row, col), 0);
      EXPECT_EQ(at(band, 512, 1, 32, row, col), line && col < 2 ? chroma : 0);
    }
  // This class reads no alpha: the alpha blocks are cleared, not left stale.
  for (int16_t v : band.alphas()) ASSERT_EQ(v, 0);
}

TEST(BandReaders, OddWidthReadsOnlyTheRastersBytes) {
  // Width 17 at the default pitch: the last line ends in half a pixel pair (its
  // luma and Cb); the missing Cr is taken as neutral, the phantom pixel as 0.
  const size_t w = 17, h = 2;
  for (uint8_t sampleBytes : {1, 2}) {
    std::vector<uint8_t> raster(2 * sampleBytes * w * h);  // exactly the raster
    for (size_t i = 0; i < raster.size(); i += sampleBytes) raster[i + sampleBytes - 1] = 200;
    std::unique_ptr<RasterReader> r(sampleBytes == 1 ? static_cast<RasterReader*>(new Ycc422Reader())
                                                     : new Ycc16Reader(0));
    ASSERT_EQ(r->init(params(w, h, 8)), 0);
    Band band(512, 2);
    ConvertOptions last{};
    last.lastRowPartial = 1;
    ASSERT_EQ(r->readMacroblocksOther(raster.data(), band.mb.data(), nullptr, w, &last), 0);
    EXPECT_TRUE(band.guardsIntact());
    const int16_t v = 200 - 128;
    EXPECT_EQ(at(band, 512, 1, 0, 1, 0), v);   // pixel 16, line 1
    EXPECT_EQ(at(band, 512, 1, 0, 1, 1), 0);   // right of the raster
    EXPECT_EQ(at(band, 512, 1, 32, 1, 0), v);  // Cb of the half pair
    EXPECT_EQ(at(band, 512, 1, 48, 1, 0), 0);  // Cr: neutral
    EXPECT_EQ(at(band, 512, 1, 0, 2, 0), 0);   // below the raster
  }
}

TEST(BandReaders, FieldLayoutsAddressBothOperationsAlike) {
  auto p = params(1920, 1080, 8);
  p.frameLayout = 4;
  p.rowBytes = 3840;
  Ycc422Reader reader;
  ASSERT_EQ(reader.init(p), 0);
  EXPECT_EQ(reader.lineOffset(0), 0);
  EXPECT_EQ(reader.lineOffset(1), 540 * 3840);
  EXPECT_EQ(reader.lineOffset(2), 3840);
  p.frameLayout = 8;
  ASSERT_EQ(reader.init(p), 0);
  EXPECT_EQ(reader.lineOffset(0), 540 * 3840);
  EXPECT_EQ(reader.lineOffset(1), 0);
  p.frameLayout = 64;
  p.progressive = 0;  // lines of one field of an interleaved raster
  ASSERT_EQ(reader.init(p), 0);
  EXPECT_EQ(reader.lineOffset(3), 6 * 3840);

  // A field-stored raster of odd width read both ways: the any-width read of a
  // width-16 multiple must equal the whole-macroblock read.
  const size_t w = 32, h = 32;
  auto q = params(w, h, 10);
  q.frameLayout = 4;
  const auto raster = ycc8Raster(w, h, 5);
  ASSERT_EQ(reader.init(q), 0);
  Band a(512, 2), b(512, 2);
  ASSERT_EQ(reader.readMacroblocks(raster.data(), a.mb.data(), nullptr, 2, nullptr), 0);
  ASSERT_EQ(reader.readMacroblocksOther(raster.data(), b.mb.data(), nullptr, w, nullptr), 0);
  EXPECT_EQ(a.colour(), b.colour());
  // Macroblock line 1 is the first line of the second stored field.
  EXPECT_EQ(at(a, 512, 0, 0, 1, 0), expect8(raster[2 * w * (h / 2)], 10, false));
}

TEST(BandReaders, SixBlockFormsPlaceChromaLinesAndUnits) {
  // Luma = pixel x, Cb = 100 + line, Cr = 150 + line; block order 3 puts the
  // six-block unit as Y0 Y1 Y2 Y3 Cr (32) Cb (40).
  const size_t w = 64, h = 16;
  std::vector<uint8_t> raster(2 * w * h);
  for (size_t y = 0; y < h; ++y)
    for (size_t x = 0; x < w; x += 2) {
      uint8_t* p = &raster[2 * (w * y + x)];
      p[0] = static_cast<uint8_t>(x); p[1] = static_cast<uint8_t>(100 + y);
      p[2] = static_cast<uint8_t>(x + 1); p[3] = static_cast<uint8_t>(150 + y);
    }
  auto p = params(w, h, 8);
  p.auxWords[0] = p.auxWords[2] = 255;
  p.auxWords[1] = p.auxWords[3] = 0;
  p.blockLayout = 3;
  Ycc422Reader reader;
  {  // 4:2:0 with alternating line pairs.
    p.formatCode = 8;
    ASSERT_EQ(reader.init(p), 0);
    Band b(384, 4);
    ASSERT_EQ(reader.readMacroblocks(raster.data(), b.mb.data(), nullptr, 4, nullptr), 0);
    EXPECT_TRUE(b.guardsIntact());
    const int crLines[8] = {0, 1, 4, 5, 8, 9, 12, 13}, cbLines[8] = {2, 3, 6, 7, 10, 11, 14, 15};
    for (int r = 0; r < 8; ++r) {
      EXPECT_EQ(at(b, 384, 1, 32, r, 3), 150 + crLines[r] - 128);
      EXPECT_EQ(at(b, 384, 1, 40, r, 3), 100 + cbLines[r] - 128);
      EXPECT_EQ(at(b, 384, 1, 24, r, 7), 16 + 15 - 128);  // luma lower right, pixel 31
    }
  }
  for (uint8_t square : {0, 1}) {  // 4:1:1 units of 32 pixels
    p.formatCode = 0x20;
    ASSERT_EQ(reader.init(p), 0);
    Band b(384, 2);
    ConvertOptions o{};
    o.squareMacroblock = square;
    ASSERT_EQ(reader.readMacroblocks(raster.data(), b.mb.data(), nullptr, 2, &o), 0);
    EXPECT_TRUE(b.guardsIntact());
    for (int r = 0; r < 8; ++r) {
      EXPECT_EQ(at(b, 384, 1, 0, r, 0), 32 - 128);  // unit 1 starts at pixel 32
      if (square) {
        EXPECT_EQ(at(b, 384, 1, 16, r, 0), 32 - 128);           // line r + 8, pixel 32
        EXPECT_EQ(at(b, 384, 1, 32, r, 5), 150 + r + 8 - 128);  // chroma of line r + 8
        EXPECT_EQ(at(b, 384, 1, 40, r, 1), 100 + r - 128);
      } else {
        EXPECT_EQ(at(b, 384, 1, 16, r, 0), 48 - 128);  // pixels 16-23 of the unit
        EXPECT_EQ(at(b, 384, 1, 32, r, 5), 150 + r - 128);
      }
    }
  }
}

TEST(BandReaders, StatusesComeBeforeAnyWrite) {
  std::vector<uint8_t> raster(2 * 16 * 16, 0);
  Band band(512, 1);
  Ycc422AlphaReader reader;
  EXPECT_EQ(reader.readMacroblocks(raster.data(), band.mb.data(), nullptr, 1, nullptr), kConvNotInitialised);
  auto p = params(16, 16, 8);
  ASSERT_EQ(reader.init(p), 0);
  EXPECT_EQ(reader.readMacroblocks(nullptr, band.mb.data(), nullptr, 1, nullptr), kConvNullBuffer);
  EXPECT_EQ(reader.readMacroblocksOther(raster.data(), band.mb.data(), nullptr, 16, nullptr), kConvNullBuffer);
  p.frameLayout = 16;
  ASSERT_EQ(reader.init(p), 0);
  EXPECT_EQ(reader.readMacroblocks(raster.data(), band.mb.data(), nullptr, 1, nullptr), kConvLayoutUnsupported);
  EXPECT_EQ(reader.readMacroblocksOther(raster.data(), band.mb.data(), band.alpha.data(), 16, nullptr), kConvLayoutUnsupported);
  p.frameLayout = 64;
  p.formatCode = 0x100;
  ASSERT_EQ(reader.init(p), 0);
  EXPECT_EQ(reader.readMacroblocks(raster.data(), band.mb.data(), nullptr, 1, nullptr), kConvPathUnsupported);
  for (int16_t v : band.mb) ASSERT_EQ(v, Band::kGuard);
  Rgb8AlphaReader rgba;
  ASSERT_EQ(rgba.init(params(16, 16, 10)), 0);
  EXPECT_EQ(rgba.readMacroblocks(raster.data(), band.mb.data(), nullptr, 1, nullptr), kConvPathUnsupported);
}

TEST(BandReaders, AlphaReadersFillAlphaBlocks) {
  const size_t w = 20, h = 16;
  // Three-byte pixels chroma, luma, alpha: pixel x has luma x + 20, alpha 255 - 2x.
  std::vector<uint8_t> raster8(3 * w * h);
  std::vector<uint8_t> raster16(12 * w / 2 * h);
  for (size_t y = 0; y < h; ++y)
    for (size_t x = 0; x < w; ++x) {
      const uint8_t v[3] = {static_cast<uint8_t>(100 + (x % 2)), static_cast<uint8_t>(x + 20), static_cast<uint8_t>(255 - 2 * x)};
      for (int i = 0; i < 3; ++i) {
        raster8[3 * (w * y + x) + i] = v[i];
        raster16[6 * (w * y + x) + 2 * i + 1] = v[i];
      }
    }
  auto p = params(w, h, 8);
  Ycc422AlphaReader a8;
  Ycc16AlphaReader a16(1);
  ASSERT_EQ(a8.init(p), 0);
  ASSERT_EQ(a16.init(p), 0);
  Band b8(512, 2), b16(512, 2);
  ASSERT_EQ(a8.readMacroblocksOther(raster8.data(), b8.mb.data(), b8.alpha.data(), w, nullptr), 0);
  ASSERT_EQ(a16.readMacroblocksOther(raster16.data(), b16.mb.data(), b16.alpha.data(), w, nullptr), 0);
  EXPECT_EQ(a8.elementsPerPixel, 3);
  EXPECT_EQ(b8.colour(), b16.colour());
  EXPECT_EQ(b8.alphas(), b16.alphas());
  EXPECT_TRUE(b8.guardsIntact() && b16.guardsIntact());
  // Alpha takes the luma bounds (235 - 128 for 255); the partial unit's alpha
  // right of the width is cleared.
  EXPECT_EQ(b8.alpha[0], 235 - 128);
  EXPECT_EQ(b8.alpha[256 + 3], (255 - 38) - 128);
  EXPECT_EQ(b8.alpha[256 + 4], 0);
  EXPECT_EQ(at(b8, 512, 1, 0, 0, 3), 39 - 128);
  EXPECT_EQ(at(b8, 512, 1, 32, 0, 1), 100 - 128);  // Cb from even pixels
  EXPECT_EQ(at(b8, 512, 1, 48, 0, 1), 101 - 128);  // Cr from odd pixels
}

TEST(BandReaders, RgbReadersAgreeAcrossSampleWidths) {
  const size_t w = 36, h = 13;  // partial width and an odd, partial last band
  const auto raster8 = randomBytes(4 * w * h, 21);
  std::vector<uint8_t> raster16(2 * raster8.size());
  for (size_t i = 0; i < raster8.size(); ++i) raster16[2 * i] = raster16[2 * i + 1] = raster8[i];  // v * 257
  // v << 8 with noise in the bits a 10- or 12-bit word does not carry.
  const auto noise = randomBytes(raster8.size(), 22);
  std::vector<uint8_t> words10(raster16.size()), words12(raster16.size());
  for (size_t i = 0; i < raster8.size(); ++i) {
    words10[2 * i] = noise[i] & 0x3F;
    words12[2 * i] = noise[i] & 0x0F;
    words10[2 * i + 1] = words12[2 * i + 1] = raster8[i];
  }
  ConvertOptions last{};
  last.lastRowPartial = 1;
  for (int depth : {8, 10, 12})
    for (uint32_t layout : {4u, 8u}) {
      auto p = params(w, h, static_cast<uint8_t>(depth));
      p.colourLayout = layout;
      p.codedColourFlag = 1;
      p.optionFlags[kReaderChromaFilterOption] = 1;
      p.optionFlag3 = 1;  // alpha
      auto read = [&](RasterReader& r, const std::vector<uint8_t>& raster, size_t unitSamples) {
        EXPECT_EQ(r.init(p), 0);
        auto b = std::make_unique<Band>(unitSamples, 3);
        EXPECT_EQ(r.readMacroblocksOther(raster.data(), b->mb.data(), b->alpha.data(), w, &last), 0);
        EXPECT_TRUE(b->guardsIntact());
        return b;
      };
      Rgb8ToYccReader m8;
      Rgb16ToYccReader m16;
      const auto ya = read(m8, raster8, 512), yb = read(m16, raster16, 512);
      EXPECT_EQ(ya->colour(), yb->colour()) << depth;
      EXPECT_EQ(ya->alphas(), yb->alphas()) << depth;
      Rgb8Reader c8;
      Rgb16Reader c16;
      Rgb8AlphaReader c8a;
      const auto ca = read(c8, raster8, 768), cb = read(c16, raster16, 768);
      EXPECT_EQ(ca->colour(), cb->colour()) << depth;
      EXPECT_EQ(ca->alphas(), cb->alphas()) << depth;
      // The alpha variant codes the same R, G, B order (its bounds are open here).
      p.auxWords[0] = p.auxWords[2] = static_cast<uint16_t>((1 << depth) - 1);
      p.auxWords[1] = p.auxWords[3] = 0;
      const auto ra = read(c8, raster8, 768), rb = read(c8a, raster8, 768);
      EXPECT_EQ(ra->colour(), rb->colour()) << depth;
      EXPECT_EQ(ra->alphas(), rb->alphas()) << depth;
      for (bool twelve : {false, true}) {
        Rgb10in16Reader cw(twelve);
        Rgb10in16AlphaReader cwa(twelve);
        const auto& words = twelve ? words12 : words10;
        const auto wa = read(cw, words, 768), wb = read(cwa, words, 768);
        EXPECT_EQ(wa->colour(), ra->colour()) << depth << " twelve " << twelve;
        EXPECT_EQ(wa->alphas(), ra->alphas()) << depth << " twelve " << twelve;
        EXPECT_EQ(wb->colour(), rb->colour()) << depth << " twelve " << twelve;
        EXPECT_EQ(wb->alphas(), rb->alphas()) << depth << " twelve " << twelve;
      }
      // Coded components R, G, B at the 4:4:4 positions (R 0/8/48/56, G 16/24/64/72,
      // B 32/40/80/88), alpha at 0/8/16/24 of the alpha macroblock.
      auto stored = [&](size_t line, size_t x, int channel) {  // channel 0 R, 1 G, 2 B, 3 A
        const int bgra[4] = {2, 1, 0, 3}, argb[4] = {1, 2, 3, 0};
        const uint8_t v = raster8[4 * (w * line + x) + (layout == 4 ? argb : bgra)[channel]];
        return (v << (depth - 8)) - (1 << (depth - 1));
      };
      EXPECT_EQ(at(*ra, 768, 0, 0, 0, 0), stored(0, 0, 0));
      EXPECT_EQ(at(*ra, 768, 0, 16, 1, 2), stored(1, 2, 1));
      EXPECT_EQ(at(*ra, 768, 1, 40, 3, 7), stored(3, 31, 2));
      EXPECT_EQ(at(*ra, 768, 0, 56, 4, 1), stored(12, 9, 0));  // lower right of R, line 12
      EXPECT_EQ(ra->alpha[256 + 8 * 16 + 8 * 4 + 1], stored(12, 17, 3));  // alpha lower left, line 12
      EXPECT_EQ(at(*ra, 768, 2, 0, 0, 4), 0);  // right of the width (pixel 36)
      EXPECT_EQ(at(*ra, 768, 0, 48, 5, 0), 0);  // below the last line (13 lines)
    }
}

TEST(BandReaders, PortableAndSimdKernelsGiveTheSameBands) {
  const size_t w = 50, h = 15;
  const auto raster = randomBytes(12 * w * h, 9);
  ConvertOptions last{};
  last.lastRowPartial = 1;
  auto run = [&](uint32_t mask) {
    setCpuFeatureOverride(mask);
    std::vector<std::unique_ptr<RasterReader>> readers;
    readers.emplace_back(new Ycc422Reader());
    readers.emplace_back(new Ycc422AlphaReader());
    readers.emplace_back(new Ycc16Reader(1));
    readers.emplace_back(new Ycc16AlphaReader(0));
    readers.emplace_back(new Rgb8ToYccReader());
    readers.emplace_back(new Rgb16ToYccReader());
    readers.emplace_back(new Rgb8Reader());
    readers.emplace_back(new Rgb16Reader());
    readers.emplace_back(new Rgb10in16Reader(false));
    readers.emplace_back(new Rgb10in16Reader(true));
    readers.emplace_back(new Rgb10in16AlphaReader(true));
    readers.emplace_back(new RgbScaled16Reader());
    readers.emplace_back(new Rgb10in16ToYccReader());
    readers.emplace_back(new RgbScaled16ToYccReader());
    clearCpuFeatureOverride();
    std::vector<int16_t> all;
    for (auto& r : readers) {
      auto p = params(w, h, 10);
      p.frameLayout = 8;
      p.colourLayout = 8;
      p.optionFlags[kReaderChromaFilterOption] = 1;
      EXPECT_EQ(r->init(p), 0);
      Band b(768, 4);
      EXPECT_EQ(r->readMacroblocksOther(raster.data(), b.mb.data(), b.alpha.data(), w, &last), 0);
      all.insert(all.end(), b.mb.begin(), b.mb.end());
      all.insert(all.end(), b.alpha.begin(), b.alpha.end());
    }
    return all;
  };
  initCpuFeatures();
  const auto portable = run(0);
  EXPECT_EQ(run(kCpuSse2), portable);
  EXPECT_EQ(run(getCpuFeatureMask()), portable);
}

}  // namespace
}  // namespace kelzi
