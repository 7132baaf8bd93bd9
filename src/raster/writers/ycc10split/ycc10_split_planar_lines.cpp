// Planar-line path of the split 10-bit YCbCr writer: rows of 10-bit planar
// lines from the 16-bit line resampler into the high-byte and remainder planes.
#include <algorithm>

#include "raster/kernels/split10_pack.h"
#include "raster/writers/common/planar_lines10.h"
#include "raster/writers/ycc10split/ycc10_split_simd_writer.h"

namespace kelzi {

int32_t Ycc10SplitSimdPlanarWriter::writePlanarLines(const void* luma, const void* cb, const void* cr,
                                                     uint8_t* raster, uint32_t firstLine, uint32_t lineCount,
                                                     const ConvertOptions* options) {
  // An uninitialised writer or a null raster skips this test and goes on to runPlanarLines10, so
  // that a missing plane does not hide those states.
  if (initialised && raster != nullptr && Split10Output::checkBuffers(options) != kConvOk) return kConvNullBuffer;
  // Row bytes smaller than a full line are raised to it: width 720 with row bytes 1000 gives 1440.
  const int64_t pitch = std::max<int64_t>(2 * int64_t{width}, rasterRowBytes);
  const int64_t lowPitch = pitch / 4;
  // One field of both planes together: pitch 1440, height 480 and no gap give (1440 + 360) * 240 =
  // 432000 bytes.
  const int64_t secondArea = (pitch + lowPitch) * (height / 2) + int64_t{fieldGap};
  const Split10Kernel pack = kernelTable().packSplit10;
  const ClampWordsKernel clamp = clamped() ? kernelTable().clampWords : nullptr;
  // The samples reach the kernel on the 14-bit scale, already limited.
  const Split10Format format{colourLayout == 2, false};
  PlanarMatrixStep matrix;
  // The matrix step gets its memory before the first row, so a failed allocation leaves both
  // planes unwritten.
  if (initialised && colourConvert && !matrix.prepare(width)) return kConvAllocFailed;
  uint8_t* const high = options ? options->highPlane : nullptr;
  uint8_t* const low = options ? options->lowPlane : nullptr;
  const uint32_t lowBytes = static_cast<uint32_t>(std::min<int64_t>(lowPitch, UINT32_MAX));
  return runPlanarLines10(*this, luma, cb, cr, raster, firstLine, lineCount, options, pitch,
                          colourLayout == 1 || colourLayout == 2,
                          [&](PlanarLines10 line, uint8_t*, const PlanarRowPlace& place) {
                            // The matrix runs before widening because widen applies the limit; in
                            // the other order converted samples could leave the permitted range.
                            if (colourConvert) line = matrix.convert(planarHelper, line);
                            const PlanarLines10 s = widening_.widen(line, clamp);
                            const int64_t field = place.secondArea ? secondArea : 0;
                            // Only the row offset is divided by four: at pitch 1440, row 3 starts
                            // at 4320 in the high plane and 1080 in the remainder plane. The field
                            // offset is added whole to both.
                            pack(s.luma, s.cb, s.cr, width, high + place.rowOffset + field,
                                 low + place.rowOffset / 4 + field, lowBytes, format);
                            return kConvOk;
                          });
}

}  // namespace kelzi
