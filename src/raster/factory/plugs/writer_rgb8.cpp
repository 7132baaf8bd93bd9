// Plug of the 8-bit RGB(A) writer family into the converter factories: one case per class.
#include "raster/factory/converter_plugs.h"
#include "raster/core/raster_writer.h"
#include "raster/writers/rgb8/rgb8_basic_writers.h"
#include "raster/writers/rgb8/rgb8_writers.h"

namespace kelzi {

// Dispatches on choice.cls and returns the creator's result unchanged. Unlike the 16-bit family,
// the Simd creators here receive clampFlag alone, so choice.simdLevel is not read in this function
// and any selection by level has to happen elsewhere.
RasterWriter* makeRgb8FamilyWriter(const WriterChoice& choice) {
  switch (choice.cls) {
    case WriterClass::Rgb8SimdWriter: return createRgb8SimdWriter(choice.clampFlag);
    case WriterClass::Rgb8SimdPlanarWriter: return createRgb8SimdPlanarWriter(choice.clampFlag);
    case WriterClass::Rgb8SimdFromRgbWriter: return createRgb8SimdFromRgbWriter(choice.clampFlag);
    case WriterClass::Rgb8SimdFromRgbAltWriter: return createRgb8SimdFromRgbAltWriter(choice.clampFlag);
    case WriterClass::Rgb8Writer:
      return createRgb8Writer();
    case WriterClass::Rgb8PlanarWriter:
      return createRgb8PlanarWriter();
    case WriterClass::Rgb8FromRgbWriter:
      return createRgb8FromRgbWriter();
    // A class outside this family gives null, not a substitute writer.
    default:
      return nullptr;
  }
}

}  // namespace kelzi
