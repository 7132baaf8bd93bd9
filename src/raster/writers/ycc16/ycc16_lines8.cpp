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
  if (const int32_t s = checkLines8Call(*this, lumaPlane, cbPlane, crPlane, raster, options); s != kConvOk) return s;
  const ConvertOptions o = options ? *options : ConvertOptions{};
  const int64_t pitch = rasterRowBytes ? int64_t{rasterRowBytes} : 4 * int64_t{width};
  const int64_t rowStep = pitch * std::max<int64_t>(o.lineStep, 1);
  const Lines8Layout layout = lines8Layout(width, LineChromaPlan(formatCode == 256, o, 0).packedChroma());
  const int64_t chromaStride = layout.chromaStride / 2;
  const uint32_t skip = formatCode == 1 ? firstLine : 0;
  const auto* y8 = static_cast<const uint8_t*>(lumaPlane) + int64_t{skip} * layout.lumaStride;
  const auto* cb8 = static_cast<const uint8_t*>(cbPlane) + int64_t{skip} * chromaStride;
  const auto* cr8 = static_cast<const uint8_t*>(crPlane) + int64_t{skip} * chromaStride;
  const bool chromaFirst = colourLayout != 1;
  const PackPlanar10Fn pack = kernelTable().packPlanar10To16;
  const uint32_t w = width;
  return walkLines8(
      *this, raster, lineCount, o, rowStep, colourStep(), 2,
      [&](uint32_t n, int64_t chromaLine, uint16_t* y, uint16_t* cb, uint16_t* cr, uint32_t shift) {
        widenPlanar8(y8 + int64_t{n} * layout.lumaStride, cb8 + chromaLine * chromaStride,
                     cr8 + chromaLine * chromaStride, y, cb, cr, w, shift);
      },
      [&](const PlanarLines10& line, uint8_t* row) {
        pack(line.luma, line.cb, line.cr, row, w, false, chromaFirst);
        return kConvOk;
      });
}

}  // namespace kelzi
