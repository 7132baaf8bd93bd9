// The encoder exports.
#include <new>

#include "api/encoder_handle.h"
#include "api/lifetime.h"
#include "common/status_text.h"
#include "kelzi.h"
#include "tables/compression_id_catalogue.h"
#include "tables/compression_records.h"

using kelzi::EncoderHandle;

namespace {

EncoderHandle* handleOf(KelEncoder* handle) { return reinterpret_cast<EncoderHandle*>(handle); }

}  // namespace

extern "C" {

KEL_API int32_t KEL_ConfigureEncoder(const CompressedParams* compressed, const UncompressedParams* uncompressed,
                                     const EncodeOperationParams* operation, KelEncoder* handle) {
  try {
    int32_t status = 0;
    if (!kelzi::isLibraryInitialised()) {
      status = kelzi::InvalidState;
    } else if (!compressed || !uncompressed || !operation) {
      status = kelzi::InvalidValue;
    } else if (compressed->size != sizeof(CompressedParams) || uncompressed->size != sizeof(UncompressedParams) ||
               operation->size != sizeof(EncodeOperationParams)) {
      status = kelzi::IncompatibleRecordVersion;
    } else if (!kelzi::isAcceptedCompressionId(compressed->compressionId)) {
      status = kelzi::InvalidCompressionId;
    } else if (kelzi::isResolutionIndependentId(compressed->compressionId) &&
               (compressed->width < 256 || compressed->width > 16384 || compressed->height < 120 ||
                compressed->height > 16384)) {
      status = kelzi::InvalidValue;
    }
    if (!handle) return status != 0 ? status : kelzi::InvalidValue;
    if (status == 0) return handleOf(handle)->configureFrom(*compressed, *uncompressed, *operation);
    // A handle whose configuration failed encodes nothing until one succeeds.
    handleOf(handle)->markUnconfigured();
    return status;
  } catch (...) {
    if (handle) handleOf(handle)->markUnconfigured();
    return kelzi::UnexpectedError;
  }
}

KEL_API int32_t KEL_CreateEncoder(const CompressedParams* compressed, const UncompressedParams* uncompressed,
                                  const EncodeOperationParams* operation, KelEncoder** handle) {
  if (!kelzi::isLibraryInitialised()) return kelzi::InvalidState;
  if (!handle) return kelzi::InvalidValue;
  if (!compressed || !uncompressed || !operation) return kelzi::InvalidValue;
  if (compressed->size != sizeof(CompressedParams) || uncompressed->size != sizeof(UncompressedParams) ||
      operation->size != sizeof(EncodeOperationParams)) {
    return kelzi::IncompatibleRecordVersion;
  }
  EncoderHandle* created = nullptr;
  try {
    created = new (std::nothrow) EncoderHandle;
    if (created == nullptr) return kelzi::UnexpectedError;
    const int32_t status =
        KEL_ConfigureEncoder(compressed, uncompressed, operation, reinterpret_cast<KelEncoder*>(created));
    if (status != 0) {
      delete created;
      return status;
    }
    *handle = reinterpret_cast<KelEncoder*>(created);
    return 0;
  } catch (...) {
    delete created;
    return kelzi::UnexpectedError;
  }
}

KEL_API int32_t KEL_EncodeFrame(KelEncoder* handle, const uint8_t* input, uint8_t* output, uint32_t inputBytes,
                                uint32_t outputBytes, uint32_t* written) {
  if (!handle) return kelzi::InvalidValue;
  try {
    uint32_t count = 0;
    EncoderHandle* h = handleOf(handle);
    if (!h->configured()) return kelzi::CodecNoInitialization;
    if (inputBytes < h->requiredInputBytes || outputBytes < h->requiredOutputBytes) return kelzi::InvalidValue;
    const int32_t status = h->encode(input, output, inputBytes, outputBytes, &count);
    if (written) *written = count;
    return status;
  } catch (...) {
    return kelzi::UnexpectedError;
  }
}

KEL_API void KEL_DeleteEncoder(KelEncoder* handle) {
  try {
    delete handleOf(handle);
  } catch (...) {
  }
}

}  // extern "C"
