// Library lifetime and version exports.
#include "api/lifetime.h"

#include <atomic>
#include <cstring>

#include "common/status_text.h"
#include "kelzi.h"
#include "cpu/cpu_features.h"

namespace kelzi {
namespace {

std::atomic<bool> g_libraryInitialised{false};

}  // namespace

// The acquire load pairs with the release store, so a thread that reads true also sees what
// initCpuFeatures wrote before it.
bool isLibraryInitialised() { return g_libraryInitialised.load(std::memory_order_acquire); }

void setLibraryInitialisedForTest(bool initialised) {
  g_libraryInitialised.store(initialised, std::memory_order_release);
}

}  // namespace kelzi

extern "C" {

KEL_API int32_t KEL_Initialize(void) {
  try {
    if (kelzi::isLibraryInitialised()) return 0;
    // The signed-value table is constant data and needs no filling here.
    kelzi::initCpuFeatures();
    // Set last: if initCpuFeatures throws, the flag stays false and a later call tries again.
    kelzi::g_libraryInitialised.store(true, std::memory_order_release);
    return 0;
  } catch (...) {
    return kelzi::UnexpectedError;
  }
}

// Does nothing, so the library still counts as initialised afterwards.
KEL_API void KEL_Finalize(void) {}

KEL_API void KEL_GetVersion(uint32_t* major, uint32_t* minor, uint32_t* patch, uint32_t* build,
                            char* releaseType) {
  if (major) *major = 2;
  if (minor) *minor = 3;
  if (patch) *patch = 8;
  if (build) *build = 47;
  if (releaseType) *releaseType = 'r';
}

// Takes no buffer length: text must have room for the whole message and its terminating zero,
// which is copied too.
KEL_API void KEL_GetErrorString(int32_t code, char* text) {
  if (!text) return;
  const char* source = kelzi::statusText(code);
  std::memcpy(text, source, std::strlen(source) + 1);
}

}  // extern "C"
