// Planar-line path of the interleaved YCbCr readers and the forward-matrix
// readers: sample conversion of both plane forms, line addressing by frame
// layout, 4:2:0 averaging, line-count remainders, statuses and the bounds of
// the plane buffer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "raster/readers/packed/ycc10_packed_reader.h"
#include "raster/readers/range_readers.h"
#include "raster/readers/rgb/rgb_to_ycc_readers.h"
#include "raster/readers/split10_reader.h"
#include "raster/readers/ycc422_readers.h"
#include "support/reader_params.h"

namespace kelzi {
namespace {

RasterConversionParams planarParams(uint16_t width, uint16_t height, uint8_t depth, uint32_t sampleSize) {
  RasterConversionParams p = readerParams(width, height, depth);
  p.mbRows = p.mbColumns = p.padLines = 0;  // the planar lines take no band geometry
  p.sampleSizeCode = sampleSize;
  return p;
}

// An 8-bit Y0 Cb Y1 Cr raster whose samples name their line: luma 20 + 2 * line
// (+1 on odd pixels), Cb 30 + line, Cr 130 + line.
std::vector<uint8_t> namedRaster(size_t width, size_t lines) {
  std::vector<uint8_t> r(width * 2 * lines);
  for (size_t y = 0; y < lines; ++y)
    for (size_t k = 0; k < width / 2; ++k) {
      uint8_t* p = &r[y * width * 2 + 4 * k];
      p[0] = uint8_t(20 + 2 * y);
      p[1] = uint8_t(30 + y);
      p[2] = uint8_t(21 + 2 * y);
      p[3] = uint8_t(130 + y);
    }
  return r;
}

// Plane buffer with guard bytes after the three planes.
struct Planes {
  Planes(size_t bytes) : data(bytes + 64, 0xA7), bytes(bytes) {}
  bool guardsIntact() const {
    for (size_t i = bytes; i < data.size(); ++i)
      if (data[i] != 0xA7) return false;
    return true;
  }
  std::vector<uint8_t> data;
  size_t bytes;
};

TEST(PlanarLines, SixteenBitPlanesHoldTheMacroblockSamples) {
  struct Case {
    const char* name;
    bool words;       // 16-bit raster
    uint8_t depth;
    uint16_t lumaIn;  // the luma sample or word of every pixel
    bool keepUnsigned;
    int expected;
  };
  const Case cases[] = {
      {"8-bit raster at depth 10", false, 10, 100, false, 400 - 512},
      {"kept unsigned", false, 10, 100, true, 400},
      {"limited to the bounds", false, 10, 250, false, 940 - 512},
      {"8-bit at depth 8", false, 8, 100, false, 100 - 128},
      {"16-bit words at depth 10", true, 10, 0x3AC0, false, 235 - 512},
      {"low bits ignored", true, 10, 0x3AFF, false, 235 - 512},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const uint16_t w = 32, h = 8;
    std::vector<uint8_t> raster(size_t(w) * 2 * h * (c.words ? 2 : 1));
    for (size_t i = 0; i < raster.size() / (c.words ? 2 : 1); ++i) {
      const bool luma = i % 2 == 0;
      const uint16_t v = luma ? c.lumaIn : (c.words ? 0x8000 : 128);
      if (c.words) std::memcpy(&raster[2 * i], &v, 2);
      else raster[i] = uint8_t(v);
    }
    std::unique_ptr<RasterReader> reader(c.words ? static_cast<RasterReader*>(new Ycc16Reader(0))
                                                 : new Ycc422Reader());
    ASSERT_EQ(reader->init(planarParams(w, h, c.depth, 2)), 0);
    Planes planes(size_t(w) * 2 * h * 2);
    ConvertOptions o{};
    o.keepUnsigned = c.keepUnsigned;
    ASSERT_EQ(reader->readPlanarLines(raster.data(), planes.data.data(), 0, h, &o), 0);
    const auto* s = reinterpret_cast<const int16_t*>(planes.data.data());
    for (size_t i = 0; i < size_t(w) * h; ++i) ASSERT_EQ(s[i], c.expected) << i;
    const int neutral = c.keepUnsigned ? (128 << (c.depth - 8)) : 0;
    for (size_t i = size_t(w) * h; i < size_t(w) * h * 2; ++i) ASSERT_EQ(s[i], neutral) << i;
    EXPECT_TRUE(planes.guardsIntact());
  }
}

TEST(PlanarLines, LinesAreAddressedByFrameLayout) {
  struct Case {
    uint32_t frameLayout, progressive;
    std::vector<int> rasterLine;  // raster line of plane rows 0..3
  };
  const Case cases[] = {{64, 1, {0, 1, 2, 3}}, {1, 0, {0, 2, 4, 6}}, {4, 1, {0, 4, 1, 5}},
                        {8, 1, {4, 0, 5, 1}},  {128, 0, {0, 1, 2, 3}}, {1, 2, {0, 1, 2, 3}}};
  const uint16_t w = 16, h = 8;
  const auto raster = namedRaster(w, h);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.frameLayout << "/" << c.progressive);
    RasterConversionParams p = planarParams(w, h, 8, 2);
    p.frameLayout = c.frameLayout;
    p.progressive = c.progressive;
    p.auxWords[0] = p.auxWords[2] = 255;
    p.auxWords[1] = p.auxWords[3] = 0;
    Ycc422Reader reader;
    ASSERT_EQ(reader.init(p), 0);
    std::vector<int16_t> planes(size_t(w) * 2 * h);
    ASSERT_EQ(reader.readPlanarLines(raster.data(), planes.data(), 0, 4, nullptr), 0);
    for (int row = 0; row < 4; ++row) {
      const int line = c.rasterLine[size_t(row)];
      EXPECT_EQ(planes[size_t(row) * w], 20 + 2 * line - 128);
      EXPECT_EQ(planes[size_t(w) * h + size_t(row) * (w / 2)], 30 + line - 128);
      EXPECT_EQ(planes[size_t(w) * h + size_t(w / 2) * h + size_t(row) * (w / 2)], 130 + line - 128);
    }
  }
}

TEST(PlanarLines, EightBitPlanesGroupsAveragingAndRemainders) {
  const uint16_t w = 16, h = 16;
  const auto raster = namedRaster(w, h);
  struct Case {
    const char* name;
    uint32_t formatCode, frameLayout;
    bool halfHeight;
    uint32_t endLine;
    int32_t status;
    std::vector<int> lumaLines;  // raster lines of the luma rows written
    std::vector<int> cbRows;     // Cb bytes of the chroma rows written
  };
  const Case cases[] = {
      {"4:2:2", 1, 64, false, 4, 0, {0, 1, 2, 3}, {30, 31, 32, 33}},
      {"4:2:0 frame layout averages neighbours", 256, 64, false, 4, 0, {0, 1, 2, 3}, {31, 33}},
      {"4:2:0 field layout averages every second line", 256, 1, false, 4, 0, {0, 1, 2, 3}, {31, 32}},
      {"half height keeps even lines", 256, 64, true, 8, 0, {0, 2, 4, 6}, {31, 35}},
      {"two-line remainder", 1, 64, false, 14, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13},
       {30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43}},
      {"odd count writes the groups first", 1, 64, false, 13, -5, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
       {30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RasterConversionParams p = planarParams(w, h, 8, 1);
    p.formatCode = c.formatCode;
    p.frameLayout = c.frameLayout;
    p.optionFlags[kOptionHalfHeightPlanes] = c.halfHeight;
    Ycc422Reader reader;
    ASSERT_EQ(reader.init(p), 0);
    const size_t lines = c.halfHeight ? h / 2 : h, v = c.formatCode == 1 ? 1 : 2;
    Planes planes(size_t(w) * lines + 2 * size_t(w / 2) * (lines / v));
    std::fill(planes.data.begin(), planes.data.begin() + long(planes.bytes), 0);
    ConvertOptions o{};
    o.keepUnsigned = 1;
    EXPECT_EQ(reader.readPlanarLines(raster.data(), planes.data.data(), 0, c.endLine, &o), c.status);
    for (size_t row = 0; row < c.lumaLines.size(); ++row)
      EXPECT_EQ(planes.data[row * w], 20 + 2 * c.lumaLines[row]) << row;
    EXPECT_EQ(planes.data[c.lumaLines.size() * w], 0);  // nothing past the rows written
    const uint8_t* cb = planes.data.data() + size_t(w) * lines;
    for (size_t row = 0; row < c.cbRows.size(); ++row) EXPECT_EQ(cb[row * (w / 2)], c.cbRows[row]) << row;
    EXPECT_TRUE(planes.guardsIntact());
  }
}

TEST(PlanarLines, TheChromaFilterLeavesThePlaneHeight) {
  // The chroma filter and the half-height planes are two option bytes: with
  // the filter set, 16-bit planes still hold the whole height. Lines of one
  // colour each, so the filter changes no sample.
  const uint16_t w = 16, h = 8;
  std::vector<uint8_t> raster(size_t(w) * 4 * h);
  for (size_t i = 0; i < raster.size(); ++i) raster[i] = uint8_t(40 + 23 * (i / (4 * w)) + 50 * (i % 4));
  for (bool sixteen : {false, true}) {
    std::vector<uint8_t> words(2 * raster.size());
    for (size_t i = 0; i < raster.size(); ++i) words[2 * i] = words[2 * i + 1] = raster[i];
    const std::vector<uint8_t>& source = sixteen ? words : raster;
    std::vector<int16_t> plain, filtered;
    for (uint8_t filter : {0, 1}) {
      RasterConversionParams p = planarParams(w, h, 10, 2);
      p.colourLayout = 8;
      p.optionFlags[kReaderChromaFilterOption] = filter;
      std::unique_ptr<RasterReader> reader(sixteen ? static_cast<RasterReader*>(new Rgb16ToYccReader())
                                                   : new Rgb8ToYccReader());
      ASSERT_EQ(reader->init(p), 0);
      std::vector<int16_t> planes(size_t(w) * 2 * h + 32, 0x5A5A);
      ASSERT_EQ(reader->readPlanarLines(source.data(), planes.data(), 0, h, nullptr), 0) << sixteen;
      (filter ? filtered : plain) = planes;
    }
    EXPECT_EQ(plain, filtered) << sixteen;
    EXPECT_EQ(plain[size_t(w) * 2 * h], 0x5A5A);  // nothing after the three planes
  }
}

TEST(PlanarLines, EightBitPlanesFromWordsAndTheLevelShift) {
  // 16-bit words: 10-bit codes reduced to 8 bits; codes below the shift are 0.
  const uint16_t w = 16, h = 4;
  std::vector<uint16_t> raster(size_t(w) * 2 * h);
  for (size_t i = 0; i < raster.size(); i += 4) {
    raster[i] = 200 << 8;      // luma code 200
    raster[i + 1] = 100 << 8;  // Cb 100
    raster[i + 2] = 200 << 8;
    raster[i + 3] = 240 << 8;  // Cr 240
  }
  Ycc16Reader reader(0);
  ASSERT_EQ(reader.init(planarParams(w, h, 8, 1)), 0);
  std::vector<uint8_t> planes(size_t(w) * 2 * h);
  ASSERT_EQ(reader.readPlanarLines(reinterpret_cast<const uint8_t*>(raster.data()), planes.data(), 0, 4, nullptr), 0);
  EXPECT_EQ(planes[0], 200 - 128);
  EXPECT_EQ(planes[size_t(w) * h], 0);              // Cb 100 - 128 < 0
  EXPECT_EQ(planes[size_t(w) * h + w / 2 * h], 240 - 128);
}

TEST(PlanarLines, Statuses) {
  const uint16_t w = 16, h = 16;
  const auto raster = namedRaster(w, h);
  std::vector<int16_t> planes(size_t(w) * 2 * h);
  Ycc422Reader fresh;
  EXPECT_EQ(fresh.readPlanarLines(raster.data(), planes.data(), 0, 16, nullptr), kConvNotInitialised);
  struct Case {
    const char* name;
    uint32_t frameLayout, sampleSize, formatCode;
    uint16_t width;
    uint32_t endLine;
    bool nullPlanes;
    int32_t status;
  };
  const Case cases[] = {
      {"null planes", 64, 2, 1, w, 16, true, kConvNullBuffer},
      {"one-field layout", 16, 2, 1, w, 16, false, kConvLayoutUnsupported},
      {"four-byte samples", 64, 3, 1, w, 16, false, kConvSampleSizeUnsupported},
      {"16-bit planes need 4:2:2", 64, 2, 256, w, 16, false, kConvSamplingUnsupported},
      {"8-bit planes, unknown chroma", 64, 1, 8, w, 16, false, kConvSamplingUnsupported},
      {"odd width", 64, 2, 1, 15, 16, false, kConvOddSize},
      {"lines past the planes", 64, 2, 1, w, 17, false, kConvLayoutUnsupported},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RasterConversionParams p = planarParams(c.width, h, 8, c.sampleSize);
    p.frameLayout = c.frameLayout;
    p.formatCode = c.formatCode;
    Ycc422Reader reader;
    ASSERT_EQ(reader.init(p), 0);
    std::vector<int16_t> before = planes;
    EXPECT_EQ(reader.readPlanarLines(raster.data(), c.nullPlanes ? nullptr : planes.data(), 0, c.endLine,
                                     nullptr),
              c.status);
    EXPECT_EQ(planes, before);  // refused before anything is written
  }
}

}  // namespace
}  // namespace kelzi

namespace kelzi {
namespace {

// One picture of 10-bit codes in every 4:2:2 raster form that carries them
// exactly (16-bit words c << 6, packed fields, split planes, range-scaled
// samples of the codes): identical 16-bit and 8-bit planes, 4:2:2 and 4:2:0,
// in frame and field layouts (split rasters in frame order).
TEST(PlanarLines, EveryRasterFormOfTheSameCodesGivesTheSamePlanes) {
  const uint16_t w = 24, h = 16;
  std::mt19937 rng(11);
  std::vector<uint16_t> codes(size_t(w) * 2 * h);  // Y0 Cb Y1 Cr per pair
  for (auto& c : codes) c = uint16_t(64 + rng() % 877);
  std::vector<uint8_t> words(codes.size() * 2), scaled(codes.size() * 2), high(codes.size()),
      low(codes.size() / 4), packed(size_t(16) * ((w + 5) / 6) * h);
  for (size_t i = 0; i < codes.size(); ++i) {
    const uint16_t c = codes[i], word = uint16_t(c << 6);
    std::memcpy(&words[2 * i], &word, 2);
    // Range-scaled sample whose words read as the code (see the range reader tests).
    const bool luma = i % 2 == 0;
    int x = luma ? int((64.0 * c - 4096) * 16384 / 56064) : int((64.0 * c - 32768) * 8192 / 28672);
    auto up = [&](int v) {
      return luma ? ((int64_t{v} * 28032 + 4096) >> 13) + 4096 : ((int64_t{v} * 14336 + 2048) >> 12) + 32768;
    };
    while (up(x) < 64 * c) ++x;
    const int16_t sample = int16_t(x);
    std::memcpy(&scaled[2 * i], &sample, 2);
    high[i] = uint8_t(c >> 2);
    low[i / 4] = uint8_t(low[i / 4] | (c & 3) << (2 * (i % 4)));
    // Packed: fields Cb Y Cr Y per pair.
    const size_t line = i / (2 * w), s = i % (2 * w), k = s % 4;
    const size_t field = 4 * (s / 4) + (k == 0 ? 1 : k == 1 ? 0 : k == 2 ? 3 : 2);
    uint8_t* at = &packed[line * 16 * ((w + 5) / 6) + 16 * (field / 12) + 4 * (field % 12 / 3)];
    uint32_t wd;
    std::memcpy(&wd, at, 4);
    wd |= uint32_t(c) << (10 * (field % 3));
    std::memcpy(at, &wd, 4);
  }
  struct Form {
    uint32_t sampleSize, formatCode, frameLayout, progressive;
  };
  const Form forms[] = {{2, 1, 64, 1}, {2, 1, 4, 1}, {1, 1, 64, 1}, {1, 256, 64, 1}, {1, 256, 1, 0}, {1, 512, 8, 1}};
  for (const Form& f : forms) {
    for (uint8_t depth : {8, 10}) {
      SCOPED_TRACE(testing::Message() << "size " << f.sampleSize << " form " << f.formatCode << " layout "
                                      << f.frameLayout << " depth " << int(depth));
      RasterConversionParams p = planarParams(w, h, depth, f.sampleSize);
      p.formatCode = f.formatCode;
      p.frameLayout = f.frameLayout;
      p.progressive = f.progressive;
      const size_t bytes = size_t(w) * 2 * h * f.sampleSize;
      auto read = [&](RasterReader& r, const uint8_t* raster, const ConvertOptions* o) {
        EXPECT_EQ(r.init(p), 0);
        Planes planes(bytes);
        // Eight band lines: field layouts reach raster lines up to 2 x 7.
        EXPECT_EQ(r.readPlanarLines(raster, planes.data.data(), 0, h / 2, o), 0);
        EXPECT_TRUE(planes.guardsIntact());
        return planes.data;
      };
      Ycc16Reader y16(0);
      Ycc10PackedReader pk;
      Ycc10SplitReader split;
      RangeReader422 range;
      ConvertOptions planesOf{};
      planesOf.highPlane = high.data();
      planesOf.lowPlane = low.data();
      const auto ref = read(y16, words.data(), nullptr);
      EXPECT_EQ(read(pk, packed.data(), nullptr), ref);
      // Split rasters store their fields otherwise (both planes per field).
      if (f.frameLayout == 64 || f.frameLayout == 1) {
        EXPECT_EQ(read(split, nullptr, &planesOf), ref);
      }
      EXPECT_EQ(read(range, scaled.data(), nullptr), ref);
    }
  }
}

// The forward-matrix readers' planes against a per-pixel model of the rules:
// each channel to its working value (8-bit v << 8; 16-bit ((c - (c >> 8) +
// 32) >> 6) << 6; 10-in-16 c & 0xFFC0; range-scaled ((x h + 4096) >> 13) + B
// limited to 0..65535), the Q14 matrix, chroma at even pixels, the code at the
// depth. 16-bit planes: the code limited and level-shifted. 8-bit planes: the
// codes at 8 bits (8-bit input) or 10 bits (the others), luma brought to 8
// bits below depth 10, chroma always, 4:2:0 chroma the rounded mean of two
// lines' codes (neighbours in frame layout 64, lines two apart in layout 1),
// limited, level-shifted and saturated to a byte. Guard bytes after the planes.
TEST(PlanarLines, MatrixReadersPlanesFollowAPixelModel) {
  enum class Input { k8, k16, k10in16, kScaled16 };
  struct Form {
    uint32_t sampleSize, formatCode, frameLayout;
    uint8_t depth;
    bool keepUnsigned, bt601;
  };
  const Form forms[] = {{2, 1, 64, 10, false, true}, {2, 1, 64, 8, false, false}, {1, 1, 64, 8, true, true},
                        {1, 256, 64, 8, true, false}, {1, 256, 1, 8, true, true},  {1, 1, 64, 8, false, false}};
  const uint16_t w = 32, h = 8;
  for (Input in : {Input::k8, Input::k16, Input::k10in16, Input::kScaled16}) {
    const size_t sampleBytes = in == Input::k8 ? 1 : 2;
    std::mt19937 rng(40 + int(in));
    std::vector<uint8_t> raster(size_t(w) * h * 4 * sampleBytes);
    for (auto& b : raster) b = uint8_t(rng());
    auto channel = [&](size_t line, size_t x, int c) -> int64_t {
      const uint8_t* px = &raster[(line * w + x) * 4 * sampleBytes + c * sampleBytes];
      if (in == Input::k8) return int64_t{px[0]} << 8;
      const uint16_t v = uint16_t(px[0] | px[1] << 8);
      switch (in) {
        case Input::k16: return ((v - (v >> 8) + 32) >> 6) << 6;
        case Input::k10in16: return v & 0xFFC0;
        default: {
          const int64_t u = ((int64_t{int16_t(v)} * ((60160 - 4096) >> 1) + 4096) >> 13) + 4096;
          return std::clamp<int64_t>(u, 0, 65535);
        }
      }
    };
    for (const Form& f : forms) {
      SCOPED_TRACE(testing::Message() << "input " << int(in) << " size " << f.sampleSize << " form " << f.formatCode
                                      << " layout " << f.frameLayout << " depth " << int(f.depth));
      // Y, Cb, Cr of a pixel on the working scale (pixels B G R A).
      const int64_t kY[3] = {f.bt601 ? 4899 : 3483, f.bt601 ? 9617 : 11718, f.bt601 ? 1868 : 1183};
      const int64_t kCb[3] = {f.bt601 ? -2828 : -1920, f.bt601 ? -5551 : -6459, 8379};
      const int64_t kCr[3] = {8379, f.bt601 ? -7016 : -7611, f.bt601 ? -1363 : -768};
      auto working = [&](size_t line, size_t x, const int64_t (&k)[3], int64_t offset) {
        const int64_t r = channel(line, x, 2), g = channel(line, x, 1), b = channel(line, x, 0);
        const int64_t sum = k[0] * r + k[1] * g + k[2] * b + 8192;
        return (sum >= 0 ? sum >> 14 : -((-sum + 16383) >> 14)) + offset;
      };
      auto code = [](int64_t v, int depth) {
        const int64_t c = depth == 10 ? (v + 32) >> 6 : (v + 128) >> 8;
        return std::clamp<int64_t>(c, -32768, 32767);
      };
      const int lumaMax = 235 << (f.depth - 8), lumaMin = 16 << (f.depth - 8);
      const int chromaMax = 240 << (f.depth - 8), chromaMin = 16 << (f.depth - 8);
      const int shift = f.keepUnsigned ? 0 : 1 << (f.depth - 1);
      RasterConversionParams p = planarParams(w, h, f.depth, f.sampleSize);
      p.formatCode = f.formatCode;
      p.frameLayout = f.frameLayout;
      p.colourLayout = 8;
      p.codedColourFlag = f.bt601;
      std::unique_ptr<RasterReader> reader;
      switch (in) {
        case Input::k8: reader.reset(new Rgb8ToYccReader()); break;
        case Input::k16: reader.reset(new Rgb16ToYccReader()); break;
        case Input::k10in16: reader.reset(new Rgb10in16ToYccReader()); break;
        default: reader.reset(new RgbScaled16ToYccReader()); break;
      }
      ASSERT_EQ(reader->init(p), 0);
      const size_t v = f.formatCode == 1 ? 1 : 2;
      const size_t lumaBytes = size_t(w) * h * f.sampleSize, chromaBytes = size_t(w / 2) * (h / v) * f.sampleSize;
      Planes planes(lumaBytes + 2 * chromaBytes);
      std::vector<uint8_t> want = planes.data;
      ConvertOptions o{};
      o.keepUnsigned = f.keepUnsigned;
      ASSERT_EQ(reader->readPlanarLines(raster.data(), planes.data.data(), 0, h, &o), 0);
      auto put = [&](size_t at, int64_t value) {
        if (f.sampleSize == 1) {
          want[at] = uint8_t(std::clamp<int64_t>(value, 0, 255));
        } else {
          const int16_t s16 = int16_t(value);
          std::memcpy(&want[2 * at], &s16, 2);
        }
      };
      // 8-bit planes start from 10-bit codes except for 8-bit input.
      const int codeDepth = f.sampleSize == 2 ? f.depth : in == Input::k8 ? 8 : 10;
      auto chromaOut = [&](int64_t c, int lo, int hi) {
        if (f.sampleSize == 1 && codeDepth == 10) c = (c + 2) >> 2;
        return std::clamp<int64_t>(c, lo, hi) - shift;
      };
      for (size_t line = 0; line < h; ++line)
        for (size_t x = 0; x < w; ++x) {
          int64_t y = code(working(line, x, kY, 0), codeDepth);
          if (f.sampleSize == 1 && codeDepth == 10 && f.depth == 8) y = (y + 2) >> 2;
          put(line * w + x, std::clamp<int64_t>(y, lumaMin, lumaMax) - shift);
        }
      for (size_t row = 0; row < h / v; ++row)
        for (size_t k = 0; k < w / 2; ++k)
          for (int c = 0; c < 2; ++c) {
            const int64_t(&m)[3] = c == 0 ? kCb : kCr;
            int64_t value;
            if (v == 1) {
              value = code(working(row, 2 * k, m, 32768), codeDepth);
            } else {
              // Chroma row 2g + i of the lines of group g.
              const size_t g = row / 2, i = row % 2;
              const size_t a = 4 * g + (f.frameLayout == 64 ? 2 * i : i), b = a + (f.frameLayout == 64 ? 1 : 2);
              const int64_t sum = code(working(a, 2 * k, m, 32768), codeDepth) +
                                  code(working(b, 2 * k, m, 32768), codeDepth) + 1;
              value = sum >= 0 ? sum >> 1 : -((-sum + 1) >> 1);
            }
            put(lumaBytes / f.sampleSize + c * chromaBytes / f.sampleSize + row * (w / 2) + k,
                chromaOut(value, chromaMin, chromaMax));
          }
      EXPECT_EQ(planes.data, want);
      EXPECT_TRUE(planes.guardsIntact());
    }
  }
}

// The forward-matrix readers' 16-bit planes hold their macroblock samples:
// a range-scaled grey keeps neutral chroma and white luma at depth 10.
TEST(PlanarLines, MatrixReadersPlanesHoldTheirMacroblockSamples) {
  const uint16_t w = 16, h = 16;
  for (int16_t grey : {0, 8192, 16384}) {
    SCOPED_TRACE(grey);
    std::vector<uint8_t> raster(size_t(w) * 8 * h);
    for (size_t i = 0; i < raster.size() / 2; ++i) std::memcpy(&raster[2 * i], &grey, 2);
    RasterConversionParams p = planarParams(w, h, 10, 2);
    p.colourLayout = 8;
    p.mbRows = 1;
    p.mbColumns = 1;
    RgbScaled16ToYccReader reader;
    ASSERT_EQ(reader.init(p), 0);
    std::vector<int16_t> planes(size_t(w) * 2 * h), mb(512);
    ASSERT_EQ(reader.readPlanarLines(raster.data(), planes.data(), 0, h, nullptr), 0);
    ASSERT_EQ(reader.readMacroblocks(raster.data(), mb.data(), nullptr, 1, nullptr), 0);
    EXPECT_EQ(planes[0], mb[0]);
    EXPECT_EQ(planes[size_t(w) * h], 0);      // Cb: neutral
    EXPECT_EQ(planes[size_t(w) * h * 3 / 2], 0);  // Cr
    if (grey == 16384) {
      EXPECT_EQ(planes[0], 940 - 512);
    } else if (grey == 0) {
      EXPECT_EQ(planes[0], 64 - 512);
    }
  }
}

}  // namespace
}  // namespace kelzi
