// Plug of the line resampler classes into the converter factory: one case per class.
#include <new>

#include "raster/factory/converter_plugs.h"
#include "resample/line_resampler.h"
#include "resample/line_resampler16.h"
#include "resample/line_resampler8.h"

namespace kelzi {

LineResampler* makeLineResampler(ResamplerClass cls) {
  switch (cls) {
    case ResamplerClass::LineResampler16: return new (std::nothrow) LineResampler16();
    case ResamplerClass::LineResampler16Simd: return new (std::nothrow) LineResampler16Simd();
    case ResamplerClass::LineResampler8: return new (std::nothrow) LineResampler8();
    case ResamplerClass::LineResampler8Simd: return new (std::nothrow) LineResampler8Simd();
    default:
      return nullptr;  // another family's class: the factories never ask for one
  }
}

}  // namespace kelzi
