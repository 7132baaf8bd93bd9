#include "threads/os/cgroup_cpu.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <utility>

#include "threads/os/proc_file.h"

namespace kelzi::os {

FixedPath& FixedPath::operator+=(std::string_view part) {
  if (part.empty()) return *this;
  if (size_ + part.size() >= sizeof text_) {
    fits_ = false;
  } else {
    std::memcpy(text_ + size_, part.data(), part.size());
    size_ += part.size();
    text_[size_] = 0;
  }
  return *this;
}

void FixedPath::resize(size_t size) {
  size_ = std::min(size, size_);
  text_[size_] = 0;
}

namespace {

// The mounts of one hierarchy that show the process's group, none hidden
// yet, that the mount table's reader keeps at once.
constexpr uint32_t kMostMounts = 4;

bool hasItem(std::string_view list, std::string_view item) {
  while (!list.empty())
    if (takeField(list, ',') == item) return true;
  return false;
}

uint32_t limitOf(int64_t quota, int64_t period) {
  if (quota <= 0 || period <= 0) return 0;
  const int64_t processors = quota / period + (quota % period != 0 ? 1 : 0);
  return static_cast<uint32_t>(std::min<int64_t>(processors, UINT32_MAX));
}

// Mount tables write a blank, tab, newline and backslash in a path as
// three-digit octal escapes.
void appendMountPath(FixedPath& path, std::string_view text) {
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

// Whether a path has a "." or ".." part.
bool hasDotPart(std::string_view path) {
  while (!path.empty()) {
    const std::string_view part = takeField(path, '/');
    if (part == "." || part == "..") return true;
  }
  return false;
}

// Where `group` lies below a mount that shows the group `root` at its mount
// point: the rest of its path ("" for the root itself), or false when the
// group is outside that part of the hierarchy. Both are written relative to
// the root of the reader's cgroup namespace, so a mount of a part above it
// has a root with ".." parts, and so has a group of the process outside it:
// the root is taken off whole parts first. A "." or ".." part left after
// that would lead out of the mount point, to groups that are not the
// process's.
bool below(std::string_view group, std::string_view root, std::string_view& relative) {
  while (!root.empty() && root.back() == '/') root.remove_suffix(1);
  if (!group.starts_with(root) || (group.size() != root.size() && group[root.size()] != '/')) return false;
  relative = group.substr(root.size());
  return !hasDotPart(relative);
}

// Calls visit(dir) for `dir` and each directory above it down to its first
// `base` characters (the mount point): every step cuts the path, so the walk
// ends whatever the path holds.
template <typename Visit>
void walkUp(FixedPath dir, size_t base, Visit&& visit) {
  for (;;) {
    visit(dir);
    const std::string_view path = dir.view();
    if (path.size() <= base) return;
    size_t cut = path.rfind('/');
    if (cut == std::string_view::npos || cut < base) cut = base;
    dir.resize(cut);
  }
}

// dir + "/" + name; a path that does not fit opens nothing.
FixedPath fileIn(std::string_view dir, std::string_view name) {
  FixedPath file;
  file += dir;
  file += "/";
  file += name;
  return file;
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

int64_t throttledPeriods(const char* cpuStatFile) {
  int64_t periods = -1;
  forEachLine(cpuStatFile, [&](std::string_view line) {
    int64_t value = 0;
    if (takeField(line, ' ') == "nr_throttled" && leadingNumber(line, value) && value >= 0) periods = value;
  });
  return periods;
}

bool CgroupCpu::Groups::operator==(const Groups& other) const {
  return known == other.known && v2 == other.v2 && dir == other.dir && base == other.base &&
         quotas == other.quotas && tooManyQuotas == other.tooManyQuotas &&
         std::equal(quotaLength, quotaLength + quotas, other.quotaLength);
}

void CgroupCpu::readLimits(Groups& g) {
  walkUp(g.dir, g.base, [&](const FixedPath& dir) {
    const uint32_t l = g.v2 ? cpuLimitV2(fileIn(dir.view(), "cpu.max").c_str())
                            : cpuLimitV1(fileIn(dir.view(), "cpu.cfs_quota_us").c_str(),
                                         fileIn(dir.view(), "cpu.cfs_period_us").c_str());
    if (l == 0) return;
    if (limit_ == 0 || l < limit_) limit_ = l;
    if (g.quotas == Groups::kMostQuotas) {
      g.tooManyQuotas = true;
    } else {
      g.quotaLength[g.quotas++] = static_cast<uint16_t>(dir.view().size());
    }
  });
}

void CgroupCpu::read(const char* cgroupFile, const char* mountInfoFile) {
  *this = CgroupCpu();
  v2_.v2 = true;
  // Lines "hierarchy:controllers:group": v2's is "0::group", v1's cpu
  // controller names "cpu" among its controllers. The kernel writes a
  // group as an absolute path; anything else names no group. The first
  // line of a hierarchy decides.
  struct Named {
    bool named = false;
    FixedPath group;
    // The mounts that show the group and that no line read so far hides, in
    // the table's order: the group's directory under each, and the length of
    // its mount point.
    struct Mount {
      FixedPath dir;
      size_t base = 0;
    } mounts[kMostMounts];
    uint32_t mountCount = 0;
  } v1, v2;
  forEachLine(cgroupFile, [&](std::string_view line) {
    const std::string_view id = takeField(line, ':'), controllers = takeField(line, ':');
    Named* h = id == "0" && controllers.empty() ? &v2 : hasItem(controllers, "cpu") ? &v1 : nullptr;
    if (h == nullptr || h->named || !line.starts_with('/')) return;
    h->named = true;
    h->group += line;
  });
  if (!v1.named && !v2.named) return;
  // Mount lines: id parent device root mountpoint options [tags] - type
  // source superoptions. A hierarchy can be mounted more than once, each
  // mount showing another part of it, and a later line at the same mount
  // point, of any type, is mounted on top of one and hides it. The process's
  // group is read through the first mount whose part holds it and that no
  // later line hides, so the mounts that hold it are kept until one hides
  // them, in one pass over the table. A mount found while kMostMounts are
  // kept is passed over: should all those end hidden, the hierarchy gives no
  // limit rather than one read through a hidden mount.
  forEachLine(mountInfoFile, [&](std::string_view line) {
    const size_t dash = line.find(" - ");
    if (dash == std::string_view::npos) return;
    std::string_view fields = line.substr(0, dash), tail = line.substr(dash + 3);
    for (int skip = 0; skip < 3; ++skip) takeField(fields, ' ');
    const std::string_view rootText = takeField(fields, ' '), pointText = takeField(fields, ' ');
    FixedPath point;
    appendMountPath(point, pointText);
    // The mount point without its trailing slashes ("/" itself becomes ""),
    // then the group's path below it.
    std::string_view base = point.view();
    while (!base.empty() && base.back() == '/') base.remove_suffix(1);
    if (point.fits())
      for (Named* h : {&v1, &v2}) {
        uint32_t kept = 0;
        for (uint32_t m = 0; m < h->mountCount; ++m) {
          if (h->mounts[m].dir.view().substr(0, h->mounts[m].base) == base) continue;
          if (kept != m) h->mounts[kept] = h->mounts[m];
          ++kept;
        }
        h->mountCount = kept;
      }
    const std::string_view type = takeField(tail, ' ');
    takeField(tail, ' ');
    const std::string_view options = takeField(tail, ' ');
    Named* named = nullptr;
    if (type == "cgroup2") named = &v2;
    if (type == "cgroup" && hasItem(options, "cpu")) named = &v1;
    if (named == nullptr || !named->named || named->mountCount == kMostMounts || !named->group.fits()) return;
    FixedPath root;
    appendMountPath(root, rootText);
    std::string_view relative;
    if (!root.fits() || !point.fits() || !root.view().starts_with('/') || !point.view().starts_with('/') ||
        !below(named->group.view(), root.view(), relative))
      return;
    FixedPath dir;
    dir += base;
    dir += relative;
    std::string_view whole = dir.view();
    while (whole.size() > base.size() && whole.back() == '/') whole.remove_suffix(1);
    dir.resize(whole.size());
    if (!dir.fits()) return;
    named->mounts[named->mountCount++] = {dir, base.size()};
  });
  for (auto [named, g] : {std::pair{&v2, &v2_}, std::pair{&v1, &v1_}})
    if (named->mountCount != 0) {
      g->known = true;
      g->dir = named->mounts[0].dir;
      g->base = named->mounts[0].base;
      readLimits(*g);
    }
}

int64_t CgroupCpu::throttledPeriods() const {
  if (limit_ == 0) return -1;
  int64_t sum = 0;
  for (const Groups* g : {&v2_, &v1_}) {
    if (!g->known) continue;
    if (g->tooManyQuotas) return -1;
    for (uint32_t q = 0; q < g->quotas; ++q) {
      const int64_t n = os::throttledPeriods(fileIn(g->dir.view().substr(0, g->quotaLength[q]), "cpu.stat").c_str());
      // A sum past the counter's range says nothing either.
      if (n < 0 || __builtin_add_overflow(sum, n, &sum)) return -1;
    }
  }
  return sum;
}

bool CgroupCpu::sameGroups(const CgroupCpu& other) const { return v1_ == other.v1_ && v2_ == other.v2_; }

uint32_t cgroupCpuLimit(const char* cgroupFile, const char* mountInfoFile) {
  CgroupCpu c;
  c.read(cgroupFile, mountInfoFile);
  return c.limit();
}

uint32_t cgroupCpuLimit() {
  CgroupCpu c;
  c.read();
  return c.limit();
}

}  // namespace kelzi::os
