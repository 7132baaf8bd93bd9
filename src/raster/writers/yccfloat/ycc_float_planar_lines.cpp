// Planar-line path of the float YCbCr writer: rows of 10-bit planar lines from
// the 16-bit line resampler, put on the 14-bit scale and scaled to floats as
// the macroblock path scales decoded samples.
#include "raster/kernels/float_scale.h"
#include "raster/writers/common/planar_lines10.h"
#include "raster/writers/yccfloat/ycc_float_simd_writer.h"

namespace kelzi {

int32_t YccFloatSimdPlanarWriter::writePlanarLines(const void* luma, const void* cb, const void* cr,
                                                   uint8_t* raster, uint32_t firstLine, uint32_t lineCount,
                                                   const ConvertOptions* options) {
  const int64_t pitch = rasterRowBytes ? int64_t{rasterRowBytes} : 8 * int64_t{width};
  const FloatKernel kernel = kernelTable().scaleFloat;
  const bool chromaFirst = colourLayout == 2;
  // Floats are never limited: no clamp before the widening.
  return runWidenedPlanarLines(luma, cb, cr, raster, firstLine, lineCount, options, pitch, nullptr,
                               [&](const PlanarLines10& s, uint8_t* row) {
                                 kernel(s.luma, s.cb, s.cr, width, reinterpret_cast<float*>(row), chromaFirst);
                                 return kConvOk;
                               });
}

}  // namespace kelzi
