// Plug of the packed 10-bit YCbCr writer family into the converter factories: one case per class.
#include "raster/factory/converter_plugs.h"
#include "raster/core/raster_writer.h"
#include "raster/writers/ycc10packed/ycc10_packed_basic_writers.h"
#include "raster/writers/ycc10packed/ycc10_packed_simd_writer.h"

namespace kelzi {

RasterWriter* makeYcc10PackedFamilyWriter(const WriterChoice& choice) {
  switch (choice.cls) {
    case WriterClass::Ycc10PackedSimdWriter:
      return createYcc10PackedSimdWriter(choice.simdLevel, choice.clampFlag);
    case WriterClass::Ycc10PackedSimdPlanarWriter:
      return createYcc10PackedSimdPlanarWriter(choice.simdLevel, choice.clampFlag);
    case WriterClass::Ycc10PackedSimdFromRgbWriter:
      return createYcc10PackedSimdFromRgbWriter(choice.simdLevel, choice.clampFlag);
    case WriterClass::Ycc10PackedWriter:
      return createYcc10PackedWriter();
    case WriterClass::Ycc10PackedPlanarWriter:
      return createYcc10PackedPlanarWriter();
    case WriterClass::Ycc10PackedFromRgbWriter:
      return createYcc10PackedFromRgbWriter();
    default:
      return nullptr;  // another family's class: the factories never ask for one
  }
}

}  // namespace kelzi
