// Alpha planes from the frame encoder back through the public decoder: lossless
// planes bit for bit at every depth and into rasters of another depth,
// transform-coded planes within a PSNR floor, and frames with alpha decoded
// with and without the alpha request.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "api/colour_field.h"
#include "encoder/frame_size.h"
#include "encoder/frame_encoder.h"
#include "common/picture_header.h"
#include "kelzi.h"
#include "tables/compression_records.h"
#include "cpu/cpu_features.h"
#include "transform/forward_dct.h"

namespace kelzi {
namespace {

using AlphaPattern = std::function<uint32_t(uint32_t x, uint32_t y, unsigned depth)>;

// A row source for 4:4:4 frames: grey colour (all coefficients 0, coded as
// RGB) and the alpha plane of `pattern`, handed on as samples (lossless) or
// transformed as the encoder's own stages would.
class AlphaSource final : public MacroblockRowSource {
 public:
  // For lossless alpha no transform is built and dct_ stays null; transformRow returns before it
  // would use it. The lossless flag must therefore be the same here and in the encoder's
  // configuration.
  AlphaSource(AlphaPattern pattern, unsigned depth, unsigned mbPerRow, bool lossless)
      : pattern_(std::move(pattern)), depth_(depth), mbPerRow_(mbPerRow), lossless_(lossless) {
    if (!lossless) {
      dct_ = createForwardDctForDepths(10, static_cast<int>(depth), simdLevel(getCpuFeatureMask()));
      DctSettings settings;
      // An alpha macroblock is 16 x 16 samples, that is four 8 x 8 blocks, which matches the 256
      // samples per macroblock that transformRow hands to the kernel.
      settings.blocksPerUnit = 4;
      dct_->init(settings);
      dct_->selectKernel(true);
    }
  }
  // The input pointer is ignored: the plane comes from pattern_ alone, so a test can compute any
  // expected code again from its coordinates.
  int32_t transformRow(const uint8_t*, unsigned, unsigned row, int16_t* coefficients, int16_t* alpha,
                       uint8_t* colourFlags, uint8_t* fieldFlags) override {
    // Twelve blocks of 64 coefficients per macroblock: four for each of the three 4:4:4
    // components. They are cleared even when no alpha is asked for.
    std::fill(coefficients, coefficients + size_t{mbPerRow_} * 12 * 64, int16_t{0});
    std::vector<int16_t> samples(size_t{mbPerRow_} * 256);
    // Samples are centred on zero before coding: at 10 bits half is 512, so codes 0..1023 become
    // -512..511.
    const int32_t half = 1 << (depth_ - 1);
    for (unsigned m = 0; m < mbPerRow_; ++m) {
      colourFlags[m] = 1;
      fieldFlags[m] = 0;
      for (unsigned y = 0; y < 16; ++y)
        for (unsigned x = 0; x < 16; ++x) {
          // Samples are stored block by block, not line by line: the block number (left to right,
          // then down) times 64, plus the place in the block. For m = 2, x = 9, y = 3 this is 512
          // + 64 + 24 + 1 = 601.
          const size_t e = size_t{m} * 256 + ((y >= 8 ? 2 : 0) + (x >= 8 ? 1 : 0)) * 64 + 8 * (y % 8) + x % 8;
          samples[e] = static_cast<int16_t>(static_cast<int32_t>(pattern_(16 * m + x, 16 * row + y, depth_)) - half);
        }
    }
    if (!alpha) return 0;
    if (lossless_) {
      std::copy(samples.begin(), samples.end(), alpha);
      return 0;
    }
    // The kernel's result is passed on as the status of the row, while the other paths return 0.
    return dct_->transformBlocks(samples.data(), alpha, static_cast<uint16_t>(mbPerRow_));
  }

 private:
  AlphaPattern pattern_;
  unsigned depth_, mbPerRow_;
  bool lossless_;
  std::unique_ptr<ForwardDctKernel> dct_;
};

// The compressed parameters travel with the frame because the decoder is created from them. Check
// status before using the bytes: after a refused configuration, frame is empty and written is 0.
struct AlphaFrame {
  CompressedParams c{};
  std::vector<uint8_t> frame;
  uint32_t written = 0;
  int32_t status = 0;
};

// Encodes a 1270 RGB frame of width x height with an alpha plane of `depth` bits.
AlphaFrame encodeAlphaFrame(uint32_t width, uint32_t height, unsigned depth, bool lossless, const AlphaPattern& pattern) {
  // This drives FrameEncoder directly instead of going through KEL_CreateEncoder, so that
  // AlphaSource can supply the rows. The configuration is therefore filled in by hand from the
  // compression record.
  AlphaFrame out;
  KEL_MakeCompressedParamsRI(&out.c, 1270, width, height, 1, 2, 1, depth, 0, 0, 0, lossless ? 1 : 0, 1,
                             lossless ? 1 : 0, 0);
  const CompressionIdRecord* r = findCompressionRecord(1270);
  // The configuration keeps pointers to these tables and to the reciprocals below. Being static
  // they outlive the local encoder, but each call rewrites them, so two calls must not run at the
  // same time.
  static EncoderCodeTables tables;
  CodewordTableView view{r->levelCodes, r->levelRunCodes, r->runCodes, r->dcCodes, r->bitDepth};
  EXPECT_TRUE(buildEncoderCodeTables(view, tables));
  static uint32_t luma[64], chroma[64];
  for (unsigned i = 0; i < 64; ++i) {
    // Rounded fixed-point reciprocal of the weight, about 2^21 / weight. A weight of 32 gives (16
    // + 65536) / 32 = 2048, shifted to 65536. A weight of 0 would divide by zero.
    luma[i] = ((r->lumaWeights[i] / 2 + 65536) / r->lumaWeights[i]) << 5;
    chroma[i] = ((r->chromaWeights[i] / 2 + 65536) / r->chromaWeights[i]) << 5;
  }
  EncoderConfig s;
  s.tables = &tables;
  s.lumaReciprocals = luma;
  s.chromaReciprocals = chroma;
  s.compressionId = 1270;
  s.headerVersion = r->headerVersion;
  s.resolutionIndependent = true;
  s.chromaFormat = 3;
  s.sampleDepth = depth;
  s.codedWidth = width;
  s.codedLines = height;
  // Both counts round up so that partial macroblocks are coded: 296 x 136 gives 19 macroblocks per
  // row and 9 rows.
  s.mbPerRow = (width + 15) / 16;
  s.rowsPerField = (height + 15) / 16;
  s.frameBytes = KEL_GetCompressedBufferSize(&out.c);
  const uint64_t colourBytes =
      resolutionIndependentFrameBytes(1270, width, height, lossless ? AlphaAllowance::None : AlphaAllowance::HalfAgain, 0);
  const uint32_t header = pictureHeaderBytes(height, s.rowsPerField);
  // The budget is in bits: the colour bytes less the header and 4 bytes, then less 24 bits per
  // macroblock and 31 bits per row. For 19 macroblocks and 9 rows that last part is 9 * (456 + 31)
  // = 4383 bits.
  s.codingBitBudget = static_cast<uint32_t>((colourBytes - header - 4) * 8 - s.rowsPerField * (s.mbPerRow * 24 + 31));
  s.unpadded = lossless;
  s.alpha = true;
  s.losslessAlpha = lossless;
  s.colourCode = static_cast<uint8_t>(frameColourField(out.c));
  FrameEncoder encoder;
  const unsigned perRow = s.mbPerRow;
  // The factory captures by value, so every source it makes has its own copy of the pattern and,
  // for transform-coded alpha, its own kernel.
  out.status = encoder.configure(s, [=] { return std::make_unique<AlphaSource>(pattern, depth, perRow, lossless); });
  if (out.status != 0) return out;
  encoder.setThreadCount(3);
  out.frame.assign(s.frameBytes, 0);
  // AlphaSource never looks at the picture, so one byte is enough to have a valid address to pass.
  const uint8_t input = 0;
  out.status = encoder.encodeFrame(&input, out.frame.data(), &out.written);
  return out;
}

struct Decoded {
  int32_t status = 0;
  std::vector<uint16_t> words;  // four words per pixel, A R G B
  uint32_t pitchWords = 0;
};

// Returns early with empty words if the decoder cannot be created, so callers assert on status
// before they index the raster.
Decoded decodeAlphaFrame(const AlphaFrame& f, uint32_t componentType, bool decodeAlpha, uint32_t threads = 2) {
  Decoded out;
  UncompressedParams u{};
  DecodeOperationParams d{};
  KEL_MakeUncompressedParams(&u, componentType, 0, 2, 0x4, 64, 0, 0, 0, 0);
  KEL_MakeDecodeOperationParams(&d, 1, threads, 1, decodeAlpha ? 1 : 0);
  KelDecoder* decoder = nullptr;
  out.status = KEL_CreateDecoder(&f.c, &u, &d, &decoder);
  if (out.status != 0) return out;
  const uint32_t bytes = KEL_GetUncompressedBufferSize(&f.c, &u, 1);
  out.pitchWords = KEL_GetRowBytes(f.c.width, &u) / 2;
  // Eight words more than the raster needs, prefilled with a marker. The decoder is told only the
  // raster's own size, and the last word is checked after the call, whether or not decoding
  // succeeded.
  out.words.assign(bytes / 2 + 8, 0x5A5A);
  out.status = KEL_DecodeFrame(decoder, f.frame.data(), reinterpret_cast<uint8_t*>(out.words.data()), f.written, bytes);
  KEL_DeleteDecoder(decoder);
  EXPECT_EQ(out.words.back(), 0x5A5A);  // nothing written past the raster
  return out;
}

class AlphaRoundTrip : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(KEL_Initialize(), 0); }
};

// Later tests pick entries by index (0 is the noise, 2 the ramps), so new patterns belong at the
// end. Each one is a pure function of position and depth, "random" included, which lets the
// comparisons recompute the codes.
const std::vector<std::pair<const char*, AlphaPattern>>& patterns() {
  static const std::vector<std::pair<const char*, AlphaPattern>> p = {
      {"random", [](uint32_t x, uint32_t y, unsigned d) { return (x * 2654435761u ^ y * 40503u) % (1u << d); }},
      {"opaque", [](uint32_t, uint32_t, unsigned d) { return (1u << d) - 1; }},
      {"ramps", [](uint32_t x, uint32_t y, unsigned d) { return (x * 13 + y * 5) % (1u << d); }},
      {"sparse", [](uint32_t x, uint32_t y, unsigned d) { return (x * 7 + y * 3) % 61 == 0 ? (x * y) % (1u << d) : 0; }},
  };
  return p;
}

TEST_F(AlphaRoundTrip, LosslessPlanesComeBackBitExact) {
  const uint32_t width = 296, height = 136;  // partial macroblocks on both edges
  for (unsigned depth : {10u, 12u}) {
    for (const auto& [name, pattern] : patterns()) {
      SCOPED_TRACE(testing::Message() << name << " at " << depth << " bits");
      const AlphaFrame f = encodeAlphaFrame(width, height, depth, true, pattern);
      ASSERT_EQ(f.status, 0);
      EXPECT_LE(f.written, f.frame.size());
      EXPECT_EQ(f.frame[7] & 3, 3);  // alpha, coded losslessly
      // The raster of the stream's depth holds the codes exactly; a 10-bit
      // raster of a 12-bit stream holds them rounded to 10 bits.
      const uint32_t sameDepth = depth == 12 ? 0x20000 : 4;
      for (uint32_t type : {sameDepth, 4u}) {
        const Decoded d = decodeAlphaFrame(f, type, true);
        ASSERT_EQ(d.status, 0) << type;
        const unsigned rasterDepth = type == 4 ? 10 : 12;
        for (uint32_t y = 0; y < height; ++y)
          for (uint32_t x = 0; x < width; ++x) {
            // Going from 12 to 10 bits, (4 * code + 8) / 16 rounds to nearest: code 1 gives 0 and
            // code 2 gives 1. Code 4095 would give 1024, hence the limit of 1023.
            const uint32_t code = pattern(x, y, depth);
            const uint32_t expected =
                rasterDepth == depth ? code : std::min<uint32_t>((4 * code + 8) / 16, 1023);
            // Alpha is the first of the four words, with its code in the top bits. Comparing the
            // whole word also requires the unused low bits to be zero.
            ASSERT_EQ(d.words[y * d.pitchWords + 4 * x], expected << (16 - rasterDepth))
                << "x " << x << " y " << y << " raster depth " << rasterDepth;
          }
      }
    }
  }
}

// The whole path through the public interface: a 10-in-16 ARGB raster into a
// variable-size 1270 frame with lossless alpha, and back.
TEST_F(AlphaRoundTrip, LosslessAlphaThroughThePublicInterface) {
  const uint32_t width = 296, height = 136;  // partial macroblocks on both edges
  for (unsigned depth : {10u, 12u})
    for (const auto& [name, pattern] : patterns()) {
      SCOPED_TRACE(testing::Message() << name << " at " << depth << " bits");
      // 10 or 12 significant bits at the top of each word of A R G B pixels.
      const uint32_t type = depth == 12 ? 0x20000 : 4;
      const unsigned shift = 16 - depth;
      CompressedParams c{};
      UncompressedParams u{};
      EncodeOperationParams e{};
      KEL_MakeCompressedParamsRI(&c, 1270, width, height, 1, 2, 1, depth, 0, 0, 0, 1, 1, 1, 0);
      KEL_MakeUncompressedParams(&u, type, 0, 2, 0x4, 64, 0, 0, 0, 0);
      KEL_MakeEncodeOperationParams(&e, 3);
      KelEncoder* encoder = nullptr;
      ASSERT_EQ(KEL_CreateEncoder(&c, &u, &e, &encoder), 0);
      const uint32_t bytes = KEL_GetUncompressedBufferSize(&c, &u, 1);
      const uint32_t pitch = KEL_GetRowBytes(width, &u) / 2;
      std::vector<uint16_t> raster(bytes / 2, 0);
      // The mask keeps the colour ramps within the depth, so that the shift cannot push bits out
      // of the 16-bit word.
      const uint32_t top = (1u << depth) - 1;
      for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
          uint16_t* p = &raster[y * pitch + 4 * x];
          p[0] = static_cast<uint16_t>(pattern(x, y, depth) << shift);
          p[1] = static_cast<uint16_t>(((x * 3) & top) << shift);
          p[2] = static_cast<uint16_t>(((y * 5) & top) << shift);
          p[3] = static_cast<uint16_t>((1u << (depth - 1)) << shift);
        }
      // Filled in by hand so that decodeAlphaFrame can be reused. It needs the parameters, the
      // bytes and the written length.
      AlphaFrame f;
      f.c = c;
      f.frame.assign(KEL_GetCompressedBufferSize(&c), 0);
      ASSERT_EQ(KEL_EncodeFrame(encoder, reinterpret_cast<const uint8_t*>(raster.data()), f.frame.data(),
                                bytes, static_cast<uint32_t>(f.frame.size()), &f.written),
                0);
      KEL_DeleteEncoder(encoder);
      EXPECT_EQ(f.frame[7] & 3, 3);  // alpha, coded losslessly
      const Decoded d = decodeAlphaFrame(f, type, true);
      ASSERT_EQ(d.status, 0);
      // Only the alpha words are compared; the colour words need not come back exactly.
      for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
          ASSERT_EQ(d.words[y * d.pitchWords + 4 * x], raster[y * pitch + 4 * x]) << "x " << x << " y " << y;
    }
}

TEST_F(AlphaRoundTrip, AlphaRequestDecidesWhetherTheAlphaWordsAreDecoded) {
  for (bool lossless : {true, false}) {
    SCOPED_TRACE(lossless ? "lossless" : "transform-coded");
    const AlphaFrame f = encodeAlphaFrame(256, 128, 10, lossless, patterns()[2].second);
    ASSERT_EQ(f.status, 0);
    const Decoded with = decodeAlphaFrame(f, 4, true);
    // This decode uses one thread and the other two, so the equal colour words below also show
    // that the thread count does not change them.
    const Decoded without = decodeAlphaFrame(f, 4, false, 1);
    ASSERT_EQ(with.status, 0);
    ASSERT_EQ(without.status, 0);
    size_t differing = 0;
    for (uint32_t y = 0; y < 128; ++y)
      for (uint32_t x = 0; x < 256; ++x) {
        const size_t p = y * with.pitchWords + 4 * x;
        // The fill is 0xFFFF, which no 10-bit code shifted to the top gives: 1023 << 6 is 0xFFC0.
        // An undecoded word can thus be told from an opaque decoded one.
        EXPECT_EQ(without.words[p], 0xFFFF);
        differing += with.words[p] != 0xFFFF;
        for (unsigned c = 1; c < 4; ++c) ASSERT_EQ(with.words[p + c], without.words[p + c]);
      }
    EXPECT_GT(differing, 256u * 128u / 2);
  }
}

TEST_F(AlphaRoundTrip, DamagedLosslessAlphaIsAnErrorAndStaysInTheRaster) {
  AlphaFrame f = encodeAlphaFrame(256, 128, 10, true, patterns()[0].second);
  ASSERT_EQ(f.status, 0);
  // Bytes 2 and 3 hold, high byte first, the position that the row offsets are relative to.
  const uint32_t h = (uint32_t{f.frame[2]} << 8) | f.frame[3];
  const auto offset = [&](unsigned row) {
    // The row table starts at byte 368 with one big-endian 32-bit entry per row. At 128 lines
    // there are 8 rows, so the entry for row 4, which marks the end of row 3, exists.
    const uint8_t* p = f.frame.data() + 368 + 4 * row;
    return h + ((uint32_t{p[0]} << 24) | (p[1] << 16) | (p[2] << 8) | p[3]);
  };
  // The tail of row 3 is alpha codewords (the colour macroblocks are flat):
  // all ones is a Rice prefix no codeword has.
  for (uint32_t i = (offset(3) + offset(4)) / 2; i < offset(4); ++i) f.frame[i] = 0xFF;
  // decodeAlphaFrame still checks its marker word when decoding fails, so this also covers writes
  // past the raster on the error path.
  EXPECT_EQ(decodeAlphaFrame(f, 4, true).status, -45);
  // Without the alpha request the alpha data is not read.
  EXPECT_EQ(decodeAlphaFrame(f, 4, false).status, 0);
}

TEST_F(AlphaRoundTrip, TransformCodedPlanesStayAboveAPsnrFloor) {
  const AlphaPattern soft = [](uint32_t x, uint32_t y, unsigned d) {
    // The value stays within 0.05..0.95, so at 10 bits the codes run from about 51 to 972. The 40
    // x 24 checkerboard adds steps of 0.3, about 307 codes, to the smooth waves.
    const double v = 0.5 + 0.3 * std::sin(x * 0.05) * std::cos(y * 0.07) + ((x / 40 + y / 24) % 2 ? 0.15 : -0.15);
    return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * ((1u << d) - 1)));
  };
  for (unsigned depth : {10u, 12u}) {
    SCOPED_TRACE(depth);
    const uint32_t width = 296, height = 136;
    const AlphaFrame f = encodeAlphaFrame(width, height, depth, false, soft);
    ASSERT_EQ(f.status, 0);
    // The low bit alone: alpha is present but not lossless, where the lossless frames above have
    // 3.
    EXPECT_EQ(f.frame[7] & 3, 1);
    const Decoded d = decodeAlphaFrame(f, depth == 12 ? 0x20000 : 4, true);
    ASSERT_EQ(d.status, 0);
    double squared = 0;
    for (uint32_t y = 0; y < height; ++y)
      for (uint32_t x = 0; x < width; ++x) {
        const double e = double(d.words[y * d.pitchWords + 4 * x] >> (16 - depth)) - soft(x, y, depth);
        squared += e * e;
      }
    const double peak = (1u << depth) - 1;
    // The small term keeps the division defined when the plane comes back exactly. At 10 bits, 50
    // dB allows a mean squared error of about 10.5, or some 3.2 codes RMS.
    const double psnr = 10 * std::log10(peak * peak / (squared / (width * height) + 1e-9));
    EXPECT_GT(psnr, 50.0);
  }
}

}  // namespace
}  // namespace kelzi
