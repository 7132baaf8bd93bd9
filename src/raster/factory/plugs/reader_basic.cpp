// Plug of the portable (basic-path) reader family into the converter factories: one case per class.
#include "raster/factory/converter_plugs.h"
#include "raster/core/raster_reader.h"
#include "raster/readers/basic/basic_rgb_coded_readers.h"
#include "raster/readers/basic/basic_rgb_to_ycc_readers.h"
#include "raster/readers/basic/basic_ycc_readers.h"

#include <new>

namespace kelzi {

// Builds the portable reader named by the class id in the choice and hands it to the caller, who
// must delete it. The id is the only field read: the SIMD level and class option that some other
// reader plugs pass on have no effect here. A failed allocation gives null, just as an id without
// a case does, so the result alone does not tell the two apart.
RasterReader* makeBasicFamilyReader(const ReaderChoice& choice) {
  switch (choice.cls) {
    case ReaderClass::BasicYcc8Reader: return new (std::nothrow) BasicYcc8Reader();
    case ReaderClass::BasicYcc10SplitReader: return new (std::nothrow) BasicYcc10SplitReader();
    case ReaderClass::BasicYccFloatReader: return new (std::nothrow) BasicYccFloatReader();
    case ReaderClass::BasicYcc10in16Reader: return new (std::nothrow) BasicYcc10in16Reader();
    case ReaderClass::BasicYccScaled16Reader: return new (std::nothrow) BasicYccScaled16Reader();
    case ReaderClass::BasicYcc10PackedReader: return new (std::nothrow) BasicYcc10PackedReader();
    // The coding flag is not consulted here, so the id must already settle it: an 8-bit RGB raster
    // arrives as BasicRgb8Reader to stay RGB, or as BasicRgb8ToYccReader to go through the matrix.
    case ReaderClass::BasicRgb8Reader: return new (std::nothrow) BasicRgb8Reader();
    case ReaderClass::BasicRgb10in16Reader: return new (std::nothrow) BasicRgb10in16Reader();
    case ReaderClass::BasicRgbScaled16Reader: return new (std::nothrow) BasicRgbScaled16Reader();
    case ReaderClass::BasicRgb16Reader: return new (std::nothrow) BasicRgb16Reader();
    case ReaderClass::BasicRgb8ToYccReader: return new (std::nothrow) BasicRgb8ToYccReader();
    case ReaderClass::BasicRgb10in16ToYccReader: return new (std::nothrow) BasicRgb10in16ToYccReader();
    case ReaderClass::BasicRgbScaled16ToYccReader: return new (std::nothrow) BasicRgbScaled16ToYccReader();
    case ReaderClass::BasicRgb16ToYccReader: return new (std::nothrow) BasicRgb16ToYccReader();
    default: return nullptr;  // another family's class: the factories never ask for one
  }
}

}  // namespace kelzi
