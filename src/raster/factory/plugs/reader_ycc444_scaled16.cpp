// Plug of the range-scaled 16-bit 4:4:4 reader family into the converter factories: one case per class.
#include "raster/factory/converter_plugs.h"
#include "raster/core/raster_reader.h"
#include "raster/readers/range_readers.h"

#include <new>

namespace kelzi {

RasterReader* makeYcc444Scaled16FamilyReader(const ReaderChoice& choice) {
  switch (choice.cls) {
    case ReaderClass::Ycc444Scaled16Reader:
      return new (std::nothrow) Ycc444Scaled16Reader();
    case ReaderClass::Ycca4444Scaled16Reader:
      return new (std::nothrow) Ycca4444Scaled16Reader();
    default:
      return nullptr;  // another family's class: the factories never ask for one
  }
}

}  // namespace kelzi
