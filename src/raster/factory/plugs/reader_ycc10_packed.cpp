// Plug of the packed 10-bit YCbCr reader family into the converter factories: one case per class.
#include "raster/factory/converter_plugs.h"
#include "raster/core/raster_reader.h"
#include "raster/readers/packed/ycc10_packed_reader.h"

#include <new>

namespace kelzi {

RasterReader* makeYcc10PackedFamilyReader(const ReaderChoice& choice) {
  switch (choice.cls) {
    case ReaderClass::Ycc10PackedReader:
      return new (std::nothrow) Ycc10PackedReader();
    default:
      return nullptr;  // another family's class: the factories never ask for one
  }
}

}  // namespace kelzi
