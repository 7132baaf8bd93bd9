// The processor time the process's control groups allow it, and whether
// they held it back: the tightest CPU quota on the way from the process's
// group up to the root of the hierarchy it can see (cgroup v2 `cpu.max`, v1
// `cpu.cfs_quota_us` and `cpu.cfs_period_us`, both where a system mounts
// both), and the periods in which the groups that set one ran out of it.
//
// The tables are read from /proc and trusted no further than their shape:
// a group outside the part of the hierarchy that is mounted, a group with a
// "." or ".." part left once the mount's root is taken off from its path
// (one outside the part of the hierarchy that mount shows), a group seen only
// through mounts that others hide (a mount made over the mount's point, over
// a directory above it or over one on the group's path below it, as the
// mount tree of the table's parent ids places them, unless it shows the very
// directory of the mount it covers, as a bind of the group's own directory
// over its own place does; a mount stacked on the process's root hides
// nothing: the group is read through the first mount of the hierarchy that
// shows it and that none hides), a group with more than 16 mounts on the way
// to its directory (kMostOnTheWay), a path that is not absolute or one too
// long for a buffer gives no limit from that hierarchy, and every walk ends.
// Nothing here allocates: the limit is read on the way into a frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kelzi::os {

// A path built in place; one that does not fit is marked and opens nothing.
class FixedPath {
 public:
  FixedPath& operator+=(std::string_view part);
  // Cuts the path to its first `size` characters.
  void resize(size_t size);
  std::string_view view() const { return {text_, size_}; }
  const char* c_str() const { return fits_ ? text_ : ""; }
  bool fits() const { return fits_; }
  bool operator==(const FixedPath& other) const { return fits_ == other.fits_ && view() == other.view(); }

 private:
  char text_[1024] = {};
  size_t size_ = 0;
  bool fits_ = true;
};

// The limit one group's files set (0: none, or unreadable): v2's `cpu.max`
// ("max 100000", "150000 100000"), v1's quota (-1: none) and period.
uint32_t cpuLimitV2(const char* cpuMaxFile);
uint32_t cpuLimitV1(const char* quotaFile, const char* periodFile);
// The periods in which a group ran out of its quota (`nr_throttled` of its
// `cpu.stat`, the same key in v1 and v2); -1 when it cannot be read.
int64_t throttledPeriods(const char* cpuStatFile);

class CgroupCpu {
 public:
  // Reads the process's tables (/proc/<pid>/cgroup and /proc/<pid>/mountinfo)
  // and the quotas of the groups on its paths; the mount points they name are
  // used as they stand.
  void read(const char* cgroupFile = "/proc/self/cgroup", const char* mountInfoFile = "/proc/self/mountinfo");
  // ⌈quota / period⌉ of the tightest quota on the paths; 0 when none is set
  // or none can be read.
  uint32_t limit() const { return limit_; }
  // The periods in which the groups on the paths that set a quota ran out
  // of it, summed, read now; -1 when no group sets one or a count cannot be
  // read (also for a path with more than Groups::kMostQuotas of them, which
  // no system builds).
  int64_t throttledPeriods() const;
  // The same groups, with a quota at the same levels (their throttle counts
  // can be compared).
  bool sameGroups(const CgroupCpu& other) const;

 private:
  // One hierarchy's path: the process's group as a directory under the mount
  // point (the walk goes up to `base`, the mount point's length), and the
  // lengths of the directories on it that set a quota.
  struct Groups {
    static constexpr uint32_t kMostQuotas = 8;
    bool known = false;
    bool v2 = false;
    FixedPath dir;
    size_t base = 0;
    uint32_t quotas = 0;
    bool tooManyQuotas = false;
    uint16_t quotaLength[kMostQuotas] = {};
    bool operator==(const Groups& other) const;
  };
  // Reads the limits on the path of `g`, notes the directories that set one
  // and tightens limit_.
  void readLimits(Groups& g);
  Groups v1_, v2_;
  uint32_t limit_ = 0;
};

// The limit of the process's groups (CgroupCpu::limit), read now.
uint32_t cgroupCpuLimit();
uint32_t cgroupCpuLimit(const char* cgroupFile, const char* mountInfoFile);

}  // namespace kelzi::os
