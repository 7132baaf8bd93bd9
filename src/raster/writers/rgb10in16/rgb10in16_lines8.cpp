// The 8-bit paths of the 10-in-16 RGB(A) writer: three 8-bit planes.
#include "raster/writers/common/lines8_rgb_rows.h"
#include "raster/writers/rgb10in16/rgb10in16_writers.h"

namespace kelzi {

int32_t Rgb10in16SimdWriter::writePlanarLines(const void* luma, const void* cb, const void* cr, uint8_t* raster,
                                              uint32_t firstLine, uint32_t lineCount, const ConvertOptions* options) {
  const TenBitWords unlimited{kernelTable().topCodeWords, kernelTable().clampWords, false};
  const Lines8RgbForm<TenBitWords> form{false, kOpaqueAlpha, unlimited};
  return writePlanar8RgbLines(*this, kernelTable(), form, true, luma, cb, cr, raster, firstLine, lineCount, options);
}

}  // namespace kelzi
