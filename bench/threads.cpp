// Cost of handing work to threads: one run of a job list through the job list
// manager, and one frame's worth of jobs through the decode thread pool. The
// jobs do nothing, so what is measured is the hand-over itself.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "support/succeeding_worker.h"
#include "threads/decode_thread_pool.h"
#include "threads/job_list_manager.h"

namespace kelzi {
namespace {

void BM_JobListRun(benchmark::State& state) {
  const auto threads = static_cast<uint32_t>(state.range(0));
  const auto jobs = static_cast<size_t>(state.range(1));
  JobListManager manager;
  manager.setThreadCount(threads);
  std::vector<JobRecord> records(jobs);
  std::vector<test::SucceedingWorker> workers(threads);
  std::vector<JobRecord*> r;
  std::vector<JobWorker*> w;
  for (auto& x : records) r.push_back(&x);
  for (auto& x : workers) w.push_back(&x);
  JobList list;
  list.addRecords(r.data(), r.size());
  list.addWorkers(w.data(), w.size());
  for (auto _ : state) {
    list.prepare();
    manager.submit(&list);
    benchmark::DoNotOptimize(manager.wait());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(jobs));
}
BENCHMARK(BM_JobListRun)->Args({1, 68})->Args({8, 68})->Args({8, 8})->Args({32, 256})->UseRealTime();

uint32_t emptyJob(void*) { return 0; }

void BM_DecodePoolFrame(benchmark::State& state) {
  DecodeThreadPool pool;
  const uint32_t threads = pool.startThreads(static_cast<uint32_t>(state.range(0)));
  const uint32_t jobs = threads == 0 ? 1 : threads;
  std::vector<DecodeJobHandle> handles(jobs);
  for (auto _ : state) {
    for (auto& h : handles) h = pool.queueJob(&emptyJob, nullptr);
    pool.waitForJobs(handles);
  }
  state.SetItemsProcessed(state.iterations() * jobs);
}
BENCHMARK(BM_DecodePoolFrame)->Arg(0)->Arg(1)->Arg(8)->Arg(32)->UseRealTime();

}  // namespace
}  // namespace kelzi

BENCHMARK_MAIN();
