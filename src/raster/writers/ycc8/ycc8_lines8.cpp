// 8-bit line path of the 8-bit YCbCr writer, at full, half and quarter size.
// The walker hands 10-bit samples (v << 2), which the planar 8-bit packer's
// unclamped rule turns back into v.
#include <algorithm>

#include "common/checked_line_buffer.h"
#include "raster/kernels/planar_pack.h"
#include "raster/writers/common/lines8_walker.h"
#include "raster/writers/common/macroblock_row_walker.h"
#include "raster/writers/ycc8/ycc8_simd_writer.h"

namespace kelzi {

int32_t Ycc8SimdWriter::writeLines8(const uint8_t* luma, const uint8_t* chroma, uint8_t* raster, uint32_t,
                                    uint32_t lineCount, const ConvertOptions* options) {
  if (const int32_t s = checkLines8Call(*this, luma, chroma, chroma, raster, options); s != kConvOk) return s;
  if (scale != 1 && scale != 2 && scale != 4) return kConvPathUnsupported;
  const ConvertOptions o = options ? *options : ConvertOptions{};
  const uint32_t s = scale;
  const uint32_t pixels = scaledLinePixels(*this, width);
  const int64_t pitch = rasterRowBytes ? int64_t{rasterRowBytes} : 2 * int64_t{pixels};
  const int64_t rowStep = pitch * std::max<int64_t>(o.lineStep, 1);
  Lines8Layout layout = lines8Layout(width, formatCode == 256 && o.chromaPerLine);
  if (formatCode == 1 && s != 1 && halvedSourceStep) {
    layout.lumaStride /= 2;
    layout.chromaStride /= 2;
  }
  // Quarter size with chroma on the second line steps the samples it keeps
  // (both luma samples of a pair with the pair's chroma), as the planar path
  // of 8-bit planes does; every other form steps the whole line first.
  const ColourStep step = colourStep();
  const bool stepKept = s == 4 && formatCode == 256 && o.chromaPhase != 0;
  // The samples a reduced row takes.
  CheckedLineBuffer picked;
  if (s != 1 && lineCount != 0 && !picked.allocate(4 * (size_t{pixels} + 2) + 16)) return kConvAllocFailed;
  uint16_t* y = picked.as<uint16_t>();
  uint16_t* cb = y + pixels + 2;
  uint16_t* cr = cb + pixels / 2 + 1;
  const bool chromaFirst = colourLayout != 1;
  const PackPlanar10Fn pack = kernelTable().packPlanar10To8;
  const WidenLine8Fn widen = kernelTable().widenLine8;
  const uint32_t w = width;
  // A quarter-size row comes from each pair of lines (floor(lineCount / 2) rows).
  const uint32_t lines = s == 4 ? lineCount & ~1u : lineCount;
  return walkLines8(
      *this, raster, lines, o, rowStep, stepKept ? ColourStep{} : step, s == 1 ? 2 : 0,
      [&](uint32_t n, int64_t chromaLine, uint16_t* yOut, uint16_t* cbOut, uint16_t* crOut, uint32_t shift) {
        widen(luma + int64_t{n} * layout.lumaStride, chroma + chromaLine * layout.chromaStride, yOut, cbOut, crOut,
              w, shift);
      },
      [&](const PlanarLines10& line, uint8_t* row) {
        if (s == 1) {
          pack(line.luma, line.cb, line.cr, row, w, false, chromaFirst);
          return kConvOk;
        }
        for (uint32_t x = 0; x < pixels; ++x) y[x] = line.luma[s * x];
        for (uint32_t m = 0; m < pixels / 2; ++m) {
          cb[m] = line.cb[s * m];
          cr[m] = line.cr[s * m];
        }
        if (stepKept && step) step.pairs(*step.coefficients, y, cb, cr, pixels / 2, 128, 255);
        for (uint32_t x = 0; x < pixels; ++x) y[x] = static_cast<uint16_t>(y[x] << 2);
        for (uint32_t m = 0; m < pixels / 2; ++m) {
          cb[m] = static_cast<uint16_t>(cb[m] << 2);
          cr[m] = static_cast<uint16_t>(cr[m] << 2);
        }
        pack(y, cb, cr, row, pixels, false, chromaFirst);
        return kConvOk;
      },
      Lines8Rows{s == 4 ? 2u : 1u, s == 2});
}

}  // namespace kelzi
