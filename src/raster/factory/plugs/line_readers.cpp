// Plug of the planar 4:2:0 line reader family into the converter factories: one case per class.
#include "raster/factory/converter_plugs.h"
#include "raster/core/raster_reader.h"

namespace kelzi {

LineReader* makeLineReader(const LineReaderChoice& choice) {
  switch (choice.cls) {
    default:
      return nullptr;  // not built
  }
}

}  // namespace kelzi
