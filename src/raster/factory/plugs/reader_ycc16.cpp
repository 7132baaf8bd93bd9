// Plug of the 16-bit YCbCr 4:2:2 reader family into the converter factories: one case per class.
#include "raster/factory/converter_plugs.h"
#include "raster/core/raster_reader.h"
#include "raster/readers/ycc422_readers.h"

#include <new>

namespace kelzi {

RasterReader* makeYcc16FamilyReader(const ReaderChoice& choice) {
  switch (choice.cls) {
    case ReaderClass::Ycc16Reader:
      return new (std::nothrow) Ycc16Reader(choice.classOption);
    case ReaderClass::Ycc16AlphaReader:
      return createYcc16AlphaReader(choice.simdLevel, choice.classOption);
    default:
      return nullptr;  // another family's class: the factories never ask for one
  }
}

}  // namespace kelzi
