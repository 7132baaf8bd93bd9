// Plug of the split 10-bit YCbCr writer family into the converter factories: one case per class.
#include "raster/factory/converter_plugs.h"
#include "raster/core/raster_writer.h"
#include "raster/writers/ycc10split/ycc10_split_basic_writers.h"
#include "raster/writers/ycc10split/ycc10_split_simd_writer.h"

namespace kelzi {

RasterWriter* makeYcc10SplitFamilyWriter(const WriterChoice& choice) {
  switch (choice.cls) {
    case WriterClass::Ycc10SplitSimdWriter: return createYcc10SplitSimdWriter(choice.simdLevel, choice.clampFlag);
    case WriterClass::Ycc10SplitSimdPlanarWriter:
      return createYcc10SplitSimdPlanarWriter(choice.simdLevel, choice.clampFlag);
    case WriterClass::Ycc10SplitSimdFromRgbWriter:
      return createYcc10SplitSimdFromRgbWriter(choice.simdLevel, choice.clampFlag);
    case WriterClass::Ycc10SplitWriter:
      return createYcc10SplitWriter();
    case WriterClass::Ycc10SplitPlanarWriter:
      return createYcc10SplitPlanarWriter();
    case WriterClass::Ycc10SplitFromRgbWriter:
      return createYcc10SplitFromRgbWriter();
    default:
      return nullptr;  // another family's class: the factories never ask for one
  }
}

}  // namespace kelzi
