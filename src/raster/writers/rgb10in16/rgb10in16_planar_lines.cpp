// Planar-line path of the 10-in-16 RGB(A) writer.
#include "raster/writers/common/planar_rgb_rows.h"
#include "raster/writers/rgb10in16/rgb10in16_writers.h"

namespace kelzi {

// Converts planar lines with the family's inherited word rule, which reads clamped(), so the
// clamped variants do limit their words here, unlike in the 8-bit plane path that this method
// overrides.
int32_t Rgb10in16SimdPlanarWriter::writePlanarLines(const void* luma, const void* cb, const void* cr,
                                                    uint8_t* raster, uint32_t firstLine, uint32_t lineCount,
                                                    const ConvertOptions* options) {
  return writePlanarRgbLines(*this, kernelTable(), wordRule(kernelTable()), luma, cb, cr, raster, firstLine,
                             lineCount, options);
}

}  // namespace kelzi
