// Status codes of the raster converters (writers, readers, block stages, line
// resamplers) and their translation into the codec's own status codes.
#pragma once

#include <cstdint>

namespace kelzi {

// Converter codes form their own space: they are never handed to a caller of
// the library as they are. Whoever receives one from a converter (a band job, a
// transform job, a resampler driver, the stage set-up) translates it once with
// mapConverterStatus().
enum ConverterStatus : int32_t {
  kConvOk = 0,
  kConvNotInitialised = -1,       // init has not succeeded on this object
  kConvNullBuffer = -2,           // a buffer pointer is null
  kConvLayoutUnsupported = -3,    // frame or field layout not supported
  kConvAllocFailed = -4,          // a work buffer could not be allocated
  kConvOddSize = -5,              // width or line count not usable (odd)
  kConvSampleSizeUnsupported = -6,  // plane sample size neither 1 nor 2
  kConvNotOffered = -8,           // this class does not offer the operation
  kConvInvalidLevels = -9,        // black/white/chroma levels cannot be used
  kConvPathUnsupported = 3,       // pixel layout or path not served here;
                                  // the caller may try the other operation
  kConvSamplingUnsupported = 12,  // chroma sampling not served by this class
};

// "Not served": the class refuses this case without touching the raster. A
// caller that has another operation for the same work (writeMacroblocks and
// writeMacroblocksOther, readMacroblocks and readMacroblocksOther) may try it;
// if none serves, the case is an unsupported mode, never a success.
constexpr bool isNotServed(int32_t status) {
  return status == kConvPathUnsupported || status == kConvSamplingUnsupported ||
         status == kConvNotOffered;
}

// Where a converter status is received.
enum class ConverterSite {
  Decode,     // decoder band job (writer, block stage, resampler on the decode side)
  Encode,     // encoder transform job (reader, line reader, resampler)
  StageInit,  // set-up of a stage: init of a writer/reader/block stage, resampler configure
};

// Translation into a CodecStatus (0 or negative):
//   0                      -> 0
//   -1 not initialised     -> -8  "No Initialization"
//   -2 null buffer         -> -7  "Memory Allocation" (the missing-buffer code)
//   -4 allocation failed   -> -7
//   -5, -6, -9 on Encode   -> -36 "UnCompInfo Validation" (the raster description)
//   3, 12, -8 not served   -> -37 "Operation Not Supported"
//   anything else non-zero -> -16 "Decode Mode Not Supported" on Decode,
//                             -18 "Encode Mode Not Supported" on Encode
//   StageInit: any non-zero -> -32 "Initialization Failed"
// No non-zero converter code ever maps to 0 and none passes through unchanged.
int32_t mapConverterStatus(int32_t status, ConverterSite site);

}  // namespace kelzi
