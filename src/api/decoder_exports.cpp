// The decoder exports.
#include "api/decoder_handle.h"
#include "api/handle_exports.h"

using kelzi::DecoderHandle;

extern "C" {

KEL_API int32_t KEL_CreateDecoder(const CompressedParams* compressed, const UncompressedParams* uncompressed,
                                  const DecodeOperationParams* operation, KelDecoder** handle) {
  return kelzi::createHandle<DecoderHandle>(compressed, uncompressed, operation, handle);
}

KEL_API int32_t KEL_ConfigureDecoder(const CompressedParams* compressed, const UncompressedParams* uncompressed,
                                     const DecodeOperationParams* operation, KelDecoder* handle) {
  return kelzi::configureHandle<DecoderHandle>(compressed, uncompressed, operation, handle);
}

// The null check must precede the cast and the first use of the handle; size checks follow before
// any frame data is handed on.
KEL_API int32_t KEL_DecodeFrame(KelDecoder* handle, const uint8_t* compressedFrame, uint8_t* output,
                                uint32_t compressedSize, uint32_t outputSize) {
  if (!handle) return kelzi::InvalidValue;
  try {
    DecoderHandle* h = reinterpret_cast<DecoderHandle*>(handle);
    // Tested before the sizes, because a configuration that failed late may already have replaced
    // the required sizes.
    if (!h->configured()) return kelzi::CodecNoInitialization;
    if (outputSize < h->requiredOutputSize) return kelzi::InvalidValue;
    // A variable-size frame has no fixed length to compare with, so its compressedSize is simply
    // passed on to decodeFrame.
    if (!h->variableInput && compressedSize < h->requiredInputSize) return kelzi::InvalidValue;
    return h->decodeFrame(compressedFrame, output, compressedSize, outputSize);
  } catch (...) {
    // No C++ exception may cross the C interface, so whatever is thrown becomes a status.
    return kelzi::UnexpectedError;
  }
}

KEL_API void KEL_DeleteDecoder(KelDecoder* handle) { kelzi::deleteHandle<DecoderHandle>(handle); }

}  // extern "C"
