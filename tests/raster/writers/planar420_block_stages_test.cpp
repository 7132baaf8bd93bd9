// The 4:2:0 block stages against a per-sample model: every byte of the four
// planes of one macroblock row (luma, Cb, Cr, alpha) at full, half and quarter
// size, whole and partial macroblocks, full and cut last rows, clamped and
// unclamped; nothing written outside the lines and columns of the row; the
// stated conversions and refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "raster/core/convert_options.h"
#include "raster/factory/converter_factory.h"
#include "raster/writers/planar420/planar420_block_stages.h"

namespace kelzi {
namespace {

// Builds block stages through the converter factory, feeds them random or chosen samples, and
// compares the planes byte by byte with a scalar model. The parameter and stage helpers choose a
// path, and the model helper gives the expected value of one sample. The first test works out row
// extents and sample positions independently; the second pins literal values, large-frame extents
// and refusals. Each stage is initialised and given its row pitches before it writes. Planes start
// filled with this constant, so a byte that still holds it where nothing is due counts as
// untouched.
constexpr uint8_t kFill = 0xC3;

RasterConversionParams stageParams(uint32_t width, uint32_t height, uint32_t scale) {
  RasterConversionParams p;
  p.formatCode = 256;
  p.frameLayout = scale == 1 ? 64 : 512;
  p.scale = scale;
  p.progressive = 1;
  p.blockLayout = 7;
  p.width = static_cast<uint16_t>(width);
  p.height = static_cast<uint16_t>(height);
  // Rounds up to whole macroblock rows, and the padding is what the last row lacks: 1080 lines
  // give 68 rows and 1088 - 1080 = 8 padding lines.
  p.mbRows = static_cast<uint16_t>((height + 15) / 16);
  p.padLines = static_cast<uint16_t>(16 * p.mbRows - height);
  p.blackLevel = kDefaultBlackLevel;
  p.whiteLevel = kDefaultWhiteLevel;
  p.chromaExcursion = kDefaultChromaExcursion;
  return p;
}

// Selects a stage for the 4:2:0 form under test, at SIMD level 3 unless told otherwise. The caller
// owns the result, which outlives the local factory; it is null when no stage matches, so check it
// before use.
std::unique_ptr<BlockStage> makeStage(uint32_t componentType, bool clamp, bool dual, uint32_t simdLevel = 3) {
  ConverterFactory factory;
  factory.setBasicPath(false);
  return std::unique_ptr<BlockStage>(
      factory.selectBlockWriter(componentType, 1, 4, clamp ? 0 : 6, 256, simdLevel, dual));
}

// Expected output for one 14-bit input sample. Alpha skips the narrow colour limits even in a
// clamped stage.
uint32_t modelSample(uint32_t v, uint32_t componentType, bool clamp, bool alpha) {
  if (componentType == kComponent8Bit) {
    // Adding 32 rounds to nearest before six bits are dropped. The largest input overflows a byte,
    // (16383 + 32) >> 6 = 256, so the unclamped branch still needs its limit of 255.
    const uint32_t y = (v + 32) >> 6;
    return clamp && !alpha ? std::clamp<uint32_t>(y, 1, 254) : std::min<uint32_t>(y, 255);
  }
  // Scaling by 4 fills 16 bits without overflow: 16383 becomes 0xFFFC. The upper colour limit
  // depends on the component depth, while the lower one is 0x100 for both.
  const uint32_t w = v * 4, high = componentType == kComponent12In16 ? 0xFEF0 : 0xFEC0;
  return clamp && !alpha ? std::clamp<uint32_t>(w, 0x100, high) : w;
}

TEST(Planar420BlockStages, EveryByteOfTheRowFollowsTheModel) {
  struct Form {
    uint32_t componentType;
    bool dual;
    std::vector<uint32_t> scales;
  };
  // Reduced sizes are listed only for 8-bit without alpha, because the other forms refuse them at
  // init, as the second test checks.
  const Form forms[] = {{kComponent8Bit, false, {1, 2, 4}},
                        {kComponent8Bit, true, {1}},
                        {kComponent10In16, false, {1}},
                        {kComponent12In16, true, {1}}};
  // The fixed seed makes a failing combination repeat with the same samples.
  std::mt19937 rng(7);
  for (const Form& form : forms)
    for (uint32_t scale : form.scales)
      for (bool clamp : {true, false})
        for (uint32_t width : {16u, 32u, 40u, 44u, 46u, 8u, 30u})
          for (uint32_t missing : {0u, 4u, 8u, 10u, 14u}) {
            SCOPED_TRACE(testing::Message() << "type " << form.componentType << " dual " << form.dual << " scale "
                                            << scale << " clamp " << clamp << " width " << width << " missing "
                                            << missing);
            std::unique_ptr<BlockStage> stage = makeStage(form.componentType, clamp, form.dual);
            ASSERT_NE(stage, nullptr);
            // The height always gives two macroblock rows, so the padding of the last one equals
            // the missing lines: 32 - 14 = 18 lines leave 14.
            ASSERT_EQ(stage->init(stageParams(width, 32 - missing, scale)), 0);
            const uint32_t bytes = form.componentType == kComponent8Bit ? 1 : 2;
            // The row's extent by the rules, worked out here again.
            const uint32_t up = missing > 8 ? 16 - missing : 8, low = missing > 8 ? 0 : 8 - missing;
            // Reduced counts are rounded down to even so that chroma gets exactly half: 14 at half
            // size is 7, then 6.
            const auto reduce = [&](uint32_t n) { return scale == 1 ? n : (n / scale) & ~1u; };
            // The two 8-line halves are reduced separately, then added. With 4 lines missing at
            // quarter size, the upper half gives 2 and the lower gives 4 / 4 = 1, rounded to 0, so
            // 2 lines remain. With 10 missing, none do.
            const uint32_t upper = reduce(up), lines = upper + reduce(low), chromaLines = lines / 2;
            const uint32_t whole = width / 16, rest = width % 16;
            // Columns of the partial macroblock. At quarter size, width 44 leaves 12, which gives
            // 3 and then 2; fewer than 8 left would give none.
            const uint32_t restColumns = scale == 1 ? rest : rest >= 2 * scale ? reduce(rest) : 0;
            const uint32_t columns = whole * 16 / scale + restColumns, chromaColumns = whole * 8 / scale + restColumns / 2;
            // Each pitch exceeds the widest row tested and is odd, so lines do not all start on
            // aligned addresses and a write past the last column lands in filled bytes.
            const uint32_t pitch = 48 * bytes + 5, chromaPitch = 24 * bytes + 3;
            stage->setRowBytes(pitch, chromaPitch);
            const uint32_t mbs = (width + 15) / 16;
            // A macroblock holds 384 colour samples, four luma blocks of 64, then Cb at 256 and Cr
            // at 320. Alpha has its own 256, laid out like luma.
            std::vector<uint16_t> colour(size_t{mbs} * 384), alpha(size_t{mbs} * 256);
            // About one sample in seven is forced to 0 or 16383, so the clamping and saturating
            // paths are hit often rather than by luck.
            for (auto* v : {&colour, &alpha})
              for (uint16_t& s : *v) s = static_cast<uint16_t>(rng() % 7 == 0 ? (rng() % 2 ? 16383 : 0) : rng() % 16384);
            std::vector<uint8_t> y(size_t{pitch} * 16, kFill), cb(size_t{chromaPitch} * 8, kFill),
                cr(size_t{chromaPitch} * 8, kFill), a(size_t{pitch} * 16, kFill);
            ConvertOptions o{};
            // Marks the row as the cut last one. When no lines are missing the padding is 0, and
            // the full 16 lines are still expected.
            o.lastRowPartial = 1;
            ASSERT_EQ(stage->writeBlocks(colour.data(), alpha.data(), y.data(), cb.data(), cr.data(), a.data(), width, &o),
                      0);
            const BlockBandExtent e = stage->bandExtent(width, &o);
            EXPECT_EQ(e.lumaLines, lines);
            EXPECT_EQ(e.lumaColumns, columns);
            EXPECT_EQ(e.chromaColumns, chromaColumns);
            // Side of a reduced block: 8, 4 or 2 samples.
            const uint32_t half = 8 / scale;
            auto sampleAt = [&](const std::vector<uint8_t>& plane, size_t at) {
              // 16-bit samples are stored low byte first; reading by bytes also avoids unaligned
              // access on the odd pitch.
              return bytes == 1 ? uint32_t{plane[at]} : uint32_t{plane[at]} | uint32_t{plane[at + 1]} << 8;
            };
            for (uint32_t r = 0; r < 16; ++r)
              for (uint32_t x = 0; x < pitch / bytes; ++x) {
                const size_t at = size_t{r} * pitch + x * bytes;
                if (r >= lines || x >= columns) {
                  ASSERT_EQ(y[at], kFill) << "luma written at " << r << " " << x;
                  ASSERT_EQ(a[at], kFill) << "alpha written at " << r << " " << x;
                  continue;
                }
                const uint32_t mb = x / (2 * half), xi = x % (2 * half);
                const uint32_t block = (r < upper ? 0 : 2) + (xi >= half ? 1 : 0), row = r < upper ? r : r - upper;
                // Reduced samples are packed at the start of their block with a stride of half,
                // though blocks stay 64 apart. At half size, row 1, column 2 is sample 6.
                const size_t k = size_t{row} * half + xi % half;
                ASSERT_EQ(sampleAt(y, at), modelSample(colour[mb * 384 + block * 64 + k], form.componentType, clamp, false))
                    << "luma " << r << " " << x;
                if (form.dual) {
                  ASSERT_EQ(sampleAt(a, at), modelSample(alpha[mb * 256 + block * 64 + k], form.componentType, clamp, true))
                      << "alpha " << r << " " << x;
                } else {
                  // A stage without alpha must leave that plane alone even though it was given
                  // valid alpha pointers.
                  ASSERT_EQ(a[at], kFill);
                }
              }
            for (uint32_t r = 0; r < 8; ++r)
              for (uint32_t x = 0; x < chromaPitch / bytes; ++x) {
                const size_t at = size_t{r} * chromaPitch + x * bytes;
                if (r >= chromaLines || x >= chromaColumns) {
                  ASSERT_EQ(cb[at], kFill) << "cb written at " << r << " " << x;
                  ASSERT_EQ(cr[at], kFill) << "cr written at " << r << " " << x;
                  continue;
                }
                // Chroma has one block per macroblock, so the column alone picks the macroblock.
                // The same index serves both planes, offset by 256 or 320.
                const size_t k = (x / half) * 384 + size_t{r} * half + x % half;
                ASSERT_EQ(sampleAt(cb, at), modelSample(colour[k + 256], form.componentType, clamp, false)) << r << " " << x;
                ASSERT_EQ(sampleAt(cr, at), modelSample(colour[k + 320], form.componentType, clamp, false)) << r << " " << x;
              }
          }
}

TEST(Planar420BlockStages, StatedValuesAndRefusals) {
  struct Case {
    uint32_t componentType;
    bool clamp;
    uint16_t in;
    uint32_t colour, alpha;
  };
  // The same input feeds colour and alpha, so clamped rows show the two diverging: 16320 * 4 is
  // 0xFF00, kept for alpha but cut to 0xFEC0 in 10-bit colour. Input 4096 lies inside the limits
  // and gives 0x4000 for both.
  const Case cases[] = {{kComponent8Bit, true, 16320, 254, 255},      {kComponent8Bit, false, 16320, 255, 255},
                        {kComponent8Bit, true, 0, 1, 0},              {kComponent8Bit, false, 0, 0, 0},
                        {kComponent8Bit, true, 16383, 254, 255},      {kComponent10In16, true, 16320, 0xFEC0, 0xFF00},
                        {kComponent12In16, true, 16320, 0xFEF0, 0xFF00}, {kComponent10In16, false, 16320, 0xFF00, 0xFF00},
                        {kComponent10In16, true, 0, 0x0100, 0},       {kComponent12In16, false, 0, 0, 0},
                        {kComponent10In16, true, 4096, 0x4000, 0x4000}, {kComponent12In16, true, 16383, 0xFEF0, 0xFFFC}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.componentType << " " << k.clamp << " " << k.in);
    std::unique_ptr<BlockStage> stage = makeStage(k.componentType, k.clamp, true);
    ASSERT_EQ(stage->init(stageParams(16, 16, 1)), 0);
    const uint32_t bytes = k.componentType == kComponent8Bit ? 1 : 2;
    stage->setRowBytes(16 * bytes, 8 * bytes);
    std::vector<uint16_t> colour(384, k.in), alpha(256, k.in);
    std::vector<uint8_t> y(256 * bytes), cb(64 * bytes), cr(64 * bytes), a(256 * bytes);
    ASSERT_EQ(stage->writeBlocks(colour.data(), alpha.data(), y.data(), cb.data(), cr.data(), a.data(), 16, nullptr), 0);
    auto at = [&](const std::vector<uint8_t>& p, size_t i) {
      return bytes == 1 ? uint32_t{p[i]} : uint32_t{p[2 * i]} | uint32_t{p[2 * i + 1]} << 8;
    };
    // The last luma and Cr samples are read, so the value must have reached the end of the block.
    EXPECT_EQ(at(y, 255), k.colour);
    EXPECT_EQ(at(cr, 63), k.colour);
    EXPECT_EQ(at(a, 0), k.alpha);
    // Null planes and buffers are refused before anything is written.
    EXPECT_EQ(stage->writeBlocks(colour.data(), nullptr, y.data(), cb.data(), cr.data(), a.data(), 16, nullptr),
              kConvNullBuffer);
    EXPECT_EQ(stage->writeBlocks(colour.data(), alpha.data(), y.data(), nullptr, cr.data(), a.data(), 16, nullptr),
              kConvNullBuffer);
  }
  // A 1928-pixel row writes 8 columns of its 121st macroblock (4 of chroma);
  // at quarter size 2 of them, and at 1924 pixels none.
  std::unique_ptr<BlockStage> stage = makeStage(kComponent8Bit, true, false);
  // 1080 lines pad the 68th row by 8, so its lower half is empty: 8 luma and 4 chroma lines, or 2
  // luma lines at quarter size.
  ASSERT_EQ(stage->init(stageParams(1928, 1080, 1)), 0);
  EXPECT_EQ(stage->bandExtent(1928, nullptr).lumaColumns, 1928u);
  EXPECT_EQ(stage->bandExtent(1928, nullptr).chromaColumns, 964u);
  ConvertOptions last{};
  last.lastRowPartial = 1;
  EXPECT_EQ(stage->bandExtent(1928, &last).lumaLines, 8u);
  EXPECT_EQ(stage->bandExtent(1928, &last).chromaLines, 4u);
  // The same stage is initialised again with another scale, and the extents must follow the new
  // parameters. The 120 whole macroblocks give 480 columns, and the 8 left over add 2.
  ASSERT_EQ(stage->init(stageParams(1928, 1080, 4)), 0);
  EXPECT_EQ(stage->bandExtent(1928, nullptr).lumaColumns, 482u);
  EXPECT_EQ(stage->bandExtent(1924, nullptr).lumaColumns, 480u);
  EXPECT_EQ(stage->bandExtent(1928, &last).lumaLines, 2u);
  // The alpha and 16-bit stages write full-size rows only: refused at init.
  for (auto [type, dual] : {std::pair{kComponent8Bit, true}, std::pair{kComponent10In16, false}}) {
    std::unique_ptr<BlockStage> reduced = makeStage(type, true, dual);
    EXPECT_EQ(reduced->init(stageParams(32, 32, 2)), kConvPathUnsupported);
    std::vector<uint16_t> colour(768), alpha(512);
    std::vector<uint8_t> plane(1024, kFill);
    // After a refused init the stage must report that it is not initialised and leave the shared
    // plane untouched.
    EXPECT_EQ(reduced->writeBlocks(colour.data(), alpha.data(), plane.data(), plane.data(), plane.data(), plane.data(),
                                   32, nullptr),
              kConvNotInitialised);
    EXPECT_TRUE(std::all_of(plane.begin(), plane.end(), [](uint8_t b) { return b == kFill; }));
  }
  // The clamped 16-bit stages exist at every SIMD level.
  EXPECT_NE(makeStage(kComponent10In16, true, false, 0), nullptr);
  // A component type with no matching stage yields null rather than a fallback.
  EXPECT_EQ(makeStage(8, true, false), nullptr);
}

}  // namespace
}  // namespace kelzi
