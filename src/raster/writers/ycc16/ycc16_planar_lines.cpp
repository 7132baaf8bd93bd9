// Planar-line path of the 16-bit YCbCr writer: rows of 10-bit planar lines
// from the 16-bit line resampler into left-justified 16-bit words.
#include "raster/kernels/planar_pack.h"
#include "raster/writers/common/planar_lines10.h"
#include "raster/writers/ycc16/ycc16_simd_writer.h"

namespace kelzi {

int32_t Ycc16SimdPlanarWriter::writePlanarLines(const void* luma, const void* cb, const void* cr, uint8_t* raster,
                                                uint32_t firstLine, uint32_t lineCount,
                                                const ConvertOptions* options) {
  // Two 16-bit words a pixel: width 720 with row bytes 0 gives 2880.
  const int64_t pitch = rasterRowBytes ? int64_t{rasterRowBytes} : 4 * int64_t{width};
  const bool chromaFirst = colourLayout == 2;
  const PackPlanar10Fn pack = kernelTable().packPlanar10To16;
  PlanarMatrixStep matrix;
  // prepare can also fail on a writer that was never initialised, so the status is chosen by that
  // state and not reported as a memory failure.
  if (colourConvert && !matrix.prepare(width)) return initialised ? kConvAllocFailed : kConvNotInitialised;
  return runPlanarLines10(*this, luma, cb, cr, raster, firstLine, lineCount, options, pitch,
                          colourLayout == 1 || colourLayout == 2, [&](PlanarLines10 line, uint8_t* row) {
                            if (colourConvert) line = matrix.convert(planarHelper, line);
                            // Packing comes after the matrix so that the clamp limits the
                            // converted values. In a clamped variant 1023 << 6 = 0xFFC0 is cut to
                            // 0xFEC0, which is 1019 << 6.
                            pack(line.luma, line.cb, line.cr, row, width, clamped(), chromaFirst);
                            return kConvOk;
                          });
}

}  // namespace kelzi
