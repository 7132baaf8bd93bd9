// Library-wide initialised state.
#pragma once

namespace kelzi {

// True once KEL_Initialize has succeeded; nothing clears it. The handle
// creation and configuration exports test it before anything else.
bool isLibraryInitialised();

// Test hook (not exported from the shared library): forces the flag, so that
// the not-initialised paths can be exercised in a process that initialised.
void setLibraryInitialisedForTest(bool initialised);

}  // namespace kelzi
