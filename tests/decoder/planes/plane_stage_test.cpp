/*
 * Tests the plane stages as their callers use them: a factory makes a stage, configure() sets its
 * layout, and process() transforms a run of blocks according to a table of component codes. The
 * first part covers the shared call contract, the cycling of the table and the placement of
 * samples in planes. The rest covers which class, instruction set and output step the factories
 * and the choice rule return for given settings. Kernel arithmetic is used here only as a
 * reference.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "decoder/planes/inverse_dct_full_stages.h"
#include "decoder/planes/inverse_dct_reduced_stages.h"
#include "decoder/planes/plane_stage_factories.h"
#include "decoder/planes/portable_inverse_dct_stages.h"
#include "decoder/row_decoder.h"
#include "support/block_patterns.h"
#include "cpu/cpu_features.h"
#include "transform/kernels/zigzag_scan.h"

namespace kelzi {
namespace {

// Reduced stages need a layout that names the rows to keep when the profile flag is 1, hence 512
// for them. Full size passes 0.
PlaneStageConfig decoderConfig(uint32_t blocksPerMacroblock, uint32_t scale = 1) {
  return makeDecoderPlaneStageConfig(scale == 1 ? 0 : 512, scale, 1, false, 64, blocksPerMacroblock);
}

// Finds a scale the stage will accept, so that one loop can configure full and reduced stages
// alike. Scale 2 stands in for both reduced sizes.
uint32_t scaleOf(const PlaneProcessor& stage) {
  return dynamic_cast<const InverseDctReducedStageBase*>(&stage) ? 2 : 1;
}

using Maker = std::unique_ptr<PlaneProcessor> (*)();
// Makers with fixed arguments give the contract test a uniform list. Their levels 0, 3 and 4 are
// the ones for which the factories offer a stage.
std::unique_ptr<PlaneProcessor> make8() { return createPlaneProcessor(1); }
std::unique_ptr<PlaneProcessor> makeA() { return createPlaneStageA(false, 1, 3); }
std::unique_ptr<PlaneProcessor> makeB() { return createPlaneStageB(0); }
std::unique_ptr<PlaneProcessor> makeC() { return createPlaneStageC(4); }
std::unique_ptr<PlaneProcessor> makeD() { return createPlaneStageD(3); }
std::unique_ptr<PlaneProcessor> makeReduced8() { return createPlaneProcessor(2); }
std::unique_ptr<PlaneProcessor> makeReduced10() { return createPlaneStageA(false, 4, 0); }
const Maker kMakers[] = {make8, makeA, makeB, makeC, makeD, makeReduced8, makeReduced10};

// The encoder's transforms write zigzag order; the row decoder places scan
// position k at the element the stages read: 8 * rev3(u) + rev3(v).
TEST(CoefficientOrder, RowDecoderPlacesZigzagPositionsWhereTheStagesReadThem) {
  auto rev3 = [](int n) { return ((n & 1) << 2) | (n & 2) | ((n >> 2) & 1); };
  for (int k = 0; k < 64; ++k) {
    // A scan entry is 8 * v + u. Entry 1 means v = 0, u = 1 and maps to element 32, while entry 8
    // means v = 1, u = 0 and maps to element 4, so the stored block is transposed as well as
    // bit-reversed.
    const int v = kZigzagScan[k] / 8, u = kZigzagScan[k] % 8;
    EXPECT_EQ(kRowScanElement[k], 8 * rev3(u) + rev3(v)) << k;
  }
}

// Runs the same sequence on each kind of stage. The order matters: the calls before the first
// successful configure() must fail without touching the buffer, and only afterwards do the
// argument checks become visible.
TEST(PlaneStages, CallContract) {
  const BlockComponentTable table = makeBlockComponentTable(8);
  for (Maker make : kMakers) {
    auto stage = make();
    ASSERT_TRUE(stage);
    EXPECT_EQ(stage->config().profileFlag, 1u);
    std::vector<int16_t> buf = test::randomBlocks(8, -200, 200, 1);
    const std::vector<int16_t> before = buf;

    // A stage that was never configured returns -1, even though its config() can already be read.
    EXPECT_EQ(stage->process(buf.data(), buf.data(), 8, table.data(), nullptr), -1);
    EXPECT_EQ(buf, before);
    const uint32_t scale = scaleOf(*stage);
    PlaneStageConfig bad = decoderConfig(0, scale);
    EXPECT_EQ(stage->configure(bad), -1);
    bad.blocksPerMacroblock = 14;
    EXPECT_EQ(stage->configure(bad), -1);
    // The two refused configurations must not leave the stage usable.
    EXPECT_EQ(stage->process(buf.data(), buf.data(), 8, table.data(), nullptr), -1);

    ASSERT_EQ(stage->configure(decoderConfig(8, scale)), 0);
    // Each null pointer gives -2, while a block count of 0 is a success that does nothing. The
    // comparison after these calls covers all four.
    EXPECT_EQ(stage->process(nullptr, buf.data(), 8, table.data(), nullptr), -2);
    EXPECT_EQ(stage->process(buf.data(), nullptr, 8, table.data(), nullptr), -2);
    EXPECT_EQ(stage->process(buf.data(), buf.data(), 8, nullptr, nullptr), -2);
    EXPECT_EQ(stage->process(buf.data(), buf.data(), 0, table.data(), nullptr), 0);
    EXPECT_EQ(buf, before);

    // Code 0 leaves the block as it was; every coded block is transformed.
    BlockComponentTable partial = table;
    partial[3] = 0;
    std::vector<int16_t> out(buf.size());
    // Input and output are the same buffer, so a skipped block keeps its coefficients. Block 3 has
    // code 0 and must come through unchanged.
    EXPECT_EQ(stage->process(buf.data(), buf.data(), 8, partial.data(), nullptr), 0);
    EXPECT_TRUE(std::equal(buf.begin() + 3 * 64, buf.begin() + 4 * 64, before.begin() + 3 * 64));
    EXPECT_FALSE(std::equal(buf.begin(), buf.begin() + 64, before.begin()));
  }
}

TEST(PlaneStages, BandsCycleTheComponentTable) {
  // A 4:2:2 band of 3 macroblocks is 24 blocks; the alpha stage of the same
  // band sees 12 blocks with period 4 (codes 1, 1, 1, 1 of the same table).
  struct Case { uint32_t blocksPerMacroblock; uint16_t count; BlockComponentTable table; };
  // Entry 5 is cleared, so with period 8 blocks 5, 13 and 21 of the 24 are skipped.
  BlockComponentTable holes = makeBlockComponentTable(8);
  holes[5] = 0;
  const Case cases[] = {{8, 24, holes}, {4, 12, makeBlockComponentTable(8)}, {6, 18, makeBlockComponentTable(6)},
                        {12, 24, makeBlockComponentTable(12)}};
  for (const Case& c : cases) {
    auto stage = createPlaneProcessor(1);
    ASSERT_EQ(stage->configure(decoderConfig(c.blocksPerMacroblock)), 0);
    // One block more than the stage is told to process. The loop below runs up to and including it
    // and expects it unchanged, which catches an overrun.
    std::vector<int16_t> buf = test::randomBlocks(c.count + 1, -300, 300, 2);
    const std::vector<int16_t> before = buf;
    ASSERT_EQ(stage->process(buf.data(), buf.data(), c.count, c.table.data(), nullptr), 0);
    for (uint16_t i = 0; i <= c.count; ++i) {
      std::vector<uint16_t> want(64);
      // The table position is the block index modulo the blocks of a macroblock: with period 6,
      // block 13 uses entry 1.
      const bool coded = i < c.count && c.table[i % c.blocksPerMacroblock] != 0;
      // The expectation comes from the scalar kernel applied to the saved coefficients, so the
      // stage must agree with it exactly, whatever instruction set it uses.
      if (coded) inverseDct8Scalar(before.data() + 64 * i, want.data(), 6);
      for (int j = 0; j < 64; ++j) {
        const uint16_t got = static_cast<uint16_t>(buf[64 * i + j]);
        ASSERT_EQ(got, coded ? want[j] : static_cast<uint16_t>(before[64 * i + j])) << "block " << i;
      }
    }
  }
}

TEST(PlaneStages, ReconfigurationTakesEffectAtTheNextCall) {
  auto stage = createPlaneStageA(false, 1, 3);
  std::vector<int16_t> buf = test::randomBlocks(8, -100, 100, 3);
  const std::vector<int16_t> before = buf;
  const BlockComponentTable table = makeBlockComponentTable(8);
  ASSERT_EQ(stage->configure(decoderConfig(4)), 0);
  // The second call replaces the first before any block is processed.
  ASSERT_EQ(stage->configure(decoderConfig(6)), 0);
  // Period 6: block 6 takes code 1 (position 0) and block 7 code 1 too.
  BlockComponentTable t = table;
  t[0] = 0;
  stage->process(buf.data(), buf.data(), 8, t.data(), nullptr);
  EXPECT_TRUE(std::equal(buf.begin(), buf.begin() + 64, before.begin()));
  // This block tells the two periods apart. With period 6 block 6 falls on the cleared entry 0 and
  // is skipped; with period 4 it would fall on entry 2 and be transformed.
  EXPECT_TRUE(std::equal(buf.begin() + 6 * 64, buf.begin() + 7 * 64, before.begin() + 6 * 64));
  EXPECT_FALSE(std::equal(buf.begin() + 7 * 64, buf.end(), before.begin() + 7 * 64));
}

// Planar output at full size stores 16-bit samples, and the column offset counts bytes. Each block
// has its own flat level, so a misplaced block shows up by its value.
TEST(PlaneStages, PlanarOutputWritesOneMacroblockIntoThePlanes) {
  constexpr uint32_t kWidth = 64, kLines = 16;
  // Luma takes 2 * 64 * 16 = 2048 bytes. Each chroma plane takes 1024, being half as wide but with
  // the same number of lines.
  constexpr size_t kLumaBytes = 2 * kWidth * kLines, kChromaBytes = kWidth * kLines, kGuard = 64;
  auto stage = createPlaneProcessor(1);
  PlaneStageConfig cfg = decoderConfig(8);
  cfg.planarOutput = 1;
  cfg.codedWidth = kWidth;
  ASSERT_EQ(stage->configure(cfg), 0);
  const BlockComponentTable table = makeBlockComponentTable(8);
  // Block b holds only a DC that decodes to 8-bit level 16 * (b + 1).
  std::vector<int16_t> mb(8 * 64, 0);
  // Inverts level = 128 + DC / 8. Block 0 gets DC 8 * (16 - 128) = -896 and decodes to 16; block 7
  // gets DC 0 and decodes to 128.
  for (int b = 0; b < 8; ++b) mb[64 * b] = static_cast<int16_t>(8 * (16 * (b + 1) - 128));

  // A luma line has 128 bytes and a macroblock covers 32 of them, so 96 is the last offset that
  // fits.
  for (uint32_t column : {0u, 32u, 96u}) {
    std::vector<uint8_t> planes(kLumaBytes + 2 * kChromaBytes + kGuard, 0xEE);
    PlaneStageOptions options;
    options.planeColumnOffset = column;
    ASSERT_EQ(stage->process(mb.data(), planes.data(), 8, table.data(), &options), 0);
    // Reads a sample through memcpy, because the planes are a byte buffer and a pointer cast would
    // break the aliasing rules.
    auto sample = [&](size_t byteOffset) {
      uint16_t v;
      std::memcpy(&v, planes.data() + byteOffset, 2);
      return v;
    };
    size_t written = 0;
    // Written samples are at most 128 << 2 = 512 and cannot equal the marker, so the count is
    // exact: 8 blocks of 64 samples and nothing else.
    for (size_t off = 0; off < planes.size(); off += 2) written += sample(off) != 0xEEEE;
    EXPECT_EQ(written, 8u * 64u) << "column " << column;
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) {
        const int block = (y / 8) * 2 + x / 8;
        EXPECT_EQ(sample(column + 2 * kWidth * y + 2 * x), (16 * (block + 1)) << 2) << y << "," << x;
      }
      for (int x = 0; x < 8; ++x) {
        // Chroma has half the luma pitch, 64 bytes a line, and half the column offset. The second
        // plane follows the first directly.
        const size_t cbAt = kLumaBytes + column / 2 + kWidth * y + 2 * x;
        EXPECT_EQ(sample(cbAt), (16 * (5 + y / 8)) << 2);
        EXPECT_EQ(sample(cbAt + kChromaBytes), (16 * (7 + y / 8)) << 2);
      }
    }
  }
  std::vector<uint8_t> planes(kLumaBytes + 2 * kChromaBytes, 0);
  PlaneStageOptions outside;
  // Offset 112 plus the 32 bytes of a macroblock ends at 144, past the 128-byte line.
  outside.planeColumnOffset = 2 * kWidth - 16;  // the macroblock would not fit the line
  EXPECT_EQ(stage->process(mb.data(), planes.data(), 8, table.data(), &outside), -3);
  // Planar output takes one whole macroblock at a time, so a ninth block is refused with the same
  // code. Neither refused call may write anything, which the count below confirms.
  EXPECT_EQ(stage->process(mb.data(), planes.data(), 9, table.data(), nullptr), -3);
  EXPECT_EQ(std::count(planes.begin(), planes.end(), 0), static_cast<long>(planes.size()));
}

TEST(PlaneStageFactories, KernelsByLevelAndUnofferedClasses) {
  initCpuFeatures();
  // Level 4 takes the highest form the 10/12-bit transform has on this processor.
  const KernelIsa top = highestKernelIsa(getCpuFeatureMask());
  // The expected set depends on the machine running the test: AVX2 if present, else SSE4.1, else
  // SSE2.
  const KernelIsa level4 = top >= KernelIsa::kAvx2    ? KernelIsa::kAvx2
                           : top >= KernelIsa::kSse41 ? KernelIsa::kSse41
                                                      : KernelIsa::kSse2;
  struct Case { int level; bool made; KernelIsa isa; };
  // Levels 0, 3 and 4 yield a stage; 1, 2 and 5 yield null. The isa field is meaningful only where
  // made is true.
  const Case cases[] = {{0, true, KernelIsa::kScalar}, {3, true, KernelIsa::kSse2}, {4, true, level4},
                        {1, false, {}}, {2, false, {}}, {5, false, {}}};
  for (const Case& c : cases) {
    std::unique_ptr<PlaneProcessor> stages[] = {createPlaneStageA(false, 1, c.level), createPlaneStageB(c.level),
                                                createPlaneStageC(c.level), createPlaneStageD(c.level)};
    for (const auto& stage : stages) {
      ASSERT_EQ(stage != nullptr, c.made) << c.level;
      if (stage) {
        EXPECT_EQ(stage->isa(), c.isa) << c.level;
      }
    }
  }
  EXPECT_EQ(createPlaneProcessor(1)->isa(), KernelIsa::kSse2);
  // The portable classes, whatever the level (plain integer arithmetic).
  for (int level : {0, 3, 4, 7}) {
    // The first argument selects the portable class, and the level no longer matters: level 7
    // works here too. The second argument picks full size (1) or reduced size (2).
    EXPECT_NE(dynamic_cast<InverseDct10FullPortableStage*>(createPlaneStageA(true, 1, level).get()), nullptr);
    EXPECT_NE(dynamic_cast<InverseDct10ReducedPortableStage*>(createPlaneStageA(true, 2, level).get()), nullptr);
  }
  EXPECT_NE(dynamic_cast<InverseDct8FullPortableStage*>(createPlaneProcessor(1, true).get()), nullptr);
  EXPECT_NE(dynamic_cast<InverseDct8ReducedPortableStage*>(createPlaneProcessor(2, true).get()), nullptr);
  EXPECT_EQ(createPlaneProcessor(1, true)->isa(), KernelIsa::kScalar);
  // Reduced size: the 8-bit stage on every processor, the 10-bit one by level.
  for (uint32_t kind : {2u, 4u}) {
    auto r8 = createPlaneProcessor(kind);
    ASSERT_NE(dynamic_cast<InverseDct8ReducedStage*>(r8.get()), nullptr);
    EXPECT_EQ(r8->isa(), KernelIsa::kSse2);
    for (const Case& c : cases) {
      auto r10 = createPlaneStageA(false, kind, c.level);
      ASSERT_EQ(r10 != nullptr, c.made) << c.level;
      if (r10) {
        EXPECT_NE(dynamic_cast<InverseDctReducedStage*>(r10.get()), nullptr);
        // Level 4 brings no higher instruction set at reduced size: only level 0 differs, with the
        // scalar form.
        EXPECT_EQ(r10->isa(), c.level == 0 ? KernelIsa::kScalar : KernelIsa::kSse2);
      }
    }
  }
  // Only 1, 2 and 4 are valid sizes, so 3 gives null from both factories.
  EXPECT_EQ(createPlaneProcessor(3), nullptr);
  EXPECT_EQ(createPlaneStageA(false, 3, 3), nullptr);
}

TEST(PlaneStageFactories, ChoiceRule) {
  // Expected: 0 none, 8 the 8-bit full stage, -8 / -10 the 8-bit / 10-bit
  // reduced stage, else the step of the 10/12-bit stage.
  struct Case { uint32_t id; int stream, profile; uint32_t scale; int level; int want; };
  // Indexed by the positive wants 1 to 4 below; entry 0 is a filler because 0 means no stage.
  const InverseDctOutputStep* steps[] = {nullptr, &kInverseStep10Profile10, &kInverseStep12Profile10,
                                         &kInverseStep12Profile8, &kInverseStep10Profile8};
  // Id 1260 keeps the 8-bit full stage even at scales 2 and 4, while 1237 at scale 2 gets the
  // reduced one. At reduced size the profile decides the depth: 12/8 gives the 8-bit stage and
  // 12/10 the 10-bit one. No stage is made for stream 16, for profile 12, or for level 2 with
  // profile 10.
  const Case cases[] = {
      {1237, 8, 8, 1, 4, 8},   {1260, 8, 8, 2, 4, 8},   {1260, 8, 8, 4, 0, 8},  {1235, 10, 10, 1, 3, 1},
      {1235, 10, 10, 1, 0, 1}, {1270, 12, 10, 1, 4, 2}, {1272, 12, 8, 1, 3, 3}, {1273, 10, 8, 1, 3, 4},
      {1272, 12, 8, 2, 3, -8}, {1235, 10, 10, 2, 3, -10}, {1237, 8, 8, 2, 3, -8}, {1235, 16, 10, 1, 3, 0},
      {1273, 10, 8, 4, 0, -8}, {1270, 12, 10, 4, 4, -10}, {1270, 12, 10, 2, 2, 0},
      {1235, 10, 12, 1, 3, 0}, {1235, 10, 10, 1, 2, 0}};
  for (const Case& c : cases) {
    auto stage = choosePlaneStage({c.id, c.stream, c.profile, c.scale, c.level});
    SCOPED_TRACE(testing::Message() << c.id << " " << c.stream << "/" << c.profile << " s" << c.scale << " l" << c.level);
    ASSERT_EQ(stage != nullptr, c.want != 0);
    if (c.want == 8) {
      EXPECT_NE(dynamic_cast<InverseDct8FullStage*>(stage.get()), nullptr);
    } else if (c.want == -8) {
      EXPECT_NE(dynamic_cast<InverseDct8ReducedStage*>(stage.get()), nullptr);
    } else if (c.want == -10) {
      EXPECT_NE(dynamic_cast<InverseDctReducedStage*>(stage.get()), nullptr);
    } else if (c.want != 0) {
      // All four 10/12-bit pairings share one class, so the type alone does not prove the right
      // choice. The rounding and shift of the output step are compared too.
      auto* high = dynamic_cast<InverseDctHighFullStage*>(stage.get());
      ASSERT_NE(high, nullptr);
      EXPECT_EQ(high->outputStep().addRows14, steps[c.want]->addRows14);
      EXPECT_EQ(high->outputStep().shift, steps[c.want]->shift);
    }
  }
}

}  // namespace
}  // namespace kelzi
