// Planar-line path of the 8-bit YCbCr writer: rows of 10-bit planar lines
// from the 16-bit line resampler rounded to 8-bit 4:2:2 pixels.
#include "raster/kernels/planar_pack.h"
#include "raster/writers/common/planar_line_placement.h"
#include "raster/writers/common/planar_lines10.h"
#include "raster/writers/ycc8/ycc8_simd_writer.h"

namespace kelzi {

int32_t Ycc8SimdPlanarWriter::writePlanarLines(const void* lumaLine, const void* cbLineIn, const void* crLineIn,
                                               uint8_t* raster, uint32_t firstLine, uint32_t lineCount,
                                               const ConvertOptions*) {
  if (!initialised) return kConvNotInitialised;
  if (lumaLine == nullptr || cbLineIn == nullptr || crLineIn == nullptr || raster == nullptr) return kConvNullBuffer;
  if (formatCode != 1) return kConvSamplingUnsupported;
  const uint32_t w = width;
  const int64_t pitch = rasterRowBytes ? int64_t{rasterRowBytes} : 2 * int64_t{w};
  PlanarLinePlacement placement;
  if (!planPlanarLines(frameLayout, lineCount, pitch, firstLine, height, fieldGap, placement))
    return kConvLayoutUnsupported;
  if ((colourLayout != 1 && colourLayout != 2) || (scale != 1 && scale != 2 && scale != 4))
    return kConvPathUnsupported;
  const bool chromaFirst = colourLayout == 2;
  const PlanarLines10 first{static_cast<const uint16_t*>(lumaLine), static_cast<const uint16_t*>(cbLineIn),
                            static_cast<const uint16_t*>(crLineIn)};
  const PackPlanar10Fn pack = kernelTable().packPlanar10To8;
  PlanarMatrixStep matrix;
  if (colourConvert && !matrix.prepare(w)) return kConvAllocFailed;
  auto convert = [&](PlanarLines10 line) { return colourConvert ? matrix.convert(planarHelper, line) : line; };

  if (scale == 1) {
    for (uint32_t i = 0; i < lineCount; ++i) {
      const PlanarLines10 line = convert(planarLine(first, w, i));
      pack(line.luma, line.cb, line.cr, raster + placement.offsetOf(i), w, clamped(), chromaFirst);
    }
    return kConvOk;
  }

  // Reduced sizes: output line j from input line s * j, every s-th sample;
  // 8 * floor(w / 16) pixels at half size, 8 * floor(w / 32) at quarter size.
  const uint32_t s = scale;
  const uint32_t pixels = 8 * (w / (8 * s));
  const int64_t reducedPitch = rasterRowBytes ? int64_t{rasterRowBytes & ~15u} : 2 * int64_t{pixels};
  CheckedLineBuffer picked;
  if (!picked.allocate(4 * size_t(pixels) + 16)) return kConvAllocFailed;
  uint16_t* y = picked.as<uint16_t>();
  uint16_t* cb = y + pixels;
  uint16_t* cr = cb + pixels / 2;
  for (uint32_t j = 0; j < lineCount / s; ++j) {
    const PlanarLines10 line = convert(planarLine(first, w, s * j));
    for (uint32_t x = 0; x < pixels; ++x) y[x] = line.luma[s * x];
    for (uint32_t m = 0; m < pixels / 2; ++m) {
      cb[m] = line.cb[s * m];
      cr[m] = line.cr[s * m];
    }
    pack(y, cb, cr, raster + j * reducedPitch, pixels, clamped(), chromaFirst);
  }
  return kConvOk;
}

}  // namespace kelzi
