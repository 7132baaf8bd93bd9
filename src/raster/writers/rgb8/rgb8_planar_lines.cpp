// Planar-line path of the 8-bit RGB(A) writer of resampled lines.
#include "raster/kernels/colour_matrices.h"
#include "raster/writers/common/planar_lines10.h"
#include "raster/writers/common/planar_rgb_rows.h"
#include "raster/writers/rgb8/rgb8_writers.h"

namespace kelzi {

// Converts resampled planar lines to 8-bit pixels: runPlanarLines10 hands over one line at a time,
// and the row callback runs the matrix over pixel groups and packs each group's bytes.
int32_t Rgb8SimdPlanarWriter::writePlanarLines(const void* luma, const void* cb, const void* cr, uint8_t* raster,
                                               uint32_t firstLine, uint32_t lineCount,
                                               const ConvertOptions* options) {
  // Initialised because channelsOf(order) runs even for a layout not served; served carries the
  // refusal to runPlanarLines10.
  PixelOrder order{};
  const bool served = pixelOrderOf(colourLayout, order) && scale == 1;
  const uint32_t pixelBytes = channelsOf(order);
  // A zero rasterRowBytes means tightly packed rows: 1920 pixels of four bytes give 7680. Widening
  // to 64 bits before the product keeps it from wrapping.
  const int64_t pitch = rasterRowBytes ? int64_t{rasterRowBytes} : int64_t{pixelBytes} * width;
  const InverseMatrix& matrix = inverseMatrix(codedColourFlag != 0);
  const YccToRgbKernel convert = kernelTable().yccToRgbGroup;
  const BytePixels pixels{kernels_.bytes, {order, ByteNarrowing::Rounded, kernels_.clamp}};
  return runPlanarLines10(
      *this, luma, cb, cr, raster, firstLine, lineCount, options, pitch, served,
      [&](const PlanarLines10& line, uint8_t* row) {
        planarRowToRgbGroups(matrix, convert, line, width, [&](const RgbGroup& rgb, uint32_t x0, uint32_t n) {
          // x0 counts pixels, so at three bytes a pixel the group at x0 = 16 starts at byte 48.
          pixels(rgb.red, rgb.green, rgb.blue, nullptr, n, row + size_t{pixelBytes} * x0);
        }, width / 2);
        return kConvOk;
      },
      false);
}

}  // namespace kelzi
