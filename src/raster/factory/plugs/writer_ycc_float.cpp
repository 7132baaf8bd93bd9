// Plug of the float YCbCr writer family into the converter factories: one case per class.
#include "raster/factory/converter_plugs.h"
#include "raster/core/raster_writer.h"
#include "raster/writers/yccfloat/ycc_float_basic_writers.h"
#include "raster/writers/yccfloat/ycc_float_simd_writer.h"

namespace kelzi {

RasterWriter* makeYccFloatFamilyWriter(const WriterChoice& choice) {
  switch (choice.cls) {
    case WriterClass::YccFloatSimdWriter: return createYccFloatSimdWriter();
    case WriterClass::YccFloatSimdPlanarWriter: return createYccFloatSimdPlanarWriter();
    case WriterClass::YccFloatSimdFromRgbWriter: return createYccFloatSimdFromRgbWriter();
    case WriterClass::YccFloatWriter:
      return createYccFloatWriter();
    case WriterClass::YccFloatPlanarWriter:
      return createYccFloatPlanarWriter();
    case WriterClass::YccFloatFromRgbWriter:
      return createYccFloatFromRgbWriter();
    default:
      return nullptr;  // another family's class: the factories never ask for one
  }
}

}  // namespace kelzi
