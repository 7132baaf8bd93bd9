#include "threads/os/processor_cap.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <ctime>
#include <string_view>
#include <thread>

namespace kelzi::os {

uint32_t processorCount() {
  const unsigned n = std::thread::hardware_concurrency();
  return n == 0 ? 1 : n;
}

namespace {

// The processors `thread` may run on; every processor of the system when its
// affinity cannot be read (a machine with more processors than a set holds).
cpu_set_t affinityOf(pthread_t thread) {
  cpu_set_t processors;
  CPU_ZERO(&processors);
  if (pthread_getaffinity_np(thread, sizeof processors, &processors) != 0 || CPU_COUNT(&processors) == 0) {
    CPU_ZERO(&processors);
    for (uint32_t c = 0; c < processorCount() && c < CPU_SETSIZE; ++c) CPU_SET(c, &processors);
  }
  return processors;
}

}  // namespace

void ThreadAffinities::addCallingThread() { addThread(pthread_self()); }

void ThreadAffinities::addThread(pthread_t thread) {
  if (threads_ == kMostThreads) return;
  const cpu_set_t processors = affinityOf(thread);
  ++threads_;
  for (uint32_t g = 0; g < groups_; ++g) {
    if (CPU_EQUAL(&group_[g].processors, &processors)) {
      ++group_[g].threads;
      return;
    }
  }
  group_[groups_++] = Group{processors, 1};
}

// Looks for a processor for `thread`: a free one, or one whose thread can
// move to another (an augmenting path).
bool ThreadAffinities::augment(int thread) {
  const cpu_set_t& processors = group_[groupOf_[thread]].processors;
  for (int c = 0; c < CPU_SETSIZE; ++c) {
    if (!CPU_ISSET(c, &processors) || seen_[c]) continue;
    seen_[c] = true;
    if (holder_[c] < 0 || augment(holder_[c])) {
      holder_[c] = static_cast<int16_t>(thread);
      return true;
    }
  }
  return false;
}

uint32_t ThreadAffinities::runnableAtOnce() {
  // A largest matching of threads to processors, built one thread at a time.
  // Threads of one group are alike: once one finds no processor, none of the
  // group after it will, so the group stops there.
  std::fill(std::begin(holder_), std::end(holder_), int16_t{-1});
  int running = 0;
  for (uint32_t g = 0; g < groups_; ++g) {
    for (uint32_t t = 0; t < group_[g].threads; ++t) {
      groupOf_[running] = static_cast<uint8_t>(g);
      std::fill(std::begin(seen_), std::end(seen_), false);
      if (!augment(running)) break;
      ++running;
    }
  }
  return static_cast<uint32_t>(running);
}

uint32_t capOf(uint32_t processors, uint32_t cgroupLimit) {
  const uint32_t cap = cgroupLimit != 0 ? std::min(processors, cgroupLimit) : processors;
  return std::max(cap, 1u);
}

uint32_t callingThreadCap() {
  // Threads made from this one take its affinity: as many as it has
  // processors can run at once.
  const cpu_set_t processors = affinityOf(pthread_self());
  return capOf(static_cast<uint32_t>(CPU_COUNT(&processors)), cgroupCpuLimit());
}

namespace {

// A path built in place; one that does not fit is marked and opens nothing.
class Path {
 public:
  Path& operator+=(std::string_view part) {
    if (size_ + part.size() >= sizeof text_) {
      fits_ = false;
    } else {
      std::memcpy(text_ + size_, part.data(), part.size());
      size_ += part.size();
      text_[size_] = 0;
    }
    return *this;
  }
  void resize(size_t size) {
    size_ = std::min(size, size_);
    text_[size_] = 0;
  }
  std::string_view view() const { return {text_, size_}; }
  const char* c_str() const { return fits_ ? text_ : ""; }
  bool fits() const { return fits_; }

 private:
  char text_[1024] = {};
  size_t size_ = 0;
  bool fits_ = true;
};

// Calls line(text) for every line of a file; a line too long for the buffer
// is skipped (the kernel's lines here are far shorter). False when the file
// cannot be opened.
template <typename Line>
bool forEachLine(const char* path, Line&& line) {
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char buffer[4096];
  size_t held = 0;
  bool skipping = false;
  for (;;) {
    const ssize_t n = ::read(fd, buffer + held, sizeof buffer - held);
    if (n <= 0) {
      if (held != 0 && !skipping) line(std::string_view(buffer, held));
      break;
    }
    held += static_cast<size_t>(n);
    size_t start = 0;
    for (size_t i = 0; i < held; ++i) {
      if (buffer[i] != '\n') continue;
      if (!skipping) line(std::string_view(buffer + start, i - start));
      skipping = false;
      start = i + 1;
    }
    std::memmove(buffer, buffer + start, held - start);
    held -= start;
    if (held == sizeof buffer) {
      skipping = true;
      held = 0;
    }
  }
  ::close(fd);
  return true;
}

// The first line of a small file (empty when it cannot be read).
struct FirstLine {
  char text[256] = {};
  std::string_view view;
  explicit FirstLine(const char* path) {
    forEachLine(path, [this](std::string_view line) {
      if (view.data() != nullptr) return;
      const size_t n = std::min(line.size(), sizeof text);
      std::memcpy(text, line.data(), n);
      view = std::string_view(text, n);
    });
  }
};

// The next field of `text` up to `separator`, taken off its front.
std::string_view takeField(std::string_view& text, char separator) {
  const size_t end = text.find(separator);
  const std::string_view field = text.substr(0, end);
  text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  return field;
}

bool hasItem(std::string_view list, std::string_view item) {
  while (!list.empty())
    if (takeField(list, ',') == item) return true;
  return false;
}

// A signed decimal at the start of `text` (after blanks); false when none.
bool leadingNumber(std::string_view text, int64_t& value) {
  const size_t start = text.find_first_not_of(" \t");
  if (start == std::string_view::npos) return false;
  const char* first = text.data() + start;
  const auto [end, error] = std::from_chars(first, text.data() + text.size(), value);
  return error == std::errc() && end != first;
}

uint32_t limitOf(int64_t quota, int64_t period) {
  if (quota <= 0 || period <= 0) return 0;
  const int64_t processors = quota / period + (quota % period != 0 ? 1 : 0);
  return static_cast<uint32_t>(std::min<int64_t>(processors, UINT32_MAX));
}

// Mount tables write a blank, tab, newline and backslash in a path as
// three-digit octal escapes.
void appendMountPath(Path& path, std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\\' && i + 3 < text.size()) {
      int value = 0;
      const char* digits = text.data() + i + 1;
      const auto [end, error] = std::from_chars(digits, digits + 3, value, 8);
      if (error == std::errc() && end == digits + 3) {
        c = static_cast<char>(value);
        i += 3;
      }
    }
    path += std::string_view(&c, 1);
  }
}

struct Hierarchy {
  bool named = false;    // the process's cgroup table names its group
  bool mounted = false;  // and the mount table the hierarchy
  Path group;            // the process's group, from the hierarchy's root
  Path mountPoint;       // where the hierarchy (or a part of it) is mounted
  Path mountRoot;        // the group the mount shows at its mount point
};

// Calls limit(directory) for the process's group of `h` and each group above
// it up to the mount point, tightening `tightest` with each answer.
template <typename Limit>
void walkGroups(const Hierarchy& h, uint32_t& tightest, Limit&& limit) {
  if (!h.mounted || !h.group.fits() || !h.mountPoint.fits() || !h.mountRoot.fits()) return;
  std::string_view relative;
  const std::string_view group = h.group.view(), root = h.mountRoot.view();
  if (root == "/") {
    relative = group;
  } else if (group.starts_with(root) && (group.size() == root.size() || group[root.size()] == '/')) {
    relative = group.substr(root.size());
  }
  // A group outside the mounted part cannot be reached: only the mount
  // point's own group is read.
  while (!relative.empty() && relative.back() == '/') relative.remove_suffix(1);
  Path dir;
  dir += h.mountPoint.view();
  const size_t base = dir.view().size();
  dir += relative;
  for (;;) {
    const uint32_t l = limit(dir);
    if (l != 0 && (tightest == 0 || l < tightest)) tightest = l;
    const std::string_view path = dir.view();
    if (path.size() <= base) return;
    dir.resize(std::max(path.rfind('/'), base));
  }
}

uint32_t groupLimitV2(const Path& dir) {
  Path file;
  file += dir.view();
  file += "/cpu.max";
  return cpuLimitV2(file.c_str());
}

uint32_t groupLimitV1(const Path& dir) {
  Path quota, period;
  quota += dir.view();
  quota += "/cpu.cfs_quota_us";
  period += dir.view();
  period += "/cpu.cfs_period_us";
  return cpuLimitV1(quota.c_str(), period.c_str());
}

}  // namespace

uint32_t cpuLimitV2(const char* cpuMaxFile) {
  const FirstLine line(cpuMaxFile);
  std::string_view text = line.view;
  int64_t quota = 0, period = 0;
  const std::string_view first = takeField(text, ' ');
  if (!leadingNumber(first, quota) || !leadingNumber(text, period)) return 0;  // "max", or nothing
  return limitOf(quota, period);
}

uint32_t cpuLimitV1(const char* quotaFile, const char* periodFile) {
  int64_t quota = 0, period = 0;
  const FirstLine quotaLine(quotaFile), periodLine(periodFile);
  if (!leadingNumber(quotaLine.view, quota) || !leadingNumber(periodLine.view, period)) return 0;
  return limitOf(quota, period);
}

uint32_t cgroupCpuLimit(const char* cgroupFile, const char* mountInfoFile) {
  // Lines "hierarchy:controllers:group": v2's is "0::group", v1's cpu
  // controller names "cpu" among its controllers.
  Hierarchy v1, v2;
  forEachLine(cgroupFile, [&](std::string_view line) {
    const std::string_view id = takeField(line, ':'), controllers = takeField(line, ':');
    Hierarchy* h = id == "0" && controllers.empty() ? &v2 : hasItem(controllers, "cpu") ? &v1 : nullptr;
    if (h == nullptr || h->named || line.empty()) return;
    h->named = true;
    h->group += line;
  });
  if (!v1.named && !v2.named) return 0;
  // Mount lines: id parent device root mountpoint options [tags] - type
  // source superoptions.
  forEachLine(mountInfoFile, [&](std::string_view line) {
    const size_t dash = line.find(" - ");
    if (dash == std::string_view::npos) return;
    std::string_view fields = line.substr(0, dash), tail = line.substr(dash + 3);
    for (int skip = 0; skip < 3; ++skip) takeField(fields, ' ');
    const std::string_view root = takeField(fields, ' '), mountPoint = takeField(fields, ' ');
    const std::string_view type = takeField(tail, ' ');
    takeField(tail, ' ');
    const std::string_view options = takeField(tail, ' ');
    Hierarchy* h = nullptr;
    if (type == "cgroup2") h = &v2;
    if (type == "cgroup" && hasItem(options, "cpu")) h = &v1;
    if (h == nullptr || !h->named || h->mounted || mountPoint.empty()) return;
    h->mounted = true;
    appendMountPath(h->mountRoot, root);
    appendMountPath(h->mountPoint, mountPoint);
  });
  uint32_t limit = 0;
  walkGroups(v2, limit, groupLimitV2);
  walkGroups(v1, limit, groupLimitV1);
  return limit;
}

uint32_t cgroupCpuLimit() { return cgroupCpuLimit("/proc/self/cgroup", "/proc/self/mountinfo"); }

int64_t runQueueWaitNanoseconds() {
  // "time on the processor, time waiting for one, time slices", in
  // nanoseconds.
  const FirstLine line("/proc/thread-self/schedstat");
  std::string_view text = line.view;
  takeField(text, ' ');
  int64_t waited = 0;
  return leadingNumber(text, waited) ? waited : -1;
}

int64_t processProcessorNanoseconds() {
  timespec t{};
  if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t) != 0) return -1;
  return int64_t{t.tv_sec} * 1000000000 + t.tv_nsec;
}

}  // namespace kelzi::os
