// 8-bit planar-line path of the 8-bit RGB(A) writer: three 8-bit planes.
#include <algorithm>

#include "raster/kernels/colour_matrices.h"
#include "raster/writers/common/lines8_walker.h"
#include "raster/writers/common/planar_lines10.h"
#include "raster/writers/common/planar_rgb_rows.h"
#include "raster/writers/rgb8/rgb8_writers.h"

namespace kelzi {

int32_t Rgb8SimdWriter::writePlanarLines(const void* luma, const void* cb, const void* cr, uint8_t* raster,
                                         uint32_t firstLine, uint32_t lineCount, const ConvertOptions* options) {
  if (const int32_t s = checkLines8Call(*this, luma, cb, cr, raster, options); s != kConvOk) return s;
  PixelOrder order{};
  // At half and quarter size the planes arrive at the reduced width (the 8-bit
  // line resamplers' rows), which is the writer's width.
  if (!pixelOrderOf(colourLayout, order) || (scale != 1 && scale != 2 && scale != 4)) return kConvPathUnsupported;
  const ConvertOptions o = options ? *options : ConvertOptions{};
  const uint32_t pixelBytes = channelsOf(order);
  const int64_t pitch = rasterRowBytes ? int64_t{rasterRowBytes} : int64_t{pixelBytes} * width;
  const int64_t rowStep = pitch * std::max<int64_t>(o.lineStep, 1);
  const bool chroma420 = formatCode == 256;
  const Lines8Layout layout = lines8Layout(width, LineChromaPlan(chroma420, o, 0).packedChroma());
  const int64_t chromaStride = layout.chromaStride / 2;
  // A one-line 4:2:2 call (the resamplers' single-row lines, with the row's
  // index as firstLine) reads the lines where the pointers are.
  const uint32_t skip = chroma420 || lineCount == 1 ? 0 : firstLine;
  const auto* y8 = static_cast<const uint8_t*>(luma) + int64_t{skip} * layout.lumaStride;
  const auto* cb8 = static_cast<const uint8_t*>(cb) + int64_t{skip} * chromaStride;
  const auto* cr8 = static_cast<const uint8_t*>(cr) + int64_t{skip} * chromaStride;
  const InverseMatrix& matrix = inverseMatrix(codedColourFlag != 0);
  const YccToRgbKernel convert = kernelTable().yccToRgbGroup;
  const BytePixels pixels{kernels_.bytes, {order, ByteNarrowing::Rounded, kernels_.clamp}};
  // The samples come up on the 10-bit scale (v << 2), chroma means taken on
  // the 8-bit samples first, so the planar rows convert them as 256 y and
  // 256 c - 32768.
  return walkLines8(
      *this, raster, lineCount, o, rowStep, ColourStep{}, 2,
      [&](uint32_t n, int64_t chromaLine, uint16_t* y, uint16_t* cbOut, uint16_t* crOut, uint32_t shift) {
        widenPlanar8(y8 + int64_t{n} * layout.lumaStride, cb8 + chromaLine * chromaStride,
                     cr8 + chromaLine * chromaStride, y, cbOut, crOut, width, shift);
      },
      [&](const PlanarLines10& line, uint8_t* row) {
        planarRowToRgbGroups(matrix, convert, line, width,
                             [&](const RgbGroup& rgb, uint32_t x0, uint32_t n) {
                               pixels(rgb.red, rgb.green, rgb.blue, nullptr, n, row + size_t{pixelBytes} * x0);
                             },
                             (width + 1) / 2);
        return kConvOk;
      });
}

}  // namespace kelzi
