// The portable plane stages: their worked values, and against the vector
// stages of the same sizes: identical where they share the arithmetic (the
// full-size 10-bit stage on blocks that stay in the 16-bit range), within one
// sample step where they round their own way, and apart exactly where their
// wrap or weights say so.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "decoder/planes/inverse_dct_full_stages.h"
#include "decoder/planes/inverse_dct_reduced_stages.h"
#include "decoder/planes/plane_stage_factories.h"
#include "decoder/planes/portable_inverse_dct_stages.h"
#include "transform/kernels/zigzag_scan.h"

namespace kelzi {
namespace {

using Coeffs = std::vector<int16_t>;
using Words = std::vector<uint16_t>;

constexpr int rev3(int v) { return ((v & 1) << 2) | (v & 2) | ((v >> 2) & 1); }
// Position element of horizontal frequency u and vertical frequency v.
int at(int u, int v) { return 8 * rev3(u) + rev3(v); }

// The zig-zag scan index of natural position k.
int scanIndexOf(int k) {
  for (int n = 0; n < 64; ++n)
    if (kZigzagScan[n] == k) return n;
  return -1;
}

Coeffs dcBlock(int dc) {
  Coeffs c(64, 0);
  c[0] = static_cast<int16_t>(dc);
  return c;
}

// Random blocks whose energy falls with frequency, as dequantised blocks do.
std::vector<Coeffs> naturalBlocks(int count, int dcRange, int acRange, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<Coeffs> blocks;
  for (int b = 0; b < count; ++b) {
    Coeffs c(64, 0);
    for (int u = 0; u < 8; ++u)
      for (int v = 0; v < 8; ++v) {
        const int range = u + v == 0 ? dcRange : acRange / (1 + u + v);
        std::uniform_int_distribution<int> d(-range, range);
        c[at(u, v)] = static_cast<int16_t>(d(rng));
      }
    blocks.push_back(c);
  }
  return blocks;
}

PlaneStageConfig blockConfig(uint32_t scale = 1, uint32_t profileFlag = 0, uint32_t frameLayout = 64,
                             uint32_t blocks = 8) {
  return makeDecoderPlaneStageConfig(frameLayout, scale, profileFlag, false, 64, blocks);
}

// One block through a stage; words the stage leaves keep 0xEEEE.
Words run(PlaneProcessor& stage, const PlaneStageConfig& cfg, const Coeffs& c, uint8_t code = 1,
          const PlaneStageOptions* options = nullptr) {
  EXPECT_EQ(stage.configure(cfg), 0);
  const BlockComponentTable table = {code, code, code, code, code, code, code, code};
  Words out(64, 0xEEEE);
  EXPECT_EQ(stage.process(c.data(), out.data(), 1, table.data(), options), 0);
  return out;
}

TEST(PortableInverseDct, FullSizeWorkedValues) {
  // 8 bits: 128 + F/8, even rows rounding half up and odd rows down; the
  // residual form without level shift and clamp.
  struct Case8 { int dc; uint16_t even, odd; bool residual; };
  const Case8 cases8[] = {{0, 8192, 8192, false}, {8, 8256, 8256, false}, {4, 8256, 8192, false},
                          {-1024, 0, 0, false},    {2040, 16320, 16320, false},
                          {0, 0, 0, true},         {4, 1, 0, true},         {4095, 512, 512, true}};
  for (const Case8& c : cases8) {
    InverseDct8FullPortableStage stage;
    PlaneStageConfig cfg = blockConfig();
    cfg.modeFlags[3] = c.residual ? 1 : 0;
    const Words w = run(stage, cfg, dcBlock(c.dc));
    for (int i = 0; i < 64; ++i) ASSERT_EQ(w[i], (i / 8) % 2 ? c.odd : c.even) << c.dc << " word " << i;
  }
  // 10 bits: 512 + F/8, rows 1 and 4 rounding half up; the prescale wraps at
  // 32 bits beyond 8191 (8192 -> 0, -8193 -> 1023, 16383 and the 16-bit ends -> 512).
  struct Case10 { int dc; uint16_t rows14, others; };
  const Case10 cases10[] = {{0, 512, 512},     {8, 513, 513},      {4, 513, 512},     {-4, 512, 511},
                            {4000, 1012, 1012}, {-4000, 12, 12},    {8191, 1023, 1023}, {-8192, 0, 0},
                            {8192, 0, 0},       {-8193, 1023, 1023}, {16383, 512, 512}, {32767, 512, 512},
                            {-32768, 512, 512}};
  for (const Case10& c : cases10) {
    InverseDct10FullPortableStage stage;
    const Words w = run(stage, blockConfig(), dcBlock(c.dc));
    for (int i = 0; i < 64; ++i) {
      const int row = i / 8;
      ASSERT_EQ(w[i], (row == 1 || row == 4 ? c.rows14 : c.others) << 4) << c.dc << " word " << i;
    }
  }
  // The vector 10-bit stage saturates where the portable one wraps.
  auto vector10 = createPlaneStageA(false, 1, 3);
  EXPECT_EQ(run(*vector10, blockConfig(), dcBlock(8192))[0], 1023 << 4);
}

TEST(PortableInverseDct, FullSize10BitEqualsTheVectorStageInTheSixteenBitRange) {
  auto portable = createPlaneStageA(true, 1, 0);
  ASSERT_NE(dynamic_cast<InverseDct10FullPortableStage*>(portable.get()), nullptr);
  for (int level : {0, 3, 4}) {
    auto vector = createPlaneStageA(false, 1, level);
    ASSERT_NE(vector, nullptr);
    for (const Coeffs& c : naturalBlocks(3000, 4000, 2000, 7 + level)) {
      ASSERT_EQ(run(*portable, blockConfig(), c), run(*vector, blockConfig(), c)) << "level " << level;
    }
  }
}

// Samples of two stages' words (shifted down by `shift`) differ by at most one
// step, in at most `share` of the samples.
void expectWithinOneStep(const Words& a, const Words& b, const std::vector<int>& wordsRead, int shift,
                         size_t& differing, size_t& total) {
  for (int i : wordsRead) {
    const int d = std::abs(int(a[i] >> shift) - int(b[i] >> shift));
    ASSERT_LE(d, 1) << "word " << i;
    differing += d != 0;
    ++total;
  }
}

std::vector<int> wordRange(int n) {
  std::vector<int> r(n);
  for (int i = 0; i < n; ++i) r[i] = i;
  return r;
}

TEST(PortableInverseDct, FullSize8BitIsWithinOneStepOfTheVectorStage) {
  auto portable = createPlaneProcessor(1, true);
  ASSERT_NE(dynamic_cast<InverseDct8FullPortableStage*>(portable.get()), nullptr);
  auto vector = createPlaneProcessor(1, false);
  size_t differing = 0, total = 0;
  for (const Coeffs& c : naturalBlocks(4000, 600, 400, 11))
    expectWithinOneStep(run(*portable, blockConfig(), c), run(*vector, blockConfig(), c), wordRange(64), 6,
                        differing, total);
  EXPECT_GT(differing, 0u);
  EXPECT_LT(differing * 50, total);  // a small share
}

// The words the row walker reads of a reduced block.
std::vector<int> readWords(uint32_t scale, uint32_t profileFlag) {
  if (scale == 2) return wordRange(profileFlag ? 16 : 32);
  if (profileFlag) return {0, 1, 2, 3};
  return {0, 1, 2, 3, 8, 9, 10, 11};
}

TEST(PortableInverseDct, ReducedSizeWorkedValues) {
  struct Case { bool tenBit; int dc; uint8_t code; uint32_t scale; uint16_t first, last; };
  const Case cases[] = {
      // 8 bits: 128 + F/8 in both reductions and sizes; luma half-size lines
      // round by parity (DC 4: 129 on even lines, 128 on odd), chroma alike on
      // all lines; the quarter-size luma mean keeps its fraction.
      {false, 0, 1, 2, 8192, 8192},     {false, 8, 2, 4, 8256, 8256},   {false, -1024, 1, 2, 0, 0},
      {false, 2040, 2, 2, 16320, 16320}, {false, 4, 1, 2, 8256, 8192},   {false, 4, 2, 2, 8256, 8256},
      {false, 4, 1, 4, 8224, 8224},
      // 10 bits: 512 + F/8; products wrap at 32 bits, so a chroma DC of 32767
      // gives the mid level while luma saturates to the top.
      {true, 0, 2, 2, 8192, 8192},     {true, 8, 1, 2, 8208, 8208},     {true, 4, 2, 4, 8208, 8208},
      {true, -4, 1, 2, 8192, 8192},    {true, 4000, 1, 2, 16192, 16192}, {true, -4000, 2, 2, 192, 192},
      {true, 8191, 2, 2, 16368, 16368}, {true, -8192, 1, 2, 0, 0},       {true, 32767, 2, 2, 8192, 8192},
      {true, 32767, 1, 2, 16368, 16368}, {true, -32768, 1, 2, 0, 0}};
  for (const Case& c : cases) {
    std::unique_ptr<PlaneProcessor> stage =
        c.tenBit ? createPlaneStageA(true, c.scale, 0) : createPlaneProcessor(c.scale, true);
    const Words w = run(*stage, blockConfig(c.scale), dcBlock(c.dc), c.code);
    const std::vector<int> words = readWords(c.scale, 0);
    const size_t half = words.size() / 2;
    for (size_t i = 0; i < words.size(); ++i)
      ASSERT_EQ(w[words[i]], c.scale == 2 && i >= half ? c.last : c.first)
          << c.tenBit << " dc " << c.dc << " code " << int(c.code) << " scale " << c.scale << " word " << words[i];
  }
}

TEST(PortableInverseDct, ReducedSize10BitKeepsItsProductsInThirtyTwoBits) {
  // Where the vector stage's 16-bit load of 8 F wraps (a chroma DC of 4100),
  // the portable stage still clamps to the top.
  auto portable = createPlaneStageA(true, 2, 0);
  auto vector = createInverseDctReducedStage(ReducedDepth::k10, KernelIsa::kScalar);
  EXPECT_EQ(run(*portable, blockConfig(2), dcBlock(4100), 2)[0], 1023 << 4);
  EXPECT_EQ(run(*vector, blockConfig(2), dcBlock(4100), 2)[0], 1 << 4);
}

TEST(PortableInverseDct, ReducedSizeIsWithinOneStepOfTheVectorStageInEveryArrangement) {
  struct Arrangement { uint32_t scale, profileFlag, frameLayout; };
  const Arrangement arrangements[] = {{2, 0, 64}, {2, 1, 16}, {2, 1, 32}, {4, 0, 64}, {4, 1, 512}, {4, 1, 1024}};
  for (bool tenBit : {false, true}) {
    size_t differing = 0, total = 0;
    for (const Arrangement& a : arrangements) {
      // The vector 10-bit stage averages frame-picture quarter luma in 8-bit
      // steps: compared on chroma there.
      const bool lumaComparable = !(tenBit && a.scale == 4 && a.profileFlag);
      auto portable = tenBit ? createPlaneStageA(true, a.scale, 0) : createPlaneProcessor(a.scale, true);
      auto vector = createInverseDctReducedStage(tenBit ? ReducedDepth::k10 : ReducedDepth::k8, KernelIsa::kSse2);
      const PlaneStageConfig cfg = blockConfig(a.scale, a.profileFlag, a.frameLayout);
      for (const Coeffs& c : naturalBlocks(600, tenBit ? 2400 : 600, tenBit ? 1600 : 400, 5 + a.scale)) {
        for (uint8_t code : {uint8_t{1}, uint8_t{3}}) {
          if (code == 1 && !lumaComparable) continue;
          // Quarter-size luma words carry fraction bits: compare whole steps.
          const int shift = tenBit ? 4 : 6;
          expectWithinOneStep(run(*portable, cfg, c, code), run(*vector, cfg, c, code),
                              readWords(a.scale, a.profileFlag), shift, differing, total);
        }
      }
    }
    // The 10-bit stages agree on these blocks (the portable prescale factor
    // 32767 against 32764 moves no sample here); the 8-bit ones round their
    // own way in some 7 % of the samples.
    if (tenBit)
      EXPECT_EQ(differing, 0u);
    else
      EXPECT_LT(differing * 10, total) << differing << " of " << total;
  }
}

TEST(PortableInverseDct, InputOrdersAndWeights) {
  const std::vector<Coeffs> blocks = naturalBlocks(50, 800, 600, 3);
  auto natural = [](const Coeffs& position) {
    Coeffs n(64);
    for (int v = 0; v < 8; ++v)
      for (int h = 0; h < 8; ++h) n[8 * v + h] = position[at(h, v)];
    return n;
  };
  std::vector<uint16_t> weights(64);
  for (int k = 0; k < 64; ++k) weights[k] = static_cast<uint16_t>(8 * (1 + k % 5));
  for (int s = 0; s < 4; ++s) {
    auto make = [&] {
      switch (s) {
        case 0: return createPlaneProcessor(1, true);
        case 1: return createPlaneStageA(true, 1, 0);
        case 2: return createPlaneProcessor(2, true);
        default: return createPlaneStageA(true, 4, 0);
      }
    };
    const bool tenBit = s % 2 == 1;
    const uint32_t scale = s < 2 ? 1 : s == 2 ? 2 : 4;
    auto stage = make();
    for (const Coeffs& c : blocks) {
      const Words plain = run(*stage, blockConfig(scale), c, 1);
      // Natural order reordered by the six-bit reversal.
      PlaneStageConfig cfg = blockConfig(scale);
      cfg.modeFlags[4] = 1;
      ASSERT_EQ(run(*stage, cfg, natural(c), 1), plain) << s;
      // Weighted input: natural order (8 bits) or zig-zag order (10 bits) of
      // coefficients that the weights bring to the plain block (the 10-bit
      // weights carry a factor of 8, so the coefficients are the eighths).
      Coeffs source(64);
      const Coeffs n = natural(c);
      for (int k = 0; k < 64; ++k) {
        const int wanted = n[k] * (tenBit ? 8 : 1);
        if (wanted % weights[k] != 0) continue;
        source[tenBit ? scanIndexOf(k) : k] = static_cast<int16_t>(wanted / weights[k]);
      }
      Coeffs reachable(64, 0);  // the plain block of what the weights reach
      for (int k = 0; k < 64; ++k) {
        const int16_t s2 = source[tenBit ? scanIndexOf(k) : k];
        reachable[at(k % 8, k / 8)] = static_cast<int16_t>(s2 * weights[k] / (tenBit ? 8 : 1));
      }
      cfg = blockConfig(scale);
      cfg.weighted = 1;
      cfg.lumaWeights = weights.data();
      cfg.chromaWeights = weights.data();
      ASSERT_EQ(run(*stage, cfg, source, 1), run(*stage, blockConfig(scale), reachable, 1)) << s;
    }
    // Weighted input without its weights is refused.
    PlaneStageConfig cfg = blockConfig(scale);
    cfg.weighted = 1;
    EXPECT_NE(stage->configure(cfg), 0);
  }
}

TEST(PortableInverseDct, BlocksAndComponentCodes) {
  const std::vector<Coeffs> blocks = naturalBlocks(12, 800, 600, 21);
  Coeffs band;
  for (const Coeffs& c : blocks) band.insert(band.end(), c.begin(), c.end());
  // Two 4:2:0 macroblocks (codes 1, 1, 1, 1, 2, 3): every block takes the code
  // of its place in its own macroblock, so the band equals one block at a time.
  const BlockComponentTable table = makeBlockComponentTable(6);
  for (int s = 0; s < 4; ++s) {
    std::unique_ptr<PlaneProcessor> stage = s == 0   ? createPlaneProcessor(1, true)
                                            : s == 1 ? createPlaneStageA(true, 1, 0)
                                            : s == 2 ? createPlaneProcessor(2, true)
                                                     : createPlaneStageA(true, 4, 0);
    const uint32_t scale = s < 2 ? 1 : s == 2 ? 2 : 4;
    ASSERT_EQ(stage->configure(blockConfig(scale, 0, 64, 6)), 0);
    // Into a separate destination: the source stays as it was.
    Words out(band.size(), 0xEEEE);
    const Coeffs source = band;
    ASSERT_EQ(stage->process(source.data(), out.data(), 12, table.data(), nullptr), 0);
    EXPECT_EQ(source, band);
    for (int b = 0; b < 12; ++b) {
      const Words one = run(*stage, blockConfig(scale, 0, 64, 6), blocks[b], table[b % 6]);
      ASSERT_TRUE(std::equal(one.begin(), one.end(), out.begin() + 64 * b)) << s << " block " << b;
    }
    // In place gives the same words where the stage writes.
    Coeffs inPlace = band;
    ASSERT_EQ(stage->process(inPlace.data(), inPlace.data(), 12, table.data(), nullptr), 0);
    for (size_t i = 0; i < out.size(); ++i)
      if (out[i] != 0xEEEE) {
        ASSERT_EQ(static_cast<uint16_t>(inPlace[i]), out[i]) << s << " word " << i;
      }
    // Code 0: the full-size stages transform the block, the reduced ones leave it.
    const BlockComponentTable none{};
    Coeffs kept = blocks[0];
    ASSERT_EQ(stage->configure(blockConfig(scale, 0, 64, 6)), 0);
    ASSERT_EQ(stage->process(kept.data(), kept.data(), 1, none.data(), nullptr), 0);
    EXPECT_EQ(kept == blocks[0], scale != 1) << s;
  }
}

TEST(PortableInverseDct, ReducedFramePictureWordsAndOtherLayouts) {
  // Frame pictures keep one line set in words 0-15 and leave words 16-63; the
  // 10-bit stage writes zeros for a layout that names no set (the 8-bit stage
  // refuses it); interleaved half lines (optionsWord2) keep every line.
  const Coeffs c = naturalBlocks(1, 800, 600, 9)[0];
  auto stage8 = createPlaneProcessor(2, true);
  auto stage10 = createPlaneStageA(true, 2, 0);
  const Words field8 = run(*stage8, blockConfig(2, 0), c, 2);
  const Words odd8 = run(*stage8, blockConfig(2, 1, 32), c, 2);
  EXPECT_TRUE(std::equal(odd8.begin(), odd8.begin() + 16, field8.begin() + 16));
  EXPECT_TRUE(std::all_of(odd8.begin() + 16, odd8.end(), [](uint16_t w) { return w == 0xEEEE; }));
  EXPECT_NE(stage8->configure(blockConfig(2, 1, 64)), 0);
  const Words zeros = run(*stage10, blockConfig(2, 1, 64), c, 2);
  EXPECT_TRUE(std::all_of(zeros.begin(), zeros.begin() + 16, [](uint16_t w) { return w == 0; }));
  PlaneStageOptions interleaved{};
  interleaved.optionsWord2 = 1;
  EXPECT_EQ(run(*stage8, blockConfig(2, 1, 32), c, 2, &interleaved), field8);
  // Residual output is not offered at reduced size.
  PlaneStageConfig residual = blockConfig(2);
  residual.modeFlags[3] = 1;
  EXPECT_NE(stage8->configure(residual), 0);
  EXPECT_NE(stage10->configure(residual), 0);
}

TEST(PortableInverseDct, ChecksComeFirst) {
  for (int s = 0; s < 4; ++s) {
    std::unique_ptr<PlaneProcessor> stage = s == 0   ? createPlaneProcessor(1, true)
                                            : s == 1 ? createPlaneStageA(true, 1, 0)
                                            : s == 2 ? createPlaneProcessor(4, true)
                                                     : createPlaneStageA(true, 2, 0);
    Coeffs c = dcBlock(100);
    const BlockComponentTable table = makeBlockComponentTable(8);
    EXPECT_EQ(stage->process(c.data(), c.data(), 1, table.data(), nullptr), -1);
    EXPECT_EQ(c, dcBlock(100));
    ASSERT_EQ(stage->configure(blockConfig(s < 2 ? 1 : s == 2 ? 4 : 2)), 0);
    EXPECT_EQ(stage->process(nullptr, c.data(), 1, table.data(), nullptr), -2);
    EXPECT_EQ(stage->process(c.data(), nullptr, 1, table.data(), nullptr), -2);
    EXPECT_EQ(stage->process(c.data(), c.data(), 0, table.data(), nullptr), 0);
    EXPECT_EQ(c, dcBlock(100));
  }
}

// One 4:2:2 macroblock (8 blocks) of a planar call at column `mb`.
struct PlanarRun {
  std::vector<uint8_t> planes;
  int32_t status;
};

PlanarRun planar(PlaneProcessor& stage, uint32_t scale, uint32_t width, const std::vector<Coeffs>& blocks,
                 uint32_t mb, size_t bytes, bool lumaInARow = false) {
  PlaneStageConfig cfg = makeDecoderPlaneStageConfig(64, scale, 0, true, width, 8);
  EXPECT_EQ(stage.configure(cfg), 0);
  Coeffs band;
  for (const Coeffs& c : blocks) band.insert(band.end(), c.begin(), c.end());
  PlanarRun r{std::vector<uint8_t>(bytes, 0xEE), 0};
  PlaneStageOptions o{};
  o.planeColumnOffset = (32 * mb) >> (scale == 4 ? 2 : scale == 2 ? 1 : 0);
  o.optionsWord0 = lumaInARow;
  const BlockComponentTable table = makeBlockComponentTable(8);
  r.status = stage.process(band.data(), r.planes.data(), 8, table.data(), &o);
  return r;
}

TEST(PortableInverseDct, PlanarOutput) {
  const std::vector<Coeffs> blocks = naturalBlocks(8, 800, 600, 13);
  const uint32_t W = 64;  // four macroblocks a line
  const size_t full = 2 * W * 16 + 2 * W * 16;
  // Full size: every block's eight lines land where the geometry puts them, as
  // the block output's samples (8 bits: << 2; 10 bits: the samples, with the
  // Cr blocks in the first chroma plane).
  for (bool tenBit : {false, true}) {
    auto stage = tenBit ? createPlaneStageA(true, 1, 0) : createPlaneProcessor(1, true);
    const PlanarRun r = planar(*stage, 1, W, blocks, 2, full);
    ASSERT_EQ(r.status, 0);
    const size_t lumaAt[4] = {64, 80, 64 + 8 * 128, 80 + 8 * 128};
    for (int b = 0; b < 8; ++b) {
      const Words words = run(*stage, blockConfig(), blocks[b], b < 4 ? 1 : b < 6 ? 2 : 3);
      const bool firstChroma = (b >= 4 && b < 6) != tenBit;
      const size_t origin = b < 4 ? lumaAt[b] : 2 * W * 16 + (firstChroma ? 0 : W * 16) + 32 + ((b & 1) ? 8 * W : 0);
      const size_t pitch = b < 4 ? 2 * W : W;
      for (int m = 0; m < 8; ++m)
        for (int n = 0; n < 8; ++n) {
          uint16_t got;
          std::memcpy(&got, &r.planes[origin + m * pitch + 2 * n], 2);
          ASSERT_EQ(got, words[8 * m + n] >> 4) << tenBit << " block " << b;
        }
    }
    // A column past the planes is refused with nothing written; so are four
    // luma blocks in a row from the last column, which would run past the line.
    for (const PlanarRun& past : {planar(*stage, 1, W, blocks, 4, full), planar(*stage, 1, W, blocks, 3, full, true)}) {
      EXPECT_EQ(past.status, -3);
      EXPECT_TRUE(std::all_of(past.planes.begin(), past.planes.end(), [](uint8_t v) { return v == 0xEE; }));
    }
  }
  // Reduced size (8 bits): the planes of the vector reduced stage, within one step.
  for (uint32_t scale : {2u, 4u}) {
    auto portable = createPlaneProcessor(scale, true);
    auto vector = createInverseDctReducedStage(ReducedDepth::k8, KernelIsa::kSse2);
    const size_t bytes = (W / scale) * (16 / (scale / 2)) * 2;
    const PlanarRun a = planar(*portable, scale, W, blocks, 1, bytes);
    const PlanarRun b = planar(*vector, scale, W, blocks, 1, bytes);
    ASSERT_EQ(a.status, 0);
    ASSERT_EQ(b.status, 0);
    for (size_t i = 0; i < bytes; ++i) {
      ASSERT_EQ(a.planes[i] == 0xEE, b.planes[i] == 0xEE) << scale << " byte " << i;
      ASSERT_LE(std::abs(int(a.planes[i]) - int(b.planes[i])), 1) << scale << " byte " << i;
    }
    EXPECT_EQ(planar(*portable, scale, W, blocks, 4, bytes).status, -3);
  }
}

// Reduced-size planes of both depths against their geometry: a luma plane of
// W / s bytes per line (s = 2 half, 4 quarter) and two chroma planes of half
// that, of 16 lines halved for frame pictures and again at quarter size; the
// macroblock's column at o / 2 (luma) and o / 4 (chroma), o its 16-bit column
// offset at the output size; each line of a block the block output's words
// >> 6. The 10-bit stage puts Cr in the first chroma plane. Guard bytes before
// and after the planes, and every byte not named stays as it was.
TEST(PortableInverseDct, ReducedPlanesOfBothDepthsFollowTheirGeometry) {
  struct Case {
    bool tenBit;
    uint32_t scale, profileFlag, frameLayout, mb;
    bool lumaInARow;  // optionsWord0
  };
  const Case cases[] = {
      {true, 2, 1, 16, 1, false},  {true, 2, 1, 32, 3, false}, {true, 4, 1, 512, 2, false},
      {true, 4, 1, 1024, 0, true}, {true, 2, 1, 64, 1, false},  // no line set named: zeros
      {true, 2, 0, 64, 1, false},  {true, 4, 0, 64, 3, false},  {false, 2, 1, 32, 2, false},
      {false, 4, 0, 64, 1, true},
  };
  const uint32_t W = 64, L = 16;  // four macroblocks a line
  const std::vector<Coeffs> blocks = naturalBlocks(8, 2400, 1600, 31);
  const BlockComponentTable table = makeBlockComponentTable(8);
  constexpr size_t kGuard = 32;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "10-bit " << c.tenBit << " scale " << c.scale << " frame " << c.profileFlag
                                    << " layout " << c.frameLayout << " mb " << c.mb);
    auto stage = c.tenBit ? createPlaneStageA(true, c.scale, 0) : createPlaneProcessor(c.scale, true);
    const bool half = c.scale == 2, frame = c.profileFlag != 0;
    const size_t PY = W / c.scale, PC = PY / 2, B = (half ? L : L / 2) / (frame ? 2 : 1);
    const size_t bw = half ? 4 : 2, bh = (half ? 8 : 4) / (frame ? 2 : 1);
    const size_t bytes = PY * B + 2 * PC * B;
    std::vector<uint8_t> buffer(bytes + 2 * kGuard, 0xEE), want = buffer;
    const uint32_t o = (32 * c.mb) / c.scale;
    for (int b = 0; b < 8; ++b) {
      const uint8_t code = table[b];
      const Words words = run(*stage, blockConfig(c.scale, c.profileFlag, c.frameLayout), blocks[b], code);
      const bool luma = b < 4, cb = b == 4 || b == 5;
      const size_t plane = luma ? 0 : (cb != c.tenBit) ? PY * B : PY * B + PC * B;
      const size_t pitch = luma ? PY : PC;
      size_t x, y;
      if (luma) {
        x = o / 2 + bw * (c.lumaInARow ? b : b & 1);
        y = !c.lumaInARow && b >= 2 ? bh : 0;
      } else {
        x = o / 4 + (c.lumaInARow ? bw * (b & 1) : 0);
        y = !c.lumaInARow && (b & 1) ? bh : 0;
      }
      for (size_t line = 0; line < bh; ++line) {
        // Spatial line `line` of the block in the block output's words.
        static constexpr size_t kQuarterField[4] = {0, 8, 2, 10};
        const size_t first = half ? (frame ? 4 * line : 4 * (line % 2 ? 4 + line / 2 : line / 2))
                                  : (frame ? 2 * line : kQuarterField[line]);
        for (size_t n = 0; n < bw; ++n)
          want[kGuard + plane + (y + line) * pitch + x + n] = static_cast<uint8_t>(words[first + n] >> 6);
      }
    }
    Coeffs band;
    for (const Coeffs& b : blocks) band.insert(band.end(), b.begin(), b.end());
    const Coeffs source = band;
    ASSERT_EQ(stage->configure(makeDecoderPlaneStageConfig(c.frameLayout, c.scale, c.profileFlag, true, W, 8)), 0);
    PlaneStageOptions opts{};
    opts.planeColumnOffset = o;
    opts.optionsWord0 = c.lumaInARow;
    ASSERT_EQ(stage->process(band.data(), buffer.data() + kGuard, 8, table.data(), &opts), 0);
    EXPECT_EQ(buffer, want);
    EXPECT_EQ(band, source);  // planar calls leave the coefficients
    if (c.tenBit && c.profileFlag && c.frameLayout == 64) {
      EXPECT_EQ(std::count(buffer.begin(), buffer.end(), uint8_t{0}), static_cast<std::ptrdiff_t>(8 * bh * bw));
    }
    // A column past the planes, and interleaved half lines: -3, nothing written.
    std::vector<uint8_t> untouched(buffer.size(), 0xEE);
    opts.planeColumnOffset = (32 * 4) / c.scale;
    EXPECT_EQ(stage->process(band.data(), untouched.data() + kGuard, 8, table.data(), &opts), -3);
    opts.planeColumnOffset = o;
    opts.optionsWord2 = 1;
    EXPECT_EQ(stage->process(band.data(), untouched.data() + kGuard, 8, table.data(), &opts), -3);
    EXPECT_TRUE(std::all_of(untouched.begin(), untouched.end(), [](uint8_t v) { return v == 0xEE; }));
  }
}

TEST(PortableInverseDct, StageChoiceWithThePortableOption) {
  // 8-bit streams and profile-depth-8 streams at reduced size take the
  // portable 8-bit stages; profile depth 10 the portable stage A classes; the
  // 12-bit full-size stage and profile depth 8 at full size have none.
  struct Case { uint32_t id; int stream, profile; uint32_t scale; int kind; };
  // kind: 1 8-bit full, 2 8-bit reduced, 3 10-bit full, 4 10-bit reduced, 0 a vector stage.
  const Case cases[] = {{1237, 8, 8, 1, 1},   {1237, 8, 8, 2, 2},    {1260, 8, 8, 4, 1},  {1235, 10, 10, 1, 3},
                        {1235, 10, 10, 4, 4}, {1270, 12, 10, 2, 4}, {1270, 12, 10, 1, 0}, {1272, 12, 8, 2, 2},
                        {1272, 10, 8, 1, 0}};
  for (const Case& c : cases) {
    PlaneStageChoice choice{c.id, c.stream, c.profile, c.scale, 0};
    choice.portable = true;
    auto stage = choosePlaneStage(choice);
    ASSERT_NE(stage, nullptr) << c.id;
    const int kind = dynamic_cast<InverseDct8FullPortableStage*>(stage.get())      ? 1
                     : dynamic_cast<InverseDct8ReducedPortableStage*>(stage.get())  ? 2
                     : dynamic_cast<InverseDct10FullPortableStage*>(stage.get())    ? 3
                     : dynamic_cast<InverseDct10ReducedPortableStage*>(stage.get()) ? 4
                                                                                     : 0;
    EXPECT_EQ(kind, c.kind) << c.id << " scale " << c.scale;
  }
}

}  // namespace
}  // namespace kelzi
