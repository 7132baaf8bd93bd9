// Planar-line path of the 8-bit YCbCr writer fed with 8-bit planes: the 8-bit
// line resamplers' single 4:2:2 lines, and the multi-line 4:2:2 form and the
// 4:2:0 forms at full, half and quarter size of a caller that hands over the
// lines of a field with a ConvertOptions record.
#include <algorithm>

#include "raster/core/colour_matrix.h"
#include "raster/kernels/ycc422_kernels.h"
#include "raster/writers/common/line_chroma_plan.h"
#include "raster/writers/common/lines8_walker.h"
#include "raster/writers/ycc8/ycc8_simd_writer.h"

namespace kelzi {

namespace {

// The chroma lines of output row `row` (a line of the call) at a scale. Half
// size takes one stored line where full size takes a mean: the pair's second
// line, or, with one chroma line per row sitting between two, the line above.
// Quarter size reads the rows of the full-size plan at even lines, with row 0
// of the pairs-on-the-second-line form taking chroma line 0 (no line above it
// is read).
RowChroma chromaAtScale(const LineChromaPlan& plan, uint32_t scale, uint32_t row) {
  const RowChroma c = plan.chromaOf(row);
  if (scale == 2) {
    if (plan.arrangement() == LineChromaCase::PerRowBetween) return {int64_t{row} - 1, int64_t{row} - 1};
    return {c.second, c.second};
  }
  if (scale == 4 && plan.arrangement() == LineChromaCase::PairsOnSecond && row == 0) return {0, 0};
  return c;
}

}  // namespace

int32_t Ycc8SimdWriter::writePlanarLines(const void* luma, const void* cb, const void* cr, uint8_t* raster,
                                         uint32_t firstLine, uint32_t lineCount, const ConvertOptions* options) {
  if (!initialised) return kConvNotInitialised;
  if (luma == nullptr || cb == nullptr || cr == nullptr || raster == nullptr) return kConvNullBuffer;
  if (formatCode != 1 && formatCode != 256) return kConvSamplingUnsupported;
  if (colourLayout != 1 && colourLayout != 2) return kConvPathUnsupported;
  if (width % 2 != 0) return kConvOddSize;
  const bool chromaFirst = colourLayout == 2;
  const auto* y8 = static_cast<const uint8_t*>(luma);
  const auto* cb8 = static_cast<const uint8_t*>(cb);
  const auto* cr8 = static_cast<const uint8_t*>(cr);

  if (formatCode == 1 && lineCount <= 1) {
    // The resamplers' form: the lines at the plane pointers, one raster row.
    if (lineCount == 0) return kConvOk;
    if (colourConvert) {
      if (lumaLine == nullptr || cbLine == nullptr || crLine == nullptr) return kConvAllocFailed;
      rematrixPlanarLines8(matrixHelper, y8, cb8, cr8, lumaLine, cbLine, crLine);
      y8 = lumaLine;
      cb8 = cbLine;
      cr8 = crLine;
    }
    for (uint32_t x = 0; x < width; x += 2) {
      uint8_t* p = raster + 2 * size_t{x};
      const uint8_t pair[4] = {y8[x], cb8[x / 2], y8[x + 1], cr8[x / 2]};
      p[0] = chromaFirst ? pair[1] : pair[0];
      p[1] = chromaFirst ? pair[0] : pair[1];
      p[2] = chromaFirst ? pair[3] : pair[2];
      p[3] = chromaFirst ? pair[2] : pair[3];
    }
    return kConvOk;
  }

  // The lines of a field: every second luma line of the planes.
  if (options == nullptr) return kConvNullBuffer;
  const uint32_t s = formatCode == 1 ? 1 : scale;
  if (s != 1 && s != 2 && s != 4) return kConvPathUnsupported;
  const ConvertOptions o = *options;
  const LineChromaPlan plan(formatCode == 256, o, lineCount);
  const Lines8Layout layout = lines8Layout(width, plan.packedChroma());
  const int64_t chromaStride = layout.chromaStride / 2;
  const uint32_t skip = formatCode == 1 ? firstLine : 0;
  y8 += int64_t{skip} * layout.lumaStride;
  cb8 += int64_t{skip} * chromaStride;
  cr8 += int64_t{skip} * chromaStride;
  const uint32_t pixels = s == 1 ? width : (width / s) & ~1u;
  const uint32_t rows = s == 4 ? lineCount / 2 : lineCount;
  const int64_t pitch = rasterRowBytes ? int64_t{rasterRowBytes} : 2 * int64_t{pixels};
  const int64_t rowStep = pitch * std::max<int64_t>(o.lineStep, 1);
  // Quarter size with chroma on the second line steps the samples it keeps
  // (both luma samples of a pair with the pair's chroma); every other form
  // steps the whole line first.
  const ColourStep step = colourStep();
  const bool stepKept = s == 4 && o.chromaPhase != 0;
  Lines8Work work;
  if (rows != 0 && !work.prepare(width)) return kConvAllocFailed;
  uint16_t* ly = work.luma();
  uint16_t* lb = work.cb();
  uint16_t* lr = work.cr();
  const uint32_t pairs = width / 2;
  for (uint32_t j = 0; j < rows; ++j) {
    const uint32_t line = s == 4 ? 2 * j : j;
    const RowChroma c = chromaAtScale(plan, s, line);
    const int64_t lumaAt = int64_t{line} * layout.lumaStride;
    widenPlanar8(y8 + lumaAt, cb8 + c.first * chromaStride, cr8 + c.first * chromaStride, ly, lb, lr, width, 0);
    if (c.mean()) {
      widenPlanar8(y8 + lumaAt, cb8 + c.second * chromaStride, cr8 + c.second * chromaStride, work.luma2(),
                   work.cb2(), work.cr2(), width, 0);
      for (uint32_t m = 0; m < pairs; ++m) {
        lb[m] = static_cast<uint16_t>((lb[m] + work.cb2()[m] + 1) >> 1);
        lr[m] = static_cast<uint16_t>((lr[m] + work.cr2()[m] + 1) >> 1);
      }
    }
    if (step && !stepKept) step.pairs(*step.coefficients, ly, lb, lr, pairs, 128, 255);
    if (s != 1) {
      // Output pair k: luma samples 2ks and (2k + 1)s, the chroma pair at ks.
      for (uint32_t x = 0; x < pixels; ++x) ly[x] = ly[size_t{s} * x];
      for (uint32_t m = 0; m < pixels / 2; ++m) {
        lb[m] = lb[size_t{s} * m];
        lr[m] = lr[size_t{s} * m];
      }
    }
    if (step && stepKept) step.pairs(*step.coefficients, ly, lb, lr, pixels / 2, 128, 255);
    for (uint32_t x = 0; x < pixels; ++x) ly[x] = static_cast<uint16_t>(ly[x] << 6);
    for (uint32_t m = 0; m < pixels / 2; ++m) {
      lb[m] = static_cast<uint16_t>(lb[m] << 6);
      lr[m] = static_cast<uint16_t>(lr[m] << 6);
    }
    kernelTable().packYcc8(ly, lb, lr, raster + int64_t{j} * rowStep, pixels, false, chromaFirst);
  }
  return kConvOk;
}

}  // namespace kelzi
