// The 8-bit paths of the range-scaled RGB(A) writer: three 8-bit planes, and
// 8-bit lines with interleaved chroma.
#include "raster/core/range_scale_rules.h"
#include "raster/writers/common/lines8_rgb_rows.h"
#include "raster/writers/common/rgb_lines8.h"
#include "raster/writers/rgb_scaled16/rgb_scaled16_writers.h"

namespace kelzi {

// Checks nothing itself: the layout test servesLayout is passed on as a function, and
// writePlanar8RgbLines decides placement and status.
int32_t RgbScaled16SimdWriter::writePlanarLines(const void* luma, const void* cb, const void* cr, uint8_t* raster,
                                                uint32_t firstLine, uint32_t lineCount,
                                                const ConvertOptions* options) {
  // 16-bit colour values shifted to the 14-bit scale, never limited.
  const ScaledWords scaled{kernelTable().rangeScaleWords, rangeScaleRuleOf(*this, 2, false)};
  const Lines8RgbForm<ScaledWords> form{false, kOpaqueAlpha, scaled};
  return writePlanar8RgbLines(*this, kernelTable(), form, servesLayout, false, luma, cb, cr, raster, firstLine, lineCount, options);
}

int32_t RgbScaled16SimdWriter::writeLines8(const uint8_t* luma, const uint8_t* chroma, uint8_t* raster, uint32_t,
                                           uint32_t lineCount, const ConvertOptions* options) {
  PixelWordOrder order;
  // The layout test comes first, so pixelWordOrderOf is asked only about layouts of this family; a
  // false result is passed on for runRgbLines8 to report.
  const bool served = servesLayout(colourLayout) && pixelWordOrderOf(colourLayout, order);
  // The shift of 2 takes 32768 to 8192 before scaling. The false argument keeps even a clamped
  // writer from limiting these rows.
  const ScaledWords scaled{kernelTable().rangeScaleWords, rangeScaleRuleOf(*this, 2, false)};
  const PixelStoreKernel store = kernelTable().storePixelWords;
  // Two bytes a word: 6 bytes a pixel for three-word layouts, 8 for four-word ones.
  const uint32_t pixelBytes = 2 * uint32_t{order.words};
  // The matrix follows codedColourStep here, whereas the 10-bit planar path chooses its matrix by
  // codedColourFlag.
  return runRgbLines8(*this, kernelTable(), rangeScaledLineMatrixQ13(codedColourStep), 256, pixelBytes, served, luma,
                      chroma, raster, lineCount, options,
                      [&](const uint16_t* r, const uint16_t* g, const uint16_t* b, uint32_t pixels, uint8_t* row) {
                        storeRgbChannelRow(r, g, b, pixels, scaled, order, kOpaqueAlpha, store, row);
                      });
}

}  // namespace kelzi
