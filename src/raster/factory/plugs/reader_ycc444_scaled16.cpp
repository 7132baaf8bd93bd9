// Plug of the range-scaled 16-bit 4:4:4 reader family into the converter factories: one case per class.
#include "raster/factory/converter_plugs.h"
#include "raster/core/raster_reader.h"

namespace kelzi {

RasterReader* makeYcc444Scaled16FamilyReader(const ReaderChoice& choice) {
  switch (choice.cls) {
    default:
      return nullptr;  // not built
  }
}

}  // namespace kelzi
