// Round trips through the public API for the compression IDs whose lines are
// resampled between the raster width and the coded width (1244, 1258, 1259,
// 1260):
// the raster at its full width is narrowed by the encoder and widened by the
// decoder, in several raster layouts; the guard bytes around the caller's
// raster stay untouched.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "kelzi.h"
#include "tables/compression_id_catalogue.h"

namespace kelzi {
namespace {

struct Streams {
  CompressedParams c{};
  UncompressedParams u{};
  EncodeOperationParams e{};
  DecodeOperationParams d{};
};

Streams setupFor(uint32_t id, uint32_t componentType, uint32_t frameLayout, uint32_t widthMode, uint32_t threads) {
  Streams s;
  KEL_MakeCompressedParamsHD(&s.c, id, 0);
  KEL_MakeUncompressedParams(&s.u, componentType, 0, 1, 0x1, frameLayout, widthMode, 0, 0, 0);
  KEL_MakeEncodeOperationParams(&s.e, threads);
  KEL_MakeDecodeOperationParams(&s.d, 1, 4, 1, 0);
  return s;
}

// Smooth content: slow sweeps in luma and chroma, on the 8-bit scale.
double sampleAt(size_t x, size_t y, bool luma) {
  return luma ? 120 + 70 * std::sin(double(x) / 60.0) * std::cos(double(y) / 45.0)
              : 128 + 50 * std::cos(double(x) / 50.0 + double(y) / 80.0);
}

struct Coded {
  std::vector<uint8_t> raster, frame;
};

// Encodes smooth content in the raster form of `s`. With `fieldStep`, luma of
// the raster rows that hold the second field is raised by that many levels.
Coded encodeSmooth(const Streams& s, uint32_t width, uint32_t lines, double fieldStep = 0) {
  Coded out;
  const uint32_t bytes = KEL_GetUncompressedBufferSize(&s.c, &s.u, 1);
  const uint32_t pitch = KEL_GetRowBytes(width, &s.u);
  EXPECT_EQ(bytes, pitch * lines);
  const bool words = s.u.componentType == 4;
  out.raster.assign(bytes, 0);
  for (size_t y = 0; y < lines; ++y) {
    for (size_t x = 0; x < width; ++x) {
      const bool secondField = s.u.frameLayout == 1 ? (y & 1) != 0 : y >= lines / 2;
      const double v[2] = {sampleAt(x, y, true) + (secondField ? fieldStep : 0), sampleAt(x / 2, y, false)};
      for (int k = 0; k < 2; ++k) {  // Y Cb Y Cr: luma then the pixel's chroma sample
        const size_t at = y * pitch + (2 * x + (k == 0 ? 0 : 1)) * (words ? 2 : 1);
        if (words) {
          const uint16_t w = uint16_t(std::lround(4 * v[k]) << 6);
          std::memcpy(&out.raster[at], &w, 2);
        } else {
          out.raster[at] = uint8_t(std::lround(v[k]));
        }
      }
    }
  }
  KelEncoder* encoder = nullptr;
  EXPECT_EQ(KEL_CreateEncoder(&s.c, &s.u, &s.e, &encoder), 0);
  if (!encoder) return out;
  out.frame.assign(KEL_GetCompressedBufferSize(&s.c), 0);
  uint32_t written = 0;
  EXPECT_EQ(KEL_EncodeFrame(encoder, out.raster.data(), out.frame.data(), bytes, uint32_t(out.frame.size()), &written),
            0);
  out.frame.resize(written);
  KEL_DeleteEncoder(encoder);
  return out;
}

TEST(ResampledRoundTrip, SmoothPicturesComeBack) {
  ASSERT_EQ(KEL_Initialize(), 0);
  // fieldStep lifts the second field of interlaced pictures: a field landing
  // on the other field's rows costs far more than the PSNR floor allows.
  struct Case {
    uint32_t id, componentType, frameLayout, widthMode;
    double minPsnr, fieldStep;
  };
  const Case cases[] = {{1259, 1, 64, 1, 50.0, 0},  {1258, 1, 64, 1, 50.0, 0},  {1244, 1, 1, 1, 50.0, 0},
                        {1244, 1, 4, 1, 50.0, 0},   {1259, 4, 64, 1, 50.0, 0},  {1258, 4, 64, 1, 50.0, 0},
                        {1259, 1, 64, 4, 45.0, 0},  {1244, 1, 1, 4, 45.0, 0},   {1244, 1, 1, 1, 50.0, 24},
                        {1244, 1, 4, 1, 50.0, 24},  {1260, 1, 1, 1, 50.0, 24},  {1260, 1, 4, 1, 50.0, 24},
                        {1260, 4, 1, 1, 50.0, 24},  {1260, 1, 1, 4, 45.0, 24},
                        {1258, 1, 64, 4, 45.0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.id << " type " << c.componentType << " layout " << c.frameLayout
                                    << " width mode " << c.widthMode << " field step " << c.fieldStep);
    Streams s = setupFor(c.id, c.componentType, c.frameLayout, c.widthMode, 4);
    const CompressionIdInfo* info = findCompressionIdInfo(c.id);
    const uint32_t width = c.widthMode == 4 ? info->codedWidth : info->width;
    const uint32_t lines = info->linesPerField * info->fieldCount;
    const Coded coded = encodeSmooth(s, width, lines, c.fieldStep);
    ASSERT_FALSE(coded.frame.empty());
    const std::vector<uint8_t>& raster = coded.raster;
    const uint32_t bytes = uint32_t(raster.size());
    const bool words = c.componentType == 4;
    KelDecoder* decoder = nullptr;
    ASSERT_EQ(KEL_CreateDecoder(&s.c, &s.u, &s.d, &decoder), 0);
    std::vector<uint8_t> guarded(bytes + 128, 0xC3);
    uint8_t* out = guarded.data() + 64;
    ASSERT_EQ(KEL_DecodeFrame(decoder, coded.frame.data(), out, uint32_t(coded.frame.size()), bytes), 0);
    KEL_DeleteDecoder(decoder);
    for (size_t i = 0; i < 64; ++i) {
      ASSERT_EQ(guarded[i], 0xC3);
      ASSERT_EQ(guarded[64 + bytes + i], 0xC3);
    }
    double squared = 0;
    size_t n = 0;
    for (size_t i = 0; i < bytes; i += words ? 2 : 1, ++n) {
      const double a = words ? ((raster[i] | raster[i + 1] << 8) >> 6) / 4.0 : raster[i];
      const double b = words ? ((out[i] | out[i + 1] << 8) >> 6) / 4.0 : out[i];
      squared += (a - b) * (a - b);
    }
    const double psnr = 10 * std::log10(255.0 * 255.0 * double(n) / std::max(squared, 1e-9));
    EXPECT_GT(psnr, c.minPsnr);
  }
}

// Resampled rows decoded into a 10-in-16 RGB raster (B G R A words): a flat
// grey picture gives its exact level on every channel (luma code x 256, cut
// to 10 bits), alpha is opaque, and the guards around the raster stay.
TEST(ResampledRoundTrip, RgbRasterFromResampledRows) {
  ASSERT_EQ(KEL_Initialize(), 0);
  const CompressionIdInfo* info = findCompressionIdInfo(1259);
  const uint32_t width = info->width, lines = info->linesPerField;
  for (bool flat : {true, false}) {
    SCOPED_TRACE(flat);
    Streams s = setupFor(1259, 1, 64, 1, 4);
    Coded coded;
    if (flat) {
      KelEncoder* encoder = nullptr;
      ASSERT_EQ(KEL_CreateEncoder(&s.c, &s.u, &s.e, &encoder), 0);
      const uint32_t bytes = KEL_GetUncompressedBufferSize(&s.c, &s.u, 1);
      coded.raster.assign(bytes, 128);
      for (size_t i = 0; i < bytes; i += 2) coded.raster[i] = 120;
      coded.frame.assign(KEL_GetCompressedBufferSize(&s.c), 0);
      uint32_t written = 0;
      ASSERT_EQ(KEL_EncodeFrame(encoder, coded.raster.data(), coded.frame.data(), bytes, uint32_t(coded.frame.size()),
                                &written),
                0);
      coded.frame.resize(written);
      KEL_DeleteEncoder(encoder);
    } else {
      coded = encodeSmooth(s, width, lines);
    }
    Streams out = s;
    KEL_MakeUncompressedParams(&out.u, 4, 0, 2, 8, 64, 1, 0, 0, 0);
    const uint32_t bytes = KEL_GetUncompressedBufferSize(&out.c, &out.u, 1);
    ASSERT_EQ(bytes, width * 8 * lines);
    KelDecoder* decoder = nullptr;
    ASSERT_EQ(KEL_CreateDecoder(&out.c, &out.u, &out.d, &decoder), 0);
    std::vector<uint16_t> words(bytes / 2 + 32, 0x5A5A);
    ASSERT_EQ(KEL_DecodeFrame(decoder, coded.frame.data(), reinterpret_cast<uint8_t*>(words.data() + 16),
                              uint32_t(coded.frame.size()), bytes),
              0);
    KEL_DeleteDecoder(decoder);
    for (size_t i = 0; i < 16; ++i) {
      ASSERT_EQ(words[i], 0x5A5A);
      ASSERT_EQ(words[16 + bytes / 2 + i], 0x5A5A);
    }
    for (size_t i = 0; i < bytes / 2; ++i) {
      const uint16_t w = words[16 + i];
      if (i % 4 == 3) {
        ASSERT_EQ(w, 65535) << i;
      } else if (flat) {
        ASSERT_EQ(w, 120 * 256) << i;
      } else {
        ASSERT_EQ(w & 0x3F, 0) << i;
      }
    }
  }
}

// A raster whose writer has no planar-line path is refused, at creation or at
// the first frame; a frame is never reported decoded with nothing written.
// Each form states what it gets: the status of KEL_CreateDecoder and, when
// that is 0, the status of the first frame (0: a frame decoded).
TEST(ResampledRoundTrip, OtherRasterFormsFailCleanly) {
  ASSERT_EQ(KEL_Initialize(), 0);
  const CompressionIdInfo* info = findCompressionIdInfo(1259);
  const Coded coded = encodeSmooth(setupFor(1259, 1, 64, 1, 4), info->width, info->linesPerField);
  ASSERT_FALSE(coded.frame.empty());
  struct Form {
    uint32_t componentType, colourModel, colourLayout, scale;
    int32_t created;  // KEL_CreateDecoder
    int32_t decoded;  // KEL_DecodeFrame, when created is 0
  };
  constexpr Form kForms[] = {
      {64, 1, 1, 1, 0, 0},       // split 10-bit YCbCr
      {1024, 1, 1, 1, -1002, 0}, // packed 10-bit YCbCr
      {32, 1, 1, 1, -1002, 0},   // float YCbCr
      {8, 1, 1, 1, 0, 0},        // range-scaled YCbCr
      {1, 1, 1, 2, -1002, 0},    // 8-bit YCbCr at half scale
      {1, 2, 64, 1, -1002, 0},   // 8-bit R,G,B
      {1, 2, 8, 1, 0, 0},        // 8-bit B,G,R,A
      {1, 2, 4, 1, 0, 0},        // 8-bit A,R,G,B
      {8, 2, 8, 1, 0, 0},        // range-scaled B,G,R,A
  };
  for (const Form& f : kForms) {
    SCOPED_TRACE(testing::Message() << "component " << f.componentType << " model " << f.colourModel << " layout "
                                    << f.colourLayout << " scale " << f.scale);
    Streams s = setupFor(1259, 1, 64, 1, 4);
    KEL_MakeUncompressedParams(&s.u, f.componentType, 0, f.colourModel, f.colourLayout, 64, 1, 0, 0, 0);
    KEL_MakeDecodeOperationParams(&s.d, f.scale, 4, 1, 0);
    KelDecoder* decoder = nullptr;
    const int32_t made = KEL_CreateDecoder(&s.c, &s.u, &s.d, &decoder);
    EXPECT_EQ(made, f.created);
    if (made != 0) {
      EXPECT_EQ(decoder, nullptr);
      continue;
    }
    const uint32_t bytes = KEL_GetUncompressedBufferSize(&s.c, &s.u, f.scale);
    std::vector<uint8_t> out(bytes + 64, 0xC3);
    const int32_t status = KEL_DecodeFrame(decoder, coded.frame.data(), out.data(), uint32_t(coded.frame.size()), bytes);
    KEL_DeleteDecoder(decoder);
    EXPECT_EQ(status, f.decoded);
    EXPECT_TRUE(std::all_of(out.begin() + bytes, out.end(), [](uint8_t v) { return v == 0xC3; }));
    if (status == 0) {
      EXPECT_FALSE(std::all_of(out.begin(), out.begin() + bytes, [](uint8_t v) { return v == 0xC3; }));
    }
  }
}

// widthMode 4 alone means the coded width: any other value is the full raster
// width for the encoder and the decoder alike, so frames and decoded rasters
// equal those of widthMode 1, byte for byte.
TEST(ResampledRoundTrip, EveryWidthModeButFourIsTheFullWidth) {
  ASSERT_EQ(KEL_Initialize(), 0);
  for (uint32_t id : {1244u, 1258u, 1259u, 1260u}) {
    const CompressionIdInfo* info = findCompressionIdInfo(id);
    const uint32_t lines = info->linesPerField * info->fieldCount;
    const uint32_t layout = info->fieldCount == 2 ? 1 : 64;
    const Streams one = setupFor(id, 1, layout, 1, 4);
    const Coded reference = encodeSmooth(one, info->width, lines);
    ASSERT_FALSE(reference.frame.empty());
    const uint32_t bytes = uint32_t(reference.raster.size());
    std::vector<std::vector<uint8_t>> decoded;
    for (uint32_t widthMode : {1u, 0u, 2u, 0xFFFFFFFFu}) {
      SCOPED_TRACE(testing::Message() << id << " width mode " << widthMode);
      const Streams s = setupFor(id, 1, layout, widthMode, 4);
      ASSERT_EQ(KEL_GetUncompressedBufferSize(&s.c, &s.u, 1), bytes);
      EXPECT_TRUE(encodeSmooth(s, info->width, lines).frame == reference.frame);
      KelDecoder* decoder = nullptr;
      ASSERT_EQ(KEL_CreateDecoder(&s.c, &s.u, &s.d, &decoder), 0);
      std::vector<uint8_t> out(bytes, 0xC3);
      EXPECT_EQ(KEL_DecodeFrame(decoder, reference.frame.data(), out.data(), uint32_t(reference.frame.size()), bytes),
                0);
      KEL_DeleteDecoder(decoder);
      if (!decoded.empty()) {
        EXPECT_TRUE(out == decoded.front());
      }
      decoded.push_back(std::move(out));
    }
  }
}

// The resampled frame does not depend on how rows are spread over threads.
TEST(ResampledRoundTrip, FramesDoNotDependOnTheThreadCount) {
  ASSERT_EQ(KEL_Initialize(), 0);
  for (uint32_t id : {1259u, 1244u, 1260u}) {
    SCOPED_TRACE(id);
    const CompressionIdInfo* info = findCompressionIdInfo(id);
    const uint32_t lines = info->linesPerField * info->fieldCount;
    const uint32_t layout = info->fieldCount == 2 ? 1 : 64;
    const Coded one = encodeSmooth(setupFor(id, 1, layout, 1, 1), info->width, lines);
    const Coded many = encodeSmooth(setupFor(id, 1, layout, 1, 6), info->width, lines);
    ASSERT_FALSE(one.frame.empty());
    EXPECT_TRUE(one.frame == many.frame);
  }
}

}  // namespace
}  // namespace kelzi
