// Through the public encoder: the same picture given in different raster forms
// codes to the same frame (byte order of the pixel pairs, 8-bit against 16-bit
// words, 16-bit words against packed 10-bit, RGB channel orders).
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "kelzi.h"

namespace kelzi {
namespace {

constexpr size_t kWidth = 1920, kLines = 1080;

struct Form {
  uint32_t componentType, colourModel, colourLayout, frameLayout;
};

// Encodes one frame of compression ID `id` from a raster that `fill` writes
// (line pointer, line index); an empty result when a call failed.
std::vector<uint8_t> encode(uint32_t id, const Form& form,
                            const std::function<void(uint8_t*, size_t)>& fill) {
  CompressedParams c{};
  UncompressedParams u{};
  EncodeOperationParams e{};
  KEL_MakeCompressedParamsHD(&c, id, 0);
  EXPECT_EQ(KEL_MakeUncompressedParams(&u, form.componentType, 0, form.colourModel, form.colourLayout,
                                       form.frameLayout, 0, 0, 0, 0),
            0);
  KEL_MakeEncodeOperationParams(&e, 2);
  KelEncoder* handle = nullptr;
  EXPECT_EQ(KEL_CreateEncoder(&c, &u, &e, &handle), 0);
  if (!handle) return {};
  const uint32_t pitch = KEL_GetRowBytes(static_cast<uint32_t>(kWidth), &u);
  std::vector<uint8_t> raster(KEL_GetUncompressedBufferSize(&c, &u, 1), 0);
  for (size_t y = 0; y < kLines; ++y) fill(&raster[pitch * y], y);
  std::vector<uint8_t> frame(KEL_GetCompressedBufferSize(&c));
  uint32_t written = 0;
  const int32_t status = KEL_EncodeFrame(handle, raster.data(), frame.data(),
                                         static_cast<uint32_t>(raster.size()),
                                         static_cast<uint32_t>(frame.size()), &written);
  EXPECT_EQ(status, 0);
  KEL_DeleteEncoder(handle);
  if (status != 0) return {};
  frame.resize(written);
  return frame;
}

// A picture of 10-bit codes (Y0 Cb Y1 Cr per pixel pair) written in a YCbCr form.
std::vector<uint8_t> encodeYcc(uint32_t id, const Form& form, const std::vector<uint16_t>& codes) {
  return encode(id, form, [&](uint8_t* line, size_t y) {
    for (size_t i = 0; i < 2 * kWidth; ++i) {
      const uint16_t code = codes[2 * kWidth * y + i];
      // Position i in Y0 Cb Y1 Cr order; layout 2 stores Cb Y0 Cr Y1.
      const size_t at = form.colourLayout == 2 ? (i ^ 1) : i;
      if (form.componentType == 1) {
        line[at] = static_cast<uint8_t>(code >> 2);
      } else if (form.componentType == 4) {
        const uint16_t word = static_cast<uint16_t>(code << 6);
        line[2 * at] = static_cast<uint8_t>(word);
        line[2 * at + 1] = static_cast<uint8_t>(word >> 8);
      } else {  // packed: fields Cb Y Cr Y per pair, three to a word
        const size_t k = i % 4;
        const size_t field = 4 * (i / 4) + (k == 0 ? 1 : k == 1 ? 0 : k == 2 ? 3 : 2);
        uint32_t word;
        std::memcpy(&word, line + 4 * (field / 3), 4);
        word |= static_cast<uint32_t>(code) << (10 * (field % 3));
        std::memcpy(line + 4 * (field / 3), &word, 4);
      }
    }
  });
}

TEST(ReaderIdentities, RasterFormsOfOnePictureCodeAlike) {
  ASSERT_EQ(KEL_Initialize(), 0);
  std::mt19937 rng(5);
  std::vector<uint16_t> codes(2 * kWidth * kLines);
  for (size_t i = 0; i < codes.size(); ++i) {
    const size_t x = (i / 2) % kWidth;
    codes[i] = static_cast<uint16_t>(((64 + x / 3 + rng() % 24) & 0x3FF) & ~3u);  // 8-bit exact
  }
  // 8-bit coding (progressive and interlaced): byte order and sample width.
  for (auto [id, layout] : {std::pair{1237u, 64u}, std::pair{1243u, 1u}}) {
    const auto ref = encodeYcc(id, {1, 1, 1, layout}, codes);
    ASSERT_FALSE(ref.empty());
    EXPECT_EQ(encodeYcc(id, {1, 1, 2, layout}, codes), ref) << id;
    EXPECT_EQ(encodeYcc(id, {4, 1, 1, layout}, codes), ref) << id;
    EXPECT_EQ(encodeYcc(id, {4, 1, 2, layout}, codes), ref) << id;
  }
  // 10-bit coding of full 10-bit codes: 16-bit words in both orders and packed
  // (packed rasters carry layout 2).
  for (auto& c : codes) c = static_cast<uint16_t>(rng() & 0x3FF);
  const auto words = encodeYcc(1235, {4, 1, 1, 64}, codes);
  ASSERT_FALSE(words.empty());
  EXPECT_EQ(encodeYcc(1235, {4, 1, 2, 64}, codes), words);
  EXPECT_EQ(encodeYcc(1235, {1024, 1, 2, 64}, codes), words);
}

// The same RGB pixels stored B G R A and A R G B code alike (RGB to YCbCr).
TEST(ReaderIdentities, RgbChannelOrdersCodeAlike) {
  ASSERT_EQ(KEL_Initialize(), 0);
  std::mt19937 rng(8);
  std::vector<uint8_t> bgra(4 * kWidth * kLines);
  for (size_t i = 0; i < bgra.size(); ++i)
    bgra[i] = static_cast<uint8_t>((i / 4 % kWidth) / 8 + (i % 4) * 30 + rng() % 16);
  auto encodeOrder = [&](uint32_t layout) {
    return encode(1237, {1, 2, layout, 64}, [&](uint8_t* line, size_t y) {
      for (size_t x = 0; x < kWidth; ++x) {
        const uint8_t* px = &bgra[4 * (kWidth * y + x)];
        uint8_t* out = line + 4 * x;
        for (int c = 0; c < 4; ++c) out[c] = layout == 0x8 ? px[c] : px[3 - c];
      }
    });
  };
  const auto ref = encodeOrder(0x8);
  ASSERT_FALSE(ref.empty());
  EXPECT_EQ(encodeOrder(0x4), ref);
}

}  // namespace
}  // namespace kelzi
