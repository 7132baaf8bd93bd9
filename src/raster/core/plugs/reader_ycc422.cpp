// Plug of the 8-bit YCbCr 4:2:2 reader family into the converter factories: one case per class.
#include "raster/core/converter_plugs.h"
#include "raster/core/raster_reader.h"

namespace kelzi {

RasterReader* makeYcc422FamilyReader(const ReaderChoice& choice) {
  switch (choice.cls) {
    default:
      return nullptr;  // not built
  }
}

}  // namespace kelzi
