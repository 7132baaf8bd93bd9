/*
 * Checks how converter result codes turn into codec status values at the decode, encode and
 * stage-init sites. A table fixes the exact status for the named codes and a few other numbers,
 * then a sweep checks sign and lower bound over a range of codes. Together they hold the rule that
 * zero alone means success, so a failed conversion can't reach a caller as a good result.
 */
#include "common/converter_status.h"

#include <gtest/gtest.h>

#include "common/status_text.h"

namespace kelzi {
namespace {

TEST(ConverterStatusMapping, EveryCodeBecomesANegativeCodecStatus) {
  struct Row {
    int32_t converter;
    int32_t decode, encode;
  };
  // Decoding and encoding share a status for some codes and differ for others: an odd size is an
  // unsupported mode when decoding, but a validation error of the uncompressed picture when
  // encoding.
  const Row rows[] = {
      {kConvOk, 0, 0},
      {kConvNotInitialised, CodecNoInitialization, CodecNoInitialization},
      {kConvNullBuffer, CodecMemoryAllocationError, CodecMemoryAllocationError},
      {kConvAllocFailed, CodecMemoryAllocationError, CodecMemoryAllocationError},
      {kConvLayoutUnsupported, CodecDecodeModeNotSupported, CodecEncodeModeNotSupported},
      {kConvOddSize, CodecDecodeModeNotSupported, CodecUncompressedValidationError},
      {kConvSampleSizeUnsupported, CodecDecodeModeNotSupported, CodecUncompressedValidationError},
      {kConvInvalidLevels, CodecDecodeModeNotSupported, CodecUncompressedValidationError},
      {kConvNotOffered, CodecOperationNotSupported, CodecOperationNotSupported},
      {kConvPathUnsupported, CodecOperationNotSupported, CodecOperationNotSupported},
      {kConvSamplingUnsupported, CodecOperationNotSupported, CodecOperationNotSupported},
      {1, CodecDecodeModeNotSupported, CodecEncodeModeNotSupported},  // plane-stage base result
      {-7, CodecDecodeModeNotSupported, CodecEncodeModeNotSupported},
      {1000, CodecDecodeModeNotSupported, CodecEncodeModeNotSupported},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.converter);
    EXPECT_EQ(mapConverterStatus(r.converter, ConverterSite::Decode), r.decode);
    EXPECT_EQ(mapConverterStatus(r.converter, ConverterSite::Encode), r.encode);
    // Stage set-up drops the detail: the non-zero codes here all give one status.
    EXPECT_EQ(mapConverterStatus(r.converter, ConverterSite::StageInit),
              r.converter == 0 ? 0 : CodecInitializationFailed);
  }
}

TEST(ConverterStatusMapping, NoNonZeroCodeCountsAsSuccess) {
  // The range takes in positive codes too, since a 1 passed through unchanged would not be
  // negative.
  for (int32_t code = -100; code <= 100; ++code) {
    if (code == 0) continue;
    for (ConverterSite site : {ConverterSite::Decode, ConverterSite::Encode, ConverterSite::StageInit}) {
      const int32_t mapped = mapConverterStatus(code, site);
      EXPECT_LT(mapped, 0) << code;
      EXPECT_GE(mapped, kLowestCodecStatus) << code;
    }
  }
}

}  // namespace
}  // namespace kelzi
