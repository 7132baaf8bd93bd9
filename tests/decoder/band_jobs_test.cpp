#include "decoder/band_jobs.h"

#include <gtest/gtest.h>

#include "common/picture_header.h"

#include <cstring>
#include <vector>

#include "decoder/decoder_frame_driver.h"
#include "transform/macroblock_colour_transform.h"
#include "raster/core/raster_writer.h"
#include "resample/line_resampler.h"
#include "resample/resampler_config.h"
#include "support/coded_rows.h"
#include "cpu/cpu_features.h"

namespace kelzi {
namespace {

// A test writer: copies each macroblock's 16-bit samples, block by block, to
// the band destination, or fails with a chosen status.
class CaptureWriter final : public RasterWriter {
 public:
  int32_t writeMacroblocks(const uint16_t* mbs, uint8_t* raster, uint32_t, uint32_t count,
                           const ConvertOptions* options) override {
    if (status != 0) return status;
    partial = options->lastRowPartial;
    std::memcpy(raster, mbs, size_t{count} * blocks * 128);
    ++calls;
    return 0;
  }
  int32_t writeMacroblocksOther(const uint16_t*, const uint16_t*, uint8_t*, uint32_t, const ConvertOptions*) override {
    ++otherCalls;
    return status;
  }
  int32_t status = 0;
  uint32_t blocks = 8;
  int calls = 0, otherCalls = 0;
  uint8_t partial = 0;
};

constexpr uint32_t kMbs = 3;

// One 8-bit 4:2:2 band job over a hand-built field of two rows, each of kMbs
// flat macroblocks; block b of macroblock m in row r is flat at level(r, m, b).
struct BandFixture {
  CompressionIdRecord record;
  CompressionIdInfo info{};
  RasterDescription description{};
  std::vector<uint8_t> field;  // row table (2 entries) then the coded rows
  std::vector<int16_t> samples;
  std::vector<uint8_t> output;

  static int level(int r, int m, int b) { return 16 + 40 * r + 20 * m + 3 * b; }

  explicit BandFixture(uint32_t id, bool fieldBits = false)
      : record(*findCompressionRecord(id)), info(*findCompressionIdInfo(id)),
        samples(kMbs * 8 * 64), output(2 * kMbs * 8 * 128 * 2 + 64) {
    description.sampling = 8;
    description.scale = 1;
    description.componentType = 1;
    description.frameLayout = 64;
    test::RecordCoder coder(record);
    field.assign(8, 0);
    static const int order[8] = {0, 1, 4, 6, 2, 3, 5, 7};
    for (int r = 0; r < 2; ++r) {
      storeBigEndian32(&field[4 * r], uint32_t(field.size() - 8));
      test::BitWriter w;
      int pred[3] = {0, 0, 0};
      for (uint32_t m = 0; m < kMbs; ++m) {
        if (fieldBits) {
          w.put(m == 1 ? 1 : 0, 1);  // only macroblock 1 is field-coded
          w.put(1, 10);
        } else {
          w.put(1, 11);
        }
        w.put(0, 1);
        for (int pos = 0; pos < 8; ++pos) {
          const int b = order[pos];
          const int p = b < 4 ? 0 : b < 6 ? 1 : 2;
          const int dc = 8 * (level(r, m, b) - 128);  // flat block: DC = 8 x centred level
          coder.putDc(w, dc - pred[p]);
          pred[p] = dc;
          coder.putEndOfBlock(w);
        }
      }
      w.alignTo(4);
      field.insert(field.end(), w.bytes().begin(), w.bytes().end());
    }
  }

  void prepare(BasicBandJob& job, uint16_t row) {
    ASSERT_TRUE(job.transform);
    PlaneStageConfig config;
    config.blocksPerMacroblock = 8;
    ASSERT_EQ(job.transform->configure(config), 0);
    fillScanWeights(record.lumaWeights, job.lumaScanWeights);
    fillScanWeights(record.chromaWeights, job.chromaScanWeights);
    job.coefficientBuffer = samples.data();
    job.sliceOffsets = field.data();
    job.frameData = field.data() + 8;
    job.frameDataBytes = field.size() - 8;
    job.destination = output.data();
    job.destinationEnd = output.data() + output.size();
    job.bytesPerPixel = 2;
    job.record = &record;
    job.frameLayout = 64;
    job.outputWidth = 16 * kMbs;
    job.rowCount = 2;
    job.macroblocksPerRow = kMbs;
    job.rowBytes = kMbs * 8 * 128 / 16;  // a band of 16 lines holds one row of captured blocks
    job.rowIndex = row;
    job.partialBand = row == 1;
  }
};

TEST(BandJobs, BuildTheirStagesFromTheRecord) {
  BandFixture f(1237);
  BasicBandJob job(f.description, f.info, f.record, 0, false);
  EXPECT_TRUE(job.transform);
  EXPECT_FALSE(job.alphaTransform);
  EXPECT_FALSE(job.colourStage);
  EXPECT_FALSE(job.resampler);
  EXPECT_EQ(job.outputDepth, 8);
  EXPECT_EQ(job.sourceDepth, 8);
  EXPECT_EQ(job.blockKinds[4], 2);
  EXPECT_EQ(job.blockKinds[6], 3);
  BandFixture f444(1256);
  BasicBandJob job444(f444.description, f444.info, f444.record, 1, false);
  EXPECT_TRUE(job444.colourStage);
  EXPECT_EQ(job444.blockKinds[0], 4);
  EXPECT_EQ(job444.blockKinds[11], 6);
}

TEST(BandJobs, FlatRowsComeBackExactInTheirBand) {
  for (bool simd : {false, true}) {
    BandFixture f(1237);
    std::unique_ptr<BasicBandJob> job;
    if (simd) {
      job = std::make_unique<DecodeBandJob>(f.description, f.info, f.record, 0, false);
    } else {
      job = std::make_unique<BasicBandJob>(f.description, f.info, f.record, 0, false);
    }
    auto* writer = new CaptureWriter;
    job->writer.reset(writer);
    for (uint16_t r = 0; r < 2; ++r) {
      f.prepare(*job, r);
      ASSERT_EQ(job->run(), 0) << "row " << r;
      EXPECT_EQ(writer->partial, r == 1 ? 1 : 0);
    }
    EXPECT_EQ(writer->calls, 2);
    const auto* out = reinterpret_cast<const uint16_t*>(f.output.data());
    for (int r = 0; r < 2; ++r)
      for (uint32_t m = 0; m < kMbs; ++m)
        for (int b = 0; b < 8; ++b)
          for (int i = 0; i < 64; ++i)
            ASSERT_EQ(out[((r * kMbs + m) * 8 + b) * 64 + i], BandFixture::level(r, int(m), b) << 6)
                << "simd " << simd << " row " << r << " mb " << m << " block " << b;
  }
}

// At half and quarter size a macroblock row fills 8 or 4 raster lines: band r
// of a frame-order raster starts r x 16 / scale lines down.
TEST(BandJobs, ReducedSizeBandsStartAtTheirOwnLines) {
  for (uint32_t scale : {2u, 4u}) {
    BandFixture f(1237);
    f.description.scale = scale;
    BasicBandJob job(f.description, f.info, f.record, 0, false);
    // No reduced-size inverse transform is built yet: the full-size one stands
    // in, the capturing writer only shows where the band goes.
    job.transform = createBandTransform(8, 1, 8, 1237, job.simdLevel);
    auto* writer = new CaptureWriter;
    job.writer.reset(writer);
    f.prepare(job, 1);
    job.scale = scale;
    ASSERT_EQ(job.run(), 0) << scale;
    size_t first = 0;  // first written sample (the capture copies non-zero words)
    while (first + 1 < f.output.size() && f.output[first] == 0 && f.output[first + 1] == 0) first += 2;
    EXPECT_EQ(first, size_t{job.rowBytes} * 16 / scale) << "scale " << scale;
  }
}

TEST(BandJobs, FieldCodedMacroblocksAreInterleaved) {
  BandFixture f(1260, true);
  BasicBandJob job(f.description, f.info, f.record, 0, false);
  ASSERT_TRUE(job.fieldMacroblockCapable);
  ASSERT_EQ(job.fieldCoding, 1u);
  auto* writer = new CaptureWriter;
  job.writer.reset(writer);
  f.prepare(job, 0);
  ASSERT_EQ(job.run(), 0);
  const auto* out = reinterpret_cast<const uint16_t*>(f.output.data());
  // Macroblock 1: frame lines alternate between the two stored fields (Y0 over Y2).
  for (int line = 0; line < 8; ++line) {
    const int src = line % 2 == 0 ? 0 : 2;
    EXPECT_EQ(out[(1 * 8 + 0) * 64 + line * 8], BandFixture::level(0, 1, src) << 6) << line;
  }
  // Macroblocks 0 and 2 are left in frame order.
  EXPECT_EQ(out[(0 * 8 + 0) * 64 + 8], BandFixture::level(0, 0, 0) << 6);
  EXPECT_EQ(out[(2 * 8 + 2) * 64], BandFixture::level(0, 2, 2) << 6);
}

// 4:4:4: a macroblock coded untransformed (its R, G, B blocks as they are) and
// one coded in the colour-difference form (flag bit 1) both come back as the
// same flat R, G and B levels.
TEST(BandJobs, ColourTransformedMacroblocksComeBackAsRgb) {
  const CompressionIdRecord record = *findCompressionRecord(1256);
  const CompressionIdInfo info = *findCompressionIdInfo(1256);
  RasterDescription description{};
  description.sampling = 2;
  description.scale = 1;
  description.componentType = 16;
  description.frameLayout = 64;
  BasicBandJob job(description, info, record, 1, false);
  ASSERT_TRUE(job.transform);
  ASSERT_TRUE(job.colourStage);
  auto* writer = new CaptureWriter;
  writer->blocks = 12;
  job.writer.reset(writer);
  PlaneStageConfig config;
  config.blocksPerMacroblock = 12;
  ASSERT_EQ(job.transform->configure(config), 0);

  const int levels[3] = {700, 400, 200};  // R, G, B on the 10-bit scale
  // DC coefficients of flat R, G, B blocks (A: 0, 1, 6, 7; B: 2, 3, 8, 9; C: 4, 5, 10, 11).
  std::vector<int16_t> rgb(12 * 64, 0), ycc(12 * 64, 0);
  for (int b = 0; b < 12; ++b) rgb[b * 64] = int16_t(8 * (levels[(b % 6) / 2] - 512));
  uint8_t clamped = 0;
  ASSERT_EQ(createMacroblockColourTransform(0)->rgbToYcc(rgb.data(), ycc.data(), 1, &clamped), 1);
  ASSERT_EQ(clamped, 0);

  test::RecordCoder coder(record);
  test::BitWriter w;
  int pred[3] = {0, 0, 0};
  for (int m = 0; m < 2; ++m) {
    w.put(1, 11);
    w.put(m == 1 ? 1 : 0, 1);  // macroblock 1 is in the colour-difference form
    const std::vector<int16_t>& blocks = m == 1 ? ycc : rgb;
    for (int b = 0; b < 12; ++b) {
      const int p = (b % 6) / 2;
      coder.putDc(w, blocks[b * 64] - pred[p]);
      pred[p] = blocks[b * 64];
      coder.putEndOfBlock(w);
    }
  }
  w.alignTo(4);
  std::vector<uint8_t> field(4, 0);
  field.insert(field.end(), w.bytes().begin(), w.bytes().end());
  std::vector<int16_t> samples(2 * 12 * 64);
  std::vector<uint8_t> output(2 * 12 * 128);
  fillScanWeights(record.lumaWeights, job.lumaScanWeights);
  fillScanWeights(record.chromaWeights, job.chromaScanWeights);
  job.coefficientBuffer = samples.data();
  job.sliceOffsets = field.data();
  job.frameData = field.data() + 4;
  job.frameDataBytes = field.size() - 4;
  job.destination = output.data();
  job.destinationEnd = output.data() + output.size();
  job.bytesPerPixel = 6;
  job.record = &record;
  job.frameLayout = 64;
  job.outputWidth = 32;
  job.rowCount = 1;
  job.macroblocksPerRow = 2;
  job.rowBytes = 16;
  ASSERT_EQ(job.run(), 0);
  const auto* out = reinterpret_cast<const uint16_t*>(output.data());
  for (int m = 0; m < 2; ++m)
    for (int b = 0; b < 12; ++b)
      for (int i = 0; i < 64; i += 9) {
        const int expected = levels[(b % 6) / 2] << 4;  // 10-bit level on the 14-bit scale
        EXPECT_NEAR(out[(m * 12 + b) * 64 + i], expected, 16) << "macroblock " << m << " block " << b;
      }
}

// A resampler that keeps the planar band it is handed.
class CaptureResampler final : public LineResampler {
 public:
  int32_t processLines(const void* source, void*, RasterWriter* w, const ResampleBand* band) override {
    src = static_cast<const uint16_t*>(source);
    rows = band->rowCount;
    writer = w;
    return status;
  }
  const uint16_t* src = nullptr;
  int32_t rows = 0;
  RasterWriter* writer = nullptr;
  int32_t status = 0;
};

// Widths that differ: every macroblock goes through the transform into the
// planar line buffer (luma, then Cb and Cr planes), field-coded macroblocks
// are interleaved there, and the band goes to the resampler.
TEST(BandJobs, ResampledRowsReachTheResamplerAsPlanes) {
  for (bool fieldBits : {false, true}) {
    BandFixture f(fieldBits ? 1260 : 1259, fieldBits);
    BasicBandJob job(f.description, f.info, f.record, 0, false);
    auto* writer = new CaptureWriter;
    job.writer.reset(writer);
    auto* resampler = new CaptureResampler;
    job.resampler.reset(resampler);
    f.prepare(job, 0);
    PlaneStageConfig config = makeDecoderPlaneStageConfig(64, 1, 1, true, 16 * kMbs, 8);
    ASSERT_EQ(job.transform->configure(config), 0);
    const uint32_t width = 16 * kMbs;
    std::vector<int16_t> lines(size_t{width} * 16 * 2);
    job.lineBuffer = lines.data();
    job.resample = 1;
    ASSERT_EQ(job.run(), 0) << fieldBits;
    ASSERT_EQ(resampler->src, reinterpret_cast<const uint16_t*>(lines.data()));
    EXPECT_EQ(resampler->rows, 16);
    EXPECT_EQ(resampler->writer, writer);
    const auto* luma = reinterpret_cast<const uint16_t*>(lines.data());
    const auto* cb = luma + size_t{width} * 16;
    for (uint32_t y = 0; y < 16; ++y)
      for (uint32_t x = 0; x < width; x += 5) {
        const int m = int(x / 16);
        // Frame line y of a field-coded macroblock is stored line y / 2 of its
        // first field (y even) or of its second (y odd).
        const uint32_t stored = fieldBits && m == 1 ? (y % 2 == 0 ? y / 2 : 8 + y / 2) : y;
        const int block = int((stored / 8) * 2 + (x % 16) / 8);
        ASSERT_EQ(luma[size_t{y} * width + x], BandFixture::level(0, m, block) << 2)
            << "field bits " << fieldBits << " line " << y << " x " << x;
        if (x % 2 == 0) {
          const int cbBlock = 4 + int(stored / 8);
          ASSERT_EQ(cb[size_t{y} * (width / 2) + x / 2], BandFixture::level(0, m, cbBlock) << 2)
              << "Cb line " << y << " x " << x;
        }
      }
    resampler->status = 3;  // not configured
    EXPECT_EQ(job.run(), -37);
  }
}

TEST(BandJobs, StageFailuresFailTheRow) {
  struct Case {
    int32_t writerStatus;
    bool writer;
    bool rowInside;
    int32_t expected;
    bool bandOutsideRaster = false;
  };
  const Case cases[] = {{-2, true, true, -7},  {-1, true, true, -8},  {3, true, true, -37},
                        {-5, true, true, -16}, {0, false, true, -8},  {0, true, false, -3},
                        {0, true, true, -7, true}};
  for (const Case& c : cases) {
    BandFixture f(1237);
    BasicBandJob job(f.description, f.info, f.record, 0, false);
    if (c.writer) {
      auto* writer = new CaptureWriter;
      writer->status = c.writerStatus;
      job.writer.reset(writer);
    }
    f.prepare(job, 1);
    if (!c.rowInside) job.frameDataBytes = 0;
    if (c.bandOutsideRaster) job.destinationEnd = job.destination + 16 * job.rowBytes;
    EXPECT_EQ(job.run(), c.expected) << c.writerStatus;
  }
}

TEST(BandJobs, OddWidthsGoThroughTheOtherWritePath) {
  BandFixture f(1237);
  BasicBandJob job(f.description, f.info, f.record, 0, false);
  auto* writer = new CaptureWriter;
  job.writer.reset(writer);
  f.prepare(job, 0);
  job.outputWidth = 16 * kMbs - 3;
  EXPECT_EQ(job.run(), 0);
  EXPECT_EQ(writer->otherCalls, 1);
  EXPECT_EQ(writer->calls, 0);
}

}  // namespace
}  // namespace kelzi
