// Plug of the range-scaled 16-bit RGB writer family into the converter factories: one case per class.
#include "raster/factory/converter_plugs.h"
#include "raster/core/raster_writer.h"
#include "raster/writers/rgb_scaled16/rgb_scaled16_basic_writers.h"
#include "raster/writers/rgb_scaled16/rgb_scaled16_from_rgb_writer.h"
#include "raster/writers/rgb_scaled16/rgb_scaled16_writers.h"

namespace kelzi {

RasterWriter* makeRgbScaled16FamilyWriter(const WriterChoice& choice) {
  switch (choice.cls) {
    case WriterClass::RgbScaled16SimdWriter:
      return createRgbScaled16SimdWriter(choice.simdLevel, choice.clampFlag);
    case WriterClass::RgbScaled16SimdPlanarWriter:
      return createRgbScaled16SimdPlanarWriter(choice.simdLevel, choice.clampFlag);
    case WriterClass::RgbScaled16SimdFromRgbWriter:
      return createRgbScaled16SimdFromRgbWriter(choice.simdLevel, choice.clampFlag);
    case WriterClass::RgbScaled16Writer:
      return createRgbScaled16Writer();
    case WriterClass::RgbScaled16PlanarWriter:
      return createRgbScaled16PlanarWriter();
    case WriterClass::RgbScaled16FromRgbWriter:
      return createRgbScaled16FromRgbWriter();
    default:
      return nullptr;  // another family's class: the factories never ask for one
  }
}

}  // namespace kelzi
