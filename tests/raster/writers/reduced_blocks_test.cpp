// The reduced-size stages and the 8-bit YCbCr writer together: blocks of
// coefficients through the stage in place, the row through the writer, and
// every written pixel checked against the stage kernel's samples at the
// picture position it stands for (frame pictures keep every second or fourth
// row, field pictures at half size every row).
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "raster/core/colour_matrix.h"
#include "decoder/planes/plane_stage_factories.h"
#include "raster/writers/ycc422_writer_harness.h"
#include "raster/writers/common/macroblock_row_walker.h"
#include "support/block_patterns.h"
#include "transform/kernels/inverse_transform_table.h"

namespace kelzi {
namespace {

TEST(ReducedBlocks, WriterPlacesTheStagesSamplesAtTheirPicturePositions) {
  constexpr uint32_t kMacroblocks = 2;
  const BlockComponentTable table = makeBlockComponentTable(8);
  for (ReducedDepth depth : {ReducedDepth::k8, ReducedDepth::k10}) {
    const auto kernel = InverseTransformTables::forMask(0).*reducedKernelEntry(depth);
    for (uint32_t scale : {2u, 4u}) {
      for (uint32_t layout : {16u, 32u, 512u, 1024u}) {
        for (uint32_t frame : {0u, 1u}) {
          SCOPED_TRACE(testing::Message() << "depth " << int(depth) << " scale " << scale << " layout " << layout
                                          << " frame " << frame);
          const std::vector<int16_t> coeffs = test::randomBlocks(8 * kMacroblocks, -120, 120, scale + layout + frame);
          std::vector<int16_t> row = coeffs;
          auto stage = createInverseDctReducedStage(depth, KernelIsa::kSse2);
          ASSERT_EQ(stage->configure(makeDecoderPlaneStageConfig(layout, scale, frame, false, 32, 8)), 0);
          ASSERT_EQ(stage->process(row.data(), row.data(), 8 * kMacroblocks, table.data(), nullptr), 0);

          test::WriterSetup s;
          s.scale = scale;
          s.frameLayout = layout;
          s.progressive = frame;
          s.width = 16 * kMacroblocks;
          s.height = 64;
          auto w = test::makeWriter(s);
          ASSERT_EQ(w->init(test::paramsOf(s)), 0);
          const uint32_t pixels = 16 * kMacroblocks / scale, pitch = 2 * pixels;
          const uint32_t lines = (frame ? 16 : 32) / scale, half = lines / 2;
          test::GuardedRaster raster(size_t{pitch} * lines);
          ConvertOptions o{};
          ASSERT_EQ(w->writeMacroblocks(reinterpret_cast<const uint16_t*>(row.data()), raster.data(), 0,
                                        kMacroblocks, &o),
                    0);
          ASSERT_TRUE(raster.guardsIntact());

          // The kernel's samples of block b of macroblock m, and an 8-bit value
          // of the picture at reduced row y (within the block), result x.
          const int f = frame && (layout == 32 || layout == 1024) ? 1 : 0;
          auto value = [&](uint32_t m, uint32_t b, uint32_t y, uint32_t x) {
            int16_t smp[32];
            kernel(coeffs.data() + 64 * (8 * m + b), smp, b < 4);
            const bool luma = b < 4;
            const int store = depth == ReducedDepth::k8 ? 6 : 4;
            auto byteOf = [&](int word) { return (word + 32) >> 6; };
            if (scale == 2) {
              const int r = frame ? f + 2 * static_cast<int>(y) : static_cast<int>(y);
              return byteOf(smp[4 * r + x] << store);
            }
            const int r1 = frame ? f + 4 * static_cast<int>(y) : 2 * static_cast<int>(y);
            if (!luma) return byteOf(smp[4 * r1 + 2 * x] << store);
            const int r2 = r1 + (frame ? 2 : 1);
            if (depth == ReducedDepth::k10 && frame) {
              const int c0 = ((smp[4 * r1 + 2 * x] >> 2) + (smp[4 * r2 + 2 * x] >> 2)) >> 1;
              const int c1 = ((smp[4 * r1 + 2 * x + 1] >> 2) + (smp[4 * r2 + 2 * x + 1] >> 2)) >> 1;
              return byteOf(((c0 + c1 + 1) >> 1) << 6);
            }
            const int sum = smp[4 * r1 + 2 * x] + smp[4 * r1 + 2 * x + 1] + smp[4 * r2 + 2 * x] + smp[4 * r2 + 2 * x + 1];
            return byteOf(sum << (store - 2));
          };
          const uint32_t mbPixels = 16 / scale, blockPixels = mbPixels / 2;
          std::vector<uint8_t> want(raster.size());
          for (uint32_t line = 0; line < lines; ++line) {
            const uint32_t lower = line >= half ? 1 : 0, y = line % half;
            for (uint32_t x = 0; x < pixels; ++x) {
              const uint32_t m = x / mbPixels, xi = x % mbPixels;
              const int luma = value(m, 2 * lower + xi / blockPixels, y, xi % blockPixels);
              const int chroma = value(m, (xi % 2 == 0 ? 4 : 6) + lower, y, xi / 2);
              want[size_t{line} * pitch + 2 * x] = static_cast<uint8_t>(luma);
              want[size_t{line} * pitch + 2 * x + 1] = static_cast<uint8_t>(chroma);
            }
          }
          EXPECT_EQ(raster.bytes(), want);
        }
      }
    }
  }
}

// The rows of a field picture's reduced block, group by group: at half size
// line 0 takes group 0's first rows, line 1 group 2's first rows, line 2 group
// 0's second rows, line 3 group 2's second rows, lines 4 to 7 groups 1 and 3.
// Field macroblocks, side-by-side halves and macroblock layouts without lower
// blocks at reduced size: the upper blocks' lines on the first rows, the lower
// blocks' below them (field macroblocks: the second field's lines under the
// first's), or beside them one reduced macroblock to the right (a later
// macroblock's upper half is then overwritten, as at full size); the bottom
// trimmed as at full size and reduced; nothing written past the raster's
// width or the row's lines.
TEST(ReducedBlocks, FieldMacroblocksSideBySideHalvesAndLayoutsWithoutLowerBlocks) {
  constexpr uint32_t kMacroblocks = 2, kWidth = 48;
  // Every sample names its macroblock, block, row and column.
  std::vector<uint16_t> row(512 * kMacroblocks);
  for (uint32_t m = 0; m < kMacroblocks; ++m)
    for (uint32_t b = 0; b < 8; ++b)
      for (uint32_t i = 0; i < 64; ++i) row[512 * m + 64 * b + i] = static_cast<uint16_t>(((37 * m + 29 * b + 3 * i) & 255) << 6);
  for (uint32_t scale : {2u, 4u}) {
    for (uint32_t frame : {0u, 1u}) {
      for (int mode = 0; mode < 4; ++mode) {
        for (uint32_t pad : {0u, 6u, 12u}) {
          for (uint32_t blockLayout : {7u, 2u}) {
            const bool fieldMode = (mode & 1) != 0, sideBySide = (mode & 2) != 0;
            SCOPED_TRACE(testing::Message() << "scale " << scale << " frame " << frame << " field " << fieldMode
                                            << " side " << sideBySide << " pad " << pad << " mb layout " << blockLayout);
            test::WriterSetup s;
            s.scale = scale;
            s.frameLayout = 16;
            s.progressive = frame;
            s.width = kWidth;
            s.height = 64;
            s.padLines = static_cast<uint16_t>(pad);
            s.lastRowPartial = pad != 0;
            auto w = test::makeWriter(s);
            RasterConversionParams p = test::paramsOf(s);
            p.blockLayout = blockLayout;
            ASSERT_EQ(w->init(p), 0);
            const uint32_t pixels = kWidth / scale, pitch = 2 * pixels;
            const uint32_t rowShift = frame ? (scale == 2 ? 1 : 2) : (scale == 2 ? 0 : 1);
            const uint32_t half = 8u >> rowShift;
            test::GuardedRaster raster(size_t{pitch} * 2 * half);
            ConvertOptions o{};
            o.fieldMode = fieldMode;
            o.splitEven = sideBySide;
            o.lastRowPartial = pad != 0;
            ASSERT_EQ(w->writeMacroblocks(row.data(), raster.data(), 0, kMacroblocks, &o), 0);
            ASSERT_TRUE(raster.guardsIntact());

            // Lines of each half after trimming (as at full size), reduced.
            uint32_t upper = 8, lower = 8;
            if (pad > 8) {
              upper = 16 - pad;
              lower = 0;
            } else if (pad != 0) {
              lower = 8 - pad;
              if (fieldMode && sideBySide) {
                upper = (17 - pad) / 2;
                lower = (16 - pad) / 2;
              }
            }
            upper >>= rowShift;
            lower >>= rowShift;
            if (blockLayout == 2) lower = 0;
            std::vector<uint8_t> want(raster.size(), test::GuardedRaster::kUntouched);
            const uint32_t mbPixels = 16 / scale, rowSamples = mbPixels / 2;
            const uint32_t linePixels = kMacroblocks * mbPixels;
            auto paint = [&](uint32_t rowIndex, uint32_t lowerHalf, uint32_t blockRow) {
              const uint32_t shiftPixels = lowerHalf && sideBySide ? mbPixels : 0;
              const uint32_t end = std::min(linePixels + shiftPixels, pixels);
              const uint32_t start = reducedRowStart(scale, frame != 0, blockRow);
              for (uint32_t x = shiftPixels; x < end; x += 2) {
                const uint32_t m = (x - shiftPixels) / mbPixels, within = (x - shiftPixels) % mbPixels;
                const uint16_t* mb = row.data() + 512 * m;
                auto sample = [&](uint32_t block, uint32_t col) { return uint8_t(mb[64 * block + start + col] >> 6); };
                const uint32_t lumaBlock = 2 * lowerHalf + (within >= rowSamples ? 1 : 0);
                // Layout 2 keeps only the upper blocks, chroma Cr then Cb.
                const uint32_t cbBlock = blockLayout == 2 ? 3 : 4 + lowerHalf;
                const uint32_t crBlock = blockLayout == 2 ? 2 : 6 + lowerHalf;
                const uint8_t bytes[4] = {sample(lumaBlock, within % rowSamples), sample(cbBlock, within / 2),
                                          sample(lumaBlock, within % rowSamples + 1), sample(crBlock, within / 2)};
                std::copy_n(bytes, 4, want.data() + size_t{rowIndex} * pitch + 2 * x);
              }
            };
            for (uint32_t r = 0; r < std::min(upper, half); ++r) paint(r, 0, r);
            for (uint32_t r = 0; r < std::min(lower, half); ++r) paint(sideBySide ? r : half + r, 1, r);
            EXPECT_EQ(raster.bytes(), want);
          }
        }
      }
    }
  }
}

TEST(ReducedBlocks, RowStartsOfFieldAndFramePictures) {
  const uint32_t halfField[8] = {0, 16, 4, 20, 8, 24, 12, 28};
  const uint32_t quarterField[4] = {0, 8, 2, 10};
  for (uint32_t r = 0; r < 8; ++r) EXPECT_EQ(reducedRowStart(2, false, r), halfField[r]) << r;
  for (uint32_t r = 0; r < 4; ++r) {
    EXPECT_EQ(reducedRowStart(4, false, r), quarterField[r]) << r;
    EXPECT_EQ(reducedRowStart(2, true, r), 4 * r) << r;
  }
  for (uint32_t r = 0; r < 2; ++r) EXPECT_EQ(reducedRowStart(4, true, r), 2 * r) << r;
}

// The 8-bit resampler's rows: three 8-bit planes (4:2:2) as one raster row in
// either byte order, through the colour step when asked; an odd width is
// refused with nothing written.
TEST(ReducedBlocks, EightBitPlanarLinesInterleaveOneRow) {
  constexpr uint16_t kWidth = 38;
  std::vector<uint8_t> y(kWidth), cb(kWidth / 2), cr(kWidth / 2);
  for (uint32_t i = 0; i < kWidth; ++i) y[i] = static_cast<uint8_t>(7 * i + 3);
  for (uint32_t i = 0; i < kWidth / 2; ++i) {
    cb[i] = static_cast<uint8_t>(250 - 9 * i);
    cr[i] = static_cast<uint8_t>(11 * i);
  }
  for (uint32_t layout : {1u, 2u}) {
    for (uint8_t convert : {0, 1}) {
      test::WriterSetup s;
      s.colourLayout = layout;
      s.width = kWidth;
      s.colourConvert = convert;
      s.outputColourCode = 8;
      auto w = test::makeWriter(s);
      ASSERT_EQ(w->init(test::paramsOf(s)), 0);
      std::vector<uint8_t> ly = y, lcb = cb, lcr = cr;
      if (convert) {
        RasterConverter helper;
        ASSERT_EQ(helper.configure(test::paramsOf(s)), 0);
        rematrixPlanarLines8(helper, y.data(), cb.data(), cr.data(), ly.data(), lcb.data(), lcr.data());
      }
      test::GuardedRaster raster(2 * kWidth);
      ASSERT_EQ(w->writePlanarLines(y.data(), cb.data(), cr.data(), raster.data(), 0, 1, nullptr), 0);
      ASSERT_TRUE(raster.guardsIntact());
      std::vector<uint8_t> want;
      for (uint32_t x = 0; x < kWidth; x += 2) {
        const uint8_t lumaFirst[4] = {ly[x], lcb[x / 2], ly[x + 1], lcr[x / 2]};
        const uint8_t chromaFirst[4] = {lcb[x / 2], ly[x], lcr[x / 2], ly[x + 1]};
        want.insert(want.end(), layout == 1 ? lumaFirst : chromaFirst, (layout == 1 ? lumaFirst : chromaFirst) + 4);
      }
      EXPECT_EQ(raster.bytes(), want) << "layout " << layout << " convert " << int(convert);
    }
  }
  test::WriterSetup odd;
  odd.width = kWidth - 1;
  auto w = test::makeWriter(odd);
  ASSERT_EQ(w->init(test::paramsOf(odd)), 0);
  test::GuardedRaster raster(2 * kWidth);
  EXPECT_EQ(w->writePlanarLines(y.data(), cb.data(), cr.data(), raster.data(), 0, 1, nullptr), -5);
  EXPECT_EQ(raster.bytes(), std::vector<uint8_t>(raster.size(), test::GuardedRaster::kUntouched));
}

}  // namespace
}  // namespace kelzi
