// RGB-coded 4:4:4 IDs (1256, and 1270 at 10 and 12 bits), and YCbCr-coded ones
// converted by the encoder (1235, 1270), through the public functions from RGB
// word rasters (16-bit, 10/12-in-16 and range-scaled words
// with the default levels) and back into the same raster form: the
// picture comes back above a measured PSNR floor, odd 4:4:4 sizes included,
// and neither the encoder's bytes nor the decoder's raster depend on the
// thread count. Guard bytes around the decoded raster stay untouched.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "kelzi.h"

namespace kelzi {
namespace {

struct Case {
  uint32_t id, componentType, colourLayout, width, height, depth;
  double floor;  // measured PSNR less 1 dB
  uint32_t colourModel = 2;  // 2: coded as RGB; 1: converted to YCbCr by the encoder
};

struct Streams {
  CompressedParams c{};
  UncompressedParams u{};
  uint32_t width = 0, height = 0, samples = 0, significantBits = 0;
  uint32_t low = 0;  // bits below the significant ones (range-scaled words: none, 16384 is white)
};

Streams setupFor(const Case& k) {
  Streams s;
  if (k.id < 1270) {
    KEL_MakeCompressedParamsHD(&s.c, k.id, 0);
    s.width = 1920;
    s.height = 1080;
  } else {
    KEL_MakeCompressedParamsRI(&s.c, k.id, k.width, k.height, 1, 2, 1, k.depth, 0, 0, 0, 0, 0, 0, 0);
    s.width = k.width;
    s.height = k.height;
  }
  s.c.colourTag = 1;
  s.c.colourModel = k.colourModel;
  KEL_MakeUncompressedParams(&s.u, k.componentType, 0, 2, k.colourLayout, 64, 0, 0, 0, 0);
  s.samples = k.colourLayout == 64 || k.colourLayout == 128 ? 3 : 4;
  s.significantBits = k.componentType == 16 ? 16 : k.componentType == 4 ? 10 : k.componentType == 8 ? 14 : 12;
  s.low = k.componentType == 8 ? 0 : 16 - s.significantBits;
  return s;
}

// Smooth sweeps, a checker of edges and a little texture per channel, in the
// significant bits of each word; alpha (where the layout has it) opaque.
std::vector<uint16_t> picture(const Streams& s, uint32_t pitchWords) {
  std::vector<uint16_t> r(size_t{pitchWords} * s.height, 0);
  const uint32_t low = s.low;
  const uint32_t top = (1u << s.significantBits) - 1;
  const bool alphaFirst = s.samples == 4 && (s.u.colourLayout == 4 || s.u.colourLayout == 0x1000);
  for (uint32_t y = 0; y < s.height; ++y)
    for (uint32_t x = 0; x < s.width; ++x) {
      uint16_t* p = &r[size_t{y} * pitchWords + size_t{x} * s.samples];
      for (uint32_t c = 0; c < 3; ++c) {
        const double v = 0.5 + 0.3 * std::sin(0.013 * x * (c + 1) + 0.011 * y) * std::cos(0.009 * y * (3 - c)) +
                         (((x / 40) + (y / 30)) % 2 ? 0.08 : -0.08) + 0.02 * std::sin(0.9 * x + 1.7 * y + c);
        p[(alphaFirst ? 1 : 0) + c] = static_cast<uint16_t>(std::lround(std::clamp(v, 0.0, 1.0) * top) << low);
      }
      if (s.samples == 4) p[alphaFirst ? 0 : 3] = static_cast<uint16_t>(top << low);
    }
  return r;
}

std::vector<uint8_t> encode(const Streams& s, const std::vector<uint16_t>& raster, uint32_t threads) {
  EncodeOperationParams e{};
  KEL_MakeEncodeOperationParams(&e, threads);
  KelEncoder* encoder = nullptr;
  EXPECT_EQ(KEL_CreateEncoder(&s.c, &s.u, &e, &encoder), 0);
  if (!encoder) return {};
  std::vector<uint8_t> frame(KEL_GetCompressedBufferSize(&s.c), 0);
  uint32_t written = 0;
  EXPECT_EQ(KEL_EncodeFrame(encoder, reinterpret_cast<const uint8_t*>(raster.data()), frame.data(),
                            static_cast<uint32_t>(raster.size() * 2), static_cast<uint32_t>(frame.size()), &written),
            0);
  KEL_DeleteEncoder(encoder);
  frame.resize(written);
  return frame;
}

std::vector<uint16_t> decode(const Streams& s, const std::vector<uint8_t>& frame, size_t words, uint32_t threads) {
  DecodeOperationParams d{};
  KEL_MakeDecodeOperationParams(&d, 1, threads, 1, 0);
  KelDecoder* decoder = nullptr;
  EXPECT_EQ(KEL_CreateDecoder(&s.c, &s.u, &d, &decoder), 0);
  if (!decoder) return {};
  std::vector<uint16_t> guarded(words + 32, 0xC3C3);
  EXPECT_EQ(KEL_DecodeFrame(decoder, frame.data(), reinterpret_cast<uint8_t*>(guarded.data() + 16),
                            static_cast<uint32_t>(frame.size()), static_cast<uint32_t>(words * 2)),
            0);
  KEL_DeleteDecoder(decoder);
  for (size_t i = 0; i < 16; ++i) {
    EXPECT_EQ(guarded[i], 0xC3C3);
    EXPECT_EQ(guarded[16 + words + i], 0xC3C3);
  }
  return {guarded.begin() + 16, guarded.begin() + 16 + static_cast<std::ptrdiff_t>(words)};
}

// PSNR of the colour samples on the scale of their significant bits.
double psnr(const Streams& s, const std::vector<uint16_t>& a, const std::vector<uint16_t>& b, uint32_t pitchWords) {
  const uint32_t low = s.low;
  const double top = double((1u << s.significantBits) - 1);
  const bool alphaFirst = s.samples == 4 && (s.u.colourLayout == 4 || s.u.colourLayout == 0x1000);
  double e = 0;
  size_t n = 0;
  for (uint32_t y = 0; y < s.height; ++y)
    for (uint32_t x = 0; x < s.width; ++x)
      for (uint32_t c = 0; c < 3; ++c, ++n) {
        const size_t at = size_t{y} * pitchWords + size_t{x} * s.samples + (alphaFirst ? 1 : 0) + c;
        const double d = double(a[at] >> low) - double(b[at] >> low);
        e += d * d;
      }
  return e == 0 ? 99.0 : 10 * std::log10(top * top * double(n) / e);
}

TEST(RgbCodedRoundTrip, PicturesComeBackWithAnyThreadCount) {
  ASSERT_EQ(KEL_Initialize(), 0);
  const Case cases[] = {
      {1256, 16, 8, 0, 0, 0, 51.4},
      {1270, 4, 8, 1280, 720, 10, 51.4},
      {1270, 4, 4, 641, 361, 10, 51.4},
      {1270, 0x20000, 64, 1000, 130, 12, 51.7},
      {1270, 0x20000, 8, 257, 121, 10, 50.7},
      {1256, 4, 4, 0, 0, 0, 51.4},
      {1256, 8, 8, 0, 0, 0, 50.8},
      {1270, 8, 0x800, 296, 136, 10, 51.0},
      {1270, 8, 0x1000, 641, 361, 12, 51.1},
      {1235, 4, 8, 0, 0, 0, 43.0, 1},
      {1235, 8, 4, 0, 0, 0, 42.9, 1},
      {1270, 4, 4, 641, 361, 10, 51.1, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.id << " type " << k.componentType << " layout " << k.colourLayout << " "
                                    << k.width << "x" << k.height << " depth " << k.depth);
    const Streams s = setupFor(k);
    const uint32_t bytes = KEL_GetUncompressedBufferSize(&s.c, &s.u, 1);
    const uint32_t pitchWords = KEL_GetRowBytes(s.width, &s.u) / 2;
    ASSERT_EQ(bytes, pitchWords * 2 * s.height);
    const std::vector<uint16_t> raster = picture(s, pitchWords);
    const std::vector<uint8_t> frame = encode(s, raster, 4);
    ASSERT_FALSE(frame.empty());
    for (uint32_t threads : {1u, 15u}) EXPECT_TRUE(encode(s, raster, threads) == frame) << threads << " threads";
    const std::vector<uint16_t> decoded = decode(s, frame, raster.size(), 4);
    ASSERT_EQ(decoded.size(), raster.size());
    const double p = psnr(s, raster, decoded, pitchWords);
    EXPECT_GE(p, k.floor);
    for (uint32_t threads : {1u, 15u}) EXPECT_TRUE(decode(s, frame, raster.size(), threads) == decoded) << threads;
  }
}

}  // namespace
}  // namespace kelzi
