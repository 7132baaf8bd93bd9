// Plug of the range-scaled 16-bit 4:4:4 block writer family into the converter factories: one case per class.
#include "raster/factory/converter_plugs.h"
#include "raster/core/raster_writer.h"

namespace kelzi {

RasterWriter* makeYcc444Scaled16FamilyWriter(const WriterChoice& choice) {
  switch (choice.cls) {
    default:
      return nullptr;  // not built
  }
}

}  // namespace kelzi
