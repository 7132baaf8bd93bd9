// Plug of the planar 4:2:0 line reader family into the converter factories: one case per class.
#include "raster/factory/converter_plugs.h"
#include "raster/core/raster_reader.h"
#include "raster/readers/planar420_readers.h"

#include <new>

namespace kelzi {

LineReader* makeLineReader(const LineReaderChoice& choice) {
  switch (choice.cls) {
    case LineReaderClass::Planar420Reader8:
      return new (std::nothrow) Planar420Reader(1, false, 0);
    case LineReaderClass::Planar420AlphaReader8:
      return new (std::nothrow) Planar420Reader(1, true, 0);
    case LineReaderClass::Planar420Reader16:
      return new (std::nothrow) Planar420Reader(2, false, choice.classOption);
    case LineReaderClass::Planar420AlphaReader16:
      return new (std::nothrow) Planar420Reader(2, true, choice.classOption);
    default:
      return nullptr;  // another family's class: the factories never ask for one
  }
}

}  // namespace kelzi
