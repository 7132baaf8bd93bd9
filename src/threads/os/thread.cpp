/*
 * Turns a failed thread start into a null result instead of an exception, after counting the
 * attempt against an optional process-wide limit.
 */
#include "threads/os/thread.h"

#include <atomic>
#include <new>
#include <system_error>

namespace kelzi::os {
namespace {

std::atomic<int32_t> g_creationsLeft{-1};

// Takes one creation from the test limit; false when it is used up.
bool takeCreation() {
  int32_t left = g_creationsLeft.load();
  while (left >= 0) {
    if (left == 0) return false;
    // A failed exchange reloads left, so of two threads racing for the last creation one sees 0
    // and is refused.
    if (g_creationsLeft.compare_exchange_weak(left, left - 1)) return true;
  }
  return true;
}

}  // namespace

void setThreadCreationLimit(int32_t count) { g_creationsLeft.store(count < 0 ? -1 : count); }

OsThread::OsThread(ThreadEntry entry, void* argument) : entry_(entry), argument_(argument) {}

std::unique_ptr<OsThread> OsThread::create(ThreadEntry entry, void* argument) {
  if (!takeCreation()) return nullptr;
  try {
    std::unique_ptr<OsThread> thread(new (std::nothrow) OsThread(entry, argument));
    if (!thread) return nullptr;
    // The new thread keeps this raw pointer; the object stays at its heap address when the
    // unique_ptr is moved to the caller.
    thread->thread_ = std::thread(&OsThread::run, thread.get());
    return thread;
  } catch (const std::system_error&) {
    return nullptr;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void OsThread::run() {
  if (entry_ != nullptr) entry_(argument_);
}

OsThread::~OsThread() {
  // Not joinable when std::thread threw in create(), where joining would throw from a destructor.
  if (thread_.joinable()) thread_.join();
}

}  // namespace kelzi::os
