// A gate that jobs wait at until the test opens it, so a test can hold work in
// flight while it checks what the code under test does meanwhile.
#pragma once

#include <chrono>
#include <thread>

#include "threads/os/event_group.h"

namespace kelzi::test {

class Gate {
 public:
  Gate() : open_(group_.createEvent(true, false)) {}
  ~Gate() {
    if (opener_.joinable()) opener_.join();
  }
  Gate(const Gate&) = delete;
  Gate& operator=(const Gate&) = delete;

  void wait() { group_.wait(open_); }
  void open() { open_->set(); }
  // Opens the gate from another thread after `ms` milliseconds.
  void openLater(int ms) {
    opener_ = std::thread([this, ms] {
      std::this_thread::sleep_for(std::chrono::milliseconds(ms));
      open();
    });
  }

 private:
  os::OsEventGroup group_;
  os::OsEvent* open_;
  std::thread opener_;
};

}  // namespace kelzi::test
