#include "threads/os/processor_cap.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <initializer_list>
#include <fstream>
#include <string>
#include <thread>
#include <vector>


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
TEST(ProcessorCap, OneGroupsQuotaInProcessors) {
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
TEST(ProcessorCap, TheProcessGroupsTightestLimitOnItsPath) {
  struct Case {
    const char* name;
    const char* cgroup;     // the process's cgroup table
    const char* mounts;     // its mount table; @ is the scratch folder
    const char* files[4][2];  // group files under the scratch folder, and their text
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

TEST(ProcessorCap, TheCapIsTheSmallerOfProcessorsAndLimit) {
  EXPECT_EQ(capOf(8, 0), 8u);
  EXPECT_EQ(capOf(8, 2), 2u);
  EXPECT_EQ(capOf(3, 16), 3u);
  EXPECT_EQ(capOf(0, 0), 1u);
}

// Threads that keep to the given processors until the test lets them go.
class PinnedThreads {
 public:
  ~PinnedThreads() {
    release_ = true;
    for (std::thread& t : threads_) t.join();
  }
  pthread_t add(std::initializer_list<int> processors) {
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int c : processors) CPU_SET(c, &set);
    std::atomic<bool> pinned{false};
    threads_.emplace_back([this, set, &pinned] {
      sched_setaffinity(0, sizeof set, &set);
      pinned = true;
      while (!release_.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    while (!pinned.load()) std::this_thread::yield();
    return threads_.back().native_handle();
  }

 private:
  std::vector<std::thread> threads_;
  std::atomic<bool> release_{false};
};

// As many threads run at once as their affinities give each a processor of
// its own: threads kept to one processor count once, a free thread beside
// them once more, and a thread that may take either of two processors leaves
// the one a later thread needs.
TEST(ProcessorCap, ThreadsThatCanRunAtOnce) {
  cpu_set_t own;
  CPU_ZERO(&own);
  ASSERT_EQ(sched_getaffinity(0, sizeof own, &own), 0);
  int first = -1, last = -1;
  for (int c = 0; c < CPU_SETSIZE; ++c)
    if (CPU_ISSET(c, &own)) (first < 0 ? first : last) = c;
  if (last < 0) GTEST_SKIP() << "needs two processors";
  const uint32_t all = static_cast<uint32_t>(CPU_COUNT(&own));
  PinnedThreads pinned;
  const pthread_t both = pinned.add({first, last}), lone = pinned.add({first}), other = pinned.add({last});
  std::vector<pthread_t> crowd;
  for (int i = 0; i < 5; ++i) crowd.push_back(pinned.add({first}));
  struct Case {
    const char* name;
    std::vector<pthread_t> threads;
    bool caller;
    uint32_t expected;
  };
  const Case cases[] = {
      {"the caller alone", {}, true, 1},
      {"five threads on one processor", crowd, false, 1},
      {"five threads on one processor and a free caller", crowd, true, std::min(2u, all)},
      {"one on each of two processors", {lone, other}, false, 2},
      {"either of two, then the first of them", {both, lone}, false, 2},
      {"either of two, the first, and the crowd on the first", {both, crowd[0], crowd[1], lone}, false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ThreadAffinities affinities;
    if (c.caller) affinities.addCallingThread();
    for (pthread_t t : c.threads) affinities.addThread(t);
    EXPECT_EQ(affinities.runnableAtOnce(), c.expected);
  }
  EXPECT_EQ(ThreadAffinities().runnableAtOnce(), 0u);
}

}  // namespace
}  // namespace kelzi::os
