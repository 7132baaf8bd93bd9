/*
 * Writes 4:2:2 planar lines as 8-bit rasters at reduced size and creates the basic writers. Scale
 * 1 goes to the base class; other scales keep the picture lines that are multiples of the scale,
 * run the colour step over each kept line when it is set, and store the thinned samples.
 */
#include "raster/writers/ycc8/ycc8_basic_writers.h"

#include <new>

#include "raster/writers/common/planar_line_placement.h"

namespace kelzi {

int32_t Ycc8PlanarWriter::writePlanarLines(const void* luma, const void* cb, const void* cr, uint8_t* raster,
                                           uint32_t firstLine, uint32_t lineCount, const ConvertOptions* options) {
  if (scale == 1) {
    return BasicYccPlanarWriter::writePlanarLines(luma, cb, cr, raster, firstLine, lineCount, options);
  }
  if (!initialised) return kConvNotInitialised;
  if (luma == nullptr || cb == nullptr || cr == nullptr || raster == nullptr) return kConvNullBuffer;
  PlanarLinePlacement placement;
  // Zeros do for the pitch, first line, height and gap because only the layout's validity and
  // fieldAreas are used; the loop works out row addresses itself.
  if (!planPlanarLines(frameLayout, lineCount, 0, 0, 0, 0, placement) || (lineCount > 1 && placement.fieldAreas)) {
    return kConvLayoutUnsupported;
  }
  if (formatCode != 1 && formatCode != 256) return kConvSamplingUnsupported;
  if (formatCode != 1) return kConvPathUnsupported;
  const uint32_t s = scale, w = width;
  const uint32_t pixels = scaledLinePixels(*this, w);
  const int64_t pitch = rasterRowBytes ? int64_t{rasterRowBytes} : 2 * int64_t{pixels};
  PlanarMatrixStep matrix;
  if (colourConvert && !matrix.prepare(w)) return kConvAllocFailed;
  const BasicYcc8Store store(*this);
  const PlanarLines10 first{static_cast<const uint16_t*>(luma), static_cast<const uint16_t*>(cb),
                            static_cast<const uint16_t*>(cr)};
  // The first kept input line: the next picture line that is a multiple of the scale.
  for (uint64_t k = (s - firstLine % s) % s; k < lineCount; k += s) {
    PlanarLines10 line = planarLine(first, w, static_cast<uint32_t>(k));
    if (colourConvert) line = matrix.convert(planarHelper, line);
    writeCodeRow(store, line, raster + static_cast<int64_t>((firstLine + k) / s) * pitch, pixels, s);
  }
  return kConvOk;
}

RasterWriter* createYcc8Writer() { return new (std::nothrow) Ycc8Writer(); }
RasterWriter* createYcc8PlanarWriter() { return new (std::nothrow) Ycc8PlanarWriter(); }
RasterWriter* createYcc8FromRgbWriter() { return new (std::nothrow) Ycc8FromRgbWriter(); }

}  // namespace kelzi
