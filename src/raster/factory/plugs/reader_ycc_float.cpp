// Plug of the float YCbCr reader family into the converter factories: one case per class.
#include "raster/factory/converter_plugs.h"
#include "raster/core/raster_reader.h"
#include "raster/readers/float_reader.h"

#include <new>

namespace kelzi {

RasterReader* makeYccFloatFamilyReader(const ReaderChoice& choice) {
  switch (choice.cls) {
    case ReaderClass::YccFloatReader:
      return new (std::nothrow) YccFloatReader();
    default:
      return nullptr;  // another family's class: the factories never ask for one
  }
}

}  // namespace kelzi
