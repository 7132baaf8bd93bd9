// Plug of the range-scaled 16-bit 4:4:4 block writer family into the converter factories: one case per class.
#include "raster/factory/converter_plugs.h"
#include "raster/writers/ycc444scaled16/ycc444_scaled16_writers.h"

namespace kelzi {

RasterWriter* makeYcc444Scaled16FamilyWriter(const WriterChoice& choice) {
  switch (choice.cls) {
    case WriterClass::Ycc444Scaled16BlockWriter:
      return createYcc444Scaled16BlockWriter(choice.simdLevel, choice.clampFlag);
    case WriterClass::Ycc444Scaled16BlockAlphaWriter:
      return createYcc444Scaled16BlockAlphaWriter(choice.simdLevel, choice.clampFlag);
    default:
      return nullptr;
  }
}

}  // namespace kelzi
