// Plug of the line resampler classes into the converter factory: one case per class.
#include "raster/core/converter_plugs.h"
#include "resample/line_resampler.h"

namespace kelzi {

LineResampler* makeLineResampler(ResamplerClass cls) {
  switch (cls) {
    default:
      return nullptr;  // not built
  }
}

}  // namespace kelzi
