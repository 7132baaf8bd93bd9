// Reader of split 10-bit rasters: the remainder bits by byte position, the
// codes at each depth, both planes' field addressing, the planar lines and
// the statuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "raster/readers/basic/basic_ycc_readers.h"
#include "raster/readers/split10_reader.h"
#include "support/reader_params.h"

namespace kelzi {
namespace {

// A w x lines split raster in one buffer of exactly its size: the remainder
// plane, then the high-byte plane, per stored field when `fields` is 2, the
// second field `gap` bytes after the first.
struct SplitRaster {
  SplitRaster(size_t w, size_t lines, size_t fields, size_t gap = 0)
      : pitch(2 * w), lines(lines), fields(fields), gap(gap) {
    bytes.assign(pitch * lines * 5 / 4 + (fields - 1) * gap, 0);
  }
  size_t areaLines() const { return lines / fields; }
  size_t area(size_t line) const { return line / areaLines() * (areaLines() * pitch * 5 / 4 + gap); }
  uint8_t* low(size_t line) { return &bytes[area(line) + line % areaLines() * pitch / 4]; }
  uint8_t* high(size_t line) { return &bytes[area(line) + areaLines() * pitch / 4 + line % areaLines() * pitch]; }
  void put(size_t line, size_t sample, uint32_t code) {
    high(line)[sample] = uint8_t(code >> 2);
    low(line)[sample / 4] = uint8_t(low(line)[sample / 4] | (code & 3) << (2 * (sample % 4)));
  }
  size_t pitch, lines, fields, gap;
  std::vector<uint8_t> bytes;
};

RasterConversionParams openParams(uint16_t w, uint16_t h, uint8_t depth) {
  RasterConversionParams p = readerParams(w, h, depth);
  p.auxWords[0] = p.auxWords[2] = static_cast<uint16_t>((1 << depth) - 1);
  p.auxWords[1] = p.auxWords[3] = 0;
  return p;
}

TEST(Split10Reader, RemainderBitsFollowBytePositionAndDepth) {
  const uint16_t w = 16, h = 16;
  SplitRaster r(w, h, 1);
  for (size_t line = 0; line < h; ++line) {
    for (size_t s = 0; s < 2 * w; ++s) r.high(line)[s] = 0x80;
    for (size_t j = 0; j < w / 2; ++j) r.low(line)[j] = 0xE4;  // remainders 0, 1, 2, 3
  }
  struct Case {
    uint8_t depth;
    uint32_t layout;
    bool keepUnsigned;
    int16_t y0, cb, y1, cr;
  };
  const Case cases[] = {
      {10, 0, false, 0, 1, 2, 3},          // Y0 Cb Y1 Cr: codes 512..515
      {10, 2, false, 1, 0, 3, 2},          // Cb Y0 Cr Y1: the same bytes, other roles
      {10, 0, true, 512, 513, 514, 515},
      {8, 0, false, 0, 0, 1, 1},           // (v + 2) >> 2 - 128
      {12, 0, false, 0, 4, 8, 12},         // v << 2 - 2048
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.depth) << " layout " << c.layout);
    RasterConversionParams p = openParams(w, h, c.depth);
    p.colourLayout = c.layout;
    Ycc10SplitReader reader;
    ASSERT_EQ(reader.init(p), 0);
    ConvertOptions o{};
    o.keepUnsigned = c.keepUnsigned;
    o.lowPlane = r.low(0);
    o.highPlane = r.high(0);
    std::vector<int16_t> mb(512, 0x5555);
    ASSERT_EQ(reader.readMacroblocks(nullptr, mb.data(), nullptr, 1, &o), 0);
    EXPECT_EQ(reader.elementsPerPixel, 2);
    EXPECT_EQ(mb[0], c.y0);
    EXPECT_EQ(mb[1], c.y1);
    EXPECT_EQ(mb[8 * 32], c.cb);
    EXPECT_EQ(mb[8 * 48], c.cr);
  }
}

// Both planes of a field-stored raster are addressed per stored field; the
// limits apply; the planar lines hold the macroblock samples.
TEST(Split10Reader, FieldStoredPlanesAndPlanarLines) {
  const uint16_t w = 16, h = 32;
  SplitRaster r(w, h, 2);
  // Raster line l (stored field l / 16, row l % 16) holds luma code 100 + 20 l.
  for (size_t line = 0; line < h; ++line)
    for (size_t x = 0; x < w; ++x) {
      r.put(line, 2 * x, 100 + 20 * uint32_t(line));
      r.put(line, 2 * x + 1, 512);
    }
  RasterConversionParams p = readerParams(w, h, 10);
  p.frameLayout = 4;
  p.progressive = 1;
  Ycc10SplitReader reader;
  ASSERT_EQ(reader.init(p), 0);
  ConvertOptions o{};
  o.lowPlane = r.low(0);
  o.highPlane = r.high(0);
  std::vector<int16_t> mb(512, 0x5555);
  ASSERT_EQ(reader.readMacroblocks(nullptr, mb.data(), nullptr, 1, &o), 0);
  // Picture line 2j is stored line j of the first field, 2j + 1 line j of the second.
  for (int row = 0; row < 8; ++row) {
    const int stored = row % 2 ? 16 + row / 2 : row / 2;
    EXPECT_EQ(mb[8 * row], std::min(100 + 20 * stored, 940) - 512) << row;
  }
  std::vector<int16_t> planes(size_t(w) * 2 * h, 0x5555);
  ASSERT_EQ(reader.readPlanarLines(nullptr, planes.data(), 0, 16, &o), 0);
  for (int row = 0; row < 16; ++row) {
    const int stored = row % 2 ? 16 + row / 2 : row / 2;
    EXPECT_EQ(planes[size_t(w) * row], std::min(100 + 20 * stored, 940) - 512) << row;
    EXPECT_EQ(planes[size_t(w) * h + size_t(w / 2) * row], 0) << row;
  }
}

// Planar lines of a raster whose fields are stored one after the other,
// without plane addresses: both planes come from the raster argument, each
// stored field its remainder lines and then its high-byte lines. Both classes
// (the portable one on the scalar kernel), against the codes placed in the
// raster; a call naming lines the raster does not hold is refused with
// nothing read or written.
TEST(Split10Reader, PlanarLinesFromTheRasterArgument) {
  struct Case {
    const char* name;
    uint32_t frameLayout, progressive;
    size_t fields, gap;
    bool lowGiven;      // the remainder plane's address alone is given (ignored)
    bool rasterGiven;
    uint32_t endLine, sampleSize;
    int32_t status;
  };
  const Case cases[] = {
      {"one field, both addresses null", 64, 1, 1, 0, false, true, 12, 2, 0},
      {"one field, one address null", 1, 1, 1, 0, true, true, 12, 2, 0},
      {"first field first", 4, 1, 2, 48, false, true, 12, 2, 0},
      {"second field first", 8, 1, 2, 16, false, true, 11, 2, 0},
      {"8-bit planes", 4, 1, 2, 0, false, true, 12, 1, 0},
      {"fields in display order need the addresses", 64, 0, 1, 0, false, true, 12, 2, kConvNullBuffer},
      {"no raster either", 64, 1, 1, 0, false, false, 12, 2, kConvNullBuffer},
      {"a line past the raster", 64, 1, 1, 0, false, true, 13, 2, kConvLayoutUnsupported},
      {"a line past the second field", 8, 1, 2, 16, false, true, 13, 2, kConvLayoutUnsupported},
  };
  const uint16_t w = 32, h = 12;  // one band of 16 plane lines, 12 of them in the raster
  for (const Case& c : cases) {
    for (bool portable : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.name << (portable ? " (portable)" : ""));
      SplitRaster r(w, h, c.fields, c.gap);
      std::mt19937 rng(7);
      std::vector<uint32_t> codes(size_t{h} * 2 * w);  // raster line l, sample s at l * 2w + s
      for (size_t line = 0; line < h; ++line)
        for (size_t s = 0; s < 2 * size_t{w}; ++s) r.put(line, s, codes[line * 2 * w + s] = rng() % 1024);
      const uint8_t depth = c.sampleSize == 2 ? 10 : 8;
      RasterConversionParams p = openParams(w, h, depth);
      p.frameLayout = c.frameLayout;
      p.progressive = c.progressive;
      p.fieldGap = static_cast<uint32_t>(c.gap);
      p.sampleSizeCode = c.sampleSize;
      std::unique_ptr<RasterReader> reader(portable ? static_cast<RasterReader*>(new BasicYcc10SplitReader())
                                                    : new Ycc10SplitReader());
      ASSERT_EQ(reader->init(p), 0);
      ConvertOptions o{};
      o.keepUnsigned = c.sampleSize == 1;
      if (c.lowGiven) o.lowPlane = r.low(0);
      const size_t planeLines = 16, sampleBytes = c.sampleSize;
      const size_t planeBytes = planeLines * 2 * w * sampleBytes;
      std::vector<uint8_t> planes(planeBytes + 64, 0xA5);
      const std::vector<uint8_t> before = planes;
      EXPECT_EQ(reader->readPlanarLines(c.rasterGiven ? r.bytes.data() : nullptr, planes.data(), 0, c.endLine, &o),
                c.status);
      if (c.status != 0) {
        EXPECT_EQ(planes, before);
        continue;
      }
      // Band line k: raster line k of one field, or row k / 2 of its field.
      const size_t half = h / 2;
      auto rasterLine = [&](size_t k) {
        if (c.fields == 1) return k;
        const size_t field = c.frameLayout == 4 ? k % 2 : 1 - k % 2;
        return field * half + k / 2;
      };
      std::vector<uint8_t> want = before;
      auto store = [&](size_t at, int v) {
        if (sampleBytes == 1) {
          want[at] = static_cast<uint8_t>(v);
        } else {
          const int16_t s = static_cast<int16_t>(v);
          std::memcpy(&want[2 * at], &s, 2);
        }
      };
      for (size_t k = 0; k < c.endLine; ++k) {
        const uint32_t* line = &codes[rasterLine(k) * 2 * w];
        for (size_t x = 0; x < w; ++x) {
          // 16-bit planes at depth 10: the code less 512; 8-bit planes at
          // depth 8, unsigned: the code rounded to 8 bits.
          const uint32_t y = line[2 * x], cb = line[4 * (x / 2) + 1], cr = line[4 * (x / 2) + 3];
          auto sample = [&](uint32_t v) { return sampleBytes == 2 ? int(v) - 512 : std::min<int>((v + 2) >> 2, 255); };
          store(k * w + x, sample(y));
          if (x % 2 == 0) {
            store(planeLines * w + k * (w / 2) + x / 2, sample(cb));
            store(planeLines * w + planeLines * (w / 2) + k * (w / 2) + x / 2, sample(cr));
          }
        }
      }
      EXPECT_EQ(planes, want);
    }
  }
}

TEST(Split10Reader, Statuses) {
  const uint16_t w = 16, h = 16;
  SplitRaster r(w, h, 1);
  Ycc10SplitReader reader;
  std::vector<int16_t> mb(512, 0x5555);
  ConvertOptions o{};
  o.lowPlane = r.low(0);
  o.highPlane = r.high(0);
  EXPECT_EQ(reader.readMacroblocks(nullptr, mb.data(), nullptr, 1, &o), kConvNotInitialised);
  ASSERT_EQ(reader.init(readerParams(w, h, 10)), 0);
  EXPECT_EQ(reader.readMacroblocksOther(r.bytes.data(), mb.data(), nullptr, w, &o), kConvNotOffered);
  EXPECT_EQ(reader.refusal(ReadOperation::kMacroblocksOther), kConvNotOffered);
  EXPECT_EQ(reader.refusal(ReadOperation::kMacroblocks), 0);
  EXPECT_EQ(reader.refusal(ReadOperation::kPlanarLines), 0);
  // The planes come from the options record, not from the raster argument.
  EXPECT_EQ(reader.readMacroblocks(r.bytes.data(), mb.data(), nullptr, 1, nullptr), kConvNullBuffer);
  ConvertOptions noLow = o;
  noLow.lowPlane = nullptr;
  EXPECT_EQ(reader.readMacroblocks(r.bytes.data(), mb.data(), nullptr, 1, &noLow), kConvNullBuffer);
  EXPECT_TRUE(std::all_of(mb.begin(), mb.end(), [](int16_t v) { return v == 0x5555; }));
  RasterConversionParams p = readerParams(w, h, 10);
  p.frameLayout = 32;
  ASSERT_EQ(reader.init(p), 0);
  EXPECT_EQ(reader.readMacroblocks(nullptr, mb.data(), nullptr, 1, &o), kConvLayoutUnsupported);
  EXPECT_EQ(reader.refusal(ReadOperation::kMacroblocks), kConvLayoutUnsupported);
}

}  // namespace
}  // namespace kelzi
