// Plug of the split 10-bit YCbCr reader family into the converter factories: one case per class.
#include "raster/factory/converter_plugs.h"
#include "raster/core/raster_reader.h"
#include "raster/readers/split10_reader.h"

#include <new>

namespace kelzi {

RasterReader* makeYcc10SplitFamilyReader(const ReaderChoice& choice) {
  switch (choice.cls) {
    case ReaderClass::Ycc10SplitReader:
      return new (std::nothrow) Ycc10SplitReader();
    default:
      return nullptr;  // another family's class: the factories never ask for one
  }
}

}  // namespace kelzi
