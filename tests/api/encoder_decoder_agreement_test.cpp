// The encoder's rows read back by the decoder's row decoder: every row
// decodes, uses the bits the encoder gave it, and every nonzero level the
// independent row reader finds comes out as a coefficient of the same sign.
#include <gtest/gtest.h>

#include <vector>

#include "decoder/row_decoder.h"
#include "kelzi.h"
#include "support/coded_row_parser.h"
#include "support/frame_bytes.h"
#include "tables/compression_records.h"
#include "transform/kernels/zigzag_scan.h"

namespace kelzi {
namespace {

using test::be32;

// The noise step relies on uint32_t wrapping modulo 2^32, so one seed gives the same bytes on each
// run. The ramp adds 0 to 127 and the noise 0 to 31, which keeps each byte between 64 and 222.
std::vector<uint8_t> textured(size_t bytes, uint32_t seed) {
  std::vector<uint8_t> r(bytes);
  for (size_t i = 0; i < bytes; ++i) {
    seed = seed * 1664525u + 1013904223u;
    r[i] = static_cast<uint8_t>(64 + (i % 1531) / 12 + ((seed >> 24) & 31));
  }
  return r;
}

struct Case {
  uint32_t id, componentType, colourLayout, rasterModel, colourModel;
};

TEST(EncoderDecoderAgreement, RowDecoderReadsEveryEncodedRow) {
  ASSERT_EQ(KEL_Initialize(), 0);
  const Case cases[] = {{1235, 4, 0x1, 1, 0}, {1237, 1, 0x1, 1, 0}, {1256, 16, 0x40, 2, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    CompressedParams cp{};
    UncompressedParams up{};
    EncodeOperationParams ep{};
    KEL_MakeCompressedParamsHD(&cp, c.id, 0);
    // A colour model of 0 in the table means that the values set by KEL_MakeCompressedParamsHD
    // stay.
    if (c.colourModel) {
      cp.colourTag = 1;
      cp.colourModel = c.colourModel;
    }
    KEL_MakeUncompressedParams(&up, c.componentType, 0, c.rasterModel, c.colourLayout, 64, 0, 0, 0, 0);
    KEL_MakeEncodeOperationParams(&ep, 4);
    KelEncoder* encoder = nullptr;
    ASSERT_EQ(KEL_CreateEncoder(&cp, &up, &ep, &encoder), 0);
    const uint32_t inBytes = KEL_GetUncompressedBufferSize(&cp, &up, 1);
    const auto raster = textured(inBytes, c.id);
    std::vector<uint8_t> frame(KEL_GetCompressedBufferSize(&cp));
    uint32_t written = 0;
    ASSERT_EQ(KEL_EncodeFrame(encoder, raster.data(), frame.data(), inBytes, static_cast<uint32_t>(frame.size()),
                              &written),
              0);
    KEL_DeleteEncoder(encoder);

    const CompressionIdRecord& r = *findCompressionRecord(c.id);
    RowCodeTables tables{r.acDecodeShort, r.acDecodeMedium, r.acDecodeLong, r.runDecode, r.dcDecode,
                         r.acShortLimit,  r.acMediumLimit,  r.dcDecodeBits, static_cast<uint8_t>(r.bitDepth)};
    int16_t luma[65], chroma[65];
    // The record's weights are looked up through the zigzag table because the row decoder takes
    // them in scan order. Entry 64 repeats the weight of position 63, so the extra slot holds a
    // defined value.
    for (unsigned k = 0; k < 64; ++k) {
      luma[k] = static_cast<int16_t>(r.lumaWeights[kZigzagScan[k]]);
      chroma[k] = static_cast<int16_t>(r.chromaWeights[kZigzagScan[k]]);
    }
    luma[64] = luma[63];
    chroma[64] = chroma[63];
    RowDecodeSetup setup;
    // The setup keeps pointers to these locals, so the tables and both weight arrays must outlive
    // the row loop.
    setup.tables = &tables;
    setup.chromaFormat = r.chromaSampling;
    setup.quantShift = quantShiftFor(c.id, r.bitDepth, r.chromaSampling);
    setup.lumaScanWeights = luma;
    setup.chromaScanWeights = chroma;
    setup.macroblocksPerRow = r.codedWidth / 16;
    const unsigned blocks = blocksPerMacroblock(r.chromaSampling);
    test::RawCodewords raw{r.levelCodes, r.levelRunCodes, r.runCodes, r.dcCodes, r.bitDepth};
    const uint32_t h = be32(frame.data());
    const uint32_t rows = (r.codedLines + 15) / 16;
    // One row's worth of blocks, reused for each row and not cleared here. A coefficient left over
    // from the row before would fail the sign checks wherever the new level is 0.
    std::vector<int16_t> coefficients(size_t{setup.macroblocksPerRow} * blocks * 64);
    std::vector<uint8_t> colourFlags(setup.macroblocksPerRow);
    for (uint32_t row = 0; row < rows; ++row) {
      const uint32_t at = be32(frame.data() + 368 + 4 * row);
      // Offsets count from the end of the header. The last row has no following entry, so it ends
      // where the 4-byte trailer begins.
      const uint32_t next = row + 1 < rows ? be32(frame.data() + 368 + 4 * (row + 1)) : written - 4 - h;
      const uint8_t* data = frame.data() + h + at;
      BitReader reader(data, next - at);
      ASSERT_EQ(decodeMacroblockRow(setup, reader, coefficients.data(), nullptr, colourFlags.data()), 0)
          << "row " << row;
      const auto parsed = test::parseCodedRow(raw, data, next - at, setup.macroblocksPerRow, blocks, false);
      ASSERT_EQ(parsed.error, "");
      // Both readers must stop at the same bit, which catches a decoder that gets the values right
      // but consumes too much or too little.
      ASSERT_EQ(reader.position(), parsed.bitsUsed) << "row " << row;
      for (unsigned m = 0; m < setup.macroblocksPerRow; ++m) {
        for (unsigned pos = 0; pos < blocks; ++pos) {
          // With 8 blocks, coded order differs from the decoder's storage order: the third coded
          // block, pos 2, is stored as block 4. With 12 blocks the two orders agree.
          static const unsigned kOrder422[8] = {0, 1, 4, 6, 2, 3, 5, 7};
          const unsigned b = blocks == 8 ? kOrder422[pos] : pos;
          const int16_t* decoded = coefficients.data() + (size_t{m} * blocks + b) * 64;
          // Position 0, the DC value, is left out. Only signs are compared; a level of 0 makes
          // both comparisons false and so demands a coefficient of exactly 0.
          for (unsigned k = 1; k < 64; ++k) {
            const int32_t level = parsed.macroblocks[m].blocks[pos].levels[k];
            const int16_t v = decoded[kRowScanElement[k]];
            ASSERT_EQ(level > 0, v > 0) << "row " << row << " mb " << m << " block " << b << " position " << k;
            ASSERT_EQ(level < 0, v < 0);
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace kelzi
