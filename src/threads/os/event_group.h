// Event groups: events and counting semaphores that threads can wait on
// together. One mutex and one condition variable serve the whole group, so a
// wait on several members sees a consistent picture of all of them.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

namespace kelzi::os {

class OsEventGroup;

// A member of an event group. An event is a signal with a maximum count of 1:
// set() signals it, reset() clears it; an auto-reset event is cleared again by
// the wait that it ends, a manual-reset event stays set. A semaphore counts up
// to its maximum; every wait that it ends takes one count.
class OsEvent {
 public:
  OsEvent(const OsEvent&) = delete;
  OsEvent& operator=(const OsEvent&) = delete;

  void set();
  void reset();
  // Adds `count` to a semaphore. Fails (false) and changes nothing when the
  // count would pass the maximum.
  bool release(uint32_t count = 1);

  // The event's key in its group: creation order, never reused.
  int32_t id() const { return id_; }
  OsEventGroup& group() const { return *group_; }

 private:
  friend class OsEventGroup;
  OsEvent(OsEventGroup* group, int32_t id, uint32_t count, uint32_t maximum, bool manualReset)
      : group_(group), id_(id), count_(count), maximum_(maximum), manualReset_(manualReset) {}

  // Called with the group's lock held.
  bool signalled() const { return count_ > 0; }
  void consume() {
    if (!manualReset_) --count_;
  }

  OsEventGroup* group_;
  int32_t id_;
  uint32_t count_;
  uint32_t maximum_;
  bool manualReset_;
};

class OsEventGroup {
 public:
  OsEventGroup() = default;
  ~OsEventGroup();
  OsEventGroup(const OsEventGroup&) = delete;
  OsEventGroup& operator=(const OsEventGroup&) = delete;

  // Both throw std::bad_alloc when memory is exhausted; they never hand back a
  // member that cannot be signalled.
  OsEvent* createEvent(bool manualReset, bool initiallySet);
  OsEvent* createSemaphore(uint32_t initialCount, uint32_t maximum);
  void destroyEvent(OsEvent* event);

  // Waits until any member is signalled and returns the one with the smallest
  // id among those signalled (so the member created first wins), taking one
  // count from it unless it is a manual-reset event. Returns null at once when
  // the group is empty: such a wait could never end.
  OsEvent* waitAny();
  // Waits until every member is signalled at the same time, then takes one
  // count from each auto-reset member. An empty group returns at once.
  void waitAll();
  // Waits until one member is signalled and consumes it.
  void wait(OsEvent* event);
  // Consumes the member if it is signalled now; false, without waiting, if
  // it is not.
  bool take(OsEvent* event);

  size_t size() const;

 private:
  friend class OsEvent;
  OsEvent* add(uint32_t count, uint32_t maximum, bool manualReset);

  mutable std::mutex lock_;
  std::condition_variable changed_;
  int32_t nextId_ = 0;
  std::map<int32_t, std::unique_ptr<OsEvent>> events_;
};

}  // namespace kelzi::os
