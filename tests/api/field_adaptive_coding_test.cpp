// Field-adaptive coding (ID 1260) through the public interface: interlaced
// pictures whose fields differ choose field order where their lines comb, and
// come back through the decoder; progressive pictures keep frame order.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "kelzi.h"
#include "support/coded_row_parser.h"
#include "support/frame_bytes.h"
#include "tables/compression_records.h"

namespace kelzi {
namespace {

using test::be32;

using Picture = std::function<uint8_t(uint32_t x, uint32_t y)>;

struct Result {
  size_t fieldMacroblocks = 0, macroblocks = 0;
  double psnr = 0;
};

Result codeAndDecode(const Picture& picture) {
  Result result;
  CompressedParams c{};
  UncompressedParams u{};
  EncodeOperationParams e{};
  KEL_MakeCompressedParamsHD(&c, 1260, 0);
  // 8-bit Cb Y Cr Y at the full raster width, both fields interleaved.
  KEL_MakeUncompressedParams(&u, 1, 0, 1, 0x2, 1, 1, 0, 0, 0);
  KEL_MakeEncodeOperationParams(&e, 4);
  KelEncoder* encoder = nullptr;
  EXPECT_EQ(KEL_CreateEncoder(&c, &u, &e, &encoder), 0);
  if (!encoder) return result;
  const uint32_t bytes = KEL_GetUncompressedBufferSize(&c, &u, 1);
  const uint32_t pitch = KEL_GetRowBytes(1920, &u);
  std::vector<uint8_t> raster(bytes);
  for (uint32_t y = 0; y < bytes / pitch; ++y)
    for (uint32_t i = 0; i < pitch; ++i) {
      // Cb Y Cr Y: luma in the odd bytes follows the picture, chroma stays neutral.
      raster[y * pitch + i] = i % 2 ? picture(i / 2, y) : 128;
    }
  std::vector<uint8_t> frame(KEL_GetCompressedBufferSize(&c));
  uint32_t written = 0;
  EXPECT_EQ(KEL_EncodeFrame(encoder, raster.data(), frame.data(), bytes, static_cast<uint32_t>(frame.size()), &written),
            0);
  KEL_DeleteEncoder(encoder);
  EXPECT_EQ(frame[6] & 0x20, 0x20);  // adaptive field coding

  const CompressionIdRecord& r = *findCompressionRecord(1260);
  const test::RawCodewords raw{r.levelCodes, r.levelRunCodes, r.runCodes, r.dcCodes, r.bitDepth};
  const uint32_t h = be32(frame.data());
  const uint32_t rows = (r.codedLines + 15) / 16;
  const uint32_t perRow = r.codedWidth / 16;
  for (uint32_t row = 0; row < rows; ++row) {
    const uint32_t at = be32(frame.data() + 368 + 4 * row);
    const uint32_t next = row + 1 < rows ? be32(frame.data() + 368 + 4 * (row + 1)) : written - 4 - h;
    const auto parsed = test::parseCodedRow(raw, frame.data() + h + at, next - at, perRow, 8, true);
    EXPECT_EQ(parsed.error, "") << "row " << row;
    for (const auto& mb : parsed.macroblocks) {
      result.fieldMacroblocks += mb.fieldBit;
      ++result.macroblocks;
      EXPECT_NE(mb.scaleField, 0u);  // index 10 is never used where the field bit is coded
    }
  }

  DecodeOperationParams d{};
  KEL_MakeDecodeOperationParams(&d, 1, 4, 1, 0);
  KelDecoder* decoder = nullptr;
  EXPECT_EQ(KEL_CreateDecoder(&c, &u, &d, &decoder), 0);
  if (!decoder) return result;
  std::vector<uint8_t> decoded(bytes);
  EXPECT_EQ(KEL_DecodeFrame(decoder, frame.data(), decoded.data(), written, bytes), 0);
  KEL_DeleteDecoder(decoder);
  double squared = 0;
  size_t n = 0;
  for (size_t i = 1; i < bytes; i += 2, ++n) squared += (double(raster[i]) - decoded[i]) * (double(raster[i]) - decoded[i]);
  result.psnr = 10 * std::log10(255.0 * 255.0 / (squared / double(n) + 1e-9));
  return result;
}

TEST(FieldAdaptiveCoding, InterlacedMotionChoosesFieldOrderAndProgressiveDoesNot) {
  ASSERT_EQ(KEL_Initialize(), 0);
  // Soft vertical bars moving 6 pixels between the fields (odd lines are the second field).
  const auto bars = [](uint32_t x, uint32_t y, int shift) {
    const double phase = (double(x) + (y % 2 ? shift : 0)) * 2 * 3.14159265358979 / 48.0;
    return static_cast<uint8_t>(std::lround(126 + 90 * std::sin(phase) + (y * 40.0) / 1080.0));
  };
  const Result interlaced = codeAndDecode([&](uint32_t x, uint32_t y) { return bars(x, y, 6); });
  const Result progressive = codeAndDecode([&](uint32_t x, uint32_t y) { return bars(x, y, 0); });
  ASSERT_EQ(interlaced.macroblocks, 68u * 90u);
  EXPECT_GT(interlaced.fieldMacroblocks, interlaced.macroblocks * 3 / 4);
  EXPECT_EQ(progressive.fieldMacroblocks, 0u);
  // Field-order macroblocks come back in frame order (skipping the restoring
  // step would leave every combed macroblock far off).
  EXPECT_GT(interlaced.psnr, 36.0);
  EXPECT_GT(progressive.psnr, 36.0);
}

}  // namespace
}  // namespace kelzi
