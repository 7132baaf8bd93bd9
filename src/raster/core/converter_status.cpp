/*
 * Translates converter status codes into the negative results reported for each call site, with
 * success as 0 everywhere.
 */
#include "raster/core/converter_status.h"

namespace kelzi {

int32_t mapConverterStatus(int32_t status, ConverterSite site) {
  if (status == kConvOk) return 0;
  if (site == ConverterSite::StageInit) return -32;
  switch (status) {
    case kConvNotInitialised:
      return -8;
    case kConvNullBuffer:
    case kConvAllocFailed:
      return -7;
    case kConvPathUnsupported:
    case kConvSamplingUnsupported:
    case kConvNotOffered:
      return -37;
    case kConvOddSize:
    case kConvSampleSizeUnsupported:
    case kConvInvalidLevels:
      // kConvOddSize, for instance, gives -36 for Encode and, past the StageInit exit above, -16
      // for other sites.
      if (site == ConverterSite::Encode) return -36;
      break;
    default:
      break;
  }
  return site == ConverterSite::Encode ? -18 : -16;
}

}  // namespace kelzi
