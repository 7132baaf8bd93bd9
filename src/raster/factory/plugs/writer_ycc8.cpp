// Plug of the 8-bit YCbCr writer family into the converter factories: one case per class.
#include "raster/factory/converter_plugs.h"
#include "raster/core/raster_writer.h"
#include "raster/writers/ycc8/ycc8_basic_writers.h"
#include "raster/writers/ycc8/ycc8_simd_writer.h"

namespace kelzi {

RasterWriter* makeYcc8FamilyWriter(const WriterChoice& choice) {
  switch (choice.cls) {
    case WriterClass::Ycc8SimdWriter:
      return createYcc8SimdWriter(choice.simdLevel, choice.clampFlag);
    case WriterClass::Ycc8SimdPlanarWriter:
      return createYcc8SimdPlanarWriter(choice.simdLevel, choice.clampFlag);
    case WriterClass::Ycc8SimdFromRgbWriter:
      return createYcc8SimdFromRgbWriter(choice.simdLevel, choice.clampFlag);
    case WriterClass::Ycc8SimdAltWriter:
      return createYcc8SimdAltWriter(choice.simdLevel, choice.clampFlag);
    case WriterClass::Ycc8Writer:
      return createYcc8Writer();
    case WriterClass::Ycc8PlanarWriter:
      return createYcc8PlanarWriter();
    case WriterClass::Ycc8FromRgbWriter:
      return createYcc8FromRgbWriter();
    default:
      return nullptr;  // another family's class: the factories never ask for one
  }
}

}  // namespace kelzi
