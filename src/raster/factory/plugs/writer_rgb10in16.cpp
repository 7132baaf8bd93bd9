// Plug of the 10-in-16 and deep RGB(A) writer family into the converter factories: one case per class.
#include "raster/factory/converter_plugs.h"
#include "raster/core/raster_writer.h"
#include "raster/writers/rgb10in16/rgb10in16_basic_writers.h"
#include "raster/writers/rgb10in16/rgb10in16_writers.h"
#include "raster/writers/rgb10in16/rgb_deep_writers.h"

namespace kelzi {

RasterWriter* makeRgb10in16FamilyWriter(const WriterChoice& choice) {
  switch (choice.cls) {
    case WriterClass::Rgb10in16SimdWriter:
      return createRgb10in16SimdWriter(choice.simdLevel, choice.clampFlag);
    case WriterClass::Rgb10in16SimdPlanarWriter:
      return createRgb10in16SimdPlanarWriter(choice.simdLevel, choice.clampFlag);
    case WriterClass::RgbDeepSimdFromRgbWriter:
      return createRgbDeepSimdFromRgbWriter(choice.simdLevel, choice.clampFlag, choice.bitDepth);
    case WriterClass::RgbDeepSimdFromRgbAltWriter:
      return createRgbDeepSimdFromRgbAltWriter(choice.simdLevel, choice.clampFlag, choice.bitDepth);
    case WriterClass::Rgb10in16Writer:
      return createRgb10in16Writer();
    case WriterClass::Rgb10in16PlanarWriter:
      return createRgb10in16PlanarWriter();
    case WriterClass::Rgb10in16FromRgbWriter:
      return createRgb10in16FromRgbWriter();
    default:
      return nullptr;  // another family's class: the factories never ask for one
  }
}

}  // namespace kelzi
