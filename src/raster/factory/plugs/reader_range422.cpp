// Plug of the range-scaled 16-bit YCbCr reader family into the converter factories: one case per class.
#include "raster/factory/converter_plugs.h"
#include "raster/core/raster_reader.h"
#include "raster/readers/range_readers.h"

#include <new>

namespace kelzi {

RasterReader* makeRange422FamilyReader(const ReaderChoice& choice) {
  switch (choice.cls) {
    case ReaderClass::RangeReader422:
      return new (std::nothrow) RangeReader422();
    case ReaderClass::RangeReader422Alpha:
      return createRangeReader422(choice.simdLevel);
    default:
      return nullptr;  // another family's class: the factories never ask for one
  }
}

}  // namespace kelzi
