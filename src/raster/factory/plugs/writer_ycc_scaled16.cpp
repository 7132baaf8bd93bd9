// Plug of the range-scaled 16-bit YCbCr writer family into the converter factories: one case per class.
#include "raster/factory/converter_plugs.h"
#include "raster/core/raster_writer.h"
#include "raster/writers/yccscaled16/ycc_scaled16_basic_writers.h"
#include "raster/writers/yccscaled16/ycc_scaled16_simd_writer.h"

namespace kelzi {

RasterWriter* makeYccScaled16FamilyWriter(const WriterChoice& choice) {
  switch (choice.cls) {
    case WriterClass::YccScaled16SimdWriter: return createYccScaled16SimdWriter(choice.simdLevel, choice.clampFlag);
    case WriterClass::YccScaled16SimdPlanarWriter:
      return createYccScaled16SimdPlanarWriter(choice.simdLevel, choice.clampFlag);
    case WriterClass::YccScaled16SimdAltWriter:
      return createYccScaled16SimdAltWriter(choice.simdLevel, choice.clampFlag);
    case WriterClass::YccScaled16SimdFromRgbWriter:
      return createYccScaled16SimdFromRgbWriter(choice.simdLevel, choice.clampFlag);
    case WriterClass::YccScaled16Writer:
      return createYccScaled16Writer();
    case WriterClass::YccScaled16PlanarWriter:
      return createYccScaled16PlanarWriter();
    case WriterClass::YccScaled16FromRgbWriter:
      return createYccScaled16FromRgbWriter();
    default:
      return nullptr;  // another family's class: the factories never ask for one
  }
}

}  // namespace kelzi
