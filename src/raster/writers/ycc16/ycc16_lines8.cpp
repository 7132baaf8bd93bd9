// 8-bit line path of the 16-bit YCbCr writer: each 8-bit sample becomes a
// 16-bit word with the sample in its upper byte. The samples are widened to
// the 10-bit scale (v << 2) and stored by the planar packer's unclamped rule
// (<< 6), which gives v * 256 exactly.
#include <algorithm>

#include "raster/writers/common/lines8_walker.h"
#include "raster/writers/ycc16/ycc16_simd_writer.h"

namespace kelzi {

int32_t Ycc16SimdWriter::writeLines8(const uint8_t* luma, const uint8_t* chroma, uint8_t* raster, uint32_t,
                                     uint32_t lineCount, const ConvertOptions* options) {
  const int64_t pitch = rasterRowBytes ? int64_t{rasterRowBytes} : 4 * int64_t{width};
  const int64_t rowStep = pitch * std::max<int64_t>(options ? options->lineStep : 0, 1);
  const bool chromaFirst = colourLayout != 1;
  const PackPlanar10Fn pack = kernelTable().packPlanar10To16;
  return runLines8(*this, luma, chroma, raster, lineCount, options, rowStep, colourStep(), kernelTable().widenLine8,
                   2, [&](const PlanarLines10& line, uint8_t* row) {
                     pack(line.luma, line.cb, line.cr, row, width, false, chromaFirst);
                     return kConvOk;
                   });
}

int32_t Ycc16SimdWriter::writePlanarLines(const void* lumaPlane, const void* cbPlane, const void* crPlane,
                                          uint8_t* raster, uint32_t firstLine, uint32_t lineCount,
                                          const ConvertOptions* options) {
  const int64_t pitch = rasterRowBytes ? int64_t{rasterRowBytes} : 4 * int64_t{width};
  const bool chromaFirst = colourLayout != 1;
  const PackPlanar10Fn pack = kernelTable().packPlanar10To16;
  return runPlanarLines8(*this, lumaPlane, cbPlane, crPlane, raster, firstLine, lineCount, options, pitch,
                         colourStep(), 2, [&](const PlanarLines10& line, uint8_t* row) {
                           pack(line.luma, line.cb, line.cr, row, width, false, chromaFirst);
                           return kConvOk;
                         });
}

}  // namespace kelzi
