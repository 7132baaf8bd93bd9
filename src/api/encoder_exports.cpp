// The encoder exports.
#include "api/encoder_handle.h"
#include "api/handle_exports.h"

using kelzi::EncoderHandle;

extern "C" {

KEL_API int32_t KEL_ConfigureEncoder(const CompressedParams* compressed, const UncompressedParams* uncompressed,
                                     const EncodeOperationParams* operation, KelEncoder* handle) {
  return kelzi::configureHandle<EncoderHandle>(compressed, uncompressed, operation, handle);
}

KEL_API int32_t KEL_CreateEncoder(const CompressedParams* compressed, const UncompressedParams* uncompressed,
                                  const EncodeOperationParams* operation, KelEncoder** handle) {
  return kelzi::createHandle<EncoderHandle>(compressed, uncompressed, operation, handle);
}

// The tests run in a fixed order: null handle, unconfigured handle, short buffers. Those early
// returns leave *written untouched; once the handle's encode returns, *written is stored whatever
// the status.
KEL_API int32_t KEL_EncodeFrame(KelEncoder* handle, const uint8_t* input, uint8_t* output, uint32_t inputBytes,
                                uint32_t outputBytes, uint32_t* written) {
  if (!handle) return kelzi::InvalidValue;
  try {
    // Starts at 0 so that the caller reads 0 bytes when encode refuses the call before it sets the
    // count, as it does for a null raster.
    uint32_t count = 0;
    EncoderHandle* h = reinterpret_cast<EncoderHandle*>(handle);
    if (!h->configured()) return kelzi::CodecNoInitialization;
    if (inputBytes < h->requiredInputBytes || outputBytes < h->requiredOutputBytes) return kelzi::InvalidValue;
    const int32_t status = h->encode(input, output, inputBytes, outputBytes, &count);
    if (written) *written = count;
    return status;
  } catch (...) {
    // No C++ exception may cross the C interface, so whatever was thrown becomes a status, and
    // *written stays as it was.
    return kelzi::UnexpectedError;
  }
}

KEL_API void KEL_DeleteEncoder(KelEncoder* handle) { kelzi::deleteHandle<EncoderHandle>(handle); }

}  // extern "C"
