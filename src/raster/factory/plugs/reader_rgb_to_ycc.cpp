// Plug of the forward-matrix RGB(A) reader family into the converter factories: one case per class.
#include "raster/factory/converter_plugs.h"
#include "raster/core/raster_reader.h"
#include "raster/readers/rgb/rgb_to_ycc_readers.h"

#include <new>

namespace kelzi {

RasterReader* makeRgbToYccFamilyReader(const ReaderChoice& choice) {
  switch (choice.cls) {
    case ReaderClass::Rgb8ToYccReader:
      return new (std::nothrow) Rgb8ToYccReader();
    case ReaderClass::Rgb16ToYccReader:
      return new (std::nothrow) Rgb16ToYccReader();
    case ReaderClass::Rgb10in16ToYccReader:
      return new (std::nothrow) Rgb10in16ToYccReader();
    case ReaderClass::RgbScaled16ToYccReader:
      return new (std::nothrow) RgbScaled16ToYccReader();
    default:
      return nullptr;  // another family's class: the factories never ask for one
  }
}

}  // namespace kelzi
