// Plug of the 16-bit RGB(A) writer family into the converter factories: one case per class.
#include "raster/factory/converter_plugs.h"
#include "raster/core/raster_writer.h"
#include "raster/writers/rgb16/rgb16_basic_writers.h"
#include "raster/writers/rgb16/rgb16_writers.h"

namespace kelzi {

// Picks the create function by choice.cls and hands its pointer straight back, so a null from a
// creator reaches the caller looking the same as the default case's null. The Simd creators
// receive simdLevel and clampFlag; the other three take no arguments, so those fields have no
// effect on them.
RasterWriter* makeRgb16FamilyWriter(const WriterChoice& choice) {
  switch (choice.cls) {
    case WriterClass::Rgb16SimdWriter:
      return createRgb16SimdWriter(choice.simdLevel, choice.clampFlag);
    case WriterClass::Rgb16SimdPlanarWriter:
      return createRgb16SimdPlanarWriter(choice.simdLevel, choice.clampFlag);
    case WriterClass::Rgb16SimdFromRgbWriter:
      return createRgb16SimdFromRgbWriter(choice.simdLevel, choice.clampFlag);
    case WriterClass::Rgb16Writer:
      return createRgb16Writer();
    case WriterClass::Rgb16PlanarWriter:
      return createRgb16PlanarWriter();
    case WriterClass::Rgb16FromRgbWriter:
      return createRgb16FromRgbWriter();
    default:
      return nullptr;
  }
}

}  // namespace kelzi
