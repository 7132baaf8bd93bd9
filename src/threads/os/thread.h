// Operating-system threads: start a function on a new thread, join it. A
// thread is never killed; its owner asks it to stop by its own means and then
// joins it.
#pragma once

#include <cstdint>
#include <memory>
#include <thread>

namespace kelzi::os {

// The entry function of a thread; its result is not kept.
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

  // The system's handle of the thread (to read its affinity).
  std::thread::native_handle_type nativeHandle() { return thread_.native_handle(); }

 private:
  OsThread(ThreadEntry entry, void* argument);
  void run();

  ThreadEntry entry_;
  void* argument_;
  std::thread thread_;
};

// Test hook: after `count` more successful thread creations, OsThread::create
// refuses every further one, as a system out of threads would. A negative
// count lifts the limit.
void setThreadCreationLimit(int32_t count);

}  // namespace kelzi::os
