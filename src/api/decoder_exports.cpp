// The decoder exports.
#include <new>

#include "api/decoder_handle.h"
#include "api/lifetime.h"
#include "common/status_text.h"
#include "kelzi.h"
#include "tables/compression_id_catalogue.h"
#include "tables/compression_records.h"

using kelzi::DecoderHandle;

namespace {

DecoderHandle* handleOf(KelDecoder* handle) { return reinterpret_cast<DecoderHandle*>(handle); }

bool recordSizesMatch(const CompressedParams* c, const UncompressedParams* u, const DecodeOperationParams* o) {
  return c->size == sizeof(CompressedParams) && u->size == sizeof(UncompressedParams) &&
         o->size == sizeof(DecodeOperationParams);
}

int32_t checkPictureSize(const CompressedParams* c) {
  if (!kelzi::isAcceptedCompressionId(c->compressionId)) return kelzi::InvalidCompressionId;
  if (kelzi::isResolutionIndependentId(c->compressionId) &&
      (c->width < 256 || c->width > 16384 || c->height < 120 || c->height > 16384)) {
    return kelzi::InvalidValue;
  }
  return 0;
}

}  // namespace

extern "C" {

KEL_API int32_t KEL_CreateDecoder(const CompressedParams* compressed, const UncompressedParams* uncompressed,
                                  const DecodeOperationParams* operation, KelDecoder** handle) {
  if (!kelzi::isLibraryInitialised()) return kelzi::InvalidState;
  if (!handle) return kelzi::InvalidValue;
  if (!compressed || !uncompressed || !operation) return kelzi::InvalidValue;
  if (!recordSizesMatch(compressed, uncompressed, operation)) return kelzi::IncompatibleRecordVersion;
  DecoderHandle* created = nullptr;
  try {
    created = new (std::nothrow) DecoderHandle;
    if (created == nullptr) return kelzi::UnexpectedError;
    int32_t status = checkPictureSize(compressed);
    if (status == 0) status = created->configureFrom(*compressed, *uncompressed, *operation);
    if (status != 0) {
      delete created;
      return status;
    }
    *handle = reinterpret_cast<KelDecoder*>(created);
    return 0;
  } catch (...) {
    delete created;
    return kelzi::UnexpectedError;
  }
}

KEL_API int32_t KEL_ConfigureDecoder(const CompressedParams* compressed, const UncompressedParams* uncompressed,
                                     const DecodeOperationParams* operation, KelDecoder* handle) {
  try {
    int32_t status = 0;
    if (!kelzi::isLibraryInitialised()) {
      status = kelzi::InvalidState;
    } else if (!compressed || !uncompressed || !operation) {
      status = kelzi::InvalidValue;
    } else if (!recordSizesMatch(compressed, uncompressed, operation)) {
      status = kelzi::IncompatibleRecordVersion;
    } else {
      status = checkPictureSize(compressed);
    }
    if (!handle) return status != 0 ? status : kelzi::InvalidValue;
    if (status == 0) return handleOf(handle)->configureFrom(*compressed, *uncompressed, *operation);
    // A handle whose configuration failed decodes nothing until one succeeds.
    handleOf(handle)->markUnconfigured();
    return status;
  } catch (...) {
    if (handle) handleOf(handle)->markUnconfigured();
    return kelzi::UnexpectedError;
  }
}

KEL_API int32_t KEL_DecodeFrame(KelDecoder* handle, const uint8_t* compressedFrame, uint8_t* output,
                                uint32_t compressedSize, uint32_t outputSize) {
  if (!handle) return kelzi::InvalidValue;
  try {
    DecoderHandle* h = handleOf(handle);
    if (!h->configured()) return kelzi::CodecNoInitialization;
    if (outputSize < h->requiredOutputSize) return kelzi::InvalidValue;
    if (!h->variableInput && compressedSize < h->requiredInputSize) return kelzi::InvalidValue;
    return h->decodeFrame(compressedFrame, output, compressedSize, outputSize);
  } catch (...) {
    return kelzi::UnexpectedError;
  }
}

KEL_API void KEL_DeleteDecoder(KelDecoder* handle) {
  try {
    delete handleOf(handle);
  } catch (...) {
  }
}

}  // extern "C"
