// Half- and quarter-size decoding through the public interface: every
// compression ID at scale 2 and 4 into the 8-bit rasters, against the
// full-size decode of the same frame averaged over the pixels each reduced
// pixel stands for. Flat fields come back exactly; any thread count gives the
// same bytes; the reported buffer size is exactly what is written, and the
// guard bytes around it stay as they were. What cannot be decoded at reduced
// size is refused when the decoder is created.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "support/round_trip_frames.h"

namespace kelzi {
namespace {

struct Layout {
  const char* name;
  uint32_t colourModel, colourLayout;
  const char* order;  // Y (the pair's next luma), b, r; R, G, B, A
  bool rgb() const { return colourModel == 2; }
};

constexpr Layout kLayouts[] = {
    {"yuyv8", 1, 0x1, "YbYr"}, {"uyvy8", 1, 0x2, "bYrY"},  {"argb8", 2, 0x4, "ARGB"},
    {"bgra8", 2, 0x8, "BGRA"}, {"rgb8", 2, 0x40, "RGB"},   {"bgr8", 2, 0x80, "BGR"},
};

// Planes of 8-bit samples: Y, Cb, Cr (chroma at half width) or R, G, B.
struct Planes {
  uint32_t width = 0, height = 0;
  uint32_t planeWidth[3] = {};
  std::vector<double> p[3];
  Planes(uint32_t w, uint32_t h, bool halfChroma) : width(w), height(h) {
    for (int i = 0; i < 3; ++i) {
      planeWidth[i] = i > 0 && halfChroma ? w / 2 : w;
      p[i].assign(size_t{planeWidth[i]} * h, 0);
    }
  }
  double& at(int i, uint32_t x, uint32_t y) { return p[i][size_t{y} * planeWidth[i] + x]; }
  double at(int i, uint32_t x, uint32_t y) const { return p[i][size_t{y} * planeWidth[i] + x]; }
};

Planes readRaster(const Layout& l, const std::vector<uint8_t>& data, uint32_t width, uint32_t height, uint32_t pitch) {
  Planes out(width, height, !l.rgb());
  const size_t letters = std::strlen(l.order), group = l.rgb() ? 1 : 2;
  for (uint32_t y = 0; y < height; ++y) {
    const uint8_t* row = data.data() + size_t{y} * pitch;
    size_t n = 0;
    for (uint32_t g = 0; g < width / group; ++g) {
      uint32_t luma = 0;
      for (size_t k = 0; k < letters; ++k, ++n) {
        const char c = l.order[k];
        const int plane = c == 'Y' || c == 'R' ? 0 : c == 'b' || c == 'G' ? 1 : c == 'r' || c == 'B' ? 2 : -1;
        if (plane < 0) continue;
        out.at(plane, plane == 0 && !l.rgb() ? 2 * g + luma++ : g, y) = row[n];
      }
    }
  }
  return out;
}

// The full-size planes averaged over boxes of sx x sy samples (cut at the
// picture's edge) onto the reduced grid.
Planes boxAverage(const Planes& full, const Planes& reduced, uint32_t sx, uint32_t sy) {
  Planes out = reduced;
  for (int i = 0; i < 3; ++i) {
    for (uint32_t y = 0; y < reduced.height; ++y) {
      for (uint32_t x = 0; x < reduced.planeWidth[i]; ++x) {
        double sum = 0;
        int n = 0;
        for (uint32_t v = y * sy; v < (y + 1) * sy && v < full.height; ++v)
          for (uint32_t u = x * sx; u < (x + 1) * sx && u < full.planeWidth[i]; ++u, ++n) sum += full.at(i, u, v);
        out.at(i, x, y) = n ? sum / n : 0;
      }
    }
  }
  return out;
}

// RGB of YCbCr planes through the writers' BT.709 matrix (luma levels kept,
// chroma of each pixel pair as stored): the reference where the full-size RGB
// raster of a profile is not served yet.
Planes rgbOfYcc(const Planes& ycc) {
  Planes out(ycc.width, ycc.height, false);
  for (uint32_t v = 0; v < ycc.height; ++v)
    for (uint32_t x = 0; x < ycc.width; ++x) {
      const double y = ycc.at(0, x, v), b = ycc.at(1, x / 2, v) - 128, r = ycc.at(2, x / 2, v) - 128;
      const double rgb[3] = {y + 25226.0 / 16384 * r, y - (3001.0 * b + 7499.0 * r) / 16384, y + 29724.0 / 16384 * b};
      for (int i = 0; i < 3; ++i) out.at(i, x, v) = std::round(std::clamp(rgb[i], 0.0, 255.0));
    }
  return out;
}

double psnr8(const Planes& a, const Planes& b) {
  double error = 0;
  size_t count = 0;
  for (int i = 0; i < 3; ++i)
    for (size_t k = 0; k < a.p[i].size(); ++k, ++count) error += (a.p[i][k] - b.p[i][k]) * (a.p[i][k] - b.p[i][k]);
  return error == 0 ? 99 : 10 * std::log10(255.0 * 255.0 * double(count) / error);
}

struct Source {
  const char* name;
  uint32_t id, width, height, bitDepth;
  // PSNR floors (the measured value less 1 dB): YCbCr rasters at half and
  // quarter size, RGB rasters at half and quarter size.
  double floors[4];
  bool rgbCoded = false;
  bool interlaced = false;
  uint32_t decodeWidthMode = 0;  // 4: decoded at the coded width, not resampled
};

struct Stream {
  CompressedParams c{};
  std::vector<uint8_t> natural, flat;
};

// One natural and one flat frame of the source.
Stream encodeSource(const Source& s) {
  Stream out;
  if (s.id >= 1270) {
    KEL_MakeCompressedParamsRI(&out.c, s.id, s.width, s.height, 1, s.rgbCoded ? 2 : 1, 1, s.bitDepth, 0, 0, 0, 0, 0,
                               0, 0);
  } else {
    KEL_MakeCompressedParamsHD(&out.c, s.id, 0);
  }
  if (s.rgbCoded) {
    out.c.colourModel = 2;
    out.c.colourTag = 1;
  }
  UncompressedParams u{};
  // RGB sources: 16-bit words for 1256, 10-bit codes in 16-bit words for 1270.
  const uint32_t type = s.rgbCoded ? (s.id == 1256 ? 16 : 4) : s.bitDepth == 12 ? 0x20000 : 4;
  KEL_MakeUncompressedParams(&u, type, 0, s.rgbCoded ? 2 : 1, s.rgbCoded ? 0x8 : 0x1, s.interlaced ? 1 : 64, 0, 0, 0,
                             0);
  uint32_t w = 0, h = 0;
  EXPECT_EQ(0, KEL_GetRasterSize(&out.c, &u, 1, &w, &h)) << s.name;
  const uint32_t pitch = KEL_GetRowBytes(w, &u);
  test::CodePlanes picture = test::naturalScene(w, h, s.rgbCoded);
  auto raster = [&](const test::CodePlanes& p) {
    return s.rgbCoded ? test::rgbWordRaster(p, pitch, type) : test::yccWordRaster(p, pitch);
  };
  out.natural = test::encodeRaster(out.c, u, raster(picture));
  for (int i = 0; i < 3; ++i) std::fill(picture.samples[i].begin(), picture.samples[i].end(), 300.0 + 180 * i);
  out.flat = test::encodeRaster(out.c, u, raster(picture));
  return out;
}

UncompressedParams rasterOf(const Layout& l, uint32_t frameLayout, uint32_t widthMode = 0) {
  UncompressedParams u{};
  KEL_MakeUncompressedParams(&u, 1, 0, l.colourModel, l.colourLayout, frameLayout, widthMode, 0, 0, 0);
  return u;
}

struct Picture {
  test::GuardedDecode d;
  uint32_t width = 0, height = 0, pitch = 0;
};

Picture decodeAt(const CompressedParams& c, const UncompressedParams& u, const std::vector<uint8_t>& frame,
                 uint32_t scale, uint32_t threads = 4, uint8_t fill = test::kUnwrittenByte) {
  Picture p;
  p.d = test::decodeGuarded(c, u, frame, threads, false, scale, fill);
  KEL_GetRasterSize(&c, &u, scale, &p.width, &p.height);
  p.pitch = KEL_GetRowBytes(p.width, &u);
  return p;
}

class ReducedSizeDecode : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(KEL_Initialize(), 0); }
};

TEST_F(ReducedSizeDecode, EveryIdAtHalfAndQuarterSize) {
  // Frame pictures keep every second (fourth) line of the rows the 4-point
  // (2-point) transforms leave, field pictures all lines at half size; the
  // 4:4:4 components are decimated like chroma, so RGB-coded pictures sit lowest.
  const Source sources[] = {
      {"1235 1080p 10-bit", 1235, 0, 0, 10, {45.4, 44.6, 41.3, 39.5}},
      {"1237 1080p 8-bit", 1237, 0, 0, 8, {45.5, 44.9, 41.3, 39.6}},
      {"1238 1080p 8-bit", 1238, 0, 0, 8, {45.5, 44.9, 41.3, 39.5}},
      {"1241 1080i 10-bit", 1241, 0, 0, 10, {52.7, 46.5, 48.4, 40.6}, false, true},
      {"1242 1080i 8-bit", 1242, 0, 0, 8, {52.7, 46.4, 48.2, 40.5}, false, true},
      {"1243 1080i 8-bit", 1243, 0, 0, 8, {52.6, 46.4, 48.1, 40.5}, false, true},
      {"1250 720p 10-bit", 1250, 0, 0, 10, {44.1, 42.3, 40.1, 36.9}},
      {"1251 720p 8-bit", 1251, 0, 0, 8, {44.2, 42.5, 40.1, 36.9}},
      {"1252 720p 8-bit", 1252, 0, 0, 8, {44.2, 42.5, 40.1, 37.0}},
      {"1253 1080p 8-bit", 1253, 0, 0, 8, {46.1, 45.1, 41.8, 39.7}},
      // Coded narrower than the raster: the reduced lines go through the 8-bit
      // resampler into the writer's 8-bit planes. Its fixed 8-tap phases sit
      // apart from those of the full-size 16-bit resampler, whose lines the
      // reference averages: the floors are lower.
      {"1244 1080i 1440", 1244, 0, 0, 8, {31.0, 28.1, 27.9, 24.9}, false, true},
      {"1258 720p 960", 1258, 0, 0, 8, {30.8, 27.8, 27.6, 24.6}},
      {"1259 1080p 1440", 1259, 0, 0, 8, {30.9, 28.1, 27.8, 24.9}},
      // Both fields coded as one picture, with field macroblocks: decoded at
      // full size, brought back to frame lines, then the kept field's lines
      // reduced (resampled, or at the coded width).
      {"1260 1080i 1440", 1260, 0, 0, 8, {30.9, 28.0, 27.8, 24.9}, false, true},
      {"1260 1080i at 1440", 1260, 0, 0, 8, {58.7, 59.8, 47.5, 43.0}, false, true, 4},
      {"1256 RGB 4:4:4", 1256, 0, 0, 10, {42.5, 35.7, 38.8, 32.1}, true},
      {"1270 RGB 10-bit 998x570", 1270, 998, 570, 10, {0, 0, 33.4, 26.3}, true},
      {"1271 1000x562 12-bit", 1271, 1000, 562, 12, {39.4, 37.7, 0, 0}},
      {"1272 1002x563 8-bit", 1272, 1002, 563, 8, {39.9, 38.3, 0, 0}},
      {"1273 1000x561 10-bit", 1273, 1000, 561, 10, {38.5, 37.3, 0, 0}},
      {"1274 1000x562 12-bit", 1274, 1000, 562, 12, {39.8, 37.9, 0, 0}},
  };
  for (const Source& s : sources) {
    SCOPED_TRACE(s.name);
    const Stream stream = encodeSource(s);
    ASSERT_FALSE(stream.natural.empty());
    ASSERT_FALSE(stream.flat.empty());
    for (const Layout& l : kLayouts) {
      SCOPED_TRACE(l.name);
      for (uint32_t fieldOrHalf : {0u, 1u}) {
        const uint32_t fullLayout = s.interlaced ? (fieldOrHalf ? 32 : 16) : 64;
        const uint32_t reducedLayout = s.interlaced ? fullLayout : (fieldOrHalf ? 1024 : 512);
        const UncompressedParams full = rasterOf(l, fullLayout, s.decodeWidthMode),
                                 reduced = rasterOf(l, reducedLayout, s.decodeWidthMode);
        // A raster refused at full size is refused at every size, except the
        // resampled profiles' RGB rasters: their reduced lines come from the
        // 8-bit resampler's planes, and the reference is then the full-size
        // YCbCr picture through the inverse matrix.
        const Picture f = decodeAt(stream.c, full, stream.natural, 1);
        const bool served = f.d.createStatus == 0;
        const bool resampledRgb = (l.colourLayout == 0x4 || l.colourLayout == 0x8) && s.decodeWidthMode != 4 &&
                                  (s.id == 1244 || s.id == 1258 || s.id == 1259 || s.id == 1260);
        const bool viaYcc = !served && resampledRgb;
        const UncompressedParams fullYcc = rasterOf(kLayouts[0], fullLayout, s.decodeWidthMode);
        auto fullPlanes = [&](const std::vector<uint8_t>& frame) {
          const Picture p = decodeAt(stream.c, viaYcc ? fullYcc : full, frame, 1);
          EXPECT_EQ(p.d.decodeStatus, 0);
          const Planes planes = readRaster(viaYcc ? kLayouts[0] : l, p.d.raster, p.width, p.height, p.pitch);
          return viaYcc ? rgbOfYcc(planes) : planes;
        };
        for (uint32_t scale : {2u, 4u}) {
          SCOPED_TRACE(testing::Message() << "layout " << reducedLayout << " scale " << scale);
          const Picture r = decodeAt(stream.c, reduced, stream.natural, scale);
          if (!served && !viaYcc) {
            EXPECT_NE(r.d.createStatus, 0);
            continue;
          }
          ASSERT_EQ(r.d.createStatus, 0);
          ASSERT_EQ(r.d.decodeStatus, 0);
          EXPECT_TRUE(r.d.guardsIntact);
          EXPECT_EQ(r.d.bytes, size_t{r.pitch} * r.height);
          // A field at half size keeps its lines.
          const uint32_t sy = s.interlaced ? scale / 2 : scale;
          const Planes got = readRaster(l, r.d.raster, r.width, r.height, r.pitch);
          const Planes want = boxAverage(fullPlanes(stream.natural), got, scale, sy);
          EXPECT_GE(psnr8(want, got), s.floors[(l.rgb() ? 2 : 0) + (scale == 4 ? 1 : 0)]);
          if (std::getenv("KELZI_PSNR_PRINT"))
            std::fprintf(stderr, "psnr %s %s layout %u scale %u: %.2f\n", s.name, l.name, reducedLayout, scale,
                         psnr8(want, got));
          // Every byte of the reported size is written, nothing around it.
          const Picture other = decodeAt(stream.c, reduced, stream.natural, scale, 1, 0x3C);
          EXPECT_EQ(other.d.raster, r.d.raster) << "unwritten bytes, or the thread count changed them";
          EXPECT_TRUE(other.d.guardsIntact);
          // Flat fields: exactly the full-size samples (above the last
          // macroblock row, where the coded picture is not flat at full size).
          // (Through the inverse matrix of the test, the level may differ by
          // the rounding of the writer's fixed point.)
          const Picture flatReduced = decodeAt(stream.c, reduced, stream.flat, scale);
          ASSERT_EQ(flatReduced.d.decodeStatus, 0);
          const Planes ff = fullPlanes(stream.flat);
          const Planes fr = readRaster(l, flatReduced.d.raster, flatReduced.width, flatReduced.height, flatReduced.pitch);
          const uint32_t flatRows = (ff.height - 1) / 16 * 16;
          for (int i = 0; i < 3; ++i) {
            const double level = ff.at(i, 0, 0);
            const double reducedLevel = viaYcc ? fr.at(i, 0, 0) : level;
            EXPECT_LE(std::abs(reducedLevel - level), viaYcc ? 1 : 0);
            for (uint32_t y = 0; y < flatRows; ++y)
              for (uint32_t x = 0; x < ff.planeWidth[i]; ++x) ASSERT_EQ(ff.at(i, x, y), level) << i << " " << x << " " << y;
            for (uint32_t y = 0; (y + 1) * sy <= flatRows; ++y)
              for (uint32_t x = 0; x < fr.planeWidth[i]; ++x)
                ASSERT_EQ(fr.at(i, x, y), reducedLevel) << i << " " << x << " " << y;
          }
        }
      }
    }
  }
}

// A scale other than 1, 2 and 4 is refused whatever the ID.
TEST_F(ReducedSizeDecode, WhatHasNoReducedWriterIsRefusedAtCreation) {
  struct Case { uint32_t id, chroma; uint32_t frameLayout; uint32_t scale; int32_t status; };
  const Case cases[] = {{1241, 1, 16, 3, -1005}, {1242, 1, 32, 8, -1005}, {1271, 4, 512, 3, -1002}};
  for (const Case& k : cases) {
    CompressedParams c{};
    if (k.id >= 1270) {
      KEL_MakeCompressedParamsRI(&c, k.id, 640, 360, 1, 1, k.chroma, 10, 0, 0, 0, 0, 0, 0, 0);
    } else {
      KEL_MakeCompressedParamsHD(&c, k.id, 0);
    }
    UncompressedParams u{};
    KEL_MakeUncompressedParams(&u, 1, 0, 1, k.chroma == 4 ? 0x20000 : 0x1, k.frameLayout, 0, 0, 0, 0);
    DecodeOperationParams op{};
    KEL_MakeDecodeOperationParams(&op, k.scale, 2, 0, 0);
    KelDecoder* h = nullptr;
    EXPECT_EQ(KEL_CreateDecoder(&c, &u, &op, &h), k.status) << k.id << " scale " << k.scale;
    EXPECT_EQ(h, nullptr);
    KEL_DeleteDecoder(h);
  }
}

}  // namespace
}  // namespace kelzi
