/*
 * Translates a converter's status in three steps whose order matters: success is settled first,
 * set-up failures next, and only then does the single code count, with the site deciding whatever
 * the switch leaves open.
 */
#include "common/converter_status.h"

#include "common/status_text.h"

namespace kelzi {

int32_t mapConverterStatus(int32_t status, ConverterSite site) {
  if (status == kConvOk) return CodecSuccess;
  if (site == ConverterSite::StageInit) return CodecInitializationFailed;
  switch (status) {
    case kConvNotInitialised:
      return CodecNoInitialization;
    case kConvNullBuffer:
    case kConvAllocFailed:
      return CodecMemoryAllocationError;
    case kConvPathUnsupported:
    case kConvSamplingUnsupported:
    case kConvNotOffered:
      return CodecOperationNotSupported;
    // On Decode these three leave the switch and end as -16, as kConvLayoutUnsupported does, which
    // has no case here.
    case kConvOddSize:
    case kConvSampleSizeUnsupported:
    case kConvInvalidLevels:
      if (site == ConverterSite::Encode) return CodecUncompressedValidationError;
      break;
    default:
      break;
  }
  return site == ConverterSite::Encode ? CodecEncodeModeNotSupported : CodecDecodeModeNotSupported;
}

}  // namespace kelzi
