#include "encoder/frame_encoder.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "common/status_text.h"
#include "encoder/code_tables.h"
#include "common/crc32.h"
#include "support/coded_row_parser.h"
#include "support/frame_bytes.h"
#include "support/processor_limit.h"
#include "threads/os/processor_cap.h"
#include "tables/compression_records.h"

namespace kelzi {
namespace {

enum class Content { Natural, Noise, Flat };

// Coefficients as a transform would leave them: a smooth DC field, AC
// magnitudes that fall with frequency and vary with the texture of the place,
// or full-range noise, or DC only.
class SyntheticSource final : public MacroblockRowSource {
 public:
  SyntheticSource(Content content, unsigned blocks, unsigned perRow, int dcRange)
      : content_(content), blocks_(blocks), perRow_(perRow), dcRange_(dcRange) {}
  int32_t transformRow(const uint8_t*, unsigned field, unsigned row, int16_t* c, int16_t*, uint8_t* colour,
                       uint8_t* fieldFlags) override {
    std::mt19937 rng(1000 * field + row);
    for (unsigned m = 0; m < perRow_; ++m) {
      colour[m] = m % 3 == 0;
      fieldFlags[m] = 0;
      const int texture = static_cast<int>((m * 7 + row * 3) % 40);
      for (unsigned b = 0; b < blocks_; ++b) {
        int16_t* blk = c + (size_t{m} * blocks_ + b) * 64;
        blk[0] = static_cast<int16_t>(dcRange_ * static_cast<int>((m + row) % 64) / 64 - dcRange_ / 2);
        for (unsigned p = 1; p < 64; ++p) {
          int v = 0;
          if (content_ == Content::Noise) {
            // Uniform pixel noise gives AC values of about this spread.
            v = static_cast<int>(rng() % (2 * noise_ + 1)) - noise_;
          } else if (content_ == Content::Natural) {
            const int amplitude = 1 + texture * 40 / static_cast<int>(p + 2);
            v = static_cast<int>(rng() % (2 * amplitude + 1)) - amplitude;
            if (m % 17 == 5 && p < 8) v *= 20;  // an edge
          }
          blk[p] = static_cast<int16_t>(v);
        }
      }
    }
    return 0;
  }

 private:
  Content content_;
  unsigned blocks_, perRow_;
  int dcRange_;
  int noise_ = dcRange_ / 6;
};

struct Encoder {
  EncoderCodeTables tables;
  uint32_t luma[64], chroma[64];
  EncoderConfig setup;
  FrameEncoder encoder;

  Encoder(uint32_t id, Content content, bool crc = false, uint32_t width = 0, uint32_t lines = 0) {
    const CompressionIdRecord* r = findCompressionRecord(id);
    EXPECT_NE(r, nullptr);
    CodewordTableView view{r->levelCodes, r->levelRunCodes, r->runCodes, r->dcCodes, r->bitDepth};
    EXPECT_TRUE(buildEncoderCodeTables(view, tables));
    const unsigned s = quantReciprocalShift(id, r->bitDepth, r->chromaSampling);
    for (unsigned i = 0; i < 64; ++i) {
      luma[i] = quantReciprocal(r->lumaWeights[i], s);
      chroma[i] = quantReciprocal(r->chromaWeights[i], s);
    }
    setup.tables = &tables;
    setup.lumaReciprocals = luma;
    setup.chromaReciprocals = chroma;
    setup.compressionId = id;
    setup.headerVersion = r->headerVersion;
    setup.chromaFormat = r->chromaSampling;
    setup.sampleDepth = r->bitDepth;
    setup.fields = r->frameCoded ? 1 : 2;
    setup.interlaced = r->interlaced;
    setup.codedWidth = width ? width : r->codedWidth;
    setup.codedLines = lines ? lines : r->codedLines;
    setup.mbPerRow = (setup.codedWidth + 15) / 16;
    setup.rowsPerField = (setup.codedLines / setup.fields + 15) / 16;
    setup.frameBytes = r->frameBytes;
    setup.codingBitBudget = r->codingBitBudget;
    setup.crcTrailer = crc;
    setup.colourCode = id == 1256 ? 1 : 0;
    const unsigned blocks = blocksPerMacroblock(r->chromaSampling);
    const unsigned perRow = setup.mbPerRow;
    const int dcRange = r->bitDepth == 8 ? 2000 : 8000;
    status = encoder.configure(setup, [=] { return std::make_unique<SyntheticSource>(content, blocks, perRow, dcRange); });
  }
  int32_t status = 0;
};

test::RawCodewords rawOf(uint32_t id) {
  const CompressionIdRecord* r = findCompressionRecord(id);
  return {r->levelCodes, r->levelRunCodes, r->runCodes, r->dcCodes, r->bitDepth};
}

using test::be32;

// Checks the layout of every field: header fields, a consistent row table,
// rows that parse with the independent reader and end in zero bits, zero
// padding and the trailer.
void checkFrame(const Encoder& e, const std::vector<uint8_t>& frame, uint32_t written, double* meanScale = nullptr) {
  const EncoderConfig& s = e.setup;
  ASSERT_EQ(written, s.frameBytes);
  const uint32_t share = s.fields == 1 ? s.frameBytes : s.frameBytes / 2;
  const uint32_t h = e.encoder.headerBytes();
  double scaleSum = 0;
  size_t mbCount = 0;
  for (uint32_t f = 0; f < s.fields; ++f) {
    const uint8_t* field = frame.data() + f * (s.frameBytes / 2);
    EXPECT_EQ(be32(field), h);
    EXPECT_EQ(be32(field + 40), s.compressionId);
    EXPECT_EQ(field[5] & 3, s.fields == 1 ? 1 : 2 + f);
    EXPECT_EQ((field[364] << 8) | field[365], s.rowsPerField);
    std::vector<uint32_t> offsets(s.rowsPerField);
    for (uint32_t r = 0; r < s.rowsPerField; ++r) offsets[r] = be32(field + 368 + 4 * r);
    for (uint32_t i = 368 + 4 * s.rowsPerField; i < h; ++i) ASSERT_EQ(field[i], 0);
    EXPECT_EQ(offsets[0], 0u);
    uint32_t end = 0;
    for (uint32_t r = 0; r < s.rowsPerField; ++r) {
      ASSERT_EQ(offsets[r] % 4, 0u);
      const uint32_t next = r + 1 < s.rowsPerField ? offsets[r + 1] : 0;
      const uint8_t* row = field + h + offsets[r];
      // The last row's size is found from its own content: parse up to the trailer.
      const size_t bytes = r + 1 < s.rowsPerField ? next - offsets[r] : share - 4 - h - offsets[r];
      ASSERT_TRUE(r + 1 == s.rowsPerField || next >= offsets[r]);
      const test::ParsedRow parsed = test::parseCodedRow(rawOf(s.compressionId), row, bytes, s.mbPerRow,
                                                         blocksPerMacroblock(s.chromaFormat), false);
      ASSERT_EQ(parsed.error, "") << "field " << f << " row " << r;
      ASSERT_TRUE(parsed.trailingZero) << "row " << r;
      if (r + 1 < s.rowsPerField) {
        EXPECT_LT(bytes * 8 - parsed.bitsUsed, 32u);  // sizes are exact
      }
      for (const auto& mb : parsed.macroblocks) {
        scaleSum += mb.scaleField;
        ++mbCount;
        EXPECT_NE(mb.scaleField, 0u);
        EXPECT_EQ(mb.scaleField & (mb.scaleField - 1), 0u);
      }
      end = offsets[r] + static_cast<uint32_t>((parsed.bitsUsed + 31) / 32 * 4);
    }
    EXPECT_LE(h + end + 4, share);
    for (uint32_t i = h + end; i < share - 4; ++i) ASSERT_EQ(field[i], 0) << "padding byte " << i;
    const uint32_t trailer = be32(field + share - 4);
    if (s.crcTrailer) {
      EXPECT_EQ(trailer, computeCrc32(field, static_cast<int32_t>(share - 4)));
    } else {
      EXPECT_EQ(trailer, 0x600DC0DEu);
    }
  }
  if (meanScale) *meanScale = scaleSum / static_cast<double>(mbCount);
}

struct FrameCase {
  uint32_t id;
  Content content;
  bool crc;
};

class FrameEncoderFrames : public ::testing::TestWithParam<FrameCase> {};

TEST_P(FrameEncoderFrames, LayoutRowsAndTrailerAreConsistent) {
  const FrameCase fc = GetParam();
  Encoder e(fc.id, fc.content, fc.crc);
  ASSERT_EQ(e.status, 0);
  ASSERT_EQ(e.encoder.setThreadCount(4), 0);
  std::vector<uint8_t> frame(e.setup.frameBytes, 0xCD);
  uint32_t written = 0;
  const uint8_t input = 0;
  ASSERT_EQ(e.encoder.encodeFrame(&input, frame.data(), &written), 0);
  double meanScale = 0;
  checkFrame(e, frame, written, &meanScale);
  if (fc.content == Content::Flat) {
    EXPECT_EQ(meanScale, 1.0);
  }
  if (fc.content == Content::Noise) {
    EXPECT_GT(meanScale, 2.0);
  }
}

INSTANTIATE_TEST_SUITE_P(Ids, FrameEncoderFrames,
                         ::testing::Values(FrameCase{1235, Content::Natural, false}, FrameCase{1235, Content::Noise, true},
                                           FrameCase{1235, Content::Flat, false}, FrameCase{1237, Content::Noise, false},
                                           FrameCase{1253, Content::Noise, false}, FrameCase{1253, Content::Natural, true},
                                           FrameCase{1241, Content::Noise, true}, FrameCase{1242, Content::Natural, false},
                                           FrameCase{1250, Content::Noise, false}, FrameCase{1252, Content::Noise, false},
                                           FrameCase{1256, Content::Noise, false}, FrameCase{1256, Content::Natural, true}));

TEST(FrameEncoder, SameBytesForAnyThreadCountAndRepeat) {
  std::vector<uint8_t> reference;
  for (uint32_t threads : {1u, 4u, 15u, 1u}) {
    Encoder e(1241, Content::Natural);
    ASSERT_EQ(e.status, 0);
    ASSERT_EQ(e.encoder.setThreadCount(threads), 0);
    std::vector<uint8_t> frame(e.setup.frameBytes);
    uint32_t written = 0;
    const uint8_t input = 0;
    ASSERT_EQ(e.encoder.encodeFrame(&input, frame.data(), &written), 0);
    ASSERT_EQ(e.encoder.encodeFrame(&input, frame.data(), &written), 0);
    if (reference.empty()) {
      reference = frame;
    } else {
      EXPECT_TRUE(frame == reference) << threads << " threads";
    }
  }
}

// With fewer processors than threads, fewer threads take part in each run,
// and the frame is the same.
TEST(FrameEncoder, SameBytesWhenFewerThreadsThanProcessorsTakePart) {
  std::vector<uint8_t> frames[2];
  for (int limited = 0; limited < 2; ++limited) {
    Encoder e(1241, Content::Natural);
    ASSERT_EQ(e.status, 0);
    ASSERT_EQ(e.encoder.setThreadCount(8), 0);
    const test::ProcessorLimit limit(limited ? 2 : 1024);
    if (limited && !limit.applied()) GTEST_SKIP() << "needs more than two processors";
    frames[limited].assign(e.setup.frameBytes, 0);
    uint32_t written = 0;
    const uint8_t input = 0;
    for (int frame = 0; frame < 3; ++frame)
      ASSERT_EQ(e.encoder.encodeFrame(&input, frames[limited].data(), &written), 0);
  }
  EXPECT_TRUE(frames[0] == frames[1]);
}

// Every phase takes as many threads as the count asks, up to what can run at
// once, from the next frame on: a raised count at once, and an encoding
// thread pinned to one processor leaves the encoder's own threads free.
TEST(FrameEncoder, ThreadsTakingPartFollowTheCountAndTheirProcessors) {
  const uint32_t processors = os::callingThreadCap();
  std::vector<uint8_t> frame;
  uint32_t written = 0;
  const uint8_t input = 0;
  {
    Encoder e(1241, Content::Natural);
    ASSERT_EQ(e.status, 0);
    frame.assign(e.setup.frameBytes, 0);
    ASSERT_EQ(e.encoder.setThreadCount(2), 0);
    ASSERT_EQ(e.encoder.encodeFrame(&input, frame.data(), &written), 0);
    EXPECT_EQ(e.encoder.threadsTakingPart(), std::min(2u, processors));
    ASSERT_EQ(e.encoder.setThreadCount(7), 0);
    ASSERT_EQ(e.encoder.encodeFrame(&input, frame.data(), &written), 0);
    EXPECT_EQ(e.encoder.threadsTakingPart(), std::min(7u, processors));
  }
  Encoder e(1241, Content::Natural);
  ASSERT_EQ(e.encoder.setThreadCount(7), 0);
  const test::ProcessorLimit pinned(1);
  if (!pinned.applied()) GTEST_SKIP() << "needs more than one processor";
  ASSERT_EQ(e.encoder.encodeFrame(&input, frame.data(), &written), 0);
  EXPECT_EQ(e.encoder.threadsTakingPart(), std::min(7u, processors));
}

// Rows sized from the selection shares' row sums, with each row's final
// choice made as it is coded, give the bytes of the final choice phase
// followed by the sizing of its arrays: for frames that fit as chosen, and
// for frames that only fit after requantisation (which always take the phase).
TEST(FrameEncoder, RowSumSizingGivesTheBytesOfTheFinalChoicePhase) {
  struct Case {
    uint32_t id;
    Content content;
    uint32_t frameBytes;  // 0: the ID's; fewer than the budget assumes make the sizing requantise
  };
  const Case cases[] = {{1235, Content::Natural, 0}, {1235, Content::Noise, 0},     {1237, Content::Noise, 0},
                        {1241, Content::Natural, 0}, {1241, Content::Noise, 0},     {1253, Content::Natural, 0},
                        {1256, Content::Noise, 0},   {1250, Content::Noise, 0},     {1235, Content::Noise, 800000},
                        {1237, Content::Natural, 500000}};
  bool requantised = false, fitted = false;
  for (const Case& c : cases) {
    std::vector<uint8_t> frames[2];
    std::vector<unsigned> passes;
    for (int sums = 1; sums >= 0; --sums) {
      setRowSumSizingForTests(sums != 0);
      Encoder e(c.id, c.content);
      ASSERT_EQ(e.status, 0);
      if (c.frameBytes != 0) {
        e.setup.frameBytes = c.frameBytes;
        const unsigned blocks = blocksPerMacroblock(e.setup.chromaFormat), perRow = e.setup.mbPerRow;
        const int dcRange = e.setup.sampleDepth == 8 ? 2000 : 8000;
        ASSERT_EQ(e.encoder.configure(e.setup, [content = c.content, blocks, perRow, dcRange] {
          return std::make_unique<SyntheticSource>(content, blocks, perRow, dcRange);
        }), 0);
      }
      ASSERT_EQ(e.encoder.setThreadCount(5), 0);
      frames[sums].assign(e.setup.frameBytes, 0xCD);
      uint32_t written = 0;
      const uint8_t input = 0;
      EXPECT_EQ(e.encoder.encodeFrame(&input, frames[sums].data(), &written), 0);
      passes = e.encoder.requantisationPasses();
    }
    setRowSumSizingForTests(true);
    EXPECT_TRUE(frames[0] == frames[1]) << c.id << " content " << static_cast<int>(c.content);
    for (unsigned p : passes) (p > 0 ? requantised : fitted) = true;
  }
  // Both paths were taken.
  EXPECT_TRUE(requantised);
  EXPECT_TRUE(fitted);
}

TEST(FrameEncoder, ThreadCountsAndJobRows) {
  Encoder e(1235, Content::Flat);
  ASSERT_EQ(e.status, 0);
  EXPECT_EQ(e.encoder.setThreadCount(0), 0);  // behaves as one thread
  EXPECT_EQ(e.encoder.threadCount(), 1u);
  // One transform and coding job per row whatever the thread count, and the
  // same number of counting jobs for every thread.
  for (uint32_t threads : {1u, 7u}) {
    EXPECT_EQ(e.encoder.setThreadCount(threads), 0);
    EXPECT_EQ(e.encoder.rowsTable(), std::vector<uint16_t>(68, 1));
    EXPECT_EQ(e.encoder.rangeJobCount(), kCountJobsPerThread * threads);
  }
  EXPECT_EQ(e.encoder.setThreadCount(1000), 0);
  EXPECT_EQ(e.encoder.threadCount(), 48u);
  Encoder two(1241, Content::Flat);
  ASSERT_EQ(two.encoder.setThreadCount(8), 0);
  EXPECT_EQ(two.encoder.rowsTable(), std::vector<uint16_t>(68, 1));
  EXPECT_EQ(two.encoder.rangeJobCount(), kCountJobsPerThread * 8);  // half in each field
  EXPECT_EQ(two.encoder.getMaxJobCount(), 68u);
}

TEST(FrameEncoder, UnconfiguredAndRefusedModes) {
  FrameEncoder idle;
  uint8_t byte = 0;
  uint32_t written = 7;
  EXPECT_EQ(idle.encodeFrame(&byte, &byte, &written), CodecNoInitialization);
  Encoder e(1235, Content::Flat);
  EncoderConfig bad = e.setup;
  bad.fields = 3;
  EXPECT_EQ(e.encoder.configure(bad, [] { return nullptr; }), CodecEncodeModeNotSupported);
  // Alpha planes come with one field only, lossless ones at depths up to 12 bits.
  bad = e.setup;
  bad.alpha = true;
  bad.fields = 2;
  EXPECT_EQ(e.encoder.configure(bad, [] { return nullptr; }), CodecEncodeModeNotSupported);
  bad = e.setup;
  bad.alpha = bad.losslessAlpha = true;
  bad.sampleDepth = 16;
  EXPECT_EQ(e.encoder.configure(bad, [] { return nullptr; }), CodecEncodeModeNotSupported);
  // A failed configuration leaves an encoder that refuses to encode.
  EXPECT_EQ(e.encoder.encodeFrame(&byte, &byte, &written), CodecNoInitialization);
}

TEST(FrameEncoder, TooSmallFrameIsAnOverflow) {
  Encoder e(1235, Content::Noise);
  EncoderConfig tiny = e.setup;
  tiny.frameBytes = 700 * 68;  // far below what the noise needs even at the coarsest index
  tiny.codingBitBudget = 100000;
  ASSERT_EQ(e.encoder.configure(tiny, [&] { return std::make_unique<SyntheticSource>(Content::Noise, 8, 120, 8000); }), 0);
  std::vector<uint8_t> frame(tiny.frameBytes);
  uint32_t written = 0;
  const uint8_t input = 0;
  EXPECT_EQ(e.encoder.encodeFrame(&input, frame.data(), &written), CodecEncodeBufferOverflow);
}

// A row the raster reader cannot serve fails the frame with the reader's
// status, whichever job meets it and however many threads run.
TEST(FrameEncoder, ARowThatCannotBeReadFailsTheFrame) {
  class FailingSource final : public MacroblockRowSource {
   public:
    int32_t transformRow(const uint8_t*, unsigned, unsigned row, int16_t*, int16_t*, uint8_t*, uint8_t*) override {
      return row == 40 ? CodecOperationNotSupported : 0;
    }
  };
  for (uint32_t threads : {1u, 6u}) {
    Encoder e(1237, Content::Flat);
    ASSERT_EQ(e.encoder.configure(e.setup, [] { return std::make_unique<FailingSource>(); }), 0);
    ASSERT_EQ(e.encoder.setThreadCount(threads), 0);
    std::vector<uint8_t> frame(e.setup.frameBytes);
    uint32_t written = 0;
    const uint8_t input = 0;
    EXPECT_EQ(e.encoder.encodeFrame(&input, frame.data(), &written), CodecOperationNotSupported) << threads;
  }
}

}  // namespace
}  // namespace kelzi
