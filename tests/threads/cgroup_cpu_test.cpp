#include "threads/os/cgroup_cpu.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace kelzi::os {
namespace {

namespace fs = std::filesystem;

// A scratch folder for one test's files, removed with it.
class Scratch {
 public:
  explicit Scratch(const std::string& name) : root_(fs::path(testing::TempDir()) / ("kelzi-cap-" + name)) {
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  ~Scratch() { fs::remove_all(root_); }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  // Writes `text` to `relative` under the folder (making its folders) and
  // returns the whole path.
  std::string write(const std::string& relative, const std::string& text) const {
    const fs::path file = root_ / relative;
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
    return file.string();
  }
  std::string path(const std::string& relative) const { return (root_ / relative).string(); }

 private:
  fs::path root_;
};

// One group's files: quotas of -1 and "max" set no limit, a quota that is
// not a whole number of periods rounds up, a quota below one period is one
// processor, and a missing or unreadable file is no limit.
TEST(CgroupCpu, OneGroupsQuotaInProcessors) {
  const Scratch dir("group");
  struct V1Case {
    const char* quota;
    const char* period;
    uint32_t expected;
  };
  const V1Case v1[] = {{"-1\n", "100000\n", 0},     {"200000\n", "100000\n", 2}, {"150000\n", "100000\n", 2},
                       {"50000\n", "100000\n", 1},  {"100001\n", "100000\n", 2}, {"400000\n", "0\n", 0},
                       {"garbage\n", "100000\n", 0}};
  for (const V1Case& c : v1) {
    SCOPED_TRACE(testing::Message() << "v1 quota " << c.quota << " period " << c.period);
    EXPECT_EQ(cpuLimitV1(dir.write("v1/cpu.cfs_quota_us", c.quota).c_str(),
                         dir.write("v1/cpu.cfs_period_us", c.period).c_str()),
              c.expected);
  }
  struct V2Case {
    const char* cpuMax;
    uint32_t expected;
  };
  const V2Case v2[] = {{"max 100000\n", 0}, {"200000 100000\n", 2}, {"250000 100000\n", 3},
                       {"1000 100000\n", 1}, {"150000 50000\n", 3},  {"", 0}};
  for (const V2Case& c : v2) {
    SCOPED_TRACE(testing::Message() << "v2 cpu.max " << c.cpuMax);
    EXPECT_EQ(cpuLimitV2(dir.write("v2/cpu.max", c.cpuMax).c_str()), c.expected);
  }
  EXPECT_EQ(cpuLimitV2(dir.path("none/cpu.max").c_str()), 0u);
  EXPECT_EQ(cpuLimitV1(dir.path("none/cpu.cfs_quota_us").c_str(), dir.write("v1/cpu.cfs_period_us", "100000\n").c_str()),
            0u);
}

// The process's group is found through its cgroup and mount tables, for
// either version and for a container that sees only its part of the
// hierarchy; the tightest limit on the way up to the mount point holds.
TEST(CgroupCpu, TheProcessGroupsTightestLimitOnItsPath) {
  struct Case {
    const char* name;
    const char* cgroup;     // the process's cgroup table
    const char* mounts;     // its mount table; @ is the scratch folder
    const char* files[6][2];  // group files under the scratch folder, and their text
    uint32_t expected;
  };
  const Case cases[] = {
      {"v2, a parent's limit",
       "0::/jobs/encode\n",
       "30 1 0:26 / @/unified rw,nosuid shared:4 - cgroup2 cgroup2 rw\n",
       {{"unified/jobs/encode/cpu.max", "max 100000\n"}, {"unified/jobs/cpu.max", "300000 100000\n"},
        {"unified/cpu.max", "max 100000\n"}},
       3},
      {"v2, the group's own limit is the tighter",
       "0::/jobs/encode\n",
       "30 1 0:26 / @/unified rw - cgroup2 cgroup2 rw\n",
       {{"unified/jobs/encode/cpu.max", "150000 100000\n"}, {"unified/jobs/cpu.max", "800000 100000\n"}},
       2},
      {"v2, no limit anywhere", "0::/a\n", "30 1 0:26 / @/unified rw - cgroup2 cgroup2 rw\n",
       {{"unified/a/cpu.max", "max 100000\n"}}, 0},
      {"v1, a container's part of the hierarchy",
       "12:pids:/docker/abc\n4:cpu,cpuacct:/docker/abc/work\n3:memory:/docker/abc\n",
       "40 30 0:35 /docker/abc @/cpu rw,nosuid - cgroup cgroup rw,cpu,cpuacct\n"
       "41 30 0:36 /docker/abc @/memory rw - cgroup cgroup rw,memory\n",
       {{"cpu/work/cpu.cfs_quota_us", "250000\n"}, {"cpu/work/cpu.cfs_period_us", "100000\n"},
        {"cpu/cpu.cfs_quota_us", "-1\n"}, {"cpu/cpu.cfs_period_us", "100000\n"}},
       3},
      {"v1 and v2 mounted both: the tighter",
       "0::/\n2:cpu:/\n",
       "30 1 0:26 / @/unified rw - cgroup2 cgroup2 rw\n31 1 0:27 / @/cpu\\040x rw - cgroup cgroup rw,cpu\n",
       {{"unified/cpu.max", "400000 100000\n"}, {"cpu x/cpu.cfs_quota_us", "100000\n"},
        {"cpu x/cpu.cfs_period_us", "100000\n"}},
       1},
      {"a cpu controller that is not mounted", "5:cpu:/a\n", "30 1 0:26 / @/memory rw - cgroup cgroup rw,memory\n",
       {{"memory/a/cpu.cfs_quota_us", "100000\n"}, {"memory/a/cpu.cfs_period_us", "100000\n"}}, 0},
      // A hierarchy mounted twice: the first mount shows another part of it.
      {"the mount that holds the group, not the first",
       "0::/jobs/encode\n",
       "30 1 0:26 /other @/first rw - cgroup2 cgroup2 rw\n31 1 0:26 / @/whole rw - cgroup2 cgroup2 rw\n",
       {{"whole/jobs/encode/cpu.max", "200000 100000\n"}, {"first/cpu.max", "100000 100000\n"}},
       2},
      // Mounts stacked on one point: the later one is on top, and the group
      // is read through it even though the one below holds it too.
      {"v1, stacked mounts: the visible one",
       "4:cpu:/docker/abc/work\n",
       "40 30 0:35 /docker @/cpu rw - cgroup cgroup rw,cpu\n41 30 0:35 /docker/abc @/cpu/ rw - cgroup cgroup rw,cpu\n",
       {{"cpu/work/cpu.cfs_quota_us", "100000\n"}, {"cpu/work/cpu.cfs_period_us", "100000\n"},
        {"cpu/abc/work/cpu.cfs_quota_us", "300000\n"}, {"cpu/abc/work/cpu.cfs_period_us", "100000\n"}},
       1},
      {"v2, hidden by a mount of another kind",
       "0::/jobs\n",
       "30 1 0:26 / @/unified rw - cgroup2 cgroup2 rw\n31 1 0:40 / @/unified/ rw - tmpfs tmpfs rw\n",
       {{"unified/jobs/cpu.max", "100000 100000\n"}},
       0},
      // The hierarchy mounted at two points and the first hidden by a later
      // mount there: the group is read through the second. The hidden
      // mount's files would give another limit.
      {"v1, the first of two mounts hidden: the second",
       "4:cpu,cpuacct:/job\n",
       "40 30 0:35 / @/cpu rw - cgroup cgroup rw,cpu,cpuacct\n41 30 0:35 / @/again rw - cgroup cgroup rw,cpu,cpuacct\n"
       "42 40 0:50 / @/cpu rw - tmpfs tmpfs rw\n",
       {{"again/job/cpu.cfs_quota_us", "100000\n"}, {"again/job/cpu.cfs_period_us", "100000\n"},
        {"cpu/job/cpu.cfs_quota_us", "300000\n"}, {"cpu/job/cpu.cfs_period_us", "100000\n"}},
       1},
      {"v2, the first of three mounts hidden: the first visible one",
       "0::/jobs\n",
       "30 1 0:26 / @/unified rw - cgroup2 cgroup2 rw\n31 1 0:26 / @/again rw - cgroup2 cgroup2 rw\n"
       "32 30 0:50 / @/unified rw - tmpfs tmpfs rw\n33 1 0:26 / @/third rw - cgroup2 cgroup2 rw\n",
       {{"again/jobs/cpu.max", "100000 100000\n"}, {"unified/jobs/cpu.max", "300000 100000\n"},
        {"third/jobs/cpu.max", "500000 100000\n"}},
       1},
      // A mount made over a directory above the first point (a tmpfs over
      // /sys/fs/cgroup) or over one on the group's path below it (a tmpfs, or
      // a bind of another group) hides it too; which mount is on top is
      // read from the parent ids, and a mount beside the path hides nothing.
      {"v1, a tmpfs over the first point's parent: the other mount",
       "4:cpu,cpuacct:/job\n",
       "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n36 1 0:32 / @/fs rw - tmpfs tmpfs rw\n"
       "37 36 0:33 / @/fs/cpu rw - cgroup cgroup rw,cpu,cpuacct\n"
       "50 1 0:33 / @/again rw - cgroup cgroup rw,cpu,cpuacct\n51 36 0:60 / @/fs rw - tmpfs tmpfs rw\n",
       {{"fs/cpu/job/cpu.cfs_quota_us", "300000\n"}, {"fs/cpu/job/cpu.cfs_period_us", "100000\n"},
        {"again/job/cpu.cfs_quota_us", "100000\n"}, {"again/job/cpu.cfs_period_us", "100000\n"}},
       1},
      {"v2, a tmpfs over the first point's parent: the other mount",
       "0::/jobs\n",
       "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n30 1 0:26 / @/fs rw - tmpfs tmpfs rw\n"
       "31 30 0:27 / @/fs/unified rw - cgroup2 cgroup2 rw\n40 1 0:27 / @/again rw - cgroup2 cgroup2 rw\n"
       "41 30 0:50 / @/fs rw - tmpfs tmpfs rw\n",
       {{"fs/unified/jobs/cpu.max", "300000 100000\n"}, {"again/jobs/cpu.max", "100000 100000\n"}},
       1},
      {"v1, a tmpfs over the group's path below the point: the other mount",
       "4:cpu:/farm/job\n",
       "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n37 1 0:33 / @/cpu rw - cgroup cgroup rw,cpu\n"
       "50 1 0:33 / @/again rw - cgroup cgroup rw,cpu\n51 37 0:60 / @/cpu/farm rw - tmpfs tmpfs rw\n",
       {{"cpu/farm/job/cpu.cfs_quota_us", "300000\n"}, {"cpu/farm/job/cpu.cfs_period_us", "100000\n"},
        {"again/farm/job/cpu.cfs_quota_us", "100000\n"}, {"again/farm/job/cpu.cfs_period_us", "100000\n"}},
       1},
      {"v2, a bind of another group over the group's path: the other mount",
       "0::/farm/job\n",
       "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n30 1 0:27 / @/unified rw - cgroup2 cgroup2 rw\n"
       "31 1 0:27 / @/again rw - cgroup2 cgroup2 rw\n32 30 0:27 /other @/unified/farm rw - cgroup2 cgroup2 rw\n",
       {{"unified/farm/job/cpu.max", "300000 100000\n"}, {"again/farm/job/cpu.max", "100000 100000\n"}},
       1},
      {"v2, a bind of another group over the group's path, and no other mount",
       "0::/farm/job\n",
       "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n30 1 0:27 / @/unified rw - cgroup2 cgroup2 rw\n"
       "32 30 0:27 /other @/unified/farm rw - cgroup2 cgroup2 rw\n",
       {{"unified/farm/job/cpu.max", "300000 100000\n"}, {"unified/farm/cpu.max", "300000 100000\n"}},
       0},
      {"v1, mounts beside the group's path and below its directory",
       "4:cpu:/farm/job\n",
       "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n37 1 0:33 / @/cpu rw - cgroup cgroup rw,cpu\n"
       "51 37 0:60 / @/cpu/other rw - tmpfs tmpfs rw\n52 37 0:61 / @/cpu/farmer rw - tmpfs tmpfs rw\n"
       "53 37 0:62 / @/cpu/farm/job/sub rw - tmpfs tmpfs rw\n",
       {{"cpu/farm/job/cpu.cfs_quota_us", "100000\n"}, {"cpu/farm/job/cpu.cfs_period_us", "100000\n"}},
       1},
      // A runtime that gives a container its own group writable in a
      // read-only hierarchy binds the group's directory over its own place:
      // the bind shows what the mount below shows there, so the quotas above
      // it still hold, read through the first mount up to its point.
      {"v1, the group's own directory bound over its place, the quota on its parent",
       "4:cpu,cpuacct:/P/c\n",
       "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n37 1 0:33 / @/cpu rw - cgroup cgroup rw,cpu,cpuacct\n"
       "72 37 0:33 /P/c @/cpu/P/c rw - cgroup cgroup rw,cpu,cpuacct\n",
       {{"cpu/P/cpu.cfs_quota_us", "100000\n"}, {"cpu/P/cpu.cfs_period_us", "100000\n"},
        {"cpu/P/c/cpu.cfs_quota_us", "-1\n"}, {"cpu/P/c/cpu.cfs_period_us", "100000\n"}},
       1},
      {"v1, the group's own directory bound over its place, the first mount read-only",
       "4:cpu,cpuacct:/P/c\n",
       "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n37 1 0:33 / @/cpu ro,relatime - cgroup cgroup rw,cpu,cpuacct\n"
       "72 37 0:33 /P/c @/cpu/P/c rw,relatime - cgroup cgroup rw,cpu,cpuacct\n",
       {{"cpu/P/cpu.cfs_quota_us", "100000\n"}, {"cpu/P/cpu.cfs_period_us", "100000\n"},
        {"cpu/P/c/cpu.cfs_quota_us", "400000\n"}, {"cpu/P/c/cpu.cfs_period_us", "100000\n"}},
       1},
      {"v1, the group's own directory bound over its place, the quota on the group",
       "4:cpu,cpuacct:/P/c\n",
       "37 1 0:33 / @/cpu ro - cgroup cgroup rw,cpu,cpuacct\n72 37 0:33 /P/c @/cpu/P/c rw - cgroup cgroup rw,cpu,cpuacct\n",
       {{"cpu/P/c/cpu.cfs_quota_us", "250000\n"}, {"cpu/P/c/cpu.cfs_period_us", "100000\n"}},
       3},
      {"v2, the group's own directory bound over its place, the quota on its parent",
       "0::/P/c\n",
       "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n30 1 0:27 / @/unified rw - cgroup2 cgroup2 rw\n"
       "72 30 0:27 /P/c @/unified/P/c rw - cgroup2 cgroup2 rw\n",
       {{"unified/P/cpu.max", "100000 100000\n"}, {"unified/P/c/cpu.max", "max 100000\n"}},
       1},
      {"v2, the group's own directory bound over its place, the first mount read-only",
       "0::/P/c\n",
       "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n30 1 0:27 / @/unified ro - cgroup2 cgroup2 rw\n"
       "72 30 0:27 /P/c @/unified/P/c rw - cgroup2 cgroup2 rw\n",
       {{"unified/P/cpu.max", "100000 100000\n"}, {"unified/P/c/cpu.max", "400000 100000\n"}},
       1},
      {"v2, the group's own directory bound over its place, the quota on the group",
       "0::/P/c\n",
       "30 1 0:27 / @/unified ro - cgroup2 cgroup2 rw\n72 30 0:27 /P/c @/unified/P/c rw - cgroup2 cgroup2 rw\n",
       {{"unified/P/c/cpu.max", "250000 100000\n"}},
       3},
      {"v1, a directory on the group's path bound over its place",
       "4:cpu:/A/P/c\n",
       "37 1 0:33 / @/cpu rw - cgroup cgroup rw,cpu\n72 37 0:33 /A/P @/cpu/A/P rw - cgroup cgroup rw,cpu\n",
       {{"cpu/A/cpu.cfs_quota_us", "100000\n"}, {"cpu/A/cpu.cfs_period_us", "100000\n"}},
       1},
      {"v2, a directory on the group's path bound over its place",
       "0::/A/P/c\n",
       "30 1 0:27 / @/unified rw - cgroup2 cgroup2 rw\n72 30 0:27 /A/P @/unified/A/P rw - cgroup2 cgroup2 rw\n",
       {{"unified/A/cpu.max", "100000 100000\n"}, {"unified/A/P/c/cpu.max", "300000 100000\n"}},
       1},
      // The bind stands on a tmpfs made over its parent: above the bind's
      // point lies the tmpfs, so the group is read through the bind alone.
      {"v1, the group's own directory bound over a tmpfs on its parent",
       "4:cpu:/P/c\n",
       "37 1 0:33 / @/cpu rw - cgroup cgroup rw,cpu\n51 37 0:60 / @/cpu/P rw - tmpfs tmpfs rw\n"
       "72 51 0:33 /P/c @/cpu/P/c rw - cgroup cgroup rw,cpu\n",
       {{"cpu/P/c/cpu.cfs_quota_us", "300000\n"}, {"cpu/P/c/cpu.cfs_period_us", "100000\n"},
        {"cpu/P/cpu.cfs_quota_us", "100000\n"}, {"cpu/P/cpu.cfs_period_us", "100000\n"}},
       3},
      // A directory of another hierarchy (another device) bound over the
      // group's place hides it, whatever its root.
      {"v1, a group of another hierarchy bound over the group's place",
       "4:cpu:/P/c\n",
       "37 1 0:33 / @/cpu rw - cgroup cgroup rw,cpu\n72 37 0:40 /P/c @/cpu/P/c rw - cgroup cgroup rw,memory\n",
       {{"cpu/P/c/cpu.cfs_quota_us", "300000\n"}, {"cpu/P/c/cpu.cfs_period_us", "100000\n"},
        {"cpu/P/cpu.cfs_quota_us", "100000\n"}, {"cpu/P/cpu.cfs_period_us", "100000\n"}},
       0},
      // A mount made over the process's root is not where its paths start.
      {"v1, a mount on / listed after the hierarchy's",
       "4:cpu:/job\n",
       "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n37 1 0:33 / @/cpu rw - cgroup cgroup rw,cpu\n"
       "99 1 0:50 / / rw - tmpfs tmpfs rw\n",
       {{"cpu/job/cpu.cfs_quota_us", "100000\n"}, {"cpu/job/cpu.cfs_period_us", "100000\n"}},
       1},
      {"v2, a mount on / listed after the hierarchy's",
       "0::/job\n",
       "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n30 1 0:27 / @/unified rw - cgroup2 cgroup2 rw\n"
       "99 1 0:50 / / rw - tmpfs tmpfs rw\n",
       {{"unified/job/cpu.max", "100000 100000\n"}},
       1},
      // Early boot that mounts the control groups under /sys and then moves
      // /sys under the root it mounts next lists the root after them: a
      // later line above a mount is not on top of it.
      {"v1, the root listed after the groups it holds",
       "4:cpu,cpuacct:/system.slice/encode.service\n",
       "17 39 0:17 / @/sys rw - sysfs sysfs rw\n24 17 0:20 / @/sys/fs/cgroup ro - tmpfs tmpfs ro,mode=755\n"
       "27 24 0:23 / @/sys/fs/cgroup/cpu,cpuacct rw - cgroup cgroup rw,cpu,cpuacct\n"
       "39 1 253:0 / / rw - xfs /dev/mapper/root rw\n",
       {{"sys/fs/cgroup/cpu,cpuacct/system.slice/encode.service/cpu.cfs_quota_us", "150000\n"},
        {"sys/fs/cgroup/cpu,cpuacct/system.slice/encode.service/cpu.cfs_period_us", "100000\n"}},
       2},
      {"v2, the root listed after the groups it holds",
       "0::/system.slice/encode.service\n",
       "23 1 0:22 / @/sys rw - sysfs sysfs rw\n29 23 0:26 / @/sys/fs/cgroup rw - cgroup2 cgroup2 rw\n"
       "1 0 253:0 / / rw - xfs /dev/mapper/root rw\n",
       {{"sys/fs/cgroup/system.slice/encode.service/cpu.max", "150000 100000\n"}},
       2},
      // The process's group lies outside the part of the hierarchy that is
      // mounted: nothing can be said of it, not even from the mount point's
      // own group.
      {"a group outside the mounted part",
       "4:cpu:/elsewhere\n",
       "40 30 0:35 /docker/abc @/cpu rw - cgroup cgroup rw,cpu\n",
       {{"cpu/cpu.cfs_quota_us", "100000\n"}, {"cpu/cpu.cfs_period_us", "100000\n"}},
       0},
      {"a group that only starts like the mount's part",
       "0::/docker/abcdef\n",
       "30 1 0:26 /docker/abc @/unified rw - cgroup2 cgroup2 rw\n",
       {{"unified/cpu.max", "100000 100000\n"}, {"unified/def/cpu.max", "100000 100000\n"}},
       0},
      // A group outside the namespace's root, written with ".." parts while
      // the mount shows the root: the walk would climb out of the mount
      // point, to quotas that are not the process's. A "." part is no group
      // either, and each hierarchy stands for itself.
      {"v1, a group above the namespace's root",
       "4:cpu:/../other\n",
       "40 30 0:35 / @/sys/cpu rw - cgroup cgroup rw,cpu\n",
       {{"sys/cpu/cpu.cfs_quota_us", "100000\n"}, {"sys/cpu/cpu.cfs_period_us", "100000\n"},
        {"sys/cpu.cfs_quota_us", "100000\n"}, {"sys/cpu.cfs_period_us", "100000\n"},
        {"sys/other/cpu.cfs_quota_us", "100000\n"}, {"sys/other/cpu.cfs_period_us", "100000\n"}},
       0},
      {"v2, a group above the namespace's root",
       "0::/../../other/job\n",
       "30 1 0:26 / @/sys/unified rw - cgroup2 cgroup2 rw\n",
       {{"sys/unified/cpu.max", "100000 100000\n"}, {"sys/cpu.max", "100000 100000\n"},
        {"cpu.max", "100000 100000\n"}, {"other/cpu.max", "100000 100000\n"},
        {"other/job/cpu.max", "100000 100000\n"}},
       0},
      {"a group with a . part", "0::/jobs/./encode\n", "30 1 0:26 / @/unified rw - cgroup2 cgroup2 rw\n",
       {{"unified/jobs/encode/cpu.max", "100000 100000\n"}, {"unified/cpu.max", "100000 100000\n"}}, 0},
      {"a .. group in v1 leaves v2's",
       "0::/jobs\n4:cpu:/../other\n",
       "30 1 0:26 / @/unified rw - cgroup2 cgroup2 rw\n40 30 0:35 / @/cpu rw - cgroup cgroup rw,cpu\n",
       {{"unified/jobs/cpu.max", "200000 100000\n"}, {"cpu/cpu.cfs_quota_us", "100000\n"},
        {"cpu/cpu.cfs_period_us", "100000\n"}},
       2},
      // A namespace that sees a mount of the host's: the mount's root is
      // written with the same ".." parts as the group, which lies below the
      // mount point once the root is taken off. The quota above the mount
      // point is not on the group's path.
      {"v1, a .. group under a mount whose root shows the same ..",
       "1:cpu,cpuacct:/../other\n",
       "40 30 0:35 /.. @/sys/cpu rw,nosuid - cgroup cgroup rw,cpu,cpuacct\n",
       {{"sys/cpu/other/cpu.cfs_quota_us", "200000\n"}, {"sys/cpu/other/cpu.cfs_period_us", "100000\n"},
        {"sys/cpu/cpu.cfs_quota_us", "-1\n"}, {"sys/cpu/cpu.cfs_period_us", "100000\n"},
        {"sys/cpu.cfs_quota_us", "100000\n"}, {"sys/cpu.cfs_period_us", "100000\n"}},
       2},
      {"v2, a .. group under a mount whose root shows the same ..",
       "0::/../other/job\n",
       "30 1 0:26 /.. @/sys/unified rw - cgroup2 cgroup2 rw\n",
       {{"sys/unified/other/job/cpu.max", "max 100000\n"}, {"sys/unified/other/cpu.max", "200000 100000\n"},
        {"sys/cpu.max", "100000 100000\n"}},
       2},
      // A ".." part left once the root is taken off leads out of the mount.
      {"a .. left below the mount's root",
       "0::/../../other\n",
       "30 1 0:26 /.. @/sys/unified rw - cgroup2 cgroup2 rw\n",
       {{"sys/unified/cpu.max", "100000 100000\n"}, {"sys/other/cpu.max", "100000 100000\n"},
        {"other/cpu.max", "100000 100000\n"}},
       0},
      {"a .. group is not replaced by a later line",
       "4:cpu:/../other\n5:cpu:/work\n",
       "40 30 0:35 / @/cpu rw - cgroup cgroup rw,cpu\n",
       {{"cpu/work/cpu.cfs_quota_us", "100000\n"}, {"cpu/work/cpu.cfs_period_us", "100000\n"}},
       0},
      // Tables that no kernel writes end too, and say nothing.
      {"v2, paths that are not absolute", "0::abc\n", "30 1 0:26 / cg rw - cgroup2 cgroup2 rw\n", {}, 0},
      {"v1, paths that are not absolute", "3:cpu:abc/def\n", "40 30 0:35 / cg rw - cgroup cgroup rw,cpu\n", {}, 0},
      {"a group under a root that is not absolute", "3:cpu:/abc/def\n", "40 30 0:35 abc @/cpu rw - cgroup cgroup rw,cpu\n",
       {{"cpu/cpu.cfs_quota_us", "100000\n"}, {"cpu/cpu.cfs_period_us", "100000\n"}}, 0},
      {"a mount point that is the root", "3:cpu:/\n", "40 30 0:35 / / rw - cgroup cgroup rw,cpu\n", {}, 0},
      {"mounts that are each other's parent", "0::/jobs\n",
       "30 31 0:26 / @/unified rw - cgroup2 cgroup2 rw\n31 30 0:50 / @ rw - tmpfs tmpfs rw\n",
       {{"unified/jobs/cpu.max", "100000 100000\n"}}, 0},

  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Scratch dir("tree");
    std::string mounts = c.mounts;
    for (size_t at = mounts.find('@'); at != std::string::npos; at = mounts.find('@', at))
      mounts.replace(at, 1, dir.path(""));
    for (const auto& file : c.files)
      if (file[0] != nullptr) dir.write(file[0], file[1]);
    EXPECT_EQ(cgroupCpuLimit(dir.write("proc/cgroup", c.cgroup).c_str(), dir.write("proc/mountinfo", mounts).c_str()),
              c.expected);
  }
  const Scratch dir("missing");
  EXPECT_EQ(cgroupCpuLimit(dir.path("proc/cgroup").c_str(), dir.path("proc/mountinfo").c_str()), 0u);
}

// A walk keeps the mounts on the way to the group's directory in a fixed
// table: with more than it holds (the hierarchy's mount and 16 binds of the
// group's own directory stacked on its place), the group says nothing.
TEST(CgroupCpu, MoreMountsOnTheWayThanTheWalkHoldsGiveNoLimit) {
  const Scratch dir("stacked");
  const std::string cgroup = dir.write("proc/cgroup", "0::/P/c\n");
  dir.write("unified/P/cpu.max", "100000 100000\n");
  struct Case {
    int binds;
    uint32_t expected;
  };
  for (const Case c : {Case{15, 1}, Case{16, 0}}) {
    SCOPED_TRACE(testing::Message() << c.binds << " binds");
    std::string mounts = "30 1 0:27 / " + dir.path("unified") + " ro - cgroup2 cgroup2 rw\n";
    for (int b = 0; b < c.binds; ++b)
      mounts += std::to_string(100 + b) + " " + std::to_string(b == 0 ? 30 : 99 + b) + " 0:27 /P/c " +
                dir.path("unified/P/c") + " rw - cgroup2 cgroup2 rw\n";
    EXPECT_EQ(cgroupCpuLimit(cgroup.c_str(), dir.write("proc/mountinfo", mounts).c_str()), c.expected);
  }
}


// The throttle counts of the groups on the path that set a quota, read at
// each call: the same key in v1 and v2, summed over the levels that set a
// quota (a level without one is not read), and unknown when a quota's count
// cannot be read or no quota is set.
TEST(CgroupCpu, ThrottledPeriodsOfTheGroupsThatSetAQuota) {
  const Scratch dir("throttle");
  const std::string mounts = "30 1 0:26 / " + dir.path("unified") + " rw - cgroup2 cgroup2 rw\n40 30 0:35 / " +
                             dir.path("cpu") + " rw - cgroup cgroup rw,cpu\n";
  const std::string cgroup = dir.write("proc/cgroup", "0::/jobs/encode\n4:cpu:/farm/job\n");
  const std::string mountInfo = dir.write("proc/mountinfo", mounts);
  dir.write("unified/jobs/cpu.max", "150000 100000\n");
  dir.write("unified/jobs/cpu.stat", "usage_usec 9\nnr_periods 20\nnr_throttled 5\nthrottled_usec 700\n");
  dir.write("unified/jobs/encode/cpu.max", "max 100000\n");
  dir.write("unified/jobs/encode/cpu.stat", "nr_throttled 1000\n");
  dir.write("cpu/farm/job/cpu.cfs_quota_us", "250000\n");
  dir.write("cpu/farm/job/cpu.cfs_period_us", "100000\n");
  dir.write("cpu/farm/job/cpu.stat", "nr_periods 10\nnr_throttled 3\nthrottled_time 123\n");
  dir.write("cpu/farm/cpu.cfs_quota_us", "400000\n");
  dir.write("cpu/farm/cpu.cfs_period_us", "100000\n");
  dir.write("cpu/farm/cpu.stat", "nr_periods 10\nnr_throttled 4\nthrottled_time 9\n");
  CgroupCpu groups;
  groups.read(cgroup.c_str(), mountInfo.c_str());
  EXPECT_EQ(groups.limit(), 2u);
  EXPECT_EQ(groups.throttledPeriods(), 5 + 3 + 4);
  dir.write("cpu/farm/job/cpu.stat", "nr_periods 11\nnr_throttled 4\nthrottled_time 200\n");
  EXPECT_EQ(groups.throttledPeriods(), 5 + 4 + 4);

  CgroupCpu again;
  again.read(cgroup.c_str(), mountInfo.c_str());
  EXPECT_TRUE(again.sameGroups(groups));
  dir.write("unified/jobs/encode/cpu.max", "300000 100000\n");
  again.read(cgroup.c_str(), mountInfo.c_str());
  EXPECT_FALSE(again.sameGroups(groups));
  EXPECT_EQ(again.throttledPeriods(), 1000 + 5 + 4 + 4);

  std::filesystem::remove(dir.path("cpu/farm/cpu.stat"));
  EXPECT_EQ(again.throttledPeriods(), -1);
  dir.write("unified/jobs/encode/cpu.max", "max 100000\n");
  for (const char* quota : {"cpu/farm/job/cpu.cfs_quota_us", "cpu/farm/cpu.cfs_quota_us", "unified/jobs/cpu.max"})
    dir.write(quota, std::string(quota).ends_with("max") ? "max 100000\n" : "-1\n");
  CgroupCpu none;
  none.read(cgroup.c_str(), mountInfo.c_str());
  EXPECT_EQ(none.limit(), 0u);
  EXPECT_EQ(none.throttledPeriods(), -1);
}

// Counts whose sum is past the counter's range are unknown; a sum that just
// fits is not.
TEST(CgroupCpu, ThrottledPeriodsThatOverflowAreUnknown) {
  const Scratch dir("throttle-sum");
  const std::string cgroup = dir.write("proc/cgroup", "0::/jobs/encode\n");
  const std::string mountInfo =
      dir.write("proc/mountinfo", "30 1 0:26 / " + dir.path("unified") + " rw - cgroup2 cgroup2 rw\n");
  dir.write("unified/jobs/cpu.max", "150000 100000\n");
  dir.write("unified/jobs/encode/cpu.max", "300000 100000\n");
  struct Case {
    const char* parent;
    const char* group;
    int64_t expected;
  };
  const Case cases[] = {{"9223372036854775000", "807", INT64_MAX},
                        {"9223372036854775000", "808", -1},
                        {"9223372036854775000", "9223372036854775000", -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.parent << " + " << c.group);
    dir.write("unified/jobs/cpu.stat", std::string("nr_throttled ") + c.parent + "\n");
    dir.write("unified/jobs/encode/cpu.stat", std::string("nr_throttled ") + c.group + "\n");
    CgroupCpu groups;
    groups.read(cgroup.c_str(), mountInfo.c_str());
    EXPECT_EQ(groups.throttledPeriods(), c.expected);
  }
}

}  // namespace
}  // namespace kelzi::os
