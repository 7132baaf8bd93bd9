// The lock that guards data shared between threads (a job queue, a list of
// threads). Standard mutexes already behave as this library needs: not
// recursive, held for short stretches, never across a wait for other threads.
#pragma once

#include <mutex>

namespace kelzi::os {

using OsMutex = std::mutex;
using OsLock = std::lock_guard<OsMutex>;

}  // namespace kelzi::os
