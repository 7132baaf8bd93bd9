// Decoding into 8-bit RGB(A) rasters through the public exports: encode an RGB
// picture, decode it back in both four-channel orders and compare (PSNR floor,
// opaque alpha); a grey picture decodes to R = G = B; nothing is written
// outside the raster (guard bytes), also on the cut last macroblock row.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "kelzi.h"

namespace kelzi {
namespace {

class RgbOutput : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(KEL_Initialize(), 0); }
};

// A raster format: component type (1 bytes, 4 words with 10 significant bits,
// 16 full words) and colour layout (0x4 A R G B, 0x8 B G R A, 0x40 R G B,
// 0x80 B G R).
struct Format {
  uint32_t componentType;
  uint32_t colourLayout;
};

uint32_t channelsOf(uint32_t layout) { return layout == 0x4 || layout == 0x8 ? 4 : 3; }
uint32_t sampleBytes(const Format& f) { return f.componentType == 1 ? 1 : 2; }

// Red, green, blue and alpha positions within a pixel (alpha -1: none).
void slotsOf(uint32_t layout, int s[4]) {
  const int argb[4] = {1, 2, 3, 0}, bgra[4] = {2, 1, 0, 3}, rgb[4] = {0, 1, 2, -1}, bgr[4] = {2, 1, 0, -1};
  const int* t = layout == 0x4 ? argb : layout == 0x8 ? bgra : layout == 0x40 ? rgb : bgr;
  std::memcpy(s, t, sizeof argb);
}

// A raster of `f` for the frame format `c`, its pixels as 0..1 channel values.
struct Raster {
  CompressedParams c{};
  UncompressedParams u{};
  Format f{};
  uint32_t width = 0, height = 0, pitch = 0, bytes = 0;
  std::vector<uint8_t> data;

  // A raster of the whole progressive frame (frame layout 64).
  Raster(const CompressedParams& compressed, uint32_t w, uint32_t h, const Format& format)
      : c(compressed), f(format), width(w), height(h) {
    KEL_MakeUncompressedParams(&u, f.componentType, 0, 2, f.colourLayout, 64, 0, 0, 0, 0);
    pitch = KEL_GetRowBytes(width, &u);
    bytes = KEL_GetUncompressedBufferSize(&c, &u, 1);
    data.assign(bytes, 0);
  }
  uint8_t* at(uint32_t x, uint32_t y, int slot) {
    return &data[size_t{y} * pitch + (size_t{x} * channelsOf(f.colourLayout) + slot) * sampleBytes(f)];
  }
  double channel(uint32_t x, uint32_t y, int c) {
    int s[4];
    slotsOf(f.colourLayout, s);
    const uint8_t* p = at(x, y, s[c]);
    if (f.componentType == 1) return *p / 255.0;
    const uint32_t w = p[0] | (p[1] << 8);
    return f.componentType == 4 ? (w >> 6) / 1023.0 : w / 65535.0;
  }
  void set(uint32_t x, uint32_t y, int c, double v) {
    int s[4];
    slotsOf(f.colourLayout, s);
    if (c == 3 && s[3] < 0) {
      return;
    }
    uint8_t* p = at(x, y, s[c]);
    if (f.componentType == 1) {
      *p = static_cast<uint8_t>(std::lround(v * 255));
      return;
    }
    const uint16_t w = f.componentType == 4 ? static_cast<uint16_t>(std::lround(v * 1023) << 6)
                                            : static_cast<uint16_t>(std::lround(v * 65535));
    std::memcpy(p, &w, 2);
  }
};

// Smooth colour with edges, in studio range (16..235 of 255); grey: R = G = B.
void paint(Raster& r, bool grey) {
  for (uint32_t y = 0; y < r.height; ++y)
    for (uint32_t x = 0; x < r.width; ++x) {
      for (int c = 0; c < 3; ++c) {
        double v = grey ? 0.2 + 0.6 * x / r.width
                        : 0.5 + 0.3 * std::sin(0.05 * x + 0.9 * c) * std::cos(0.04 * y) +
                              ((x / 64 + y / 48) % 2 ? 0.05 : 0.0);
        r.set(x, y, c, (16 + std::clamp(v, 0.0, 1.0) * 219) / 255.0);
      }
      r.set(x, y, 3, 1.0);
    }
}

std::vector<uint8_t> encode(Raster& r) {
  EncodeOperationParams e{};
  KEL_MakeEncodeOperationParams(&e, 2);
  KelEncoder* enc = nullptr;
  EXPECT_EQ(0, KEL_CreateEncoder(&r.c, &r.u, &e, &enc));
  std::vector<uint8_t> frame(KEL_GetCompressedBufferSize(&r.c));
  uint32_t written = 0;
  if (enc) {
    EXPECT_EQ(0, KEL_EncodeFrame(enc, r.data.data(), frame.data(), r.bytes, static_cast<uint32_t>(frame.size()),
                                 &written));
    KEL_DeleteEncoder(enc);
  }
  frame.resize(written);
  return frame;
}

// Decodes into r.data through a buffer with guard bytes that must stay.
int32_t decode(Raster& r, const std::vector<uint8_t>& frame) {
  DecodeOperationParams d{};
  KEL_MakeDecodeOperationParams(&d, 1, 3, 1, 0);
  KelDecoder* dec = nullptr;
  int32_t status = KEL_CreateDecoder(&r.c, &r.u, &d, &dec);
  if (status != 0) return status;
  std::vector<uint8_t> guarded(r.bytes + 128, 0x5A);
  status = KEL_DecodeFrame(dec, frame.data(), guarded.data() + 64, static_cast<uint32_t>(frame.size()), r.bytes);
  KEL_DeleteDecoder(dec);
  for (size_t i = 0; i < 64; ++i) {
    EXPECT_EQ(0x5A, guarded[i]);
    EXPECT_EQ(0x5A, guarded[64 + r.bytes + i]);
  }
  r.data.assign(guarded.begin() + 64, guarded.begin() + 64 + r.bytes);
  return status;
}

// PSNR of the colour channels of b against a on the 8-bit scale; alpha must be
// opaque.
double psnr(Raster& a, Raster& b) {
  double e = 0;
  for (uint32_t y = 0; y < b.height; ++y)
    for (uint32_t x = 0; x < b.width; ++x) {
      for (int c = 0; c < 3; ++c) {
        const double d = 255 * (a.channel(x, y, c) - b.channel(x, y, c));
        e += d * d;
      }
      int s[4];
      slotsOf(b.f.colourLayout, s);
      if (s[3] >= 0) {
        EXPECT_EQ(1.0, b.channel(x, y, 3));
      }
    }
  const double n = 3.0 * b.width * b.height;
  return e == 0 ? 99 : 10 * std::log10(255.0 * 255.0 * n / e);
}

struct Case {
  const char* what;
  uint32_t id, width, height;
  Format source;
  std::vector<Format> outputs;
  double floor;  // measured less a margin
};

CompressedParams compressed(uint32_t id, uint32_t width, uint32_t height) {
  CompressedParams c{};
  if (id >= 1270) {
    KEL_MakeCompressedParamsRI(&c, id, width, height, 1, 1, 1, 10, 0, 0, 0, 0, 0, 0, 0);
  } else {
    KEL_MakeCompressedParamsHD(&c, id, 0);
  }
  return c;
}

const std::vector<Format> kFourChannels = {{1, 0x4}, {1, 0x8}};

TEST_F(RgbOutput, RoundTripsMeetTheirFloor) {
  // Only 8-bit RGB sources can be encoded, into the 8-bit YCbCr-coded IDs
  // (1080 lines: the last macroblock row is cut).
  const Case cases[] = {
      {"1920 x 1080", 1237, 1920, 1080, {1, 0x8}, kFourChannels, 49.3},
      {"1280 x 720", 1252, 1280, 720, {1, 0x4}, kFourChannels, 49.2},
  };
  for (const Case& c : cases) {
    const CompressedParams params = compressed(c.id, c.width, c.height);
    Raster source(params, c.width, c.height, c.source);
    ASSERT_NE(0u, source.bytes) << c.what;
    paint(source, false);
    const std::vector<uint8_t> frame = encode(source);
    ASSERT_FALSE(frame.empty()) << c.what;
    for (const Format& f : c.outputs) {
      Raster out(params, c.width, c.height, f);
      ASSERT_NE(0u, out.bytes) << c.what;
      ASSERT_EQ(0, decode(out, frame)) << c.what << " layout " << f.colourLayout;
      EXPECT_GE(psnr(source, out), c.floor) << c.what << " layout " << f.colourLayout;
    }
  }
}

TEST_F(RgbOutput, GreyDecodesToEqualChannels) {
  const CompressedParams params = compressed(1237, 1920, 1080);
  Raster source(params, 1920, 1080, {1, 0x8});
  paint(source, true);
  const std::vector<uint8_t> frame = encode(source);
  for (const Format& f : kFourChannels) {
    Raster out(params, 1920, 1080, f);
    ASSERT_EQ(0, decode(out, frame));
    for (uint32_t y = 0; y < out.height; ++y)
      for (uint32_t x = 0; x < out.width; ++x) {
        ASSERT_EQ(out.channel(x, y, 0), out.channel(x, y, 1)) << x << "," << y;
        ASSERT_EQ(out.channel(x, y, 0), out.channel(x, y, 2)) << x << "," << y;
      }
  }
}

}  // namespace
}  // namespace kelzi
