/*
 * Arranges options for the 8-bit line walker and checks writer configurations at init. The walk
 * carries its own modified copy of the options, leaving the caller's record unchanged. Both checks
 * store elementsPerPixel in the writer, then try a placement of the full width and keep only its
 * status.
 */
#include "raster/writers/common/basic_rgb_writers.h"

namespace kelzi {

BasicLines8Walk basicLines8Walk(const ConvertOptions* options) {
  BasicLines8Walk walk;
  if (options == nullptr) return walk;
  walk.present = true;
  walk.arranged = *options;
  walk.arranged.firstBand = 1;
  walk.arranged.lastBand = 1;
  walk.rows.truncatedMean = true;
  if (options->chromaPerLine) {
    // Pairs on the second row, each mean taken as its second line alone: row
    // 2p takes line p as row 2p + 1 does.
    walk.arranged.chromaPerLine = 0;
    walk.arranged.chromaPhase = 1;
    walk.rows.secondOfMean = true;
  }
  return walk;
}

int32_t checkBasicYccConfiguration(RasterWriter& w, uint8_t elementBytes, bool) {
  PixelWordOrder order;
  if (!fourChannelOrderOf(w.colourLayout, UnnamedOrder::kBgra, order)) return kConvPathUnsupported;
  w.elementsPerPixel = 4;
  MacroblockRowPlan plan;
  return prepareMacroblockRow(w, nullptr, elementBytes, rgbLinePixels(w, w.width), plan);
}

int32_t checkBasicRgbCodedConfiguration(RasterWriter& w, uint8_t elementBytes) {
  PixelWordOrder order;
  // The lookup comes first because order is used below only once it has succeeded.
  if (!pixelWordOrderOf(w.colourLayout, order) || w.colourLayout > 128) return kConvPathUnsupported;
  if (w.formatCode != (order.words == 4 ? 4u : 2u)) return kConvPathUnsupported;
  w.elementsPerPixel = order.words;
  MacroblockRowPlan plan;
  const uint32_t pixels = rgbLinePixels(w, w.width);
  return prepareMacroblockRow(w, nullptr, elementBytes, pixels, plan);
}

}  // namespace kelzi
