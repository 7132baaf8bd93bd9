// The workers of the frame encoder's job phases. Each job record carries a
// pointer to its parameters; a worker runs one record at a time, on one of
// the job list manager's threads, and writes only the rows or macroblocks
// its parameters name.
#pragma once

#include <cstdint>
#include <memory>

#include "encoder/frame_work.h"
#include "encoder/quantiser_search.h"
#include "threads/job_record.h"

namespace kelzi {

class MacroblockRowSource;

// Phase 1: read and transform a band of macroblock rows, then measure and
// estimate every macroblock (and code a lossless alpha plane's rows).
struct TransformJobParams {
  const uint8_t* input = nullptr;
  uint32_t firstRow = 0;  // frame row (field 1's rows follow field 0's)
  uint32_t rowCount = 0;
};

// A transform phase's idle work (JobList::setIdleWork, with the FrameWork):
// the chunks of the rows' estimates still open.
void helpRowEstimates(void* work, uint32_t thread);

class MacroblockTransformJob final : public JobWorker {
 public:
  MacroblockTransformJob(FrameWork& work, std::unique_ptr<MacroblockRowSource> source);
  ~MacroblockTransformJob() override;
  int32_t execute(JobRecord& record) override;

 private:
  FrameWork& work_;
  std::unique_ptr<MacroblockRowSource> source_;
};

// Selection searches: the λ of one interleaved share of one field, over
// the estimates (pass 1) or among the level ranges (pass 2), into the frame's
// firstLambdas or secondLambdas at field * jobCount + jobIndex.
struct SelectionJobParams {
  uint32_t field = 0;
  uint32_t jobIndex = 0;   // within the field
  uint32_t jobCount = 1;   // selection jobs of the field
  uint32_t targetBits = 0;
  uint32_t pass = 1;
};

class QuantiserSelectionJob final : public JobWorker {
 public:
  // Sizes the search's columns for the work's geometry (throws std::bad_alloc).
  explicit QuantiserSelectionJob(FrameWork& work);
  int32_t execute(JobRecord& record) override;
  // One search of either pass: its share's λ into the work's λ of that pass.
  // The counting run calls it for the searches it runs (see SearchHandout).
  int32_t run(const SelectionJobParams& p);

 private:
  FrameWork& work_;
  QuantiserSearch search_;
};

// Selection counting phase: a contiguous range of one field's macroblocks (in
// the selection numbering) takes its first choice at its share's λ and its
// exact counts around it.
struct CountJobParams {
  uint32_t field = 0;
  uint32_t first = 0;
  uint32_t end = 0;
  uint32_t jobCount = 1;   // selection jobs of the field
  bool withAlpha = false;  // and the same macroblocks of the alpha plane
  // The first searches, which the counting jobs run before they count (see
  // SearchHandout).
  const SelectionJobParams* searches = nullptr;
};

// The number of counting jobs of each thread: the ranges a thread that ends
// early can take over from a slower one.
constexpr uint32_t kCountJobsPerThread = 4;

class ExactCountJob final : public JobWorker {
 public:
  // Sizes the search that runs first searches (throws std::bad_alloc).
  explicit ExactCountJob(FrameWork& work);
  int32_t execute(JobRecord& record) override;

 private:
  FrameWork& work_;
  QuantiserSearch search_;
  QuantiserSelectionJob selection_;
};

// The counting run's idle work (JobList::setIdleWork, with a
// CountingRunHelp): once every counting job has ended, the second searches,
// thread t through searchers[t].
struct CountingRunHelp {
  FrameWork* work = nullptr;
  const SelectionJobParams* searches = nullptr;  // the second ones
  std::vector<QuantiserSelectionJob*> searchers;
};
void helpCountingRun(void* help, uint32_t thread);

// Final choice phase: a contiguous range of one field's macroblocks takes its
// index at its share's second λ, with its exact bits.
class FinalChoiceJob final : public JobWorker {
 public:
  explicit FinalChoiceJob(FrameWork& work) : work_(work) {}
  int32_t execute(JobRecord& record) override;

 private:
  FrameWork& work_;
  QuantiserSearch search_;
};

// Last phase: entropy coding of a band of rows at the places the row sizing
// fixed (after their final choice, where the sizing left it to this phase).
struct VlcJobParams {
  uint8_t* output = nullptr;  // the frame
  uint32_t firstRow = 0;
  uint32_t rowCount = 0;
  uint32_t headerBytes = 0;
  uint32_t fieldStride = 0;   // bytes from one field's start to the next
};

class MacroblockVlcJob final : public JobWorker {
 public:
  explicit MacroblockVlcJob(FrameWork& work) : work_(work) {}
  int32_t execute(JobRecord& record) override;

 private:
  // The final choice of one frame row's macroblocks (and its alpha row's),
  // where the row sizing left it to the coding.
  int32_t chooseRow(uint32_t frameRow);

  FrameWork& work_;
  QuantiserSearch search_;
};

}  // namespace kelzi
