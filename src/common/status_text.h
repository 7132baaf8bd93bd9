// Status codes of the library and their fixed texts.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kelzi {

// Codes the exports return for problems with the call itself.
enum ApiError : int32_t {
  UnexpectedError = -1000,
  InvalidCompressionId = -1001,
  InvalidUncompressedParams = -1002,
  BufferTooSmall = -1003,
  InvalidState = -1004,
  InvalidValue = -1005,
  PrecisionTooLow = -1006,
  WrongUserDataLabel = -1007,
  UserDataTooBig = -1008,
  InvalidData = -1009,
  IncompatibleRecordVersion = -1010,
  LosslessAlphaNotAllowed = -1011,
  NewProfileInOldWorkflow = -1012,
  AlphaForbidden = -1013,
};

// Codes of the codec core, passed up unchanged by the exports: 0 and -1 to -45.
enum CodecStatus : int32_t {
  CodecSuccess = 0,
  CodecErrorInFile = -1,
  CodecErrorInSequence = -2,
  CodecErrorInBitStream = -3,
  CodecNonHdFormat = -4,
  CodecHuffmanDecodeError = -5,
  CodecMbAddressIncrError = -6,
  CodecMemoryAllocationError = -7,
  CodecNoInitialization = -8,
  CodecUnsupportedBitrate = -9,
  CodecMisalignment = -10,
  CodecSetEventFailed = -11,
  CodecWaitForEventFailed = -12,
  CodecNotifyQueueFailed = -13,
  CodecMpSetEventFailed = -14,
  CodecFatalException = -15,
  CodecDecodeModeNotSupported = -16,
  CodecEncodeBufferOverflow = -17,
  CodecEncodeModeNotSupported = -18,
  CodecInputBufferUnaligned = -19,
  CodecOutputBufferUnaligned = -20,
  CodecRowBytesUnaligned = -21,
  CodecEncodeRowBytesUnaligned = -22,
  CodecDecodeRowBytesUnaligned = -23,
  CodecEncodeGapUnaligned = -24,
  CodecDecodeGapUnaligned = -25,
  CodecUnknownCompressionId = -26,
  CodecMacroblockIndicesError = -27,
  CodecCrcNotOk = -28,
  CodecInvalidQuantLevel = -29,
  CodecInvalidMbStride = -30,
  CodecDistortionTypeNotSupported = -31,
  CodecInitializationFailed = -32,
  CodecBitCostError = -33,
  CodecResetEventFailed = -34,
  CodecCompressedValidationError = -35,
  CodecUncompressedValidationError = -36,
  CodecOperationNotSupported = -37,
  CodecTentFilterError = -38,
  CodecMetaDataInsertionError = -39,
  CodecMetaDataExtractionError = -40,
  CodecNoMetaData = -41,
  CodecInvalidParameterCode = -42,
  CodecLockBufferFailed = -43,
  CodecColourConversionForbidden = -44,
  CodecLosslessAlphaDecodeError = -45,
};

constexpr int32_t kLowestCodecStatus = -45;

// Each codec-status text sits in a zero-padded row of this many characters;
// job records copy whole rows.
constexpr size_t kCodecStatusRowBytes = 60;

// The text of any status: an ApiError text, a CodecStatus text, or
// "Unknown error code.". Never null; the longest text has 65 characters.
const char* statusText(int32_t code);

// The zero-padded 60-character row of a codec status (0 to -45), or null for
// any other code.
const char* codecStatusRow(int32_t status);

}  // namespace kelzi
