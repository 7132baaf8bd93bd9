// Plug of the 10-in-16 and deep RGB(A) writer family into the converter factories: one case per class.
#include "raster/core/converter_plugs.h"
#include "raster/core/raster_writer.h"

namespace kelzi {

RasterWriter* makeRgb10in16FamilyWriter(const WriterChoice& choice) {
  switch (choice.cls) {
    default:
      return nullptr;  // not built
  }
}

}  // namespace kelzi
