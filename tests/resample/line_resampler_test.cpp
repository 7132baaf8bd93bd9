/*
 * Checks LineResampler's configuration state and the constant filter tables it selects from; no
 * samples are resampled here. The first three tests drive the object: construction must leave it
 * ready but not configured, configure() must pick tables from mode and scale and take over the
 * settings, and a refused call must return its reason and leave configured at 0. Table selection
 * is compared by address, so the last test looks inside the tables themselves at row layout,
 * unused slots and coefficient sums.
 */
#include "resample/line_resampler.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "common/converter_status.h"

namespace kelzi {
namespace {

TEST(LineResampler, ConstructionDefaultsAndAlignedBuffers) {
  LineResampler r;
  EXPECT_EQ(r.ready, 1);
  EXPECT_EQ(r.configured, 0);
  EXPECT_EQ(r.scale, 1);
  EXPECT_EQ(r.componentType, 1);
  EXPECT_EQ(r.colourCode, 4);
  EXPECT_EQ(r.rowBytes, 0);
  EXPECT_EQ(r.fieldSplit, 1);
  EXPECT_EQ(r.wideningPair[0], nullptr);
  EXPECT_EQ(r.filterTable8, nullptr);
  const struct {
    uint8_t* buffer;
    uint8_t* aligned;
    uint32_t bytes;
  } views[] = {{r.bufferA.data(), r.alignedA, LineResampler::kBufferABytes},
               {r.bufferB.data(), r.alignedB, LineResampler::kBufferBBytes},
               {r.bufferC.data(), r.alignedC, LineResampler::kBufferCBytes},
               {r.bufferD.data(), r.alignedD, LineResampler::kBufferDBytes}};
  for (const auto& v : views) {
    ASSERT_NE(v.buffer, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(v.aligned) % 16, 0u);
    // The aligned pointer may sit 0 to 15 bytes into its buffer. At the largest offset, 15,
    // aligned[bytes - 16] is buffer[bytes - 1], so the write below reaches at most the last byte
    // of the buffer.
    EXPECT_LT(v.aligned - v.buffer, 16);
    v.aligned[v.bytes - 16] = 1;  // the aligned view keeps bytes - 15 usable bytes
  }
  ASSERT_NE(r.bufferE.data(), nullptr);
  r.bufferE.data()[LineResampler::kBufferEBytes - 1] = 1;
}

TEST(LineResampler, ConfigureChoosesTablesByModeAndScale) {
  // Expected table addresses for one mode and scale. Modes 1 and 3 share the polyphase tables and
  // differ only in table8; among these rows mode 2 alone separates luma from chroma. A null table8
  // is an expected result too, as for mode 2 at scale 3.
  struct Row {
    int32_t mode, scale;
    const PolyphaseTable *wideLuma, *wideChroma, *narrowLuma, *narrowChroma;
    const PhaseTable8* table8;
  };
  const Row rows[] = {
      {1, 1, &kW43, &kW43, &kN34, &kN34, nullptr},
      {1, 2, &kW43, &kW43, &kN34, &kN34, &kT4Mode1Scale2},
      {1, 4, &kW43, &kW43, &kN34, &kN34, &kT4Mode1Scale4},
      {3, 2, &kW43, &kW43, &kN34, &kN34, &kT4Mode3Scale2},
      {3, 4, &kW43, &kW43, &kN34, &kN34, &kT4Mode3Scale4},
      {2, 2, &kW32Luma, &kW32Chroma, &kN23Luma, &kN23Chroma, &kT3Scale2},
      {2, 4, &kW32Luma, &kW32Chroma, &kN23Luma, &kN23Chroma, &kT3Scale4},
      {2, 3, &kW32Luma, &kW32Chroma, &kN23Luma, &kN23Chroma, nullptr},
      {4, 2, &kW41, &kW41, &kN14, &kN14, nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "mode " << row.mode << " scale " << row.scale);
    // A new object per row keeps a pointer chosen for the previous row from satisfying this one.
    LineResampler r;
    ResamplerConfig c;
    c.mode = row.mode;
    c.scale = row.scale;
    c.inWidth = 1440;
    c.outWidth = 1920;
    c.bandLines = 16;
    c.taps = 8;
    c.offsetBinary = 1;
    ASSERT_EQ(r.configure(c), kConvOk);
    EXPECT_EQ(r.configured, 1);
    EXPECT_EQ(r.wideningPair[0], row.wideLuma);
    EXPECT_EQ(r.wideningPair[1], row.wideChroma);
    EXPECT_EQ(r.narrowingPair[0], row.narrowLuma);
    EXPECT_EQ(r.narrowingPair[1], row.narrowChroma);
    EXPECT_EQ(r.filterTable8, row.table8);
    EXPECT_EQ(r.inWidth, 1440);
    EXPECT_EQ(r.outWidth, 1920);
    EXPECT_EQ(r.bandLines, 16);
    EXPECT_EQ(r.taps, 8);
    EXPECT_EQ(r.offsetBinary, 1);
  }
  // The rows above compare addresses, so they can tell luma from chroma, or mode 1 from mode 3,
  // only while these names denote distinct objects.
  EXPECT_NE(&kW32Luma, &kW32Chroma);
  EXPECT_NE(&kT4Mode1Scale2, &kT4Mode3Scale2);
}

TEST(LineResampler, UnknownModeIsRefusedAndLeavesItNotConfigured) {
  LineResampler r;
  ResamplerConfig c;
  c.mode = 1;
  c.scale = 2;
  ASSERT_EQ(r.configure(c), kConvOk);
  // A refusal is not a rollback: configured drops to 0 and the new inWidth is stored, yet the
  // tables picked for mode 1, scale 2 stay. Non-null tables therefore don't show that the last
  // configure() succeeded.
  c.mode = 5;
  c.inWidth = 720;
  EXPECT_EQ(r.configure(c), kConvPathUnsupported);
  EXPECT_EQ(r.configured, 0);
  EXPECT_EQ(r.inWidth, 720);
  EXPECT_EQ(r.wideningPair[0], &kW43) << "tables stay as they were";
  EXPECT_EQ(r.filterTable8, &kT4Mode1Scale2);

  LineResampler fresh;
  EXPECT_EQ(fresh.configure(c), kConvPathUnsupported);
  EXPECT_EQ(fresh.configured, 0);
  EXPECT_EQ(fresh.wideningPair[0], nullptr);

  LineResampler starved;
  starved.ready = 0;  // as after a failed work-buffer allocation
  // The mode is valid again, so this refusal comes from ready being 0 and not from the mode.
  c.mode = 1;
  EXPECT_EQ(starved.configure(c), kConvAllocFailed);
  EXPECT_EQ(starved.configured, 0);
}

TEST(ResamplerTables, HeadersPhaseRowsAndWeightSums) {
  struct Row {
    const PolyphaseTable* table;
    int32_t phaseCount, inputStep, edgeCount, sum;
  };
  const Row rows[] = {{&kW43, 4, 3, 3, 2048},     {&kN34, 3, 4, 7, 2048},     {&kW32Luma, 3, 2, 7, 2048},
                      {&kW32Chroma, 3, 2, 7, 2048}, {&kN23Luma, 2, 3, 7, 2048}, {&kN23Chroma, 2, 3, 7, 2048},
                      {&kW41, 4, 1, 1, 512},        {&kN14, 1, 4, 7, 2048}};
  for (const Row& r : rows) {
    const PolyphaseTable& t = *r.table;
    EXPECT_EQ(t.phaseCount, r.phaseCount);
    EXPECT_EQ(t.inputStep, r.inputStep);
    EXPECT_EQ(t.edgeCount, r.edgeCount);
    int32_t row = 0;
    for (int p = 0; p < 11; ++p) {
      if (p >= t.phaseCount) {
        // The OR is 0 only when all three fields are 0, so one check covers the whole unused slot.
        EXPECT_EQ(t.phaseRow[p] | t.phaseTaps[p] | t.phaseOffset[p], 0);
        continue;
      }
      // Coefficient rows are packed end to end, so each phaseRow equals the sum of the tap counts
      // before it. For kW41, phaseRow[3] is 45 because phases 0 to 2 hold 45 coefficients
      // together.
      EXPECT_EQ(t.phaseRow[p], row);
      int32_t sum = 0;
      for (int i = 0; i < t.phaseTaps[p]; ++i) sum += t.coefficients[row + i];
      EXPECT_EQ(sum, r.sum) << "phase " << p;
      row += t.phaseTaps[p];
    }
  }
  EXPECT_EQ(kW43.phaseTaps[0], 7);
  EXPECT_EQ(kW43.phaseOffset[3], 2);
  EXPECT_EQ(kW41.phaseRow[3], 45);

  // These tables use a fixed stride of 8 coefficients per phase. Their sums differ by one between
  // phases, so each phase has its own expected value instead of a shared total.
  const int32_t t4Sums[] = {2048, 2049, 2049, 2048};
  const int32_t t3Sums[] = {2047, 2048, 2047};
  for (int p = 0; p < 4; ++p) {
    int32_t sum = 0;
    for (int i = 0; i < 8; ++i) sum += kT4Mode3Scale4.coefficients[8 * p + i];
    EXPECT_EQ(sum, t4Sums[p]);
    EXPECT_EQ(kT4Mode1Scale2.coefficients[8 * p + 7], 0);
  }
  for (int p = 0; p < 3; ++p) {
    int32_t sum = 0;
    for (int i = 0; i < 8; ++i) sum += kT3Scale2.coefficients[8 * p + i];
    EXPECT_EQ(sum, t3Sums[p]);
  }
}

}  // namespace
}  // namespace kelzi
