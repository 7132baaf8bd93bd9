// Decoding through the public functions into the 16-bit-word RGB(A) rasters:
// 10-in-16 RGBA and range-scaled RGB from YCbCr-coded frames, deep 10-bit and
// range-scaled RGB(A) from RGB-coded 4:4:4 frames, default and custom levels.
// RGB-coded rasters must equal, word for word, what the 16-bit RGB raster of
// the same frame says about each decoded sample; YCbCr-coded ones must agree
// within a few codes with RGB computed from the frame's 10-bit YCbCr raster.
// Guard bytes around every raster stay untouched.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "kelzi.h"

namespace kelzi {
namespace {

struct Source {
  CompressedParams c{};
  std::vector<uint8_t> frame;
  uint32_t width = 0, height = 0;
};

// A smooth picture encoded with the fixed-raster `id` (1920 x 1080, frame
// layout 64): 16-bit RGB (layout 8: B, G, R, A words) for the RGB-coded ID,
// 10-bit YCbCr 4:2:2 (layout 1: Cb, Y, Cr, Y words) for the others.
Source encodePicture(uint32_t id, uint32_t colourTag, uint32_t colourModel, bool rgb) {
  Source s;
  KEL_MakeCompressedParamsHD(&s.c, id, 0);
  s.c.colourTag = colourTag;
  s.c.colourModel = colourModel;
  UncompressedParams u{};
  if (rgb) {
    KEL_MakeUncompressedParams(&u, 16, 0, 2, 8, 64, 0, 0, 0, 0);
  } else {
    KEL_MakeUncompressedParams(&u, 4, 0, 1, 1, 64, 0, 0, 0, 0);
  }
  EncodeOperationParams e{};
  KEL_MakeEncodeOperationParams(&e, 4);
  KelEncoder* enc = nullptr;
  EXPECT_EQ(KEL_CreateEncoder(&s.c, &u, &e, &enc), 0);
  if (!enc) return s;
  const uint32_t bytes = KEL_GetUncompressedBufferSize(&s.c, &u, 1);
  s.width = 1920;
  const uint32_t pitch = KEL_GetRowBytes(s.width, &u);
  s.height = bytes / pitch;
  std::vector<uint8_t> raster(bytes);
  for (uint32_t y = 0; y < s.height && !rgb; ++y) {
    for (uint32_t x = 0; x < s.width; ++x) {
      // Luma and one chroma sample per pixel (Cb on even, Cr on odd pixels),
      // 10-bit codes in the top of the word, sweeping most of their range.
      const double v = 0.5 + 0.45 * std::sin(0.011 * x + 0.013 * y) * std::cos(0.007 * y + (x % 2));
      const uint16_t words[2] = {static_cast<uint16_t>(uint16_t(64 + v * 896) << 6),
                                 static_cast<uint16_t>(uint16_t(16 + v * 992) << 6)};
      const uint16_t chroma = words[1], luma = words[0];
      std::memcpy(&raster[size_t{y} * pitch + size_t{x} * 4], &chroma, 2);
      std::memcpy(&raster[size_t{y} * pitch + size_t{x} * 4 + 2], &luma, 2);
    }
  }
  for (uint32_t y = 0; y < s.height && rgb; ++y) {
    for (uint32_t x = 0; x < s.width; ++x) {
      uint16_t px[4];
      for (int c = 0; c < 3; ++c) {
        const double v = 0.5 + 0.45 * std::sin(0.011 * x * (c + 1) + 0.013 * y) * std::cos(0.007 * y * (3 - c));
        px[2 - c] = static_cast<uint16_t>(v * 65535);
      }
      px[3] = 65535;
      std::memcpy(&raster[size_t{y} * pitch + size_t{x} * 8], px, 8);
    }
  }
  s.frame.assign(KEL_GetCompressedBufferSize(&s.c), 0);
  uint32_t written = 0;
  EXPECT_EQ(KEL_EncodeFrame(enc, raster.data(), s.frame.data(), bytes, static_cast<uint32_t>(s.frame.size()), &written), 0);
  s.frame.resize(written);
  KEL_DeleteEncoder(enc);
  return s;
}

struct Decoded {
  int32_t status = 0;
  std::vector<uint8_t> raster;
  uint32_t pitch = 0;
  bool guards = true;
};

// Fixed-raster frames need a 16-byte aligned raster.
Decoded decode(const Source& s, const UncompressedParams& u) {
  Decoded d;
  DecodeOperationParams op{};
  KEL_MakeDecodeOperationParams(&op, 1, 4, 1, 0);
  KelDecoder* dec = nullptr;
  d.status = KEL_CreateDecoder(&s.c, &u, &op, &dec);
  if (d.status != 0) return d;
  const uint32_t bytes = KEL_GetUncompressedBufferSize(&s.c, &u, 1);
  d.pitch = KEL_GetRowBytes(s.width, &u);
  std::vector<uint8_t> guarded(bytes + 128, 0xC3);
  uint8_t* out = guarded.data() + 64;
  d.status = KEL_DecodeFrame(dec, s.frame.data(), out, static_cast<uint32_t>(s.frame.size()), bytes);
  KEL_DeleteDecoder(dec);
  d.guards = std::all_of(guarded.begin(), guarded.begin() + 64, [](uint8_t b) { return b == 0xC3; }) &&
             std::all_of(guarded.begin() + 64 + bytes, guarded.end(), [](uint8_t b) { return b == 0xC3; });
  d.raster.assign(out, out + bytes);
  return d;
}

uint16_t wordAt(const Decoded& d, uint32_t x, uint32_t y, uint32_t words, uint32_t w) {
  uint16_t v;
  std::memcpy(&v, &d.raster[size_t{y} * d.pitch + (size_t{x} * words + w) * 2], 2);
  return v;
}

// The value a 16-bit RGB word came from, when the widening is invertible there:
// YCbCr frames store v + (v >> 8) of the matrix value v, RGB-coded frames
// 4 x + (x >> 6) of the decoded sample x. False at the clamp bounds.
bool valueOf(uint16_t word16, bool rgbCoded, int64_t& value) {
  if (word16 <= 256 || word16 >= 65279) return false;
  const int64_t guess = rgbCoded ? word16 * 64 / 257 : word16 * 256 / 257;
  for (int64_t v = guess - 3; v <= guess + 3; ++v) {
    if ((rgbCoded ? 4 * v + (v >> 6) : v + (v >> 8)) == word16) {
      value = v;
      return true;
    }
  }
  return false;
}

struct Levels {
  int64_t black, white;
};

int64_t scaledOf(int64_t v14, Levels l) {
  const int64_t range = l.white - l.black;
  int k = 0;
  while ((int64_t{1} << k) < range) ++k;
  const int64_t scale = ((int64_t{1} << (k + 14)) + range / 2) / range;
  const int64_t rounding = k >= 3 ? int64_t{1} << (k - 3) : 0;
  return std::clamp<int64_t>(((v14 - ((l.black + 2) >> 2)) * scale + rounding) >> (k - 2), -32768, 32767);
}

// The word a raster of each kind holds for value v (YCbCr: the 16-bit matrix
// value; RGB-coded: the 14-bit sample), unclamped or clamped.
enum class Form { TenBit, Deep10, Scaled };
int64_t expectedWord(Form f, bool rgbCoded, int64_t v, bool clamp, Levels l) {
  switch (f) {
    case Form::TenBit: {
      const int64_t w = v & 0xFFC0;
      return clamp ? std::clamp<int64_t>(w, 0x0100, 0xFEC0) : w;
    }
    case Form::Deep10: {
      const int64_t w = std::min<int64_t>((v + 8) / 16, 1023) << 6;
      return clamp ? std::clamp<int64_t>(w, 0x0100, 0xFEC0) : w;
    }
    case Form::Scaled: {
      const int64_t x = rgbCoded ? v : v >> 2;
      const int64_t w = scaledOf(clamp ? std::clamp<int64_t>(x, 64, 16319) : x, l);
      return static_cast<uint16_t>(static_cast<int16_t>(w));
    }
  }
  return 0;
}

struct Case {
  Form form;
  uint32_t layout;
  Levels levels;  // scaled rasters: default or custom levels
};

// The RGB raster of a case: frame layout 64, the public default levels or,
// for range-scaled words, the case's own levels.
UncompressedParams rasterOf(const Case& c) {
  UncompressedParams u{};
  const bool custom = c.form == Form::Scaled && (c.levels.black != 4096 || c.levels.white != 60160);
  if (custom) {
    KEL_MakeUncompressedParamsCustomS214(&u, 0, 2, c.layout, 64, 0, static_cast<uint32_t>(c.levels.black),
                                         static_cast<uint32_t>(c.levels.white), 28672, 0, 0, 0);
  } else {
    KEL_MakeUncompressedParams(&u, c.form == Form::Scaled ? 8 : 4, 0, 2, c.layout, 64, 0, 0, 0, 0);
  }
  return u;
}

void checkAgainstRgb16(const Source& s, bool rgbCoded, const Case& c) {
  UncompressedParams ref{};
  KEL_MakeUncompressedParams(&ref, 16, 0, 2, 8, 64, 0, 0, 0, 0);
  const Decoded d16 = decode(s, ref);
  ASSERT_EQ(d16.status, 0);
  const Decoded d = decode(s, rasterOf(c));
  ASSERT_EQ(d.status, 0) << "layout " << c.layout;
  EXPECT_TRUE(d.guards);
  // Word positions of red, green, blue (and alpha) by layout.
  struct Order { uint32_t words; int r, g, b, a; };
  const Order o = c.layout == 4 ? Order{4, 1, 2, 3, 0} : c.layout == 8 ? Order{4, 2, 1, 0, 3}
                : c.layout == 64 ? Order{3, 0, 1, 2, -1} : c.layout == 128 ? Order{3, 2, 1, 0, -1}
                : c.layout == 2048 ? Order{4, 0, 1, 2, 3} : Order{4, 3, 2, 1, 0};
  const uint16_t alpha = c.form == Form::Scaled ? 16384 : 0xFFFF;
  size_t checked = 0, matchOpen = 0, matchClamped = 0;
  for (uint32_t y = 0; y < s.height; y += 7) {
    for (uint32_t x = 0; x < s.width; x += 3) {
      const int pos[3] = {o.r, o.g, o.b};
      const int refPos[3] = {2, 1, 0};
      for (int ch = 0; ch < 3; ++ch) {
        int64_t v;
        if (!valueOf(wordAt(d16, x, y, 4, refPos[ch]), rgbCoded, v)) continue;
        const int64_t got = wordAt(d, x, y, o.words, pos[ch]);
        ++checked;
        matchOpen += got == expectedWord(c.form, rgbCoded, v, false, c.levels);
        matchClamped += got == expectedWord(c.form, rgbCoded, v, true, c.levels);
      }
      if (o.a >= 0) {
        ASSERT_EQ(wordAt(d, x, y, o.words, o.a), alpha) << x << "," << y;
      }
    }
  }
  ASSERT_GT(checked, size_t{100000});
  EXPECT_TRUE(matchOpen == checked || matchClamped == checked)
      << "layout " << c.layout << ": " << matchOpen << " / " << matchClamped << " of " << checked;
  // Past the last pixel of every line nothing was written.
  const size_t lineBytes = size_t{s.width} * o.words * 2;
  for (uint32_t y = 0; y < s.height; ++y) {
    for (size_t i = lineBytes; i < d.pitch; ++i) ASSERT_EQ(d.raster[size_t{y} * d.pitch + i], 0xC3);
  }
}

constexpr Levels kDefault{4096, 60160};

// The 16-bit colour values of pixel x of line y from a decoded 10-bit YCbCr
// 4:2:2 raster (layout 1: Y0, Cb, Y1, Cr words): the 219/224 BT.709 matrix,
// odd pixels the mean of the neighbouring chroma terms inside their 16-pixel
// macroblock, pixel 15 of a macroblock its own.
void rgbFromYcc(const Decoded& ycc, uint32_t x, uint32_t y, int64_t (&rgb)[3]) {
  auto sample = [&](uint32_t word) {  // the 14-bit sample of a 10-bit code word
    uint16_t v;
    std::memcpy(&v, &ycc.raster[size_t{y} * ycc.pitch + 2 * size_t{word}], 2);
    return int64_t{v >> 2};
  };
  auto terms = [&](uint32_t pair, int64_t (&t)[3]) {
    const int64_t cb = 4 * sample(4 * pair + 1) - 32768, cr = 4 * sample(4 * pair + 3) - 32768;
    t[0] = 25226 * cr;
    t[1] = 3001 * cb + 7499 * cr;
    t[2] = 29724 * cb;
  };
  int64_t t[3], n[3];
  terms(x / 2, t);
  if (x % 2 == 1 && x % 16 != 15) {
    terms(x / 2 + 1, n);
    for (int c = 0; c < 3; ++c) t[c] = (t[c] + n[c]) >> 1;
  }
  const int64_t luma = 4 * sample(2 * x) * 16384;
  rgb[0] = std::clamp<int64_t>((luma + t[0] + 8192) >> 14, 0, 65535);
  rgb[1] = std::clamp<int64_t>((luma - t[1] + 8192) >> 14, 0, 65535);
  rgb[2] = std::clamp<int64_t>((luma + t[2] + 8192) >> 14, 0, 65535);
}

TEST(RgbWordRasters, YccFramesInto10in16AndRangeScaledRgb) {
  ASSERT_EQ(KEL_Initialize(), 0);
  const Source s = encodePicture(1235, 0, 0, false);
  ASSERT_FALSE(s.frame.empty());
  // The reference: the same frame as 10-bit YCbCr words (the samples rounded to
  // 10 bits, so the RGB words agree within a few codes).
  UncompressedParams yccParams{};
  KEL_MakeUncompressedParams(&yccParams, 4, 0, 1, 1, 64, 0, 0, 0, 0);
  const Decoded ycc = decode(s, yccParams);
  ASSERT_EQ(ycc.status, 0);
  const Case cases[] = {{Form::TenBit, 8, kDefault},  {Form::TenBit, 4, kDefault},
                        {Form::Scaled, 8, kDefault},  {Form::Scaled, 4, kDefault},
                        {Form::Scaled, 8, {0, 65535}}, {Form::Scaled, 4, {1000, 50000}}};
  for (const Case& c : cases) {
    const Decoded d = decode(s, rasterOf(c));
    ASSERT_EQ(d.status, 0) << "layout " << c.layout;
    EXPECT_TRUE(d.guards);
    const uint32_t words = c.layout == 64 || c.layout == 128 ? 3 : 4;
    const int pos[3] = {c.layout == 4 ? 1 : c.layout == 64 ? 0 : 2, c.layout == 4 ? 2 : 1,
                        c.layout == 4 ? 3 : c.layout == 64 ? 2 : 0};
    int64_t worst = 0;
    for (uint32_t y = 0; y < s.height; y += 5) {
      for (uint32_t x = 0; x < s.width; ++x) {
        int64_t rgb[3];
        rgbFromYcc(ycc, x, y, rgb);
        for (int ch = 0; ch < 3; ++ch) {
          const int64_t expected = expectedWord(c.form, false, rgb[ch], false, c.levels);
          const int64_t got = wordAt(d, x, y, words, pos[ch]);
          const int64_t diff = c.form == Form::Scaled ? int64_t{static_cast<int16_t>(got)} -
                                                            int64_t{static_cast<int16_t>(expected)}
                                                      : got - expected;
          worst = std::max(worst, std::abs(diff));
        }
        if (words == 4) {
          ASSERT_EQ(wordAt(d, x, y, 4, c.layout == 4 ? 0 : 3), c.form == Form::Scaled ? 16384 : 0xFFFF);
        }
      }
    }
    // Four 10-bit codes (256 on the 16-bit scale); range-scaled words, five
    // codes through the scaling (16384 / range per 16-bit step).
    const int64_t bound = c.form == Form::Scaled ? 5 * 64 * 16384 / (c.levels.white - c.levels.black) + 1 : 4 * 64;
    EXPECT_LE(worst, bound) << "layout " << c.layout;
  }
}

TEST(RgbWordRasters, RgbCodedFramesIntoDeepAndRangeScaledRgb) {
  ASSERT_EQ(KEL_Initialize(), 0);
  const Source s = encodePicture(1256, 1, 2, true);
  ASSERT_FALSE(s.frame.empty());
  const Case cases[] = {{Form::Deep10, 8, kDefault},        {Form::Deep10, 64, kDefault},
                        {Form::Deep10, 128, kDefault},      {Form::Deep10, 4, kDefault},
                        {Form::Scaled, 2048, kDefault},     {Form::Scaled, 64, kDefault},
                        {Form::Scaled, 8, {0, 65535}},      {Form::Scaled, 4, {1000, 50000}}};
  for (const Case& c : cases) checkAgainstRgb16(s, true, c);
}

}  // namespace
}  // namespace kelzi
