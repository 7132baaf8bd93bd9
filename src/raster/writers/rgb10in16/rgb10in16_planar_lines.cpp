// Planar-line path of the 10-in-16 RGB(A) writer.
#include "raster/writers/common/planar_rgb_rows.h"
#include "raster/writers/rgb10in16/rgb10in16_writers.h"
#include "threads/cpu_features.h"

namespace kelzi {

int32_t Rgb10in16SimdPlanarWriter::writePlanarLines(const void* luma, const void* cb, const void* cr,
                                                    uint8_t* raster, uint32_t firstLine, uint32_t lineCount,
                                                    const ConvertOptions* options) {
  const uint32_t mask = getCpuFeatureMask();
  PlanarRgbKernels k;
  k.matrix = &inverseMatrix(codedColourFlag != 0);
  k.convert = selectYccToRgbKernel(mask);
  const bool served = selectPixel16Stores(colourLayout, mask, k.stores);
  const TenBitWords rule = wordRule(mask);
  const int64_t pitch = rasterRowBytes ? int64_t{rasterRowBytes} : 8 * int64_t{width};
  return runPlanarLines10(*this, luma, cb, cr, raster, firstLine, lineCount, options, pitch, served,
                          [&](const PlanarLines10& line, uint8_t* row) {
                            planarRowToRgbPixels(k, line, width, row, rule);
                            return kConvOk;
                          });
}

}  // namespace kelzi
