// The resampled compression IDs (1244, 1258, 1259, 1260) encoded from RGB(A)
// rasters (8-bit, 10-in-16 and range-scaled words) and from packed 10-bit
// YCbCr rasters at the raster width: the readers' planar lines feed the line
// resampler; the picture comes back above a PSNR floor and the frame is the
// same for any thread count.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "kelzi.h"
#include "tables/compression_id_catalogue.h"

namespace kelzi {
namespace {

// The raster forms writeRaster can fill; kPacked is the one that carries YCbCr instead of RGB. The
// test maps each form to the component type and layout codes the library expects, so a new form
// needs a case in both places.
enum class Input { kRgb8Bgra, kRgb8Argb, kRgb10in16, kRgbScaled, kPacked };

// The test fills c, u and d once per case; encode fills e, because the thread count changes
// between calls.
struct Records {
  CompressedParams c{};
  UncompressedParams u{};
  EncodeOperationParams e{};
  DecodeOperationParams d{};
};

// Smooth content on a 10-bit scale: RGB channels, or Y Cb Cr for packed input.
double channel(size_t x, size_t y, int k) {
  // The sweeps stay between 230 and 730, well inside the 64 to 940 range that code() clamps to.
  switch (k) {
    case 0: return 480 + 250 * std::sin(double(x) / 80.0) * std::cos(double(y) / 55.0);
    case 1: return 520 + 200 * std::cos(double(x) / 95.0 + double(y) / 70.0);
    default: return 450 + 220 * std::sin(double(x + 2 * y) / 120.0);
  }
}

// Both writeRaster and psnrOf call this, so the expected picture is recomputed from the position
// and no reference raster is stored.
uint16_t code(size_t x, size_t y, int k) { return uint16_t(std::clamp(std::lround(channel(x, y, k)), 64L, 940L)); }

void putWord(uint8_t* p, uint16_t v) { std::memcpy(p, &v, 2); }
uint16_t getWord(const uint8_t* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

std::vector<uint8_t> writeRaster(const Records& s, Input in, uint32_t width, uint32_t lines) {
  const uint32_t pitch = KEL_GetRowBytes(width, &s.u);
  std::vector<uint8_t> r(KEL_GetUncompressedBufferSize(&s.c, &s.u, 1), 0);
  // An empty result tells the caller that the library's buffer size cannot hold all rows at the
  // library's pitch.
  if (r.size() < size_t(pitch) * lines) return {};
  for (size_t y = 0; y < lines; ++y) {
    uint8_t* line = &r[y * pitch];
    for (size_t x = 0; x < width; ++x) {
      const uint16_t red = code(x, y, 0), green = code(x, y, 1), blue = code(x, y, 2);
      switch (in) {
        case Input::kRgb8Bgra:
          // The shift keeps the top eight of ten bits: 523 becomes 130, which psnrOf compares as
          // 520.
          line[4 * x] = uint8_t(blue >> 2), line[4 * x + 1] = uint8_t(green >> 2), line[4 * x + 2] = uint8_t(red >> 2);
          line[4 * x + 3] = 255;
          break;
        case Input::kRgb8Argb:
          line[4 * x] = 255, line[4 * x + 1] = uint8_t(red >> 2), line[4 * x + 2] = uint8_t(green >> 2);
          line[4 * x + 3] = uint8_t(blue >> 2);
          break;
        case Input::kRgb10in16:
          // The ten bits sit at the top of each 16-bit word, so opaque alpha is 1023 << 6, or
          // 0xFFC0.
          putWord(line + 8 * x, uint16_t(blue << 6)), putWord(line + 8 * x + 2, uint16_t(green << 6));
          putWord(line + 8 * x + 4, uint16_t(red << 6)), putWord(line + 8 * x + 6, 0xFFC0);
          break;
        case Input::kRgbScaled: {
          // 0 is the black level (word 4096), 16384 the white level (60160).
          auto scaled = [](uint16_t c) { return uint16_t(int16_t(std::lround((64.0 * c - 4096) * 16384 / 56064))); };
          putWord(line + 8 * x, scaled(blue)), putWord(line + 8 * x + 2, scaled(green));
          putWord(line + 8 * x + 4, scaled(red)), putWord(line + 8 * x + 6, 16384);
          break;
        }
        case Input::kPacked: {
          // Pixel pair fields Cb Y0 Cr Y1, three to a word, six pixels per group.
          if (x % 2) break;
          // Chroma is taken from the even pixel only, while luma comes from both pixels of the
          // pair, so the width has to be even.
          const uint16_t f[4] = {code(x, y, 1), code(x, y, 0), code(x, y, 2), code(x + 1, y, 0)};
          for (int j = 0; j < 4; ++j) {
            const size_t field = 2 * x + size_t(j);
            // Twelve fields fill a group of 16 bytes. For x = 8 and j = 1 the field is 17: group
            // 1, word 1 in it, so byte 20, with a shift of 20 bits.
            uint8_t* word = line + 16 * (field / 12) + 4 * (field % 12 / 3);
            uint32_t w;
            std::memcpy(&w, word, 4);
            // Three fields are ORed into each word one after another, which works only because the
            // raster starts zeroed.
            w |= uint32_t(f[j]) << (10 * (field % 3));
            std::memcpy(word, &w, 4);
          }
          break;
        }
      }
    }
  }
  return r;
}

// PSNR (10-bit peak) of a decoded raster: RGB inputs come back as 10-in-16
// B G R A words, packed input as 10-in-16 Y0 Cb Y1 Cr words.
double psnrOf(Input in, const std::vector<uint8_t>& out, uint32_t pitch, uint32_t width, uint32_t lines) {
  double err = 0;
  size_t n = 0;
  auto add = [&](double a, double b) {
    err += (a - b) * (a - b);
    ++n;
  };
  for (size_t y = 0; y < lines; ++y) {
    const uint8_t* line = &out[y * pitch];
    for (size_t x = 0; x < width; ++x) {
      if (in == Input::kPacked) {
        add(getWord(line + 4 * x) >> 6, code(x, y, 0));
        // Chroma is counted once per pixel pair; Cr lies in the second pixel's half of the pair,
        // hence the offset of 6 bytes.
        if (x % 2 == 0) {
          add(getWord(line + 4 * x + 2) >> 6, code(x, y, 1));
          add(getWord(line + 4 * x + 6) >> 6, code(x, y, 2));
        }
        continue;
      }
      // 8-bit inputs carry the codes' top eight bits.
      const int drop = (in == Input::kRgb8Bgra || in == Input::kRgb8Argb) ? 2 : 0;
      for (int k = 0; k < 3; ++k) {
        const double want = double(code(x, y, k) >> drop << drop);
        // Red (k = 0) is read at byte 4, green at 2 and blue at 0; alpha is left out of the
        // measure.
        add(getWord(line + 8 * x + 2 * (2 - k)) >> 6, want);
      }
    }
  }
  // The lower bound on the error avoids a division by zero when the rasters match exactly.
  return 10 * std::log10(1023.0 * 1023.0 * double(n) / std::max(err, 1e-9));
}

// Takes the records by value, so setting the thread count leaves the caller's copy alone. The
// buffer is cut to the bytes written, which lets frames be compared whole; an empty result means
// no encoder was created or nothing was written.
std::vector<uint8_t> encode(Records s, const std::vector<uint8_t>& raster, uint32_t threads) {
  KEL_MakeEncodeOperationParams(&s.e, threads);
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

TEST(ResampledReadersRoundTrip, RgbAndPackedRastersComeBack) {
  ASSERT_EQ(KEL_Initialize(), 0);
  struct Case {
    uint32_t id;
    Input in;
    double floor;
  };
  // Floors 1 dB below the measured PSNR (50.8, 50.8, 51.7, 51.7, 55.8, 51.6,
  // 51.4, 55.9, 50.8 dB).
  const Case cases[] = {
      {1259, Input::kRgb8Bgra, 49.7},   {1259, Input::kRgb8Argb, 49.7}, {1259, Input::kRgb10in16, 50.6},
      {1259, Input::kRgbScaled, 50.6},  {1259, Input::kPacked, 54.8},   {1258, Input::kRgb10in16, 50.6},
      {1244, Input::kRgbScaled, 50.3},  {1260, Input::kPacked, 54.8},   {1260, Input::kRgb8Bgra, 49.7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.id << " input " << int(c.in));
    const CompressionIdInfo* info = findCompressionIdInfo(c.id);
    const uint32_t width = info->width, lines = info->linesPerField * info->fieldCount;
    // Two-field pictures use layout 1, with the fields on alternating rows; the others use 64.
    const uint32_t frameLayout = info->fieldCount == 2 ? 1 : 64;
    Records s;
    KEL_MakeCompressedParamsHD(&s.c, c.id, 0);
    const bool rgb = c.in != Input::kPacked;
    const uint32_t ct = c.in == Input::kRgb10in16 ? 4 : c.in == Input::kRgbScaled ? 8 : c.in == Input::kPacked ? 1024 : 1;
    // Packed input uses layout 2, chroma first, whereas the decoded YCbCr raster below uses layout
    // 1, luma first.
    const uint32_t layout = c.in == Input::kRgb8Argb ? 4 : rgb ? 8 : 2;
    ASSERT_EQ(KEL_MakeUncompressedParams(&s.u, ct, 0, rgb ? 2 : 1, layout, frameLayout, 1, 0, 0, 0), 0);
    KEL_MakeDecodeOperationParams(&s.d, 1, 4, 1, 0);
    const auto raster = writeRaster(s, c.in, width, lines);
    ASSERT_FALSE(raster.empty());
    const auto frame = encode(s, raster, 4);
    ASSERT_FALSE(frame.empty());
    // The frame made with 4 threads is the reference that 1 and 9 threads must match byte for
    // byte.
    for (uint32_t threads : {1u, 9u}) EXPECT_TRUE(encode(s, raster, threads) == frame) << threads << " threads";
    Records out = s;
    // Only the raster description changes for decoding: every case comes back as 10-in-16 words,
    // so psnrOf needs just one RGB and one YCbCr reader.
    ASSERT_EQ(KEL_MakeUncompressedParams(&out.u, 4, 0, rgb ? 2 : 1, rgb ? 8 : 1, frameLayout, 1, 0, 0, 0), 0);
    const uint32_t bytes = KEL_GetUncompressedBufferSize(&out.c, &out.u, 1);
    // The 64 extra bytes lie beyond the size given to the decoder, and their fill value shows any
    // write past the end.
    std::vector<uint8_t> decoded(bytes + 64, 0xC3);
    KelDecoder* decoder = nullptr;
    ASSERT_EQ(KEL_CreateDecoder(&out.c, &out.u, &out.d, &decoder), 0);
    ASSERT_EQ(KEL_DecodeFrame(decoder, frame.data(), decoded.data(), uint32_t(frame.size()), bytes), 0);
    KEL_DeleteDecoder(decoder);
    EXPECT_TRUE(std::all_of(decoded.begin() + bytes, decoded.end(), [](uint8_t v) { return v == 0xC3; }));
    const double psnr = psnrOf(c.in, decoded, KEL_GetRowBytes(width, &out.u), width, lines);
    EXPECT_GT(psnr, c.floor);
  }
}

}  // namespace
}  // namespace kelzi
