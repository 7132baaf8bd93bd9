// Plug of the 16-bit YCbCr writer family into the converter factories: one case per class.
#include "raster/factory/converter_plugs.h"
#include "raster/core/raster_writer.h"
#include "raster/writers/ycc16/ycc16_basic_writers.h"
#include "raster/writers/ycc16/ycc16_simd_writer.h"

namespace kelzi {

RasterWriter* makeYcc16FamilyWriter(const WriterChoice& choice) {
  switch (choice.cls) {
    case WriterClass::Ycc16SimdWriter:
      return createYcc16SimdWriter(choice.simdLevel, choice.clampFlag, choice.bitDepth);
    case WriterClass::Ycc16SimdPlanarWriter:
      return createYcc16SimdPlanarWriter(choice.simdLevel, choice.clampFlag);
    case WriterClass::Ycc16SimdFromRgbWriter:
      return createYcc16SimdFromRgbWriter(choice.simdLevel, choice.clampFlag, choice.bitDepth);
    case WriterClass::Ycc16SimdAltWriter:
      return createYcc16SimdAltWriter(choice.simdLevel, choice.clampFlag, choice.bitDepth);
    case WriterClass::Ycc16Writer:
      return createYcc16Writer();
    case WriterClass::Ycc16PlanarWriter:
      return createYcc16PlanarWriter();
    case WriterClass::Ycc16FromRgbWriter:
      return createYcc16FromRgbWriter();
    default:
      return nullptr;  // another family's class: the factories never ask for one
  }
}

}  // namespace kelzi
