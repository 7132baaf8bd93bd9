// Plug of the 8-bit YCbCr 4:2:2 reader family into the converter factories: one case per class.
#include "raster/factory/converter_plugs.h"
#include "raster/core/raster_reader.h"
#include "raster/readers/ycc422_readers.h"

#include <new>

namespace kelzi {

RasterReader* makeYcc422FamilyReader(const ReaderChoice& choice) {
  switch (choice.cls) {
    case ReaderClass::Ycc422Reader:
      return new (std::nothrow) Ycc422Reader();
    case ReaderClass::Ycc422AlphaReader:
      return createYcc422Reader(choice.simdLevel);
    default:
      return nullptr;  // another family's class: the factories never ask for one
  }
}

}  // namespace kelzi
