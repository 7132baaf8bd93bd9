/*
 * Both checks plan one full-width row without call options and return only the status; the plan is
 * discarded.
 */
#include "raster/writers/common/basic_ycc_writers.h"

namespace kelzi {

int32_t checkBasicYccPlacement(RasterWriter& w, uint8_t elementBytes) {
  w.elementsPerPixel = 2;
  MacroblockRowPlan plan;
  return prepareMacroblockRow(w, nullptr, elementBytes, scaledLinePixels(w, w.width), plan);
}

// The chroma code is tested first, so that refusal leaves elementsPerPixel unchanged.
int32_t checkBasicYccFromRgbPlacement(RasterWriter& w, uint8_t elementBytes) {
  if (w.formatCode != 1) return kConvPathUnsupported;
  w.elementsPerPixel = 2;
  MacroblockRowPlan plan;
  const uint32_t pixels = rgbLinePixels(w, w.width);
  return prepareMacroblockRow(w, nullptr, elementBytes, pixels, plan);
}

}  // namespace kelzi
