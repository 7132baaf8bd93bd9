// Every raster layout the decoder offers, end to end through the exports: a
// natural scene is encoded once per compression ID and decoded into each
// layout; the raster's samples, brought back to 10-bit code units by the
// layout's own rule, must meet a PSNR floor against the source (YCbCr layouts)
// or against the source's BT.709 RGB (RGB layouts of YCbCr-coded streams).
// Packed and split 10-bit rasters must hold exactly the codes of the 10-bit
// word raster of the same frame. Guard bytes around every raster stay as they
// were. A layout the decoder cannot write must be refused when the decoder is
// created: a decoder that exists decodes every frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/round_trip_frames.h"
#include "cpu/cpu_features.h"

namespace kelzi {
namespace {

using test::CodePlanes;

enum class Store { Byte, Word, Signed, Packed10, Split10 };

struct Layout {
  const char* name;
  uint32_t componentType, colourModel, colourLayout;
  Store store;
  // Samples in storage order: Y (the group's next pixel), b = Cb, r = Cr for
  // 4:2:2 pairs; R, G, B, A for RGB pixels.
  const char* order;
  bool rgb() const { return colourModel == 2; }
};

constexpr Layout kLayouts[] = {
    {"yuyv8", 1, 1, 0x1, Store::Byte, "YbYr"},
    {"uyvy8", 1, 1, 0x2, Store::Byte, "bYrY"},
    {"yuyv10", 4, 1, 0x1, Store::Word, "YbYr"},
    {"uyvy10", 4, 1, 0x2, Store::Word, "bYrY"},
    {"yuyv12", 0x20000, 1, 0x1, Store::Word, "YbYr"},
    {"uyvy12", 0x20000, 1, 0x2, Store::Word, "bYrY"},
    {"packed10", 1024, 1, 0x2, Store::Packed10, "bYrY"},
    {"split-yuyv", 64, 1, 0x1, Store::Split10, "YbYr"},
    {"split-uyvy", 64, 1, 0x2, Store::Split10, "bYrY"},
    {"scaled-yuyv", 8, 1, 0x1, Store::Signed, "YbYr"},
    {"scaled-uyvy", 8, 1, 0x2, Store::Signed, "bYrY"},
    {"argb8", 1, 2, 0x4, Store::Byte, "ARGB"},
    {"bgra8", 1, 2, 0x8, Store::Byte, "BGRA"},
    {"rgb8", 1, 2, 0x40, Store::Byte, "RGB"},
    {"bgr8", 1, 2, 0x80, Store::Byte, "BGR"},
    {"argb16", 16, 2, 0x4, Store::Word, "ARGB"},
    {"bgra16", 16, 2, 0x8, Store::Word, "BGRA"},
    {"rgb16", 16, 2, 0x40, Store::Word, "RGB"},
    {"bgr16", 16, 2, 0x80, Store::Word, "BGR"},
    {"argb10", 4, 2, 0x4, Store::Word, "ARGB"},
    {"bgra10", 4, 2, 0x8, Store::Word, "BGRA"},
    {"rgb10", 4, 2, 0x40, Store::Word, "RGB"},
    {"bgr10", 4, 2, 0x80, Store::Word, "BGR"},
    {"argb12", 0x20000, 2, 0x4, Store::Word, "ARGB"},
    {"bgra12", 0x20000, 2, 0x8, Store::Word, "BGRA"},
    {"rgb12", 0x20000, 2, 0x40, Store::Word, "RGB"},
    {"bgr12", 0x20000, 2, 0x80, Store::Word, "BGR"},
    {"scaled-argb", 8, 2, 0x4, Store::Signed, "ARGB"},
    {"scaled-bgra", 8, 2, 0x8, Store::Signed, "BGRA"},
    {"scaled-rgb", 8, 2, 0x40, Store::Signed, "RGB"},
    {"scaled-bgr", 8, 2, 0x80, Store::Signed, "BGR"},
    {"scaled-rgba", 8, 2, 0x800, Store::Signed, "RGBA"},
    {"scaled-abgr", 8, 2, 0x1000, Store::Signed, "ABGR"},
};

// A stored sample in 10-bit code units, by the layout's rule: bytes are codes
// / 4; 10- and 12-bit words hold their code at the top; 16-bit RGB words are
// the 10-bit-scale value widened by 257/256; range-scaled words map black..white
// to 0..16384 and the chroma excursion to +-8192.
double codeOf(const Layout& l, char letter, const uint8_t* p, size_t n) {
  switch (l.store) {
    case Store::Byte:
      return 4.0 * p[n];
    case Store::Word: {
      uint16_t w;
      std::memcpy(&w, p + 2 * n, 2);
      return l.componentType == 16 ? w / 64.25 : w / 64.0;
    }
    case Store::Signed: {
      int16_t w;
      std::memcpy(&w, p + 2 * n, 2);
      return letter == 'b' || letter == 'r' ? 512 + w * 448.0 / 8192 : 64 + w * 876.0 / 16384;
    }
    case Store::Packed10: {
      uint32_t word;
      std::memcpy(&word, p + 4 * (n / 3), 4);
      return (word >> (10 * (n % 3))) & 0x3FF;
    }
    case Store::Split10:
      return 0;  // read by readRaster, which knows both planes
  }
  return 0;
}

int planeOf(char letter) {
  switch (letter) {
    case 'Y': case 'R': return 0;
    case 'b': case 'G': return 1;
    case 'r': case 'B': return 2;
    default: return -1;
  }
}

// A frame-order raster (one picture, lines top to bottom) read back as planes.
// Split rasters: a remainder plane of pitch / 4 bytes per line, four 2-bit
// remainders to a byte from bit 0, then the high-byte plane.
CodePlanes readRaster(const Layout& l, const uint8_t* data, uint32_t width, uint32_t height, uint32_t pitch) {
  CodePlanes out(width, height, !l.rgb());
  const size_t letters = std::strlen(l.order), group = l.rgb() ? 1 : 2;
  const uint8_t* highPlane = data + size_t{height} * (pitch / 4);
  for (uint32_t y = 0; y < height; ++y) {
    const uint8_t* row = (l.store == Store::Split10 ? highPlane : data) + size_t{y} * pitch;
    const uint8_t* remainders = data + size_t{y} * (pitch / 4);
    size_t n = 0;
    for (uint32_t g = 0; g < width / group; ++g) {
      uint32_t luma = 0;
      for (size_t k = 0; k < letters; ++k, ++n) {
        const char letter = l.order[k];
        const int plane = planeOf(letter);
        if (plane < 0) continue;
        const double v = l.store == Store::Split10 ? (row[n] << 2) | ((remainders[n / 4] >> (2 * (n % 4))) & 3)
                                                   : codeOf(l, letter, row, n);
        const uint32_t x = plane == 0 && !l.rgb() ? g * 2 + luma++ : g;
        out.at(plane, x, y) = v;
      }
    }
  }
  return out;
}

// The alpha samples of a frame-order raster of a four-channel layout, in
// 10-bit code units (range-scaled alpha: 0..16384 for 0..1).
std::vector<double> readAlpha(const Layout& l, const uint8_t* data, uint32_t width, uint32_t height, uint32_t pitch) {
  std::vector<double> out;
  const size_t letters = std::strlen(l.order);
  const size_t slot = std::strchr(l.order, 'A') - l.order;
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) {
      const uint8_t* row = data + size_t{y} * pitch;
      const size_t n = size_t{x} * letters + slot;
      if (l.store == Store::Signed) {
        int16_t w;
        std::memcpy(&w, row + 2 * n, 2);
        out.push_back(w * 1023.0 / 16384);
      } else {
        out.push_back(codeOf(l, 'A', row, n));
      }
    }
  return out;
}

double maxDifference(const CodePlanes& a, const CodePlanes& b) {
  double m = 0;
  for (int p = 0; p < 3; ++p)
    for (size_t i = 0; i < a.samples[p].size(); ++i) m = std::max(m, std::abs(a.samples[p][i] - b.samples[p][i]));
  return m;
}

struct Stream {
  const char* name;
  CompressedParams c{};
  UncompressedParams source{};
  uint32_t frameLayout = 64;
  bool rgbCoded = false;
  uint32_t width = 0, height = 0;
  CodePlanes picture;
  std::vector<uint8_t> frame;
};

Stream makeStream(const char* name, uint32_t id, uint32_t width, uint32_t height, uint32_t bitDepth,
                  bool rgbCoded = false) {
  Stream s;
  s.name = name;
  if (id >= 1270) {
    KEL_MakeCompressedParamsRI(&s.c, id, width, height, 1, 1, 1, bitDepth, 0, 0, 0, 0, 0, 0, 0);
  } else {
    KEL_MakeCompressedParamsHD(&s.c, id, 0);
  }
  s.rgbCoded = id == 1256 || rgbCoded;
  if (s.rgbCoded) {
    s.c.colourModel = 2;
    s.c.colourTag = 1;
  }
  s.frameLayout = id == 1241 ? 1 : 64;
  // Resolution-independent RGB-coded frames come from 10-in-16 RGB words.
  const uint32_t sourceType = s.rgbCoded ? (id == 1256 ? 16 : 4) : bitDepth == 12 ? 0x20000 : 4;
  KEL_MakeUncompressedParams(&s.source, sourceType, 0, s.rgbCoded ? 2 : 1, s.rgbCoded ? 0x8 : 0x1, s.frameLayout,
                             0, 0, 0, 0);
  EXPECT_EQ(0, KEL_GetRasterSize(&s.c, &s.source, 1, &s.width, &s.height)) << name;
  s.picture = test::naturalScene(s.width, s.height, s.rgbCoded);
  const uint32_t pitch = KEL_GetRowBytes(s.width, &s.source);
  // 12-bit words of 10-bit codes are the same bytes as 10-bit words.
  const std::vector<uint8_t> raster =
      s.rgbCoded ? test::rgbWordRaster(s.picture, pitch, sourceType) : test::yccWordRaster(s.picture, pitch);
  s.frame = test::encodeRaster(s.c, s.source, raster);
  return s;
}

struct Decoded {
  bool created = false;
  int32_t status = 0;
  CodePlanes planes;
};

Decoded decodeInto(const Stream& s, const Layout& l) {
  UncompressedParams u{};
  KEL_MakeUncompressedParams(&u, l.componentType, 0, l.colourModel, l.colourLayout, s.frameLayout, 0, 0, 0, 0);
  const test::GuardedDecode d = test::decodeGuarded(s.c, u, s.frame);
  Decoded out;
  out.status = d.createStatus;
  if (d.createStatus != 0) return out;
  out.created = true;
  EXPECT_EQ(0, d.decodeStatus) << s.name << " " << l.name;
  EXPECT_TRUE(d.guardsIntact) << s.name << " " << l.name;
  uint32_t width = 0, height = 0;
  EXPECT_EQ(0, KEL_GetRasterSize(&s.c, &u, 1, &width, &height));
  // Packed rows may be wider than the picture (whole groups of six pixels).
  out.planes = readRaster(l, d.raster.data(), s.width, height, KEL_GetRowBytes(width, &u));
  return out;
}

class OutputLayoutsRoundTrip : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(KEL_Initialize(), 0); }
};

// Layouts a stream decodes into, with their PSNR floor (the measured value
// less about 1 dB); every other layout of the table must be refused when the
// decoder is created.
struct StreamCase {
  const char* name;
  uint32_t id, width, height, bitDepth;
  std::map<std::string, double> floors;
  bool rgbCoded = false;  // 1270 coded as R, G, B (1256 always is)
};

std::map<std::string, double> floorsOf(std::initializer_list<std::pair<std::vector<std::string>, double>> groups) {
  std::map<std::string, double> out;
  for (const auto& [names, floor] : groups)
    for (const std::string& n : names) out[n] = floor;
  return out;
}

const std::vector<std::string> kYcc8 = {"yuyv8", "uyvy8"};
const std::vector<std::string> kYcc10 = {"yuyv10", "uyvy10", "packed10", "split-yuyv", "split-uyvy",
                                         "scaled-yuyv", "scaled-uyvy"};
const std::vector<std::string> kRgb4 = {"argb8", "bgra8", "argb10", "bgra10", "scaled-argb", "scaled-bgra"};

TEST_F(OutputLayoutsRoundTrip, EveryLayoutMeetsItsFloorOrIsRefusedAtCreation) {
  const StreamCase cases[] = {
      // Fixed rasters; the 1080-line pictures cut their last macroblock row.
      {"1235 1080p 10-bit", 1235, 0, 0, 10, floorsOf({{kYcc8, 52.5}, {kYcc10, 54.5}, {kRgb4, 49}})},
      {"1241 1080i 10-bit", 1241, 0, 0, 10, floorsOf({{kYcc8, 52.4}, {kYcc10, 54}, {kRgb4, 48.9}})},
      // Rows of 62.5 macroblocks go through the exact-width writers; packed
      // rows are 1002 pixels wide.
      {"1271 1000x562 12-bit", 1271, 1000, 562, 12,
       floorsOf({{kYcc8, 54.2}, {{"yuyv10", "uyvy10", "yuyv12", "uyvy12", "scaled-yuyv", "scaled-uyvy"}, 56.5},
                 {{"packed10"}, 56}})},
      {"1256 RGB 4:4:4", 1256, 0, 0, 10,
       floorsOf({{{"argb8", "bgra8", "rgb8", "bgr8", "argb16", "bgra16", "rgb16", "bgr16", "argb10", "bgra10", "rgb10",
                   "bgr10", "scaled-argb", "scaled-bgra", "scaled-rgb", "scaled-bgr", "scaled-rgba", "scaled-abgr"},
                  54.3},
                 // YCbCr layouts, against the source through a model of the
                 // matrix: 8-bit values are truncated, packed and split ones
                 // keep the 10-bit code of the 16-bit value.
                 {kYcc8, 49.6},
                 {{"yuyv10", "uyvy10", "scaled-yuyv", "scaled-uyvy"}, 57.3},
                 {{"packed10", "split-yuyv", "split-uyvy"}, 55.3}})},
  };
  for (const StreamCase& sc : cases) {
    const Stream s = makeStream(sc.name, sc.id, sc.width, sc.height, sc.bitDepth, sc.rgbCoded);
    ASSERT_FALSE(s.frame.empty()) << sc.name;
    const CodePlanes rgbReference = s.rgbCoded ? s.picture : test::rgbOfYcc(s.picture);
    // YCbCr layouts of RGB-coded streams: the source through a model of the matrix.
    const CodePlanes yccReference = s.rgbCoded ? test::yccOfRgb(s.picture) : s.picture;
    CodePlanes tenBit;
    bool haveTenBit = false;
    for (const Layout& l : kLayouts) {
      const auto expected = sc.floors.find(l.name);
      const Decoded d = decodeInto(s, l);
      if (expected == sc.floors.end()) {
        EXPECT_FALSE(d.created) << sc.name << " " << l.name << " should be refused";
        continue;
      }
      ASSERT_TRUE(d.created) << sc.name << " " << l.name << " refused with " << d.status;
      // The RGB-coded rows into YCbCr: the same raster at one thread as at four.
      if (s.rgbCoded && !l.rgb()) {
        UncompressedParams u{};
        KEL_MakeUncompressedParams(&u, l.componentType, 0, l.colourModel, l.colourLayout, s.frameLayout, 0, 0, 0, 0);
        EXPECT_TRUE(test::decodeGuarded(s.c, u, s.frame, 1).raster == test::decodeGuarded(s.c, u, s.frame, 4).raster)
            << sc.name << " " << l.name;
      }
      const CodePlanes& reference = l.rgb() ? rgbReference : yccReference;
      EXPECT_GE(test::codePsnr(reference, d.planes), expected->second) << sc.name << " " << l.name;
      if (l.componentType == 4 && !l.rgb()) {
        tenBit = d.planes;
        haveTenBit = true;
      }
      // Packed and split rasters hold the 10-bit word raster's codes (12-bit
      // streams are rounded to 10 bits by each family's own rule, and the
      // words of RGB-coded streams carry the matrix's bits below the code:
      // within 1).
      if (haveTenBit && (l.store == Store::Packed10 || l.store == Store::Split10)) {
        EXPECT_LE(maxDifference(tenBit, d.planes), sc.bitDepth == 12 || s.rgbCoded ? 1.0 : 0.0)
            << sc.name << " " << l.name;
      }
    }
  }
}

// Frame lines of a raster in another frame layout: one block of every line
// (frame order), two blocks of one field each (first field first, or second
// first), or one block of one field. Returns false for a layout it does not know.
bool readFrameLayout(const Layout& l, const uint8_t* data, uint32_t width, uint32_t rasterHeight, uint32_t pitch,
                     uint32_t frameLayout, uint32_t gap, CodePlanes& frame) {
  int parities[2] = {-1, -1};  // parity of the frame lines in each block; -1 all lines
  switch (frameLayout) {
    case 1: case 2: case 64: break;
    case 4: case 128: parities[0] = 0; parities[1] = 1; break;
    case 8: case 256: parities[0] = 1; parities[1] = 0; break;
    case 16: case 512: parities[0] = 0; break;
    case 32: case 1024: parities[0] = 1; break;
    default: return false;
  }
  const bool twoBlocks = parities[1] >= 0;
  const uint32_t blockLines = twoBlocks ? rasterHeight / 2 : rasterHeight;
  const size_t blockBytes =
      size_t{blockLines} * pitch + (l.store == Store::Split10 ? size_t{blockLines} * pitch / 4 : 0) + gap;
  const uint32_t frameLines = parities[0] >= 0 && !twoBlocks ? rasterHeight * 2 : rasterHeight;
  frame = CodePlanes(width, frameLines, !l.rgb());
  for (int b = 0; b < (twoBlocks ? 2 : 1); ++b) {
    const CodePlanes block = readRaster(l, data + b * blockBytes, width, blockLines, pitch);
    for (uint32_t y = 0; y < blockLines; ++y) {
      const uint32_t line = parities[b] < 0 ? y : 2 * y + static_cast<uint32_t>(parities[b]);
      for (int p = 0; p < 3; ++p)
        for (uint32_t x = 0; x < frame.planeWidth[p]; ++x) frame.at(p, x, line) = block.at(p, x, y);
    }
  }
  return true;
}

TEST_F(OutputLayoutsRoundTrip, FieldLayoutsHoldTheFrameOrderLines) {
  // One layout of every writer family an interlaced stream decodes into in
  // frame order (the only frame layout progressive streams take at full
  // size), decoded into the field layouts: either refused at creation, or the same samples line for
  // line (one-field layouts: the lines of their field), also with a gap
  // between the two fields.
  struct FieldLayout {
    uint32_t frameLayout, gap;
  };
  const FieldLayout fieldLayouts[] = {{4, 0}, {4, 4096}, {16, 0}, {32, 0}};
  const Stream s = makeStream("1241", 1241, 0, 0, 10);
  ASSERT_FALSE(s.frame.empty());
  std::set<std::pair<uint32_t, uint32_t>> families;  // one sample order per writer family places the lines
  for (const Layout& l : kLayouts) {
    if (!families.insert({l.componentType, l.colourModel}).second) continue;
    const Decoded whole = decodeInto(s, l);
    if (!whole.created) continue;
    for (const FieldLayout& fl : fieldLayouts) {
      const uint32_t frameLayout = fl.frameLayout;
      {
        UncompressedParams u{};
        KEL_MakeUncompressedParams(&u, l.componentType, 0, l.colourModel, l.colourLayout, frameLayout, 0, fl.gap, 0,
                                   0);
        const std::string what = std::string(l.name) + " frame layout " + std::to_string(frameLayout) + " gap " +
                                 std::to_string(fl.gap);
        const test::GuardedDecode d = test::decodeGuarded(s.c, u, s.frame);
        ASSERT_EQ(0, d.createStatus) << what;
        ASSERT_EQ(0, d.decodeStatus) << what;
        EXPECT_TRUE(d.guardsIntact) << what;
        uint32_t width = 0, height = 0;
        ASSERT_EQ(0, KEL_GetRasterSize(&s.c, &u, 1, &width, &height));
        CodePlanes lines;
        ASSERT_TRUE(readFrameLayout(l, d.raster.data(), s.width, height, KEL_GetRowBytes(width, &u), frameLayout,
                                    fl.gap, lines));
        const bool oneField = frameLayout == 16 || frameLayout == 32 || frameLayout == 512 || frameLayout == 1024;
        const uint32_t parity = frameLayout == 32 || frameLayout == 1024 ? 1 : 0;
        double worst = 0;
        for (int p = 0; p < 3; ++p)
          for (uint32_t y = 0; y < height; ++y) {
            const uint32_t frameLine = oneField ? 2 * y + parity : y;
            if (frameLine >= whole.planes.height) continue;
            for (uint32_t x = 0; x < lines.planeWidth[p]; ++x)
              worst = std::max(worst, std::abs(lines.at(p, x, frameLine) - whole.planes.at(p, x, frameLine)));
          }
        EXPECT_EQ(0.0, worst) << what;
      }
    }
  }
}

TEST_F(OutputLayoutsRoundTrip, RgbCodedFramesOfAnyWidthDecodeIntoEveryRgbLayout) {
  // 1000 pixels: 62 whole macroblocks and a cut one on every row; 562 lines:
  // the last macroblock row is cut too. With an alpha plane the band jobs
  // write through the exact-width operation whatever the width; the alpha
  // words are the plane's when asked for and opaque otherwise.
  const uint32_t width = 1000, height = 562;
  const CodePlanes picture = test::naturalScene(width, height, true);
  std::vector<double> alphaSource;
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x)
      alphaSource.push_back(std::lround(512 + 400 * std::sin(0.013 * x) * std::cos(0.021 * y)));
  for (bool withAlpha : {false, true}) {
    CompressedParams c{};
    KEL_MakeCompressedParamsRI(&c, 1270, width, height, 1, 2, 1, 10, 0, 0, 0, 0, withAlpha ? 1 : 0, 0, 0);
    UncompressedParams source{};
    KEL_MakeUncompressedParams(&source, 4, 0, 2, 0x8, 64, 0, 0, 0, 0);
    const uint32_t sourcePitch = KEL_GetRowBytes(width, &source);
    const std::vector<uint8_t> frame = test::encodeRaster(
        c, source, test::rgbWordRaster(picture, sourcePitch, 4, withAlpha ? &alphaSource : nullptr));
    ASSERT_FALSE(frame.empty());
    for (bool decodeAlpha : withAlpha ? std::vector<bool>{false, true} : std::vector<bool>{false})
      for (const Layout& l : kLayouts) {
        if (!l.rgb()) continue;
        UncompressedParams u{};
        KEL_MakeUncompressedParams(&u, l.componentType, 0, 2, l.colourLayout, 64, 0, 0, 0, 0);
        const test::GuardedDecode d = test::decodeGuarded(c, u, frame, 4, decodeAlpha);
        const std::string what = std::string(l.name) + (withAlpha ? " alpha frame" : "") +
                                 (decodeAlpha ? " alpha decoded" : "");
        // 16-bit words serve the fixed-raster RGB ID only; alpha layouts take the alpha plane.
        const bool fourChannels = std::strchr(l.order, 'A') != nullptr;
        if (l.componentType == 16 || (decodeAlpha && !fourChannels)) {
          EXPECT_NE(0, d.createStatus) << what;
          continue;
        }
        ASSERT_EQ(0, d.createStatus) << what;
        ASSERT_EQ(0, d.decodeStatus) << what;
        EXPECT_TRUE(d.guardsIntact) << what;
        const uint32_t pitch = KEL_GetRowBytes(width, &u);
        // Measured 57.1 dB in bytes, 62.7 dB in words.
        const double floor = l.store == Store::Byte ? 56 : 61.7;
        EXPECT_GE(test::codePsnr(picture, readRaster(l, d.raster.data(), width, height, pitch)), floor) << what;
        if (!fourChannels) continue;
        const std::vector<double> a = readAlpha(l, d.raster.data(), width, height, pitch);
        if (decodeAlpha) {
          CodePlanes ref(width, height, false), got(width, height, false);
          ref.samples = {alphaSource, alphaSource, alphaSource};
          got.samples = {a, a, a};
          // Measured 58.1 dB in bytes, 64.0 dB range-scaled, 69.0 dB in words.
          const double alphaFloor = l.store == Store::Byte ? 57 : l.store == Store::Signed ? 63 : 68;
          EXPECT_GE(test::codePsnr(ref, got), alphaFloor) << what;
        } else {
          const double opaque = *std::max_element(a.begin(), a.end());
          EXPECT_EQ(opaque, *std::min_element(a.begin(), a.end())) << what;
          EXPECT_GE(opaque, 1019.0) << what;
        }
      }
  }
}

TEST_F(OutputLayoutsRoundTrip, PaddedRowsHoldTheSameSamplesAndKeepTheirPadding) {
  // Every layout of a 1080p stream with rows 48 bytes longer than they need
  // (a multiple of 16, as split and packed rasters require): the same samples
  // as with packed rows, and no byte written in the padding of any row (split
  // rasters: of either plane).
  const Stream s = makeStream("1235", 1235, 0, 0, 10);
  ASSERT_FALSE(s.frame.empty());
  for (const Layout& l : kLayouts) {
    const Decoded packed = decodeInto(s, l);
    if (!packed.created) continue;
    UncompressedParams u{};
    KEL_MakeUncompressedParams(&u, l.componentType, 0, l.colourModel, l.colourLayout, s.frameLayout, 0, 0, 0, 0);
    const uint32_t used = KEL_GetRowBytes(s.width, &u), pitch = (used + 15) / 16 * 16 + 48;
    KEL_MakeUncompressedParams(&u, l.componentType, 0, l.colourModel, l.colourLayout, s.frameLayout, 0, 0, pitch, 0);
    const test::GuardedDecode d = test::decodeGuarded(s.c, u, s.frame);
    ASSERT_EQ(0, d.createStatus) << l.name;
    ASSERT_EQ(0, d.decodeStatus) << l.name;
    EXPECT_TRUE(d.guardsIntact) << l.name;
    EXPECT_EQ(0.0, maxDifference(packed.planes, readRaster(l, d.raster.data(), s.width, s.height, pitch))) << l.name;
    const bool split = l.store == Store::Split10;
    const uint8_t* high = d.raster.data() + (split ? size_t{s.height} * (pitch / 4) : 0);
    bool padding = true;
    for (uint32_t y = 0; y < s.height && padding; ++y) {
      const uint8_t* row = high + size_t{y} * pitch;
      padding = std::all_of(row + used, row + pitch, [](uint8_t b) { return b == test::kUnwrittenByte; });
      if (split) {
        const uint8_t* remainders = d.raster.data() + size_t{y} * (pitch / 4);
        padding = padding && std::all_of(remainders + used / 4, remainders + pitch / 4,
                                         [](uint8_t b) { return b == test::kUnwrittenByte; });
      }
    }
    EXPECT_TRUE(padding) << l.name;
  }
}

TEST_F(OutputLayoutsRoundTrip, ProcessorFeaturesDoNotChangeTheRaster) {
  // The same frame decoded on a processor with only SSE2, and with no vector
  // unit at all (portable band job, scalar kernels), gives every layout's
  // raster byte for byte as with every feature the machine has.
  struct StreamCase {
    const char* name;
    uint32_t id, width, height, bitDepth;
  };
  const StreamCase cases[] = {{"1271", 1271, 1000, 562, 12}, {"1256", 1256, 0, 0, 10}};
  for (const StreamCase& sc : cases) {
    const Stream s = makeStream(sc.name, sc.id, sc.width, sc.height, sc.bitDepth);
    ASSERT_FALSE(s.frame.empty()) << sc.name;
    for (const Layout& l : kLayouts) {
      UncompressedParams u{};
      KEL_MakeUncompressedParams(&u, l.componentType, 0, l.colourModel, l.colourLayout, s.frameLayout, 0, 0, 0, 0);
      const test::GuardedDecode full = test::decodeGuarded(s.c, u, s.frame);
      if (full.createStatus != 0) continue;
      ASSERT_EQ(0, full.decodeStatus) << sc.name << " " << l.name;
      for (uint32_t mask : {uint32_t{kCpuSse2}, 0u}) {
        setCpuFeatureOverride(mask);
        const test::GuardedDecode d = test::decodeGuarded(s.c, u, s.frame);
        clearCpuFeatureOverride();
        ASSERT_EQ(0, d.createStatus) << sc.name << " " << l.name << " mask " << mask;
        ASSERT_EQ(0, d.decodeStatus) << sc.name << " " << l.name << " mask " << mask;
        EXPECT_TRUE(d.guardsIntact) << sc.name << " " << l.name << " mask " << mask;
        EXPECT_TRUE(d.raster == full.raster) << sc.name << " " << l.name << " mask " << mask;
      }
    }
  }
}

}  // namespace
}  // namespace kelzi
