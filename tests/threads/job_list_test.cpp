/*
 * Pins down how a job record keeps its status, error code and message, and how a job list pairs
 * records with workers. In most list tests records and workers are added, prepare makes them
 * ready, and then takes hand out record and worker pairs until nothing is pending. A take returns
 * 1 when no record is pending. It returns 0 with null outputs when records wait but no worker is
 * free, so callers must check the pointers as well. With home runs each thread works through its
 * own stretch of records before it steals from another's, and one test races threads over the same
 * list.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "support/succeeding_worker.h"
#include "threads/job_list.h"

namespace kelzi {
namespace {

using NullWorker = test::SucceedingWorker;

TEST(JobRecord, FreshRecord) {
  JobRecord r;
  // Starts as a non-null address, and the text buffer below starts full of 'x', so the null and
  // the empty string can only come from the calls themselves.
  void* params = &r;
  EXPECT_EQ(r.getStatus(), kJobPending);
  EXPECT_EQ(r.getErrorCode(), 0);
  EXPECT_EQ(r.getIndex(), 0u);
  EXPECT_EQ(r.getParams(&params), 0);
  EXPECT_EQ(params, nullptr);
  char text[JobRecord::kMessageSize];
  std::memset(text, 'x', sizeof text);
  r.getMessage(text);
  EXPECT_STREQ(text, "");
}

TEST(JobRecord, SetMessageCutsOverlongText) {
  JobRecord r;
  std::string longText(400, 'a');
  r.setMessage(longText.c_str());
  // One byte stays for the terminator. The 400 characters must at least fill the buffer, so a
  // kMessageSize above 401 would need a longer text here.
  EXPECT_EQ(std::strlen(r.message()), JobRecord::kMessageSize - 1);
}

TEST(JobRecord, FailStoresCodeAndItsTextOnlyForKnownCodes) {
  struct Case {
    int32_t given, stored;
    const char* text;
  };
  const Case cases[] = {
      {-5, -5, "KELCODEC ERROR in Huffman Decode"},
      {-1, -1, "KELCODEC ERROR in File"},
      {-45, -45, "KELCODEC ERROR In Lossless Alpha Decode"},
      // No text of their own: a defined negative code instead.
      {-46, -15, "KELCODEC ERROR Fatal Exception"},
      {-1000, -15, "KELCODEC ERROR Fatal Exception"},
      {3, -15, "KELCODEC ERROR Fatal Exception"},
      {0, -15, "KELCODEC ERROR Fatal Exception"},
  };
  for (const Case& c : cases) {
    JobRecord r;
    // fail returns the code it stored, not the one it was given: -46 comes back as -15. The given
    // value is printed on a mismatch to tell the cases apart.
    EXPECT_EQ(r.fail(c.given), c.stored) << c.given;
    EXPECT_EQ(r.getStatus(), kJobFailed);
    EXPECT_EQ(r.getErrorCode(), c.stored);
    EXPECT_STREQ(r.message(), c.text);
  }
}

class JobListTest : public ::testing::Test {
 protected:
  JobRecord records[3];
  NullWorker workers[2];
  JobRecord* recordPtrs[3] = {&records[0], &records[1], &records[2]};
  JobWorker* workerPtrs[2] = {&workers[0], &workers[1]};
  // The list is handed pointers to the members above. Being declared last, it is destroyed first,
  // while they still exist.
  JobList list;
};

TEST_F(JobListTest, RecordsWithoutWorkers) {
  list.addRecords(recordPtrs, 3);
  list.prepare();
  // Both pointers start non-null, so the nulls below show that the call cleared them.
  JobRecord* r = &records[0];
  JobWorker* w = &workers[0];
  EXPECT_EQ(list.takeNextJob(&r, &w), 0u);
  EXPECT_EQ(r, nullptr);
  EXPECT_EQ(w, nullptr);
  char text[JobRecord::kMessageSize];
  list.getMessage(text);
  EXPECT_STREQ(text, "Job Handler List Is Empty\t\t ");
  EXPECT_EQ(records[0].getStatus(), kJobPending);
}

TEST_F(JobListTest, HandOutInOrderAndNoRecordLostWithoutAWorker) {
  list.addRecords(recordPtrs, 3);
  list.addWorkers(workerPtrs, 2);
  list.prepare();
  JobRecord* r;
  JobWorker* w;
  EXPECT_EQ(list.takeNextJob(&r, &w), 0u);
  EXPECT_EQ(r, &records[0]);
  EXPECT_EQ(w, &workers[0]);
  EXPECT_EQ(list.takeNextJob(&r, &w), 0u);
  EXPECT_EQ(r, &records[1]);
  EXPECT_EQ(w, &workers[1]);
  // No free worker: the third record is not marked taken, it stays pending.
  EXPECT_EQ(list.takeNextJob(&r, &w), 0u);
  EXPECT_EQ(r, nullptr);
  EXPECT_EQ(w, nullptr);
  EXPECT_EQ(records[2].getStatus(), kJobPending);
  EXPECT_EQ(records[0].getStatus(), kJobTaken);

  // A worker that is not busy changes nothing.
  NullWorker stranger;
  list.releaseWorker(nullptr, &stranger);
  EXPECT_EQ(list.freeWorkers().size(), 0u);

  // The third record can only go out once a worker is back on the free list.
  list.releaseWorker(nullptr, &workers[0]);
  EXPECT_EQ(list.takeNextJob(&r, &w), 0u);
  EXPECT_EQ(r, &records[2]);
  EXPECT_EQ(w, &workers[0]);

  // Both workers are busy again, yet the result is 1: having nothing pending takes precedence over
  // having no free worker.
  EXPECT_EQ(list.takeNextJob(&r, &w), 1u);  // nothing pending
  char text[JobRecord::kMessageSize];
  list.getMessage(text);
  EXPECT_STREQ(text, "Job Parameter List Is Empty\t ");
}

TEST(JobList, HomeRunsTakeTheOwnRunFirstThenStealFromTheFullest) {
  JobRecord records[10];
  NullWorker workers[3];
  JobRecord* recordPtrs[10];
  for (int i = 0; i < 10; ++i) recordPtrs[i] = &records[i];
  JobWorker* workerPtrs[3] = {&workers[0], &workers[1], &workers[2]};
  JobList list;
  // The bounds are i * 10 / 3 rounded down, that is 0, 3, 6 and 10, so the last run is the longer
  // one.
  list.setHomeRuns(3);  // runs 0-2, 3-5, 6-9
  list.addRecords(recordPtrs, 10);
  list.addWorkers(workerPtrs, 3);
  for (int round = 0; round < 2; ++round) {  // the same hand-out after every prepare
    // A round ends with every record taken and workers 0 and 2 still busy. The second round passes
    // only if prepare refills the runs and frees those workers.
    list.prepare();
    JobRecord* r;
    JobWorker* w;
    auto take = [&](uint32_t thread) {
      EXPECT_EQ(list.takeNextJobFor(thread, &r, &w), 0u);
      return r;
    };
    EXPECT_EQ(take(2), &records[6]);
    EXPECT_EQ(w, &workers[2]);  // each thread its own worker
    EXPECT_EQ(take(0), &records[0]);
    EXPECT_EQ(w, &workers[0]);
    EXPECT_EQ(take(1), &records[3]);
    EXPECT_EQ(w, &workers[1]);
    // Every worker busy: nothing is handed out and no record is lost.
    EXPECT_EQ(list.takeNextJobFor(0, &r, &w), 0u);
    EXPECT_EQ(r, nullptr);
    EXPECT_EQ(records[1].getStatus(), kJobPending);
    list.releaseWorker(nullptr, &workers[0]);
    EXPECT_EQ(take(0), &records[1]);
    list.releaseWorker(nullptr, &workers[0]);
    EXPECT_EQ(take(0), &records[2]);
    // Run 0 is done: thread 0 takes from the back of the run with most left
    // (7-9), with the worker that is free.
    list.releaseWorker(nullptr, &workers[0]);
    EXPECT_EQ(take(0), &records[9]);
    EXPECT_EQ(w, &workers[0]);
    // A thread without a run of its own steals too; on a tie the first run.
    list.releaseWorker(nullptr, &workers[0]);
    // Runs 1 and 2 have two records left each, 4-5 and 7-8. The tie goes to run 1, and stealing
    // takes its back record, 5.
    EXPECT_EQ(take(5), &records[5]);
    EXPECT_EQ(w, &workers[0]);
    list.releaseWorker(nullptr, &workers[0]);
    list.releaseWorker(nullptr, &workers[1]);
    // Record 4 is still in thread 1's own run. Workers 0 and 1 are both free here, so getting
    // worker 1 shows that a thread prefers its own.
    EXPECT_EQ(take(1), &records[4]);
    EXPECT_EQ(w, &workers[1]);
    list.releaseWorker(nullptr, &workers[1]);
    // Run 1 is now empty, so thread 1 steals from the back of run 2, which holds 7-8.
    EXPECT_EQ(take(1), &records[8]);
    list.releaseWorker(nullptr, &workers[1]);
    // Its own worker still busy with record 6, thread 2 takes the first free one.
    EXPECT_EQ(take(2), &records[7]);
    EXPECT_EQ(w, &workers[0]);
    EXPECT_EQ(list.takeNextJobFor(2, &r, &w), 1u);  // nothing pending
    for (JobRecord& rec : records) EXPECT_EQ(rec.getStatus(), kJobTaken);
  }
}

TEST(JobList, ThreadsKeepingTheirWorkerTakeRecordsInTheSameOrder) {
  JobRecord records[7];
  NullWorker workers[2];
  JobRecord* recordPtrs[7];
  for (int i = 0; i < 7; ++i) recordPtrs[i] = &records[i];
  JobWorker* workerPtrs[2] = {&workers[0], &workers[1]};
  JobList list;
  list.setHomeRuns(2);  // runs 0-2, 3-6
  list.addRecords(recordPtrs, 7);
  list.addWorkers(workerPtrs, 2);
  list.prepare();
  JobRecord* r;
  JobWorker* w;
  ASSERT_EQ(list.takeNextJobFor(0, &r, &w), 0u);
  EXPECT_EQ(r, &records[0]);
  // Thread 0 keeps worker 0: the rest of its run, then the back of run 1.
  const int expected[] = {1, 2, 6, 5, 4, 3};
  for (int i : expected) {
    // Only a record is asked for, so worker 0 stays busy throughout and no release is needed
    // between takes.
    ASSERT_EQ(list.takeNextRecordFor(0, &r), 0u);
    EXPECT_EQ(r, &records[i]);
    EXPECT_EQ(records[i].getStatus(), kJobTaken);
  }
  EXPECT_EQ(list.takeNextRecordFor(0, &r), 1u);
  EXPECT_EQ(r, nullptr);
  EXPECT_TRUE(list.nothingPending());
  // Taking a worker for nothing leaves the free list as it was.
  EXPECT_EQ(list.takeNextJobFor(1, &r, &w), 1u);
  // Worker 0 was never released, so only worker 1 is listed.
  EXPECT_EQ(list.freeWorkers(), std::vector<JobWorker*>{&workers[1]});
  // A list without home runs hands out nothing this way.
  JobList plain;
  plain.addRecords(recordPtrs, 7);
  plain.addWorkers(workerPtrs, 2);
  // The records are still marked taken by the first list; prepare makes them pending again.
  plain.prepare();
  // Here 1 does not mean the list is used up, as the next check shows.
  EXPECT_EQ(plain.takeNextRecordFor(0, &r), 1u);
  EXPECT_FALSE(plain.nothingPending());
}

TEST(JobList, ConcurrentTakesHandEveryRecordOutOnce) {
  constexpr int kThreads = 6, kRecords = 500;
  // Sized once and never grown, because the list holds pointers into it and the threads compute a
  // record's index from its address.
  std::vector<JobRecord> records(kRecords);
  std::vector<JobRecord*> recordPtrs;
  for (JobRecord& rec : records) recordPtrs.push_back(&rec);
  NullWorker workers[kThreads];
  JobWorker* workerPtrs[kThreads];
  for (int t = 0; t < kThreads; ++t) workerPtrs[t] = &workers[t];
  JobList list;
  list.setHomeRuns(kThreads - 1);  // one thread only steals
  list.addRecords(recordPtrs.data(), recordPtrs.size());
  list.addWorkers(workerPtrs, kThreads);
  for (int round = 0; round < 20; ++round) {
    list.prepare();
    // The counters start at zero. A lost record would leave a 0 and one handed out twice a 2.
    std::vector<std::atomic<int>> taken(kRecords);
    // Holds the threads back until all of them exist, so that their takes overlap.
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      // The thread number is copied because the loop changes it. The rest is captured by
      // reference, which holds because the join comes before the round's locals go away.
      threads.emplace_back([&, t] {
        while (!go.load()) std::this_thread::yield();
        JobRecord* r = nullptr;
        while (list.takeNextRecordFor(static_cast<uint32_t>(t), &r) == 0) ++taken[r - records.data()];
      });
    }
    go.store(true);
    for (std::thread& t : threads) t.join();
    for (int i = 0; i < kRecords; ++i) ASSERT_EQ(taken[i].load(), 1) << "record " << i << " round " << round;
    EXPECT_TRUE(list.nothingPending());
  }
}

TEST_F(JobListTest, PrepareResetsStatusAndCodeButKeepsMessage) {
  list.addRecords(recordPtrs, 3);
  list.addWorkers(workerPtrs, 2);
  records[1].fail(-8);
  records[2].succeed();
  list.prepare();
  EXPECT_EQ(records[1].getStatus(), kJobPending);
  EXPECT_EQ(records[1].getErrorCode(), 0);
  // The text of an earlier failure outlives prepare, so a message alone does not tell that a
  // record failed; the status or code does.
  EXPECT_STREQ(records[1].message(), "KELCODEC ERROR No Initialization");
  EXPECT_EQ(records[2].getStatus(), kJobPending);
}

TEST_F(JobListTest, ClearLeavesStaleFreeListUntilPrepare) {
  list.addWorkers(workerPtrs, 2);
  list.clear();
  list.addWorkers(workerPtrs + 1, 1);
  // The two entries from before clear are still there beside the new one, 2 + 1 = 3, with worker 1
  // listed twice.
  EXPECT_EQ(list.freeWorkers().size(), 3u);
  list.prepare();
  EXPECT_EQ(list.freeWorkers(), list.workers());
  EXPECT_TRUE(list.busyWorkers().empty());
}

TEST_F(JobListTest, RemoveByKeyKeepsTheOthersInOrder) {
  // Records refer to their key by pointer, so these variables must outlive the removal that reads
  // them.
  uint32_t key7 = 7, key8 = 8;
  records[0].keyRef = &key7;
  records[2].keyRef = &key8;
  list.addRecords(recordPtrs, 3);
  list.removeRecords(7);
  ASSERT_EQ(list.records().size(), 2u);
  EXPECT_EQ(list.records()[0], &records[1]);
  EXPECT_EQ(list.records()[1], &records[2]);

  // Workers are matched by the index set here, not by their position in the list.
  workers[0].setIndex(4);
  workers[1].setIndex(5);
  list.addWorkers(workerPtrs, 2);
  list.removeWorkers(4);
  ASSERT_EQ(list.workers().size(), 1u);
  EXPECT_EQ(list.workers()[0], &workers[1]);
  // Adding had already put both workers on the free list without prepare, so removal has to drop
  // the worker there too.
  EXPECT_EQ(list.freeWorkers().size(), 1u);
}

TEST_F(JobListTest, FirstErrorCodeFollowsRecordOrder) {
  list.addRecords(recordPtrs, 3);
  EXPECT_EQ(list.firstErrorCode(), 0);
  // The later record fails first, so the -17 below shows that position in the list decides, not
  // time.
  records[2].fail(-33);
  records[1].fail(-17);
  EXPECT_EQ(list.firstErrorCode(), -17);
  EXPECT_FALSE(list.allDone());
}

}  // namespace
}  // namespace kelzi
