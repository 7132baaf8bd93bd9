// Plug of the float YCbCr writer family into the converter factories: one case per class.
#include "raster/core/converter_plugs.h"
#include "raster/core/raster_writer.h"

namespace kelzi {

RasterWriter* makeYccFloatFamilyWriter(const WriterChoice& choice) {
  switch (choice.cls) {
    default:
      return nullptr;  // not built
  }
}

}  // namespace kelzi
