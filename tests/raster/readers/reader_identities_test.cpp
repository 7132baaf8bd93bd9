// Through the public encoder: the same picture given in different raster forms
// codes to the same frame (byte order of the pixel pairs, 8-bit against 16-bit
// words, 16-bit words against packed 10-bit).
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "kelzi.h"

namespace kelzi {
namespace {

struct Form {
  uint32_t componentType, colourLayout;
};

// Encodes a 1920 x 1080 picture of 10-bit codes (Y0 Cb Y1 Cr per pixel pair)
// written in the given raster form.
std::vector<uint8_t> encode(uint32_t id, uint32_t frameLayout, const Form& form,
                            const std::vector<uint16_t>& codes) {
  CompressedParams c{};
  UncompressedParams u{};
  EncodeOperationParams e{};
  KEL_MakeCompressedParamsHD(&c, id, 0);
  EXPECT_EQ(KEL_MakeUncompressedParams(&u, form.componentType, 0, 1, form.colourLayout, frameLayout, 0, 0, 0, 0), 0);
  KEL_MakeEncodeOperationParams(&e, 2);
  KelEncoder* handle = nullptr;
  EXPECT_EQ(KEL_CreateEncoder(&c, &u, &e, &handle), 0);
  if (!handle) return {};
  const size_t w = 1920, h = 1080;
  const uint32_t pitch = KEL_GetRowBytes(static_cast<uint32_t>(w), &u);
  std::vector<uint8_t> raster(KEL_GetUncompressedBufferSize(&c, &u, 1), 0);
  for (size_t y = 0; y < h; ++y) {
    uint8_t* line = &raster[pitch * y];
    for (size_t i = 0; i < 2 * w; ++i) {
      const uint16_t code = codes[2 * w * y + i];
      // Position i of the line in Y0 Cb Y1 Cr order; chroma first swaps pairs.
      const size_t at = form.colourLayout == 2 ? (i ^ 1) : i;
      switch (form.componentType) {
        case 1: line[at] = static_cast<uint8_t>(code >> 2); break;
        case 4: {
          const uint16_t word = static_cast<uint16_t>(code << 6);
          line[2 * at] = static_cast<uint8_t>(word);
          line[2 * at + 1] = static_cast<uint8_t>(word >> 8);
          break;
        }
        default: {  // packed: fields Cb Y Cr Y per pair, three per word
          const size_t pair = i / 4, k = i % 4;
          const size_t field = 4 * pair + (k == 0 ? 1 : k == 1 ? 0 : k == 2 ? 3 : 2);
          uint32_t word;
          std::memcpy(&word, line + 4 * (field / 3), 4);
          word |= static_cast<uint32_t>(code) << (10 * (field % 3));
          std::memcpy(line + 4 * (field / 3), &word, 4);
        }
      }
    }
  }
  std::vector<uint8_t> frame(KEL_GetCompressedBufferSize(&c));
  uint32_t written = 0;
  EXPECT_EQ(KEL_EncodeFrame(handle, raster.data(), frame.data(), static_cast<uint32_t>(raster.size()),
                            static_cast<uint32_t>(frame.size()), &written),
            0);
  KEL_DeleteEncoder(handle);
  frame.resize(written);
  return frame;
}

TEST(ReaderIdentities, RasterFormsOfOnePictureCodeAlike) {
  ASSERT_EQ(KEL_Initialize(), 0);
  std::mt19937 rng(5);
  std::vector<uint16_t> codes(2 * 1920 * 1080);
  for (size_t i = 0; i < codes.size(); ++i) {
    const size_t x = (i / 2) % 1920;
    codes[i] = static_cast<uint16_t>(((64 + x / 3 + rng() % 24) & 0x3FF) & ~3u);  // 8-bit exact
  }
  // 8-bit coding (progressive and interlaced): byte order and sample width.
  for (auto [id, layout] : {std::pair{1237u, 64u}, std::pair{1243u, 1u}}) {
    const auto ref = encode(id, layout, {1, 1}, codes);
    ASSERT_FALSE(ref.empty());
    EXPECT_EQ(encode(id, layout, {1, 2}, codes), ref) << id;
    EXPECT_EQ(encode(id, layout, {4, 1}, codes), ref) << id;
    EXPECT_EQ(encode(id, layout, {4, 2}, codes), ref) << id;
  }
  // 10-bit coding of full 10-bit codes: 16-bit words in both orders and packed.
  for (auto& c : codes) c = static_cast<uint16_t>(rng() & 0x3FF);
  const auto words = encode(1235, 64, {4, 1}, codes);
  ASSERT_FALSE(words.empty());
  EXPECT_EQ(encode(1235, 64, {4, 2}, codes), words);
  EXPECT_EQ(encode(1235, 64, {1024, 2}, codes), words);  // packed rasters carry layout 2
}

// The same RGB pixels stored B G R A and A R G B code alike (RGB to YCbCr).
TEST(ReaderIdentities, RgbChannelOrdersCodeAlike) {
  ASSERT_EQ(KEL_Initialize(), 0);
  std::mt19937 rng(8);
  const size_t w = 1920, h = 1080;
  std::vector<uint8_t> bgra(4 * w * h);
  for (size_t i = 0; i < bgra.size(); ++i)
    bgra[i] = static_cast<uint8_t>((i / 4 % w) / 8 + (i % 4) * 30 + rng() % 16);
  std::vector<std::vector<uint8_t>> frames;
  for (uint32_t layout : {0x8u, 0x4u}) {
    CompressedParams c{};
    UncompressedParams u{};
    EncodeOperationParams e{};
    KEL_MakeCompressedParamsHD(&c, 1237, 0);
    ASSERT_EQ(KEL_MakeUncompressedParams(&u, 1, 0, 2, layout, 64, 0, 0, 0, 0), 0);
    KEL_MakeEncodeOperationParams(&e, 2);
    KelEncoder* handle = nullptr;
    ASSERT_EQ(KEL_CreateEncoder(&c, &u, &e, &handle), 0);
    const uint32_t pitch = KEL_GetRowBytes(static_cast<uint32_t>(w), &u);
    std::vector<uint8_t> raster(KEL_GetUncompressedBufferSize(&c, &u, 1), 0);
    for (size_t y = 0; y < h; ++y)
      for (size_t x = 0; x < w; ++x) {
        const uint8_t* px = &bgra[4 * (w * y + x)];
        uint8_t* out = &raster[pitch * y + 4 * x];
        if (layout == 0x8) {
          std::memcpy(out, px, 4);
        } else {
          out[0] = px[3]; out[1] = px[2]; out[2] = px[1]; out[3] = px[0];
        }
      }
    std::vector<uint8_t> frame(KEL_GetCompressedBufferSize(&c));
    uint32_t written = 0;
    EXPECT_EQ(KEL_EncodeFrame(handle, raster.data(), frame.data(), static_cast<uint32_t>(raster.size()),
                              static_cast<uint32_t>(frame.size()), &written),
              0);
    KEL_DeleteEncoder(handle);
    frame.resize(written);
    frames.push_back(frame);
  }
  ASSERT_FALSE(frames[0].empty());
  EXPECT_EQ(frames[0], frames[1]);
}

}  // namespace
}  // namespace kelzi
