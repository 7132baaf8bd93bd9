/*
 * Tests the kernel that rewrites luma pairs and their shared chroma in place, using the constants
 * a code selects. The first test sends single fixed triples through the kernel table and compares
 * them with worked results. The second calls the scalar and SSE2 forms directly on equal copies of
 * a line and expects identical output; its fixed seed makes a failure repeatable.
 */
#include "raster/kernels/colour_step.h"

#include "raster/kernels/writer_kernel_table.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace kelzi {
namespace {

struct Triple {
  uint16_t y, cb, cr;
};

// Both lumas of the one pair start equal and share its chroma, so they must also end equal, and
// one of them can stand for the result.
Triple stepOne(uint32_t code, Triple in, int32_t offset, int32_t maxValue) {
  uint16_t y[2] = {in.y, in.y};
  uint16_t cb = in.cb, cr = in.cr;
  writerKernels().colourStepPairs(colourStepFor(code), y, &cb, &cr, 1, offset, maxValue);
  EXPECT_EQ(y[0], y[1]);
  return {y[0], cb, cr};
}

TEST(ColourStep, WorkedPairsOfBothDirectionsAndDepths) {
  struct Case {
    uint32_t code;
    Triple in, out;
    int32_t offset, max;
  } cases[] = {
      {8, {512, 960, 512}, {460, 968, 546}, 512, 1023},
      {8, {512, 512, 960}, {419, 563, 971}, 512, 1023},
      {8, {0, 0, 0}, {166, 0, 0}, 512, 1023},
      {8, {1023, 1023, 1023}, {858, 1023, 1023}, 512, 1023},
      {4, {512, 960, 512}, {556, 955, 480}, 512, 1023},
      {4, {512, 512, 960}, {598, 462, 953}, 512, 1023},
      {4, {0, 0, 0}, {0, 62, 46}, 512, 1023},
      {4, {1023, 1023, 1023}, {1023, 961, 977}, 512, 1023},
      {8, {128, 240, 128}, {115, 242, 136}, 128, 255},
      {4, {128, 128, 240}, {149, 116, 238}, 128, 255},
      {8, {100, 228, 228}, {68, 241, 238}, 128, 255},
      {4, {100, 228, 228}, {129, 216, 219}, 128, 255},
      {8, {100, 200, 50}, {108, 192, 53}, 128, 255},
      {4, {100, 200, 50}, {92, 208, 46}, 128, 255},
      // Neutral chroma is unchanged; any other code only limits.
      {8, {940, 512, 512}, {940, 512, 512}, 512, 1023},
      {4, {235, 128, 128}, {235, 128, 128}, 128, 255},
      {2, {4095, 1200, 7}, {1023, 1023, 7}, 512, 1023},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "code " << c.code << " in " << c.in.y << "," << c.in.cb << "," << c.in.cr);
    const Triple out = stepOne(c.code, c.in, c.offset, c.max);
    EXPECT_EQ(out.y, c.out.y);
    EXPECT_EQ(out.cb, c.out.cb);
    EXPECT_EQ(out.cr, c.out.cr);
  }
}

TEST(ColourStep, Sse2MatchesScalarOnRandomAndExtremeRuns) {
  std::mt19937 rng(7);
  for (uint32_t code : {8u, 4u, 0u}) {
    // With limit 4096 inputs reach 4095, well above the top value 1023, so limiting is exercised
    // too; with 256 they stay within 255.
    for (const auto& [offset, maxValue, limit] : {std::tuple{512, 1023, 4096}, std::tuple{128, 255, 256}}) {
      // An SSE2 register holds eight 16-bit samples, so these counts fall below, on and just past
      // a whole register; 33 is four eights plus one.
      for (uint32_t pairs : {1u, 7u, 8u, 9u, 33u}) {
        std::vector<uint16_t> y(2 * pairs), cb(pairs), cr(pairs);
        // About a third of the values are forced to an end of the range, 0 or limit - 1.
        for (auto& v : y) v = static_cast<uint16_t>(rng() % 3 == 0 ? (rng() & 1) * (limit - 1) : rng() % limit);
        for (auto& v : cb) v = static_cast<uint16_t>(rng() % 3 == 0 ? (rng() & 1) * (limit - 1) : rng() % limit);
        for (auto& v : cr) v = static_cast<uint16_t>(rng() % limit);
        // Copied before either call, because each kernel overwrites its input.
        auto y2 = y, cb2 = cb, cr2 = cr;
        const auto& k = colourStepFor(code);
        colourStepPairsScalar(k, y.data(), cb.data(), cr.data(), pairs, offset, maxValue);
        colourStepPairsSse2(k, y2.data(), cb2.data(), cr2.data(), pairs, offset, maxValue);
        EXPECT_EQ(y, y2);
        EXPECT_EQ(cb, cb2);
        EXPECT_EQ(cr, cr2);
      }
    }
  }
}

}  // namespace
}  // namespace kelzi
