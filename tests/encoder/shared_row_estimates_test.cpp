#include "encoder/shared_row_estimates.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace kelzi {
namespace {

// Jobs that open their rows and helpers that run out of jobs together work
// every macroblock of every opened row exactly once, frame after frame; a
// job that fails before it opens its row leaves that row alone, and the
// helpers still end once no job works.
TEST(SharedRowEstimates, EveryChunkRunsOnceWhoeverTakesIt) {
  constexpr unsigned kRows = 6, kPerRow = 45;  // the last chunk of a row is short
  SharedRowEstimates shared;
  shared.configure(kRows, kPerRow);
  std::vector<std::atomic<int>> runs(kRows * kPerRow);
  for (int frame = 0; frame < 50; ++frame) {
    for (auto& r : runs) r.store(0);
    shared.startFrame();
    const unsigned failed = frame % 3 == 0 ? static_cast<unsigned>(frame) % kRows : kRows;
    auto chunk = [&](unsigned row, unsigned first, unsigned count) {
      for (unsigned m = first; m < first + count; ++m) runs[row * kPerRow + m].fetch_add(1);
    };
    std::atomic<unsigned> nextRow{0};
    std::atomic<int> started{0};
    auto jobThread = [&] {
      // Each job thread takes rows until none is left, then helps.
      {
        const SharedRowEstimates::Working working(shared);
        started.fetch_add(1);
        for (unsigned row; (row = nextRow.fetch_add(1)) < kRows;) {
          if (row == failed) continue;
          shared.open(row);
          shared.work(row, [&](unsigned first, unsigned count) { chunk(row, first, count); });
        }
      }
      shared.help(chunk);
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t) threads.emplace_back(jobThread);
    for (int t = 0; t < 2; ++t) threads.emplace_back([&] {
      while (started.load() == 0) std::this_thread::yield();
      shared.help(chunk);
    });
    for (auto& t : threads) t.join();
    for (unsigned row = 0; row < kRows; ++row)
      for (unsigned m = 0; m < kPerRow; ++m)
        ASSERT_EQ(runs[row * kPerRow + m].load(), row == failed ? 0 : 1) << "frame " << frame << " row " << row;
  }
}

// A job does not wait for the chunks of its row that a helper took: it goes
// on (and ends) while the helper's thread is held up inside one, and the
// helper still ends its chunk and then its help.
TEST(SharedRowEstimates, AJobGoesOnWhileAHelperStillWorksItsChunk) {
  constexpr unsigned kPerRow = 2 * SharedRowEstimates::kChunkMacroblocks;
  SharedRowEstimates shared;
  shared.configure(1, kPerRow);
  shared.startFrame();
  std::vector<std::atomic<int>> runs(kPerRow);
  std::atomic<bool> helperInChunk{false}, release{false};
  auto chunk = [&](unsigned, unsigned first, unsigned count) {
    for (unsigned m = first; m < first + count; ++m) runs[m].fetch_add(1);
  };
  std::thread helper;
  {
    const SharedRowEstimates::Working working(shared);
    helper = std::thread([&] {
      shared.help([&](unsigned row, unsigned first, unsigned count) {
        helperInChunk = true;
        while (!release) std::this_thread::sleep_for(std::chrono::microseconds(50));
        chunk(row, first, count);
      });
    });
    shared.open(0);
    while (!helperInChunk) std::this_thread::yield();
    EXPECT_TRUE(shared.work(0, [&](unsigned first, unsigned count) { chunk(0, first, count); }));
  }
  // The job is done while the helper still holds its chunk.
  int ran = 0;
  for (auto& r : runs) ran += r.load();
  EXPECT_EQ(ran, static_cast<int>(SharedRowEstimates::kChunkMacroblocks));
  release = true;
  helper.join();
  for (auto& r : runs) EXPECT_EQ(r.load(), 1);
}

}  // namespace
}  // namespace kelzi
