// Round trips through the public API from range-scaled 16-bit YCbCr 4:2:2
// rasters (with and without their Cb Y A Cr Y A alpha form) and split 10-bit
// rasters: the picture comes back above a PSNR floor, in the raster form it
// was given, and the frame is the same for any thread count.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "kelzi.h"

namespace kelzi {
namespace {

struct Records {
  CompressedParams c{};
  UncompressedParams u{};
  EncodeOperationParams e{};
  DecodeOperationParams d{};
};

// A picture of 10-bit codes: smooth sweeps, an edge and some texture.
struct Picture {
  uint32_t width = 0, lines = 0;
  std::vector<uint16_t> y, cb, cr, a;  // cb, cr at half width; a per pixel
};

Picture makePicture(uint32_t width, uint32_t lines) {
  Picture p;
  p.width = width;
  p.lines = lines;
  const size_t n = size_t(width) * lines;
  p.y.resize(n);
  p.a.resize(n);
  p.cb.resize(n / 2);
  p.cr.resize(n / 2);
  for (size_t r = 0; r < lines; ++r) {
    for (size_t x = 0; x < width; ++x) {
      const double v = 480 + 300 * std::sin(double(x) / 70.0) * std::cos(double(r) / 50.0) +
                       (x > width / 2 ? 60 : 0) + 12 * std::sin(double(x * r) / 7.0);
      p.y[r * width + x] = uint16_t(std::clamp(std::lround(v), 64L, 940L));
      p.a[r * width + x] = uint16_t(std::clamp(std::lround(512 + 400 * std::cos(double(x + r) / 90.0)), 64L, 940L));
      if (x % 2 == 0) {
        p.cb[(r * width + x) / 2] = uint16_t(512 + std::lround(200 * std::cos(double(x) / 90.0 + double(r) / 60.0)));
        p.cr[(r * width + x) / 2] = uint16_t(512 + std::lround(150 * std::sin(double(x + 2 * r) / 110.0)));
      }
    }
  }
  return p;
}

// Range-scaled samples of a 10-bit code c at the default levels: the first
// sample whose 16-bit-scale words, by the rule of whole macroblocks and by the
// precise rule of a partial one, lie in 64 c .. 64 c + 3, so that they read
// as the word c << 6 does. And back from a sample to a code.
int16_t exactSample(int c, bool luma) {
  auto whole = [&](int64_t x) {
    return luma ? ((x * 28032 + 4096) >> 13) + 4096 : ((x * 14336 + 2048) >> 12) + 32768;
  };
  auto precise = [&](int64_t x) {
    return luma ? ((x * 56064 + 8192) >> 14) + 4096 : (((x * 28672) >> 12) + 65537) >> 1;
  };
  const int64_t guess = luma ? (64 * c - 4096) * 16384 / 56064 : (64 * c - 32768) * 8192 / 28672;
  for (int64_t x = guess - 8; x <= guess + 8; ++x) {
    const int64_t a = whole(x), b = precise(x);
    if (a >= 64 * c && a <= 64 * c + 3 && b >= 64 * c && b <= 64 * c + 3) return int16_t(x);
  }
  ADD_FAILURE() << "no exact sample for " << c;
  return 0;
}
int16_t scaledLuma(uint16_t code) { return exactSample(code, true); }
int16_t scaledChroma(uint16_t code) { return exactSample(code, false); }
int16_t scaledAlpha(uint16_t code) { return int16_t(16 * code); }  // 4 x = 64 c
double lumaCode(int16_t x) { return (x * 56064.0 / 16384 + 4096) / 64; }
double chromaCode(int16_t x) { return (x * 28672.0 / 8192 + 32768) / 64; }

enum class Form { kScaled, kScaledAlpha, kSplit };

// The raster lines of picture line r: frame order (layouts 1, 2, 64) or
// fields stored one after the other (layout 4: first field first).
size_t rasterLine(uint32_t frameLayout, uint32_t lines, size_t r) {
  if (frameLayout != 4) return r;
  return (r % 2) ? lines / 2 + r / 2 : r / 2;
}

struct Raster {
  std::vector<uint8_t> bytes;
  uint32_t pitch = 0;
};

void putWord(uint8_t* p, int16_t v) { std::memcpy(p, &v, 2); }
int16_t getWord(const uint8_t* p) {
  int16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

// Split rasters: a plane of 2-bit remainders (a quarter pitch per line)
// before the plane of high bytes, per picture in frame order, per stored field
// with layout 4. Byte address of sample i of raster line l in either plane.
struct SplitPlaces {
  size_t high, low, lowBit;
};
SplitPlaces splitPlace(uint32_t frameLayout, uint32_t lines, uint32_t pitch, size_t line, size_t i) {
  size_t area = 0, row = line, areaLines = lines;
  if (frameLayout == 4) {
    areaLines = lines / 2;
    if (line >= areaLines) {
      area = areaLines * pitch / 4 + areaLines * pitch;
      row = line - areaLines;
    }
  }
  return {area + areaLines * pitch / 4 + row * pitch + i, area + row * pitch / 4 + i / 4, 2 * (i % 4)};
}

Raster writeRaster(const Records& s, const Picture& p, Form form) {
  Raster out;
  out.pitch = KEL_GetRowBytes(p.width, &s.u);
  out.bytes.assign(KEL_GetUncompressedBufferSize(&s.c, &s.u, 1), 0);
  for (size_t r = 0; r < p.lines; ++r) {
    const size_t line = rasterLine(s.u.frameLayout, p.lines, r);
    for (size_t x = 0; x < p.width; x += 2) {
      const size_t k = (r * p.width + x) / 2;
      const uint16_t y0 = p.y[r * p.width + x], y1 = p.y[r * p.width + x + 1];
      if (form == Form::kSplit) {
        const uint16_t codes[4] = {y0, p.cb[k], y1, p.cr[k]};
        for (size_t j = 0; j < 4; ++j) {
          const SplitPlaces at = splitPlace(s.u.frameLayout, p.lines, out.pitch, line, 2 * x + j);
          out.bytes[at.high] = uint8_t(codes[j] >> 2);
          out.bytes[at.low] = uint8_t(out.bytes[at.low] | (codes[j] & 3) << at.lowBit);
        }
      } else if (form == Form::kScaled) {
        uint8_t* q = &out.bytes[line * out.pitch + 4 * x];
        putWord(q, scaledLuma(y0));
        putWord(q + 2, scaledChroma(p.cb[k]));
        putWord(q + 4, scaledLuma(y1));
        putWord(q + 6, scaledChroma(p.cr[k]));
      } else {
        uint8_t* q = &out.bytes[line * out.pitch + 6 * x];
        const int16_t v[6] = {scaledChroma(p.cb[k]), scaledLuma(y0), scaledAlpha(p.a[r * p.width + x]),
                              scaledChroma(p.cr[k]), scaledLuma(y1), scaledAlpha(p.a[r * p.width + x + 1])};
        for (int j = 0; j < 6; ++j) putWord(q + 2 * j, v[j]);
      }
    }
  }
  return out;
}

// PSNR (10-bit peak) of the decoded raster against the picture.
double psnrOf(const Records& s, const Picture& p, Form form, const Raster& decoded) {
  double err = 0;
  size_t n = 0;
  for (size_t r = 0; r < p.lines; ++r) {
    const size_t line = rasterLine(s.u.frameLayout, p.lines, r);
    for (size_t x = 0; x < p.width; x += 2) {
      const size_t k = (r * p.width + x) / 2;
      const double want[4] = {double(p.y[r * p.width + x]), double(p.cb[k]), double(p.y[r * p.width + x + 1]),
                              double(p.cr[k])};
      double got[4];
      if (form == Form::kSplit) {
        for (size_t j = 0; j < 4; ++j) {
          const SplitPlaces at = splitPlace(s.u.frameLayout, p.lines, decoded.pitch, line, 2 * x + j);
          got[j] = double(decoded.bytes[at.high] << 2 | (decoded.bytes[at.low] >> at.lowBit & 3));
        }
      } else {
        const uint8_t* q = &decoded.bytes[line * decoded.pitch + 4 * x];
        got[0] = lumaCode(getWord(q));
        got[1] = chromaCode(getWord(q + 2));
        got[2] = lumaCode(getWord(q + 4));
        got[3] = chromaCode(getWord(q + 6));
      }
      for (int j = 0; j < 4; ++j) {
        err += (got[j] - want[j]) * (got[j] - want[j]);
        ++n;
      }
    }
  }
  return 10 * std::log10(1023.0 * 1023.0 * double(n) / std::max(err, 1e-9));
}

std::vector<uint8_t> encode(Records s, const Raster& raster, uint32_t threads) {
  KEL_MakeEncodeOperationParams(&s.e, threads);
  KelEncoder* encoder = nullptr;
  EXPECT_EQ(KEL_CreateEncoder(&s.c, &s.u, &s.e, &encoder), 0);
  if (!encoder) return {};
  std::vector<uint8_t> frame(KEL_GetCompressedBufferSize(&s.c));
  uint32_t written = 0;
  EXPECT_EQ(KEL_EncodeFrame(encoder, raster.bytes.data(), frame.data(), uint32_t(raster.bytes.size()),
                            uint32_t(frame.size()), &written),
            0);
  KEL_DeleteEncoder(encoder);
  frame.resize(written);
  return frame;
}

Raster decode(const Records& s, const std::vector<uint8_t>& frame, uint32_t pitch) {
  Raster out;
  out.pitch = pitch;
  const uint32_t bytes = KEL_GetUncompressedBufferSize(&s.c, &s.u, 1);
  std::vector<uint8_t> guarded(bytes + 128, 0xC3);
  KelDecoder* decoder = nullptr;
  EXPECT_EQ(KEL_CreateDecoder(&s.c, &s.u, &s.d, &decoder), 0);
  if (!decoder) return out;
  EXPECT_EQ(KEL_DecodeFrame(decoder, frame.data(), guarded.data() + 64, uint32_t(frame.size()), bytes), 0);
  KEL_DeleteDecoder(decoder);
  EXPECT_TRUE(std::all_of(guarded.begin(), guarded.begin() + 64, [](uint8_t v) { return v == 0xC3; }));
  EXPECT_TRUE(std::all_of(guarded.end() - 64, guarded.end(), [](uint8_t v) { return v == 0xC3; }));
  out.bytes.assign(guarded.begin() + 64, guarded.end() - 64);
  return out;
}

struct Case {
  uint32_t id;
  Form form;
  uint32_t frameLayout;
  double floor;
};

void roundTrip(const Case& c) {
  SCOPED_TRACE(testing::Message() << c.id << " form " << int(c.form) << " layout " << c.frameLayout);
  Records s;
  const bool ri = c.id >= 1270;
  const uint32_t width = ri ? 720 : 1920, lines = ri ? 486 : 1080;
  const bool alpha = c.form == Form::kScaledAlpha;
  if (ri)
    KEL_MakeCompressedParamsRI(&s.c, c.id, width, lines, 1, 1, 1, 10, 0, 0, 0, 0, alpha ? 1 : 0, 0, 0);
  else
    KEL_MakeCompressedParamsHD(&s.c, c.id, 0);
  const uint32_t componentType = c.form == Form::kSplit ? 64 : 8;
  const uint32_t colourLayout = alpha ? 0x40000 : 0x1;
  ASSERT_EQ(KEL_MakeUncompressedParams(&s.u, componentType, 0, 1, colourLayout, c.frameLayout, 0, 0, 0, 0), 0);
  KEL_MakeDecodeOperationParams(&s.d, 1, 3, 1, 0);
  const Picture p = makePicture(width, lines);
  const Raster raster = writeRaster(s, p, c.form);
  const std::vector<uint8_t> frame = encode(s, raster, 4);
  ASSERT_FALSE(frame.empty());
  for (uint32_t threads : {1u, 7u}) EXPECT_TRUE(encode(s, raster, threads) == frame) << threads << " threads";
  // The alpha form is decoded without its alpha plane into the plain range-scaled form.
  Records out = s;
  Form outForm = c.form;
  if (alpha) {
    ASSERT_EQ(KEL_MakeUncompressedParams(&out.u, 8, 0, 1, 0x1, c.frameLayout, 0, 0, 0, 0), 0);
    outForm = Form::kScaled;
  }
  const Raster decoded = decode(out, frame, KEL_GetRowBytes(width, &out.u));
  const double psnr = psnrOf(out, p, outForm, decoded);
  EXPECT_GT(psnr, c.floor);
}

TEST(ScaledSplitRoundTrip, RangeScaledRastersComeBack) {
  ASSERT_EQ(KEL_Initialize(), 0);
  // Floors 1 dB below the measured PSNR (57.3, 56.4, 56.4, 58.9, 62.0 dB).
  const Case cases[] = {{1235, Form::kScaled, 64, 56.3},
                        {1241, Form::kScaled, 1, 55.4},
                        {1241, Form::kScaled, 4, 55.4},
                        {1271, Form::kScaled, 64, 57.9},
                        {1271, Form::kScaledAlpha, 64, 61.0}};
  for (const Case& c : cases) roundTrip(c);
}

TEST(ScaledSplitRoundTrip, SplitRastersComeBack) {
  ASSERT_EQ(KEL_Initialize(), 0);
  // Floors 1 dB below the measured PSNR (57.3, 56.4, 56.4 dB). Split rasters
  // of resolution-independent IDs are refused by the format checks.
  const Case cases[] = {{1235, Form::kSplit, 64, 56.3}, {1241, Form::kSplit, 1, 55.4}, {1241, Form::kSplit, 4, 55.4}};
  for (const Case& c : cases) roundTrip(c);
}

// A split raster and a raster of 16-bit words c << 6 holding the same codes
// code to the same frame, in both pair orders and in frame-order and
// field-stored layouts.
TEST(ScaledSplitRoundTrip, SplitRastersEqualSixteenBitWords) {
  ASSERT_EQ(KEL_Initialize(), 0);
  for (uint32_t frameLayout : {1u, 4u}) {
    SCOPED_TRACE(frameLayout);
    const Picture p = makePicture(1920, 1080);
    Records s;
    KEL_MakeCompressedParamsHD(&s.c, 1241, 0);
    ASSERT_EQ(KEL_MakeUncompressedParams(&s.u, 64, 0, 1, 0x1, frameLayout, 0, 0, 0, 0), 0);
    const Raster split = writeRaster(s, p, Form::kSplit);
    Records w = s;
    ASSERT_EQ(KEL_MakeUncompressedParams(&w.u, 4, 0, 1, 0x1, frameLayout, 0, 0, 0, 0), 0);
    Raster words;
    words.pitch = KEL_GetRowBytes(1920, &w.u);
    words.bytes.assign(KEL_GetUncompressedBufferSize(&w.c, &w.u, 1), 0);
    for (size_t r = 0; r < p.lines; ++r) {
      const size_t line = rasterLine(frameLayout, p.lines, r);
      for (size_t x = 0; x < p.width; x += 2) {
        const size_t k = (r * p.width + x) / 2;
        const uint16_t v[4] = {p.y[r * p.width + x], p.cb[k], p.y[r * p.width + x + 1], p.cr[k]};
        for (int j = 0; j < 4; ++j) putWord(&words.bytes[line * words.pitch + 4 * x + 2 * j], int16_t(v[j] << 6));
      }
    }
    const auto frame = encode(s, split, 3);
    ASSERT_FALSE(frame.empty());
    EXPECT_TRUE(encode(w, words, 3) == frame);
  }
}

// The range-scaled Cb Y A Cr Y A form holding the samples of 10-bit codes
// (alpha a as 16 a) codes to the frame of the 16-bit words c << 6 in the same
// order: colour and alpha are read alike.
TEST(ScaledSplitRoundTrip, RangeScaledAlphaFormEqualsSixteenBitWords) {
  ASSERT_EQ(KEL_Initialize(), 0);
  const uint32_t width = 720, lines = 486;
  const Picture p = makePicture(width, lines);
  Records s;
  KEL_MakeCompressedParamsRI(&s.c, 1271, width, lines, 1, 1, 1, 10, 0, 0, 0, 0, 1, 0, 0);
  ASSERT_EQ(KEL_MakeUncompressedParams(&s.u, 8, 0, 1, 0x40000, 64, 0, 0, 0, 0), 0);
  const Raster scaled = writeRaster(s, p, Form::kScaledAlpha);
  Records w = s;
  ASSERT_EQ(KEL_MakeUncompressedParams(&w.u, 4, 0, 1, 0x40000, 64, 0, 0, 0, 0), 0);
  Raster words;
  words.pitch = KEL_GetRowBytes(width, &w.u);
  words.bytes.assign(KEL_GetUncompressedBufferSize(&w.c, &w.u, 1), 0);
  ASSERT_EQ(words.bytes.size(), scaled.bytes.size());
  for (size_t r = 0; r < lines; ++r)
    for (size_t x = 0; x < width; x += 2) {
      const size_t k = (r * width + x) / 2;
      const uint16_t v[6] = {p.cb[k], p.y[r * width + x], p.a[r * width + x], p.cr[k], p.y[r * width + x + 1],
                             p.a[r * width + x + 1]};
      for (int j = 0; j < 6; ++j) putWord(&words.bytes[r * words.pitch + 6 * x + 2 * j], int16_t(v[j] << 6));
    }
  const auto frame = encode(s, scaled, 3);
  ASSERT_FALSE(frame.empty());
  EXPECT_TRUE(encode(w, words, 3) == frame);
}

}  // namespace
}  // namespace kelzi

namespace kelzi {
namespace {

// YCbCr-coded 1270 (4:4:4) from range-scaled RGB(A) rasters whose R, G and B
// channels carry Y, Cb and Cr (R G B or B G R A order): the
// picture comes back in 10-in-16 words of the same channel order, above a
// PSNR floor; a lossless alpha plane comes back exactly.
TEST(ScaledSplitRoundTrip, YccCodedFourFourFourFromRangeScaledRgb) {
  ASSERT_EQ(KEL_Initialize(), 0);
  struct Case {
    uint32_t width, height;
    bool alpha;
    double floor;
  };
  // Floors 1 dB below the measured PSNR (66.9 and 61.5 dB).
  const Case cases[] = {{1000, 130, false, 65.9}, {720, 486, true, 60.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " alpha " << c.alpha);
    Records s;
    KEL_MakeCompressedParamsRI(&s.c, 1270, c.width, c.height, 1, 1, 1, 10, 0, 0, 0, c.alpha ? 1 : 0, c.alpha ? 1 : 0,
                               c.alpha ? 1 : 0, 0);
    const uint32_t layout = c.alpha ? 0x8 : 0x40, samples = c.alpha ? 4 : 3;
    ASSERT_EQ(KEL_MakeUncompressedParams(&s.u, 8, 0, 2, layout, 64, 0, 0, 0, 0), 0);
    KEL_MakeDecodeOperationParams(&s.d, 1, 3, 1, c.alpha ? 1 : 0);
    // Full-resolution chroma: the picture's chroma at every pixel.
    const Picture p = makePicture(c.width, c.height);
    auto codes = [&](size_t x, size_t y, uint16_t out[4]) {
      const size_t k = (y * c.width + x) / 2;
      const uint16_t v[4] = {p.y[y * c.width + x], p.cb[k], p.cr[k], p.a[y * c.width + x]};
      // Sample order in the pixel: R G B holds Y Cb Cr, B G R A holds Cr Cb Y A.
      const int order[2][4] = {{0, 1, 2, 3}, {2, 1, 0, 3}};
      for (unsigned j = 0; j < samples; ++j) out[j] = v[order[c.alpha][j]];
    };
    Raster raster;
    raster.pitch = KEL_GetRowBytes(c.width, &s.u);
    raster.bytes.assign(KEL_GetUncompressedBufferSize(&s.c, &s.u, 1), 0);
    ASSERT_EQ(raster.pitch, 2 * samples * c.width);
    for (size_t y = 0; y < c.height; ++y)
      for (size_t x = 0; x < c.width; ++x) {
        uint16_t v[4];
        codes(x, y, v);
        uint8_t* q = &raster.bytes[y * raster.pitch + 2 * samples * x];
        for (unsigned j = 0; j < samples; ++j) {
          const bool luma = c.alpha ? j == 2 : j == 0;
          putWord(q + 2 * j, j == 3 ? scaledAlpha(v[j]) : luma ? scaledLuma(v[j]) : scaledChroma(v[j]));
        }
      }
    const auto frame = encode(s, raster, 4);
    ASSERT_FALSE(frame.empty());
    EXPECT_TRUE(encode(s, raster, 1) == frame);
    Records out = s;
    ASSERT_EQ(KEL_MakeUncompressedParams(&out.u, 4, 0, 2, layout, 64, 0, 0, 0, 0), 0);
    const Raster decoded = decode(out, frame, KEL_GetRowBytes(c.width, &out.u));
    ASSERT_FALSE(decoded.bytes.empty());
    double err = 0;
    size_t n = 0, alphaMisses = 0;
    for (size_t y = 0; y < c.height; ++y)
      for (size_t x = 0; x < c.width; ++x) {
        uint16_t v[4];
        codes(x, y, v);
        const uint8_t* q = &decoded.bytes[y * decoded.pitch + 2 * samples * x];
        for (unsigned j = 0; j < samples; ++j) {
          const double got = double(uint16_t(getWord(q + 2 * j)) >> 6);
          if (j == 3) {
            alphaMisses += got != v[j];
            continue;
          }
          err += (got - v[j]) * (got - v[j]);
          ++n;
        }
      }
    const double psnr = 10 * std::log10(1023.0 * 1023.0 * double(n) / std::max(err, 1e-9));
    EXPECT_GT(psnr, c.floor);
    EXPECT_EQ(alphaMisses, 0u);
  }
}

}  // namespace
}  // namespace kelzi

namespace kelzi {
namespace {

// YCbCr-coded 1270 (4:4:4) back into the range-scaled raster it was encoded
// from: Y, Cb and Cr in the places of R, G and B (or Cb Y Cr A in the YCbCr
// with alpha layout), luma scaled by the black and white levels and Cb, Cr by
// the chroma excursion, both ways. The samples come back above a PSNR floor
// (peak: the 16384 of the range), a lossless alpha plane exactly, a
// four-sample raster of a frame without alpha opaque (16384); every thread
// count gives the same raster.
TEST(ScaledSplitRoundTrip, YccCodedFourFourFourIntoRangeScaledRasters) {
  ASSERT_EQ(KEL_Initialize(), 0);
  struct Case {
    uint32_t width, height, model, layout;
    bool alpha;
    uint16_t black, white, excursion;
    double floor;
  };
  // Floors 1 dB below the measured PSNR.
  const Case cases[] = {
      {1000, 130, 2, 0x40, false, 4096, 60160, 28672, 61.3},
      {720, 486, 2, 0x8, true, 4096, 60160, 28672, 58.4},
      {264, 130, 2, 0x4, false, 4096, 60160, 28672, 61.0},
      {384, 120, 2, 0x80, false, 2048, 50000, 20000, 59.1},
      {392, 120, 2, 0x1000, true, 1000, 62000, 30000, 59.2},
      {1000, 130, 1, 0x80000, true, 4096, 60160, 28672, 58.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " layout " << c.layout << " alpha " << c.alpha
                                    << " levels " << c.black << "-" << c.white << "-" << c.excursion);
    Records s;
    KEL_MakeCompressedParamsRI(&s.c, 1270, c.width, c.height, 1, 1, 1, 10, 0, 0, 0, c.alpha ? 1 : 0, c.alpha ? 1 : 0,
                               c.alpha ? 1 : 0, 0);
    ASSERT_EQ(KEL_MakeUncompressedParamsCustomS214(&s.u, 0, c.model, c.layout, 64, 0, c.black, c.white, c.excursion,
                                                   0, 0, 0),
              0);
    KEL_MakeDecodeOperationParams(&s.d, 1, 3, 1, c.alpha ? 1 : 0);
    const uint32_t samples = c.layout == 0x40 || c.layout == 0x80 ? 3 : 4;
    // Where Y, Cb, Cr and alpha sit in a pixel.
    int at[4];
    switch (c.layout) {
      case 0x40: at[0] = 0, at[1] = 1, at[2] = 2, at[3] = -1; break;
      case 0x80: at[0] = 2, at[1] = 1, at[2] = 0, at[3] = -1; break;
      case 0x4: at[0] = 1, at[1] = 2, at[2] = 3, at[3] = 0; break;
      case 0x8: at[0] = 2, at[1] = 1, at[2] = 0, at[3] = 3; break;
      case 0x1000: at[0] = 3, at[1] = 2, at[2] = 1, at[3] = 0; break;
      default: at[0] = 1, at[1] = 0, at[2] = 2, at[3] = 3; break;  // Cb Y Cr A
    }
    // The picture's 10-bit codes as range-scaled samples of these levels.
    const Picture p = makePicture(c.width, c.height);
    auto sampleOf = [&](size_t x, size_t y, int k) -> int16_t {
      const size_t i = y * c.width + x, h = i / 2;
      const double code = k == 0 ? p.y[i] : k == 1 ? p.cb[h] : k == 2 ? p.cr[h] : p.a[i];
      if (k == 3) return int16_t(16 * code);
      if (k == 0) return int16_t(std::lround((64 * code - c.black) * 16384 / (c.white - c.black)));
      return int16_t(std::lround((64 * code - 32768) * 8192 / c.excursion));
    };
    Raster raster;
    raster.pitch = KEL_GetRowBytes(c.width, &s.u);
    ASSERT_EQ(raster.pitch, 2 * samples * c.width);
    raster.bytes.assign(KEL_GetUncompressedBufferSize(&s.c, &s.u, 1), 0);
    for (size_t y = 0; y < c.height; ++y)
      for (size_t x = 0; x < c.width; ++x)
        for (int k = 0; k < 4; ++k)
          if (at[k] >= 0) putWord(&raster.bytes[y * raster.pitch + 2 * (samples * x + at[k])], sampleOf(x, y, k));
    const auto frame = encode(s, raster, 4);
    ASSERT_FALSE(frame.empty());
    const Raster decoded = decode(s, frame, raster.pitch);
    ASSERT_EQ(decoded.bytes.size(), raster.bytes.size());
    Records single = s;
    KEL_MakeDecodeOperationParams(&single.d, 1, 1, 1, c.alpha ? 1 : 0);
    EXPECT_TRUE(decode(single, frame, raster.pitch).bytes == decoded.bytes);
    double err = 0;
    size_t n = 0, alphaMisses = 0;
    for (size_t y = 0; y < c.height; ++y)
      for (size_t x = 0; x < c.width; ++x)
        for (int k = 0; k < 4; ++k) {
          if (at[k] < 0) continue;
          const int16_t got = getWord(&decoded.bytes[y * decoded.pitch + 2 * (samples * x + at[k])]);
          if (k == 3) {
            alphaMisses += got != (c.alpha ? sampleOf(x, y, 3) : 16384);
            continue;
          }
          const double d = double(got) - sampleOf(x, y, k);
          err += d * d;
          ++n;
        }
    const double psnr = 10 * std::log10(16384.0 * 16384.0 * double(n) / std::max(err, 1e-9));
    EXPECT_GT(psnr, c.floor);
    EXPECT_EQ(alphaMisses, 0u);
  }
  // The decoder scales Cb and Cr of such a raster by the caller's excursion,
  // so it must be usable.
  CompressedParams c{};
  KEL_MakeCompressedParamsRI(&c, 1270, 392, 120, 1, 1, 1, 10, 0, 0, 0, 0, 0, 0, 0);
  UncompressedParams u{};
  ASSERT_EQ(KEL_MakeUncompressedParamsCustomS214(&u, 0, 2, 0x40, 64, 0, 4096, 60160, 1, 0, 0, 0), 0);
  DecodeOperationParams d{};
  KEL_MakeDecodeOperationParams(&d, 1, 1, 1, 0);
  KelDecoder* decoder = nullptr;
  EXPECT_EQ(KEL_CreateDecoder(&c, &u, &d, &decoder), KEL_ERROR_INVALID_VALUE);
  KEL_DeleteDecoder(decoder);
}

}  // namespace
}  // namespace kelzi
