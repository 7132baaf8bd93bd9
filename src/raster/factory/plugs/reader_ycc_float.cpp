// Plug of the float YCbCr reader family into the converter factories: one case per class.
#include "raster/factory/converter_plugs.h"
#include "raster/core/raster_reader.h"

namespace kelzi {

RasterReader* makeYccFloatFamilyReader(const ReaderChoice& choice) {
  switch (choice.cls) {
    default:
      return nullptr;  // not built
  }
}

}  // namespace kelzi
