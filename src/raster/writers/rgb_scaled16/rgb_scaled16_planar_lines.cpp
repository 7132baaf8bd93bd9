// Planar-line path of the range-scaled 16-bit RGB writer of resampled lines.
#include "raster/kernels/colour_matrices.h"
#include "raster/kernels/pixel_words.h"
#include "raster/writers/common/planar_lines10.h"
#include "raster/writers/common/planar_rgb_rows.h"
#include "raster/writers/rgb_scaled16/rgb_scaled16_writers.h"

namespace kelzi {

int32_t RgbScaled16SimdPlanarWriter::writePlanarLines(const void* luma, const void* cb, const void* cr,
                                                      uint8_t* raster, uint32_t firstLine, uint32_t lineCount,
                                                      const ConvertOptions* options) {
  PixelWordOrder order;
  const bool served = servesLayout(colourLayout) && pixelWordOrderOf(colourLayout, order) && scale == 1;
  const uint32_t pixelBytes = 2 * uint32_t{order.words};
  // The product is formed in 64 bits so that a wide row cannot wrap. With no configured row bytes,
  // 1920 pixels of four words give a pitch of 15360.
  const int64_t pitch = rasterRowBytes ? int64_t{rasterRowBytes} : int64_t{pixelBytes} * width;
  const InverseMatrix& matrix = inverseMatrix(codedColourFlag != 0);
  const WriterKernels& k = kernelTable();
  // Unlike the 8-bit paths, this rule comes from wordRule and so follows the writer's clamped
  // state.
  const ScaledWords rule = wordRule(k);
  // One scratch group serves the whole call. It needs 16 words per channel because ScaledWords
  // converts 16 values even when fewer pixels are stored.
  alignas(16) uint16_t words[3][16];
  return runPlanarLines10(*this, luma, cb, cr, raster, firstLine, lineCount, options, pitch, served,
                          [&](const PlanarLines10& line, uint8_t* row) {
                            planarRowToRgbGroups(matrix, k.yccToRgbGroup, line, width,
                                                 [&](const RgbGroup& rgb, uint32_t x0, uint32_t n) {
                                                   rule(rgb, words);
                                                   // There is no alpha plane, so four-word layouts take
                                                   // the constant 16384 for each pixel.
                                                   const PixelChannels channels{words[0], words[1], words[2],
                                                                                nullptr, kOpaqueAlpha};
                                                   // Only n pixels are stored, which keeps a short last
                                                   // group inside the row: at width 40 the third group
                                                   // starts at pixel 32 and stores 8.
                                                   k.storePixelWords(order, channels,
                                                                     row + size_t{pixelBytes} * x0, n);
                                                 },
                                                 width / 2);
                            return kConvOk;
                          });
}

}  // namespace kelzi
