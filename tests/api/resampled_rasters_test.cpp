// The resampled compression IDs (1244, 1258, 1259, 1260) decoded through the
// line resampler's planar lines into the split 10-bit, range-scaled YCbCr,
// packed 10-bit, 8-bit RGB(A) and range-scaled RGB(A) rasters, at the raster
// width (and at the coded width, widthMode 4, where no resampling happens):
// the picture comes back above a PSNR floor, the second field (lifted by a
// known step) on its own rows, the same bytes for one and six threads, and the
// guard bytes around the raster untouched.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "kelzi.h"
#include "tables/compression_id_catalogue.h"

namespace kelzi {
namespace {

enum class Output { kSplit, kRangeYcc, kPacked, kRgb8Bgra, kRgb8Argb, kRgbScaledBgra, kRgbScaledArgb };

bool isRgb(Output o) { return o >= Output::kRgb8Bgra; }

struct Records {
  CompressedParams c{};
  UncompressedParams u{};
  EncodeOperationParams e{};
  DecodeOperationParams d{};
};

// Raster row y of a picture of `lines` rows holds the second field.
bool secondField(uint32_t frameLayout, size_t y, uint32_t lines) {
  return frameLayout == 1 ? (y & 1) != 0 : frameLayout == 4 ? y >= lines / 2 : false;
}

// Smooth content on the 10-bit scale: Y Cb Cr (YCbCr sources) or R G B; the
// second field of an interlaced picture is lifted by `step` codes.
uint16_t code(size_t x, size_t y, int k, double step) {
  double v;
  switch (k) {
    case 0: v = 470 + 250 * std::sin(double(x) / 70.0) * std::cos(double(y) / 50.0); break;
    case 1: v = 520 + 180 * std::cos(double(x) / 90.0 + double(y) / 70.0); break;
    default: v = 480 + 200 * std::sin(double(x + 2 * y) / 110.0); break;
  }
  return uint16_t(std::clamp(std::lround(v + step), 64L, 940L));
}

void putWord(uint8_t* p, uint16_t v) { std::memcpy(p, &v, 2); }
uint16_t getWord(const uint8_t* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

// The source: a 10-in-16 raster, YCbCr (Y Cb Y Cr) or RGB (B G R A words).
// Row y of the raster carries content row y; the rows of the second field
// (the odd rows of layout 1, the lower half of layout 4) are lifted.
std::vector<uint8_t> sourceRaster(const Records& s, bool rgb, uint32_t width, uint32_t lines, double step) {
  const uint32_t pitch = KEL_GetRowBytes(width, &s.u);
  std::vector<uint8_t> r(KEL_GetUncompressedBufferSize(&s.c, &s.u, 1), 0);
  for (size_t y = 0; y < lines; ++y) {
    const double lift = secondField(s.u.frameLayout, y, lines) ? step : 0;
    uint8_t* line = &r[y * pitch];
    for (size_t x = 0; x < width; ++x) {
      if (rgb) {
        for (int k = 0; k < 3; ++k) putWord(line + 8 * x + 2 * (2 - k), uint16_t(code(x, y, k, lift) << 6));
        putWord(line + 8 * x + 6, 0xFFC0);
      } else {
        putWord(line + 4 * x, uint16_t(code(x, y, 0, lift) << 6));
        putWord(line + 4 * x + 2, uint16_t(code(x & ~size_t{1}, y, x % 2 ? 2 : 1, 0) << 6));
      }
    }
  }
  return r;
}

std::vector<uint8_t> encode(Records s, const std::vector<uint8_t>& raster) {
  KelEncoder* encoder = nullptr;
  EXPECT_EQ(KEL_CreateEncoder(&s.c, &s.u, &s.e, &encoder), 0);
  if (!encoder) return {};
  std::vector<uint8_t> frame(KEL_GetCompressedBufferSize(&s.c));
  uint32_t written = 0;
  EXPECT_EQ(KEL_EncodeFrame(encoder, raster.data(), frame.data(), uint32_t(raster.size()), uint32_t(frame.size()),
                            &written),
            0);
  KEL_DeleteEncoder(encoder);
  frame.resize(written);
  return frame;
}

void makeOutput(Records& s, Output o, uint32_t frameLayout, uint32_t widthMode) {
  struct Form {
    uint32_t componentType, model, layout;
  };
  constexpr Form kForms[] = {{64, 1, 1}, {8, 1, 1}, {1024, 1, 2}, {1, 2, 8}, {1, 2, 4}, {8, 2, 8}, {8, 2, 4}};
  const Form& f = kForms[int(o)];
  ASSERT_EQ(KEL_MakeUncompressedParams(&s.u, f.componentType, 0, f.model, f.layout, frameLayout, widthMode, 0, 0, 0),
            0);
}

// The 10-bit code of channel k (Y Cb Cr, or R G B) at pixel x of raster row y.
double decodedCode(Output o, const uint8_t* raster, uint32_t pitch, uint32_t lines, uint32_t frameLayout, size_t x,
                   size_t y, int k) {
  // Chroma of a YCbCr raster: the pixel pair's Cb (k 1) or Cr (k 2).
  const size_t slot = k == 0 ? 2 * x + (o == Output::kPacked ? 1 : 0)
                             : 2 * (x & ~size_t{1}) + (k == 1 ? 0 : 2) + (o == Output::kPacked ? 0 : 1);
  auto scaled = [](int16_t v, bool chroma) { return chroma ? v * 448.0 / 8192 + 512 : v * 876.0 / 16384 + 64; };
  switch (o) {
    case Output::kSplit: {
      // Remainder rows (a quarter of the pitch) first, then the high-byte rows:
      // per picture in layout 1 and 64, per field area in layout 4.
      const bool areas = frameLayout == 4;
      const size_t areaLines = areas ? lines / 2 : lines;
      const size_t area = areas && y >= areaLines ? 1 : 0, row = y - area * areaLines;
      const uint8_t* low = raster + area * areaLines * (pitch + pitch / 4) + row * (pitch / 4);
      const uint8_t* high = raster + area * areaLines * (pitch + pitch / 4) + areaLines * (pitch / 4) + row * pitch;
      return double(high[slot] << 2 | ((low[slot / 4] >> (2 * (slot % 4))) & 3));
    }
    case Output::kRangeYcc:
      return scaled(int16_t(getWord(raster + y * pitch + 2 * slot)), k != 0);
    case Output::kPacked: {
      uint32_t w;
      std::memcpy(&w, raster + y * pitch + 16 * (slot / 12) + 4 * (slot % 12 / 3), 4);
      return double((w >> (10 * (slot % 3))) & 1023);
    }
    case Output::kRgb8Bgra:
    case Output::kRgb8Argb: {
      const int at = o == Output::kRgb8Bgra ? 2 - k : 1 + k;
      return 4.0 * raster[y * pitch + 4 * x + at];
    }
    case Output::kRgbScaledBgra:
    case Output::kRgbScaledArgb: {
      const int at = o == Output::kRgbScaledBgra ? 2 - k : 1 + k;
      return scaled(int16_t(getWord(raster + y * pitch + 8 * x + 2 * at)), false);
    }
  }
  return 0;
}

double psnrOf(Output o, const uint8_t* raster, uint32_t pitch, uint32_t width, uint32_t lines, uint32_t frameLayout,
              double step) {
  double err = 0;
  size_t n = 0;
  for (size_t y = 0; y < lines; ++y) {
    const double lift = secondField(frameLayout, y, lines) ? step : 0;
    for (size_t x = 0; x < width; ++x) {
      for (int k = 0; k < 3; ++k) {
        if (!isRgb(o) && k != 0 && x % 2) continue;
        const double want = isRgb(o) || k == 0 ? code(x, y, k, lift) : code(x & ~size_t{1}, y, k, 0);
        const double d = decodedCode(o, raster, pitch, lines, frameLayout, x, y, k) - want;
        err += d * d;
        ++n;
      }
    }
  }
  return 10 * std::log10(1023.0 * 1023.0 * double(n) / std::max(err, 1e-9));
}

// Decodes `frame` into a raster of `bytes` bytes between two guards.
std::vector<uint8_t> decode(Records s, const std::vector<uint8_t>& frame, uint32_t bytes, uint32_t threads) {
  KEL_MakeDecodeOperationParams(&s.d, 1, threads, 1, 0);
  KelDecoder* decoder = nullptr;
  EXPECT_EQ(KEL_CreateDecoder(&s.c, &s.u, &s.d, &decoder), 0);
  if (!decoder) return {};
  std::vector<uint8_t> guarded(bytes + 128, 0xC3);
  EXPECT_EQ(KEL_DecodeFrame(decoder, frame.data(), guarded.data() + 64, uint32_t(frame.size()), bytes), 0);
  KEL_DeleteDecoder(decoder);
  EXPECT_TRUE(std::all_of(guarded.begin(), guarded.begin() + 64, [](uint8_t v) { return v == 0xC3; }));
  EXPECT_TRUE(std::all_of(guarded.end() - 64, guarded.end(), [](uint8_t v) { return v == 0xC3; }));
  return guarded;
}

TEST(ResampledRasters, EveryRasterComesBackAboveItsFloor) {
  ASSERT_EQ(KEL_Initialize(), 0);
  struct Case {
    uint32_t id, frameLayout, widthMode;
  };
  const Case cases[] = {{1259, 64, 1}, {1259, 64, 4}, {1258, 64, 1}, {1258, 64, 4}, {1244, 1, 1},
                        {1244, 4, 1},  {1244, 1, 4},  {1260, 1, 1},  {1260, 4, 1},  {1260, 4, 4}};
  constexpr Output kOutputs[] = {Output::kSplit,    Output::kRangeYcc,      Output::kPacked,       Output::kRgb8Bgra,
                                 Output::kRgb8Argb, Output::kRgbScaledBgra, Output::kRgbScaledArgb};
  // Floors 1 dB below the lowest PSNR measured for each raster form over the
  // cases (split, range-scaled and packed YCbCr 55.55 dB at the raster width,
  // 56.67 at the coded width; 8-bit RGB 50.86 / 52.03; range-scaled RGB 51.59 /
  // 53.02). A second field on the other field's rows (a step of 40 codes)
  // would cost more than 25 dB.
  constexpr double kFloor[] = {54.5, 54.5, 54.5, 49.8, 49.8, 50.5, 50.5};
  const double step = 40;
  for (const Case& c : cases) {
    const CompressionIdInfo* info = findCompressionIdInfo(c.id);
    const uint32_t width = c.widthMode == 4 ? info->codedWidth : info->width;
    const uint32_t lines = info->linesPerField * info->fieldCount;
    const double lift = info->fieldCount == 2 ? step : 0;
    for (bool rgb : {false, true}) {
      Records s;
      KEL_MakeCompressedParamsHD(&s.c, c.id, 0);
      ASSERT_EQ(KEL_MakeUncompressedParams(&s.u, 4, 0, rgb ? 2 : 1, rgb ? 8 : 1, c.frameLayout, c.widthMode, 0, 0, 0),
                0);
      KEL_MakeEncodeOperationParams(&s.e, 4);
      const std::vector<uint8_t> frame = encode(s, sourceRaster(s, rgb, width, lines, lift));
      ASSERT_FALSE(frame.empty());
      for (Output o : kOutputs) {
        if (isRgb(o) != rgb) continue;
        SCOPED_TRACE(testing::Message() << c.id << " layout " << c.frameLayout << " width mode " << c.widthMode
                                        << " output " << int(o));
        Records out = s;
        makeOutput(out, o, c.frameLayout, c.widthMode);
        const uint32_t bytes = KEL_GetUncompressedBufferSize(&out.c, &out.u, 1);
        const std::vector<uint8_t> one = decode(out, frame, bytes, 1);
        ASSERT_FALSE(one.empty());
        EXPECT_TRUE(decode(out, frame, bytes, 6) == one);
        // Rows of whole pixel groups (packed lines hold whole groups of six
        // pixels; a split raster's remainder rows are a quarter of the pitch).
        const uint32_t pitch = o == Output::kSplit ? bytes / lines / 5 * 4 : bytes / lines;
        const double psnr = psnrOf(o, one.data() + 64, pitch, width, lines, c.frameLayout, lift);
        EXPECT_GT(psnr, kFloor[int(o)]);
      }
    }
  }
}

}  // namespace
}  // namespace kelzi
