// Planar-line path of the packed 10-bit YCbCr writer: rows of 10-bit planar
// lines from the 16-bit line resampler into exactly padded packed lines, the
// codes formed and packed by the macroblock path's kernels.
#include <algorithm>

#include "raster/kernels/packed10_packers.h"
#include "raster/kernels/ycc422_kernels.h"
#include "raster/writers/common/planar_line_placement.h"
#include "raster/writers/common/planar_lines10.h"
#include "raster/writers/ycc10packed/ycc10_packed_simd_writer.h"

namespace kelzi {

int32_t Ycc10PackedSimdPlanarWriter::writePlanarLines(const void* luma, const void* cb, const void* cr,
                                                      uint8_t* raster, uint32_t firstLine, uint32_t lineCount,
                                                      const ConvertOptions* options) {
  const uint64_t padded = packed10LineBytes(width);
  const int64_t pitch = std::max<int64_t>(rasterRowBytes, static_cast<int64_t>(padded));
  const WriterKernels& k = kernelTable();
  const ClampWordsKernel clamp = clamped() ? k.clampWords : nullptr;
  const uint32_t codes = static_cast<uint32_t>(padded * 3 / 4);
  // 4:2:0 fields are placed by the frame layout: every second row of a frame,
  // or consecutive rows of a field area.
  ConvertOptions fieldOptions{};
  uint8_t* fieldStart = raster;
  if (formatCode == 256 && options != nullptr && raster != nullptr) {
    PlanarLinePlacement placement;
    if (planPlanarLines(frameLayout, lineCount, pitch, firstLine, height, fieldGap, placement)) {
      fieldOptions = *options;
      fieldOptions.lineStep = placement.fieldAreas ? 1 : 2;
      fieldStart = raster + (placement.fieldAreas ? placement.areaRow : placement.evenStart);
    }
  }
  const ConvertOptions* rowOptions = formatCode == 256 && options != nullptr ? &fieldOptions : options;
  PlanarMatrixStep matrix;
  if (initialised && colourConvert && !matrix.prepare(width)) return kConvAllocFailed;
  return runPlanarLines10(*this, luma, cb, cr, formatCode == 256 ? fieldStart : raster, firstLine, lineCount,
                          rowOptions, pitch, true, [&](PlanarLines10 line, uint8_t* row) {
                            if (colourConvert) line = matrix.convert(planarHelper, line);
                            const PlanarLines10 s = widening_.widen(line, clamp);
                            uint16_t* c = codeLine_.data();
                            std::fill(c + 2 * size_t{width}, c + codes, uint16_t{0});
                            k.packedCodes10(s.luma, s.cb, s.cr, c, width, clamped());
                            packWords10(k.packLine10, c, reinterpret_cast<uint32_t*>(row), codes / 3);
                            return kConvOk;
                          });
}

}  // namespace kelzi
