// 4:2:0 coding of the resolution-independent IDs through the public interface:
// planar rasters (a luma plane, then Cb and Cr at half width and half height,
// and where the ID carries alpha an alpha plane), of 8-bit bytes or of 10 and
// 12-bit codes at the top of 16-bit words, encoded and decoded back. PSNR
// floors on a natural scene and on noise, flat fields exact, the same bytes at
// any thread count, every byte of the reported size written and nothing
// around it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "support/round_trip_frames.h"

namespace kelzi {
namespace {

// Planes of 10-bit codes: Y (and alpha) w x h, Cb and Cr w/2 x h/2.
struct Planes420 {
  uint32_t width = 0, height = 0;
  std::vector<double> p[4];  // Y, Cb, Cr, A
  Planes420(uint32_t w, uint32_t h) : width(w), height(h) {
    p[0].assign(size_t{w} * h, 0);
    p[1].assign(size_t{w / 2} * (h / 2), 0);
    p[2].assign(size_t{w / 2} * (h / 2), 0);
    p[3].assign(size_t{w} * h, 0);
  }
  uint32_t planeWidth(int i) const { return i == 1 || i == 2 ? width / 2 : width; }
  uint32_t planeLines(int i) const { return i == 1 || i == 2 ? height / 2 : height; }
  double& at(int i, uint32_t x, uint32_t y) { return p[i][size_t{y} * planeWidth(i) + x]; }
  double at(int i, uint32_t x, uint32_t y) const { return p[i][size_t{y} * planeWidth(i) + x]; }
};

enum class Scene { Natural, Noise, Flat };

// The natural scene's 4:2:2 chroma averaged over line pairs; noise in studio
// range; or one level per plane. Alpha: a ramp with a disc in it.
Planes420 scene(uint32_t w, uint32_t h, Scene kind) {
  Planes420 out(w, h);
  if (kind == Scene::Natural) {
    const test::CodePlanes s = test::naturalScene(w, h, false);
    for (uint32_t y = 0; y < h; ++y)
      for (uint32_t x = 0; x < w; ++x) out.at(0, x, y) = s.at(0, x, y);
    for (int c = 1; c <= 2; ++c)
      for (uint32_t y = 0; y < h / 2; ++y)
        for (uint32_t x = 0; x < w / 2; ++x) out.at(c, x, y) = std::round((s.at(c, x, 2 * y) + s.at(c, x, 2 * y + 1)) / 2);
  } else {
    std::mt19937 rng(w * 7 + h);
    for (int i = 0; i < 3; ++i)
      for (double& v : out.p[i]) v = kind == Scene::Flat ? 300 + 148 * i : 64 + rng() % 877;
  }
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) {
      const double dx = x - w / 2.0, dy = y - h / 2.0;
      const double ramp = kind == Scene::Flat ? 700 : 40 + 900.0 * x / w;
      out.at(3, x, y) = dx * dx + dy * dy < h * h / 9.0 && kind != Scene::Flat ? 1000 : std::round(ramp);
    }
  return out;
}

struct Raster {
  uint32_t componentType = 1, rowBytes = 0, rowBytes2 = 0;
  bool alpha = false;
};

// Sample of a 10-bit code in a raster of the component type, and back.
uint32_t sampleOf(double code, uint32_t type) {
  const uint32_t c = static_cast<uint32_t>(code);
  if (type == 1) return (c + 2) >> 2;
  if (type == 4) return c << 6;
  return c << 8 >> 2;  // 12-bit code c x 4, at the top of the word
}
double codeOf(uint32_t sample, uint32_t type) {
  if (type == 1) return sample * 4.0;
  if (type == 4) return (sample >> 6);
  return (sample >> 4) / 4.0;
}

size_t planeStart(const Raster& r, const Planes420& p, int i) {
  const size_t luma = size_t{r.rowBytes} * p.height, chroma = size_t{r.rowBytes2} * (p.height / 2);
  return i == 0 ? 0 : i == 1 ? luma : i == 2 ? luma + chroma : luma + 2 * chroma;
}

std::vector<uint8_t> rasterOf(const Planes420& p, const Raster& r, size_t bytes) {
  std::vector<uint8_t> out(bytes, 0);
  const uint32_t sampleBytes = r.componentType == 1 ? 1 : 2;
  for (int i = 0; i < (r.alpha ? 4 : 3); ++i) {
    const uint32_t pitch = i == 1 || i == 2 ? r.rowBytes2 : r.rowBytes;
    for (uint32_t y = 0; y < p.planeLines(i); ++y)
      for (uint32_t x = 0; x < p.planeWidth(i); ++x) {
        const uint32_t v = sampleOf(p.at(i, x, y), r.componentType);
        uint8_t* at = out.data() + planeStart(r, p, i) + size_t{y} * pitch + x * sampleBytes;
        at[0] = static_cast<uint8_t>(v);
        if (sampleBytes == 2) at[1] = static_cast<uint8_t>(v >> 8);
      }
  }
  return out;
}

Planes420 planesOf(const std::vector<uint8_t>& raster, const Raster& r, uint32_t w, uint32_t h) {
  Planes420 p(w, h);
  const uint32_t sampleBytes = r.componentType == 1 ? 1 : 2;
  for (int i = 0; i < (r.alpha ? 4 : 3); ++i) {
    const uint32_t pitch = i == 1 || i == 2 ? r.rowBytes2 : r.rowBytes;
    for (uint32_t y = 0; y < p.planeLines(i); ++y)
      for (uint32_t x = 0; x < p.planeWidth(i); ++x) {
        const uint8_t* at = raster.data() + planeStart(r, p, i) + size_t{y} * pitch + x * sampleBytes;
        p.at(i, x, y) = codeOf(sampleBytes == 1 ? at[0] : uint32_t{at[0]} | uint32_t{at[1]} << 8, r.componentType);
      }
  }
  return p;
}

// PSNR on 10-bit codes over Y, Cb and Cr (or alpha alone).
double psnr(const Planes420& a, const Planes420& b, bool alphaPlane = false) {
  double error = 0;
  size_t n = 0;
  for (int i = alphaPlane ? 3 : 0; i < (alphaPlane ? 4 : 3); ++i)
    for (size_t k = 0; k < a.p[i].size(); ++k, ++n) error += (a.p[i][k] - b.p[i][k]) * (a.p[i][k] - b.p[i][k]);
  return error == 0 ? 99 : 10 * std::log10(1023.0 * 1023.0 * double(n) / error);
}

struct Format {
  const char* name;
  uint32_t id, width, height, bitDepth;
  uint32_t sourceType;  // component type of the source planes
  bool alpha;
  double floors[3];     // natural scene, noise, alpha plane of the natural scene (0: not checked)
};

CompressedParams compressedOf(const Format& f) {
  CompressedParams c{};
  KEL_MakeCompressedParamsRI(&c, f.id, f.width, f.height, 1, 1, 4, f.bitDepth, 0, 0, 0, 0, f.alpha ? 1 : 0, 0, 0);
  return c;
}

UncompressedParams uncompressedOf(uint32_t type, bool alpha, uint32_t rowBytes = 0, uint32_t rowBytes2 = 0) {
  UncompressedParams u{};
  KEL_MakeUncompressedParams(&u, type, 0, 1, alpha ? 0x100000 : 0x20000, 64, 0, 0, rowBytes, rowBytes2);
  return u;
}

Raster rasterFor(const UncompressedParams& u, uint32_t width) {
  Raster r;
  r.componentType = u.componentType;
  r.alpha = u.colourLayout == 0x100000;
  r.rowBytes = u.rowBytes ? u.rowBytes : KEL_GetRowBytes(width, &u);
  r.rowBytes2 = u.rowBytes2 ? u.rowBytes2 : KEL_GetRowBytes2(width, &u);
  return r;
}

class Planar420RoundTrip : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(KEL_Initialize(), 0); }
};

TEST_F(Planar420RoundTrip, EveryIdFromAndIntoPlanarRasters) {
  // Floors: the lowest PSNR measured over the three output forms, less 1 dB.
  const Format formats[] = {
      {"1271 10-bit 1000x600", 1271, 1000, 600, 10, 4, false, {53.7, 18.6, 0}},
      {"1271 12-bit 256x120 alpha", 1271, 256, 120, 12, 0x20000, true, {48.9, 21.5, 57.6}},
      {"1272 8-bit 722x486 alpha", 1272, 722, 486, 8, 1, true, {50.9, 23.1, 67.2}},
      {"1273 10-bit 1000x600 alpha", 1273, 1000, 600, 10, 4, true, {50.0, 17.7, 62.0}},
      {"1274 12-bit 4096x2160", 1274, 4096, 2160, 12, 0x20000, false, {47.0, 11.8, 0}},
      {"1274 8-bit 256x120", 1274, 256, 120, 8, 1, false, {43.5, 14.1, 0}},
  };
  for (const Format& f : formats) {
    SCOPED_TRACE(f.name);
    const CompressedParams c = compressedOf(f);
    const UncompressedParams source = uncompressedOf(f.sourceType, f.alpha);
    const Raster sr = rasterFor(source, f.width);
    const size_t sourceBytes = KEL_GetUncompressedBufferSize(&c, &source, 1);
    ASSERT_EQ(sourceBytes, (size_t{sr.rowBytes} * (f.alpha ? 2 : 1) + sr.rowBytes2) * f.height);
    for (Scene kind : {Scene::Natural, Scene::Noise, Scene::Flat}) {
      SCOPED_TRACE(kind == Scene::Natural ? "natural" : kind == Scene::Noise ? "noise" : "flat");
      const Planes420 picture = scene(f.width, f.height, kind);
      const std::vector<uint8_t> raster = rasterOf(picture, sr, sourceBytes);
      const std::vector<uint8_t> frame = test::encodeRaster(c, source, raster, 4);
      ASSERT_FALSE(frame.empty());
      EXPECT_EQ(test::encodeRaster(c, source, raster, 1), frame) << "the thread count changed the frame";
      // Into planes of every sample form the decoder takes, with the alpha
      // plane and without.
      for (uint32_t type : {1u, 4u, 0x20000u}) {
        for (bool alpha : {false, true}) {
          if (alpha && !f.alpha) continue;
          SCOPED_TRACE(testing::Message() << "into type " << type << (alpha ? " with alpha" : ""));
          const UncompressedParams out = uncompressedOf(type, alpha);
          const test::GuardedDecode d = test::decodeGuarded(c, out, frame, 4, alpha);
          ASSERT_EQ(d.createStatus, 0);
          ASSERT_EQ(d.decodeStatus, 0);
          EXPECT_TRUE(d.guardsIntact);
          const Raster orr = rasterFor(out, f.width);
          EXPECT_EQ(d.bytes, (size_t{orr.rowBytes} * (alpha ? 2 : 1) + orr.rowBytes2) * f.height);
          // Every byte written (a second fill gives the same raster), and by
          // one thread as by four.
          const test::GuardedDecode other = test::decodeGuarded(c, out, frame, 1, alpha, 1, 0x3C);
          EXPECT_TRUE(other.raster == d.raster) << "unwritten bytes, or the thread count changed them";
          const Planes420 got = planesOf(d.raster, orr, f.width, f.height);
          // Planes of 8-bit samples hold 10-bit codes to the nearest 4.
          Planes420 want = picture;
          if (type == 1 || f.bitDepth == 8 || f.sourceType == 1) {
            for (auto& plane : want.p)
              for (double& v : plane) v = 4 * std::round(v / 4);
          }
          if (kind == Scene::Flat) {
            // Exact within the whole macroblocks (a cut last row or column is
            // coded with its missing part at the neutral level).
            const uint32_t rows = f.height / 16 * 16, columns = f.width / 16 * 16;
            for (int i = 0; i < (alpha ? 4 : 3); ++i) {
              const uint32_t sub = i == 1 || i == 2 ? 2 : 1;
              for (uint32_t y = 0; y < rows / sub; ++y)
                for (uint32_t x = 0; x < columns / sub; ++x)
                  ASSERT_EQ(got.at(i, x, y), want.at(i, x, y)) << "plane " << i << " x " << x << " y " << y;
            }
            continue;
          }
          const double measured = psnr(want, got);
          EXPECT_GE(measured, f.floors[kind == Scene::Natural ? 0 : 1]);
          if (alpha && kind == Scene::Natural) {
            EXPECT_GE(psnr(want, got, true), f.floors[2]);
          }
        }
      }
    }
  }
}

// Padded pitches on both sides: the planes sit at the caller's two pitches,
// the decoder leaves the bytes between the lines alone, and the pictures equal
// those of the packed rasters.
TEST_F(Planar420RoundTrip, PlanesAtTheCallersPitches) {
  const Format f{"1273 10-bit 1000x600 alpha", 1273, 1000, 600, 10, 4, true, {0, 0, 0}};
  const CompressedParams c = compressedOf(f);
  const UncompressedParams packed = uncompressedOf(4, true);
  const Raster pr = rasterFor(packed, f.width);
  const UncompressedParams padded = uncompressedOf(4, true, pr.rowBytes + 48, pr.rowBytes2 + 36);
  const Raster qr = rasterFor(padded, f.width);
  ASSERT_EQ(qr.rowBytes2, pr.rowBytes2 + 36);
  const Planes420 picture = scene(f.width, f.height, Scene::Natural);
  const std::vector<uint8_t> fromPacked =
      test::encodeRaster(c, packed, rasterOf(picture, pr, KEL_GetUncompressedBufferSize(&c, &packed, 1)));
  const std::vector<uint8_t> fromPadded =
      test::encodeRaster(c, padded, rasterOf(picture, qr, KEL_GetUncompressedBufferSize(&c, &padded, 1)));
  ASSERT_FALSE(fromPacked.empty());
  EXPECT_EQ(fromPadded, fromPacked);
  const test::GuardedDecode a = test::decodeGuarded(c, packed, fromPacked, 4, true);
  const test::GuardedDecode b = test::decodeGuarded(c, padded, fromPacked, 3, true);
  ASSERT_EQ(a.decodeStatus, 0);
  ASSERT_EQ(b.decodeStatus, 0);
  EXPECT_TRUE(b.guardsIntact);
  ASSERT_EQ(b.bytes, (size_t{qr.rowBytes} * 2 + qr.rowBytes2) * f.height);
  const Planes420 pa = planesOf(a.raster, pr, f.width, f.height), pb = planesOf(b.raster, qr, f.width, f.height);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(pa.p[i] == pb.p[i]) << "plane " << i;
  // The padding after each line keeps its fill.
  Planes420 shape(f.width, f.height);
  for (int i = 0; i < 4; ++i) {
    const bool chroma = i == 1 || i == 2;
    const uint32_t pitch = chroma ? qr.rowBytes2 : qr.rowBytes, used = shape.planeWidth(i) * 2;
    for (uint32_t y = 0; y < shape.planeLines(i); ++y)
      for (uint32_t x = used; x < pitch; ++x)
        ASSERT_EQ(b.raster[planeStart(qr, shape, i) + size_t{y} * pitch + x], test::kUnwrittenByte)
            << "plane " << i << " line " << y;
  }
}

// Half and quarter size (8-bit planes, frame layouts 512 and 1024, the stages
// keeping even or odd rows): against the full-size decode averaged over the
// pixels each reduced pixel stands for; flat fields exact within the whole
// macroblocks; every byte of the reported size written, nothing around it,
// and one thread gives the bytes of four.
TEST_F(Planar420RoundTrip, HalfAndQuarterSize) {
  struct Case {
    Format f;
    double floors[2];  // half, quarter size: the lowest measured PSNR less 1 dB
  };
  const Case cases[] = {
      {{"1271 10-bit 1000x600", 1271, 1000, 600, 10, 4, false, {}}, {40.7, 38.2}},
      {{"1272 8-bit 722x486", 1272, 722, 486, 8, 1, false, {}}, {38.7, 37.6}},
      {{"1273 10-bit 1006x562 alpha", 1273, 1006, 562, 10, 4, true, {}}, {39.0, 38.1}},
      {{"1274 12-bit 256x120", 1274, 256, 120, 12, 0x20000, false, {}}, {31.9, 32.7}},
  };
  for (const Case& k : cases) {
    const Format& f = k.f;
    SCOPED_TRACE(f.name);
    const CompressedParams c = compressedOf(f);
    const UncompressedParams source = uncompressedOf(f.sourceType, f.alpha);
    const Raster sr = rasterFor(source, f.width);
    const size_t sourceBytes = KEL_GetUncompressedBufferSize(&c, &source, 1);
    for (Scene kind : {Scene::Natural, Scene::Flat}) {
      const std::vector<uint8_t> frame = test::encodeRaster(c, source, rasterOf(scene(f.width, f.height, kind), sr, sourceBytes));
      ASSERT_FALSE(frame.empty());
      const UncompressedParams full = uncompressedOf(1, false);
      const test::GuardedDecode whole = test::decodeGuarded(c, full, frame, 4);
      ASSERT_EQ(whole.decodeStatus, 0);
      const Planes420 big = planesOf(whole.raster, rasterFor(full, f.width), f.width, f.height);
      for (uint32_t frameLayout : {512u, 1024u})
        for (uint32_t scale : {2u, 4u}) {
          SCOPED_TRACE(testing::Message() << "layout " << frameLayout << " scale " << scale);
          UncompressedParams u = uncompressedOf(1, false);
          u.frameLayout = frameLayout;
          uint32_t w = 0, h = 0;
          ASSERT_EQ(KEL_GetRasterSize(&c, &u, scale, &w, &h), 0);
          EXPECT_EQ(w, (f.width / scale) & ~1u);
          EXPECT_EQ(h, (f.height / scale) & ~1u);
          const test::GuardedDecode d = test::decodeGuarded(c, u, frame, 4, false, scale);
          ASSERT_EQ(d.createStatus, 0);
          ASSERT_EQ(d.decodeStatus, 0);
          EXPECT_TRUE(d.guardsIntact);
          const Raster rr = rasterFor(u, w);
          EXPECT_EQ(d.bytes, (size_t{rr.rowBytes} + rr.rowBytes2) * h);
          const test::GuardedDecode other = test::decodeGuarded(c, u, frame, 1, false, scale, 0x3C);
          EXPECT_TRUE(other.raster == d.raster) << "unwritten bytes, or the thread count changed them";
          const Planes420 got = planesOf(d.raster, rr, w, h);
          // The full-size picture averaged over scale x scale boxes.
          Planes420 want(w, h);
          for (int i = 0; i < 3; ++i)
            for (uint32_t y = 0; y < want.planeLines(i); ++y)
              for (uint32_t x = 0; x < want.planeWidth(i); ++x) {
                double sum = 0;
                for (uint32_t v = 0; v < scale; ++v)
                  for (uint32_t t = 0; t < scale; ++t) sum += big.at(i, x * scale + t, y * scale + v);
                want.at(i, x, y) = sum / (scale * scale);
              }
          if (kind == Scene::Flat) {
            const uint32_t rows = f.height / 16 * 16 / scale, columns = f.width / 16 * 16 / scale;
            for (int i = 0; i < 3; ++i) {
              const uint32_t sub = i == 0 ? 1 : 2;
              for (uint32_t y = 0; y < rows / sub; ++y)
                for (uint32_t x = 0; x < columns / sub; ++x)
                  ASSERT_EQ(got.at(i, x, y), big.at(i, 0, 0))
                      << "plane " << i << " x " << x << " y " << y;
            }
            continue;
          }
          EXPECT_GE(psnr(want, got), k.floors[scale == 4 ? 1 : 0]);
        }
    }
  }
}

// What the reduced sizes do not take is refused when the decoder is made:
// 16-bit planes and the alpha plane.
TEST_F(Planar420RoundTrip, ReducedSizesTakeEightBitPlanesWithoutAlpha) {
  const Format f{"1273 10-bit 640x360 alpha", 1273, 640, 360, 10, 4, true, {}};
  const CompressedParams c = compressedOf(f);
  struct Case {
    uint32_t componentType;
    bool alpha;
    int32_t status;
  };
  for (const Case& k : {Case{1, false, 0}, Case{4, false, -1002}, Case{0x20000, false, -1002}, Case{1, true, -1002}}) {
    for (uint32_t scale : {2u, 4u}) {
      UncompressedParams u = uncompressedOf(k.componentType, k.alpha);
      u.frameLayout = 512;
      DecodeOperationParams op{};
      KEL_MakeDecodeOperationParams(&op, scale, 2, 0, k.alpha ? 1 : 0);
      KelDecoder* h = nullptr;
      EXPECT_EQ(KEL_CreateDecoder(&c, &u, &op, &h), k.status) << k.componentType << " alpha " << k.alpha;
      KEL_DeleteDecoder(h);
    }
  }
}

}  // namespace
}  // namespace kelzi
