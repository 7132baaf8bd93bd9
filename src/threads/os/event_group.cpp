/*
 * Counts change and are tested under the group's one mutex, so a wait finds a signal and takes it
 * in a single step. set() and release() wake every waiter, because one condition variable serves
 * waits on different members; each waiter tests again and sleeps on if its condition fails. The
 * map owns the members, so destroyEvent() or the group's end invalidates their pointers.
 */
#include "threads/os/event_group.h"

#include <new>

namespace kelzi::os {

// Waiters are woken while the lock is still held: a waiter that returns may
// destroy the group at once, so nothing may touch it after the lock is gone.
void OsEvent::set() {
  std::lock_guard<std::mutex> hold(group_->lock_);
  if (count_ == 0) count_ = 1;
  group_->changed_.notify_all();
}

void OsEvent::reset() {
  std::lock_guard<std::mutex> hold(group_->lock_);
  count_ = 0;
}

bool OsEvent::release(uint32_t count) {
  std::lock_guard<std::mutex> hold(group_->lock_);
  // Subtracting avoids the wrap that count_ + count could suffer: with 3 of 5 counted, release(3)
  // fails because 3 > 2.
  if (count > maximum_ - count_) return false;
  count_ += count;
  group_->changed_.notify_all();
  return true;
}

OsEventGroup::~OsEventGroup() = default;

OsEvent* OsEventGroup::add(uint32_t count, uint32_t maximum, bool manualReset) {
  std::lock_guard<std::mutex> hold(lock_);
  int32_t id = nextId_;
  std::unique_ptr<OsEvent> event(new (std::nothrow) OsEvent(this, id, count, maximum, manualReset));
  if (!event) throw std::bad_alloc();  // the documented answer: never a null event
  OsEvent* raw = event.get();
  events_.emplace(id, std::move(event));
  // Advanced only after the insertion, so an emplace that throws uses up no id.
  ++nextId_;
  return raw;
}

OsEvent* OsEventGroup::createEvent(bool manualReset, bool initiallySet) {
  return add(initiallySet ? 1 : 0, 1, manualReset);
}

OsEvent* OsEventGroup::createSemaphore(uint32_t initialCount, uint32_t maximum) {
  return add(initialCount < maximum ? initialCount : maximum, maximum, false);
}

void OsEventGroup::destroyEvent(OsEvent* event) {
  if (event == nullptr) return;
  std::lock_guard<std::mutex> hold(lock_);
  events_.erase(event->id_);
}

OsEvent* OsEventGroup::waitAny() {
  std::unique_lock<std::mutex> hold(lock_);
  if (events_.empty()) return nullptr;
  for (;;) {
    // The map iterates in ascending id, which gives the oldest signalled member precedence.
    for (auto& [id, event] : events_) {
      if (event->signalled()) {
        event->consume();
        return event.get();
      }
    }
    changed_.wait(hold);
  }
}

void OsEventGroup::waitAll() {
  std::unique_lock<std::mutex> hold(lock_);
  auto allSignalled = [this] {
    for (auto& [id, event] : events_)
      if (!event->signalled()) return false;
    return true;
  };
  changed_.wait(hold, allSignalled);
  // Nothing is taken before all are signalled, so a waiter still asleep holds no counts back from
  // others.
  for (auto& [id, event] : events_) event->consume();
}

void OsEventGroup::wait(OsEvent* event) {
  std::unique_lock<std::mutex> hold(lock_);
  changed_.wait(hold, [event] { return event->signalled(); });
  event->consume();
}

bool OsEventGroup::take(OsEvent* event) {
  std::lock_guard<std::mutex> hold(lock_);
  if (!event->signalled()) return false;
  event->consume();
  return true;
}

size_t OsEventGroup::size() const {
  std::lock_guard<std::mutex> hold(lock_);
  return events_.size();
}

}  // namespace kelzi::os
