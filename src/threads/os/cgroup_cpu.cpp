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

// The mounts of one hierarchy that show the process's group that the mount
// table's reader weighs, the first in the table.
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

std::string_view withoutTrailingSlashes(std::string_view path) {
  while (!path.empty() && path.back() == '/') path.remove_suffix(1);
  return path;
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
  root = withoutTrailingSlashes(root);
  if (!group.starts_with(root) || (group.size() != root.size() && group[root.size()] != '/')) return false;
  relative = group.substr(root.size());
  return !hasDotPart(relative);
}

// A line of the mount table: id parent device root mountpoint options
// [tags] - type source superoptions.
struct MountLine {
  int64_t id = 0, parent = 0;
  std::string_view device, root, type, options;
  FixedPath point;
  bool parse(std::string_view line) {
    const size_t dash = line.find(" - ");
    if (dash == std::string_view::npos) return false;
    std::string_view fields = line.substr(0, dash), tail = line.substr(dash + 3);
    if (!leadingNumber(takeField(fields, ' '), id) || !leadingNumber(takeField(fields, ' '), parent)) return false;
    device = takeField(fields, ' ');
    root = takeField(fields, ' ');
    appendMountPath(point, takeField(fields, ' '));
    type = takeField(tail, ' ');
    takeField(tail, ' ');
    options = takeField(tail, ' ');
    return point.fits();
  }
  // The mount point without its trailing slashes ("/" itself becomes "").
  std::string_view base() const { return withoutTrailingSlashes(point.view()); }
  // Whether, at `dir` (a directory at or below the point), this mount shows
  // `group` of its hierarchy: its root and the rest of `dir` below the point
  // make the group's path.
  bool shows(std::string_view dir, std::string_view group) const {
    FixedPath shown;
    appendMountPath(shown, root);
    shown.resize(withoutTrailingSlashes(shown.view()).size());
    shown += dir.substr(base().size());
    return shown.fits() && shown.view() == withoutTrailingSlashes(group);
  }
};

// Whether a mount at `point` (as MountLine::base gives it) lies on the way
// to `dir`: the point is `dir` itself or a directory above it.
bool onTheWay(std::string_view point, std::string_view dir) {
  return dir.starts_with(point) && (dir.size() == point.size() || dir[point.size()] == '/');
}

// The group's directory under one mount of its hierarchy, and the mounts on
// the way to it.
struct MountView {
  static constexpr uint32_t kMostOnTheWay = 16;
  FixedPath dir;
  // The mount's device, the table's third field ("0:33"): the mounts of one
  // hierarchy share it. Empty when it does not fit.
  char device[24] = {};
  size_t deviceSize = 0;
  struct OnTheWay {
    int64_t id, parent;
    size_t point;     // its length: a directory above `dir`, or `dir`
    bool showsGroup;  // it is of this hierarchy and shows the group at `dir`
  } way[kMostOnTheWay];
  uint32_t wayCount = 0;
  bool tooMany = false;

  void setDevice(std::string_view text) {
    if (text.size() >= sizeof device) return;
    std::memcpy(device, text.data(), text.size());
    deviceSize = text.size();
  }
  std::string_view deviceView() const { return {device, deviceSize}; }

  void note(const MountLine& line, std::string_view group) {
    const std::string_view point = line.base();
    if (!onTheWay(point, dir.view())) return;
    if (wayCount == kMostOnTheWay) {
      tooMany = true;
      return;
    }
    const bool showsGroup = !deviceView().empty() && line.device == deviceView() && line.shows(dir.view(), group);
    way[wayCount++] = {line.id, line.parent, point.size(), showsGroup};
  }

  // Whether the path to `dir` ends in a mount that shows the group there,
  // and then `readBase`, the length of the point the group's directories are
  // read up to. The path is followed from the process's root through the
  // mount tree the parent ids give: from each mount it enters the child
  // mounted nearest the root on the way (one at the same point is stacked on
  // it), so a mount made over the point, over a directory above it (a tmpfs
  // over /sys/fs/cgroup) or over one on the group's path below it (a bind of
  // another group) hides the one below. A mount of the hierarchy that shows
  // there the very directory of the mount it is made over hides nothing: a
  // runtime that gives a container its own group writable in a read-only
  // hierarchy binds the group's directory over its own place, and the
  // directories above, quotas included, are still those of the mount below;
  // the group is read through the first mount of such a run, up to its
  // point. A mount stacked on the process's root ("/") is not entered: the
  // kernel resolves an absolute path from the root itself, not from a mount
  // made over it. The tree, not the table's order, says which mount is on
  // top: the kernel lists a moved mount where it was first made, so a system
  // whose early boot moves /sys, control groups mounted, under a root mounted
  // after them lists the root last. Of two children of one parent at one
  // point, the later is taken to be on top. The walk starts at the mount
  // nearest the root whose parent is not on the way (the root's parent is
  // not shown), and ends whatever the table holds.
  bool shown(size_t& readBase) const {
    if (tooMany) return false;
    const auto onWay = [this](int64_t mount) {
      for (uint32_t i = 0; i < wayCount; ++i)
        if (way[i].id == mount) return true;
      return false;
    };
    // The nearest the root of those that qualify, the later of equals.
    const auto nearest = [this](auto&& qualifies) {
      int found = -1;
      for (uint32_t i = 0; i < wayCount; ++i)
        if (qualifies(i) && (found < 0 || way[i].point <= way[found].point)) found = static_cast<int>(i);
      return found;
    };
    int at = nearest([&](uint32_t i) { return !onWay(way[i].parent); });
    int first = at;  // the first mount of the run that shows what `at` shows
    for (uint32_t step = 0; at >= 0 && step < wayCount; ++step) {
      const int next = nearest([&](uint32_t i) {
        return static_cast<int>(i) != at && way[i].parent == way[at].id && way[i].point != 0;
      });
      if (next < 0) {
        readBase = way[first].point;
        return way[first].showsGroup;
      }
      if (!way[at].showsGroup || !way[next].showsGroup) first = next;
      at = next;
    }
    return false;
  }
};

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
    // The mounts that show the group, in the table's order (the first
    // kMostMounts of them).
    MountView mounts[kMostMounts];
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
  // A hierarchy can be mounted more than once, each mount showing another
  // part of it. First the mounts whose part holds the process's group, and
  // the group's directory under each; a mount found once kMostMounts are
  // kept is passed over (should all those be hidden, the hierarchy gives no
  // limit rather than one read through a hidden mount).
  forEachLine(mountInfoFile, [&](std::string_view text) {
    MountLine line;
    if (!line.parse(text)) return;
    Named* named = nullptr;
    if (line.type == "cgroup2") named = &v2;
    if (line.type == "cgroup" && hasItem(line.options, "cpu")) named = &v1;
    if (named == nullptr || !named->named || named->mountCount == kMostMounts || !named->group.fits()) return;
    FixedPath root;
    appendMountPath(root, line.root);
    std::string_view relative;
    if (!root.fits() || !root.view().starts_with('/') || !line.point.view().starts_with('/') ||
        !below(named->group.view(), root.view(), relative))
      return;
    const std::string_view base = line.base();
    MountView& view = named->mounts[named->mountCount];
    view = MountView();
    view.dir += base;
    view.dir += relative;
    std::string_view whole = view.dir.view();
    while (whole.size() > base.size() && whole.back() == '/') whole.remove_suffix(1);
    view.dir.resize(whole.size());
    if (!view.dir.fits()) return;
    view.setDevice(line.device);
    ++named->mountCount;
  });
  // Then, in a second pass, the mounts on the way to each of those
  // directories: whether another mount hides it is read from them.
  if (v1.mountCount + v2.mountCount != 0)
    forEachLine(mountInfoFile, [&](std::string_view text) {
      MountLine line;
      if (!line.parse(text)) return;
      for (Named* h : {&v1, &v2})
        for (uint32_t m = 0; m < h->mountCount; ++m) h->mounts[m].note(line, h->group.view());
    });
  for (auto [named, g] : {std::pair{&v2, &v2_}, std::pair{&v1, &v1_}})
    for (uint32_t m = 0; m < named->mountCount; ++m) {
      size_t base = 0;
      if (!named->mounts[m].shown(base)) continue;
      g->known = true;
      g->dir = named->mounts[m].dir;
      g->base = base;
      readLimits(*g);
      break;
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
