// Decoding of every alpha format, intact and damaged, at 1 to 8 threads, with
// and without the trailer check, through reconfiguration and deletion right
// after a failed frame. The oracle is what a failed frame must leave: no write
// outside the caller's raster, an intact frame decoded identically afterwards
// at every thread count, and (in the sanitizer build) no leak and no invalid
// access. KELZI_SOAK_ROUNDS sets the damaged frames per decoder (default 12)
// and KELZI_SOAK_SEED the damage (default 1270); a long soak runs the
// sanitizer build with many rounds and several seeds.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <vector>

#include "kelzi.h"

namespace kelzi {
namespace {

struct Raster {
  uint32_t componentType, rasterColourModel, colourLayout;
};

struct AlphaFormat {
  const char* name;
  uint32_t id, width, height, depth, colourModel;
  bool lossless;  // lossless alpha (1270 only, variable-size frames)
  Raster encoded, decoded;
  bool decodeAlpha;
};

// Odd sizes: a partial last macroblock column and row. The 4:2:2 alpha IDs
// decode into no raster with alpha yet, so their frames are decoded without it
// (the alpha layer is stepped over).
constexpr AlphaFormat kFormats[] = {
    {"1270 RGB 10-bit transform alpha", 1270, 263, 125, 10, 2, false, {4, 2, 8}, {4, 2, 8}, true},
    {"1270 RGB 12-bit transform alpha", 1270, 263, 125, 12, 2, false, {0x20000, 2, 8}, {0x20000, 2, 8}, true},
    {"1270 RGB 10-bit transform alpha into 8-bit", 1270, 263, 125, 10, 2, false, {4, 2, 8}, {1, 2, 4}, true},
    {"1270 RGB 10-bit transform alpha into range-scaled", 1270, 263, 125, 10, 2, false, {4, 2, 8}, {8, 2, 8}, true},
    {"1270 RGB 10-bit lossless alpha", 1270, 263, 125, 10, 2, true, {4, 2, 8}, {4, 2, 8}, true},
    {"1270 RGB 12-bit lossless alpha", 1270, 263, 125, 12, 2, true, {0x20000, 2, 8}, {0x20000, 2, 8}, true},
    {"1271 YCbCr 10-bit alpha", 1271, 264, 125, 10, 1, false, {4, 1, 0x40000}, {4, 1, 1}, false},
    {"1272 YCbCr 8-bit alpha", 1272, 264, 125, 8, 1, false, {1, 1, 0x40000}, {1, 1, 1}, false},
    {"1273 YCbCr 8-bit alpha", 1273, 264, 125, 8, 1, false, {4, 1, 0x40000}, {1, 1, 1}, false},
};

uint32_t fromEnvironment(const char* name, uint32_t otherwise) {
  const char* text = std::getenv(name);
  const long value = text ? std::strtol(text, nullptr, 10) : 0;
  return value > 0 ? static_cast<uint32_t>(value) : otherwise;
}

uint32_t be32(const uint8_t* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

struct Formats {
  CompressedParams c{};
  UncompressedParams u{};
  uint32_t rasterBytes = 0;
};

Formats formatsOf(const AlphaFormat& f, const Raster& r) {
  Formats s;
  KEL_MakeCompressedParamsRI(&s.c, f.id, f.width, f.height, 1, f.colourModel, 1, f.depth, 0, 0, 0,
                             f.lossless ? 1 : 0, 1, f.lossless ? 1 : 0, 0);
  KEL_MakeUncompressedParams(&s.u, r.componentType, 0, r.rasterColourModel, r.colourLayout, 64, 0, 0, 0, 0);
  s.rasterBytes = KEL_GetUncompressedBufferSize(&s.c, &s.u, 1);
  return s;
}

// A picture with varied colour and a varied alpha plane: random words
// (or bytes) over smooth ramps.
std::vector<uint8_t> pictureFor(const Formats& s, std::mt19937& rng) {
  std::vector<uint8_t> raster(s.rasterBytes);
  const bool words = s.u.componentType != 1;
  for (size_t i = 0; i < raster.size(); ++i) {
    const uint32_t ramp = static_cast<uint32_t>((i * 7) / 13);
    raster[i] = static_cast<uint8_t>(words && (i & 1) ? (ramp >> 3) + rng() % 64 : ramp + rng() % 32);
  }
  if (!words) {
    for (uint8_t& v : raster) v = static_cast<uint8_t>(16 + v % 220);
  }
  return raster;
}

std::vector<uint8_t> encodeFrame(const Formats& s, std::mt19937& rng) {
  EncodeOperationParams e{};
  KEL_MakeEncodeOperationParams(&e, 3);
  KelEncoder* encoder = nullptr;
  EXPECT_EQ(KEL_CreateEncoder(&s.c, &s.u, &e, &encoder), 0);
  if (encoder == nullptr) return {};
  const std::vector<uint8_t> raster = pictureFor(s, rng);
  std::vector<uint8_t> frame(KEL_GetCompressedBufferSize(&s.c));
  uint32_t written = 0;
  EXPECT_EQ(KEL_EncodeFrame(encoder, raster.data(), frame.data(), s.rasterBytes, uint32_t(frame.size()), &written), 0);
  KEL_DeleteEncoder(encoder);
  frame.resize(written);
  return frame;
}

// One damage of the coded frame: bytes of the rows changed (late rows too, so
// that a band job fails part-way while another still runs), a row table entry
// moved, header bytes changed, or the frame cut short. Returns the size to hand
// to the decoder.
uint32_t damage(std::vector<uint8_t>& frame, std::mt19937& rng) {
  const uint32_t size = uint32_t(frame.size());
  const uint32_t header = std::min(be32(frame.data()), size);
  auto anywhereIn = [&](uint32_t from, uint32_t to) { return from + rng() % std::max<uint32_t>(1, to - from); };
  switch (rng() % 5) {
    case 0:  // a few bytes anywhere in the rows
      for (int i = 0, n = 1 + int(rng() % 4); i < n; ++i) {
        frame[anywhereIn(header, size - 4)] ^= uint8_t(1 + rng() % 255);
      }
      return size;
    case 1:  // a run of bytes in the second half of the rows
      for (uint32_t at = anywhereIn(header + (size - header) / 2, size - 4), n = 1 + rng() % 64;
           n > 0 && at < size - 4; --n, ++at) {
        frame[at] = uint8_t(rng());
      }
      return size;
    case 2: {  // a row table entry
      const uint32_t rows = (header > 0x280) ? (header - 0x280) / 4 : 0;
      if (rows == 0) return size;
      uint8_t* entry = frame.data() + 0x280 + 4 * (rng() % rows);
      entry[rng() % 4] ^= uint8_t(1 + rng() % 255);
      return size;
    }
    case 3:  // a header byte
      frame[rng() % std::max<uint32_t>(1, header)] ^= uint8_t(1 + rng() % 255);
      return size;
    default:  // cut short
      return anywhereIn(1, size);
  }
}

TEST(AlphaDecodeSoak, DamagedFramesAtEveryThreadCountLeaveNothingBehind) {
  ASSERT_EQ(KEL_Initialize(), 0);
  const uint32_t rounds = fromEnvironment("KELZI_SOAK_ROUNDS", 12);
  std::mt19937 rng(fromEnvironment("KELZI_SOAK_SEED", 1270));
  constexpr size_t kGuard = 64;
  for (const AlphaFormat& f : kFormats) {
    SCOPED_TRACE(f.name);
    const Formats source = formatsOf(f, f.encoded);
    const Formats s = formatsOf(f, f.decoded);
    ASSERT_NE(source.rasterBytes, 0u);
    ASSERT_NE(s.rasterBytes, 0u);
    const std::vector<uint8_t> frame = encodeFrame(source, rng);
    ASSERT_FALSE(frame.empty());
    std::vector<uint8_t> reference;
    for (uint32_t threads = 1; threads <= 8; ++threads) {
      for (uint32_t verifyTrailer : {0u, 1u}) {
        SCOPED_TRACE(testing::Message() << threads << " threads, trailer check " << verifyTrailer);
        DecodeOperationParams d{};
        KEL_MakeDecodeOperationParams(&d, 1, threads, verifyTrailer, f.decodeAlpha ? 1 : 0);
        KelDecoder* decoder = nullptr;
        ASSERT_EQ(KEL_CreateDecoder(&s.c, &s.u, &d, &decoder), 0);
        std::vector<uint8_t> out(s.rasterBytes + kGuard);
        auto decode = [&](const std::vector<uint8_t>& coded, uint32_t size) {
          std::fill(out.begin(), out.end(), 0xC3);
          const int32_t status = KEL_DecodeFrame(decoder, coded.data(), out.data(), size, s.rasterBytes);
          for (size_t i = s.rasterBytes; i < out.size(); ++i) {
            if (out[i] != 0xC3) {
              ADD_FAILURE() << "byte " << i - s.rasterBytes << " past the raster written";
              break;
            }
          }
          return status;
        };
        for (uint32_t round = 0; round < rounds; ++round) {
          std::vector<uint8_t> damaged = frame;
          const uint32_t size = damage(damaged, rng);
          decode(damaged, size);
        }
        // The handle is as good as new after any failure.
        ASSERT_EQ(decode(frame, uint32_t(frame.size())), 0);
        const std::vector<uint8_t> decoded(out.begin(), out.begin() + s.rasterBytes);
        if (reference.empty()) reference = decoded;
        EXPECT_TRUE(decoded == reference);
        // Configured again at another thread count right after a failed frame,
        // then deleted right after another.
        std::vector<uint8_t> damaged = frame;
        decode(damaged, damage(damaged, rng));
        KEL_MakeDecodeOperationParams(&d, 1, 9 - threads, verifyTrailer, f.decodeAlpha ? 1 : 0);
        ASSERT_EQ(KEL_ConfigureDecoder(&s.c, &s.u, &d, decoder), 0);
        EXPECT_EQ(decode(frame, uint32_t(frame.size())), 0);
        EXPECT_TRUE(std::equal(reference.begin(), reference.end(), out.begin()));
        damaged = frame;
        decode(damaged, damage(damaged, rng));
        KEL_DeleteDecoder(decoder);
      }
    }
  }
}

}  // namespace
}  // namespace kelzi
