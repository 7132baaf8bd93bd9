// What the decoder and encoder exports share: creating, configuring and
// deleting a handle from the three parameter records. `Handle` is the library's
// handle class (configureFrom, markUnconfigured), `Opaque` the C API's type for
// it and `Operation` its operation record.
#pragma once

#include <new>

#include "api/lifetime.h"
#include "api/picture_size_bounds.h"
#include "common/status_text.h"
#include "kelzi.h"
#include "tables/compression_id_catalogue.h"
#include "tables/compression_records.h"

namespace kelzi {

template <class Operation>
bool recordSizesMatch(const CompressedParams* c, const UncompressedParams* u, const Operation* o) {
  return c->size == sizeof(CompressedParams) && u->size == sizeof(UncompressedParams) && o->size == sizeof(Operation);
}

// An accepted compression ID, and a resolution-independent picture within its size bounds.
inline int32_t checkPictureSize(const CompressedParams* c) {
  if (!isAcceptedCompressionId(c->compressionId)) return InvalidCompressionId;
  if (isResolutionIndependentId(c->compressionId) && !resolutionIndependentPictureFits(c->width, c->height)) {
    return InvalidValue;
  }
  return 0;
}

template <class Handle, class Opaque, class Operation>
int32_t configureHandle(const CompressedParams* compressed, const UncompressedParams* uncompressed,
                        const Operation* operation, Opaque* handle) {
  Handle* const h = reinterpret_cast<Handle*>(handle);
  try {
    int32_t status = 0;
    if (!isLibraryInitialised()) {
      status = InvalidState;
    } else if (!compressed || !uncompressed || !operation) {
      status = InvalidValue;
    } else if (!recordSizesMatch(compressed, uncompressed, operation)) {
      status = IncompatibleRecordVersion;
    } else {
      status = checkPictureSize(compressed);
    }
    if (!handle) return status != 0 ? status : InvalidValue;
    if (status == 0) return h->configureFrom(*compressed, *uncompressed, *operation);
    // A handle whose configuration failed works on no frame until one succeeds.
    h->markUnconfigured();
    return status;
  } catch (...) {
    if (handle) h->markUnconfigured();
    return UnexpectedError;
  }
}

// A new handle, configured; nothing is left behind when the configuration fails.
template <class Handle, class Opaque, class Operation>
int32_t createHandle(const CompressedParams* compressed, const UncompressedParams* uncompressed,
                     const Operation* operation, Opaque** handle) {
  if (!isLibraryInitialised()) return InvalidState;
  if (!handle) return InvalidValue;
  if (!compressed || !uncompressed || !operation) return InvalidValue;
  if (!recordSizesMatch(compressed, uncompressed, operation)) return IncompatibleRecordVersion;
  Handle* created = nullptr;
  try {
    created = new (std::nothrow) Handle;
    if (created == nullptr) return UnexpectedError;
    const int32_t status =
        configureHandle<Handle>(compressed, uncompressed, operation, reinterpret_cast<Opaque*>(created));
    if (status != 0) {
      delete created;
      return status;
    }
    *handle = reinterpret_cast<Opaque*>(created);
    return 0;
  } catch (...) {
    delete created;
    return UnexpectedError;
  }
}

template <class Handle, class Opaque>
void deleteHandle(Opaque* handle) {
  try {
    delete reinterpret_cast<Handle*>(handle);
  } catch (...) {
  }
}

}  // namespace kelzi
