// Plug of the RGB(A)-coded reader family into the converter factories: one case per class.
#include "raster/factory/converter_plugs.h"
#include "raster/core/raster_reader.h"
#include "raster/readers/rgb/rgb_coded_readers.h"

#include <new>

namespace kelzi {

RasterReader* makeRgbFamilyReader(const ReaderChoice& choice) {
  switch (choice.cls) {
    case ReaderClass::Rgb8Reader:
      return new (std::nothrow) Rgb8Reader();
    case ReaderClass::Rgb8AlphaReader:
      return new (std::nothrow) Rgb8AlphaReader();
    case ReaderClass::Rgb16Reader:
      return new (std::nothrow) Rgb16Reader();
    case ReaderClass::Rgb10in16Reader:
      return new (std::nothrow) Rgb10in16Reader(choice.classOption != 0);
    case ReaderClass::Rgb10in16AlphaReader:
      return new (std::nothrow) Rgb10in16AlphaReader(choice.classOption != 0);
    case ReaderClass::RgbScaled16Reader:
      return new (std::nothrow) RgbScaled16Reader();
    default:
      return nullptr;  // another family's class: the factories never ask for one
  }
}

}  // namespace kelzi
