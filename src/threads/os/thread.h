// Operating-system threads: start a function on a new thread, wait for it to
// end with or without a time limit, join it. A thread is never killed; its
// owner asks it to stop by its own means and then joins it.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

#include "threads/os/event_group.h"

namespace kelzi::os {

using ThreadEntry = uint32_t (*)(void* argument);

class OsThread {
 public:
  // Starts entry(argument) on a new thread. Returns null when the system
  // refuses the thread or memory is exhausted.
  static std::unique_ptr<OsThread> create(ThreadEntry entry, void* argument);

  // Joins the thread: blocks until the entry function has returned.
  ~OsThread();
  OsThread(const OsThread&) = delete;
  OsThread& operator=(const OsThread&) = delete;

  // True once the entry function has returned; waits up to `timeoutMs`
  // milliseconds for that (a negative timeout waits without limit).
  bool wait(int32_t timeoutMs);
  // The entry function's result; meaningful once wait() has returned true.
  uint32_t exitCode() const { return exitCode_.load(std::memory_order_acquire); }
  // The system's handle of the thread (to read its affinity).
  std::thread::native_handle_type nativeHandle() { return thread_.native_handle(); }

 private:
  OsThread(ThreadEntry entry, void* argument);
  void run();

  ThreadEntry entry_;
  void* argument_;
  std::atomic<uint32_t> exitCode_{0};
  OsEventGroup endGroup_;
  OsEvent* ended_;
  std::thread thread_;
};

// Test hook: after `count` more successful thread creations, OsThread::create
// refuses every further one, as a system out of threads would. A negative
// count lifts the limit.
void setThreadCreationLimit(int32_t count);

}  // namespace kelzi::os
