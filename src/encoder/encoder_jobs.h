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
// estimate every macroblock.
struct TransformJobParams {
  const uint8_t* input = nullptr;
  uint32_t firstRow = 0;  // frame row (field 1's rows follow field 0's)
  uint32_t rowCount = 0;
};

class MacroblockTransformJob final : public JobWorker {
 public:
  MacroblockTransformJob(FrameWork& work, std::unique_ptr<MacroblockRowSource> source);
  ~MacroblockTransformJob() override;
  int32_t execute(JobRecord& record) override;

 private:
  FrameWork& work_;
  std::unique_ptr<MacroblockRowSource> source_;
};

// Lossless alpha phase: codes the alpha rows of a band (the rows of the
// transform job of the same index).
class LosslessAlphaJob final : public JobWorker {
 public:
  explicit LosslessAlphaJob(FrameWork& work) : work_(work) {}
  int32_t execute(JobRecord& record) override;

 private:
  FrameWork& work_;
};

// Phase 2 (quantiser selection): one interleaved share of one field.
struct SelectionJobParams {
  uint32_t field = 0;
  uint32_t jobIndex = 0;   // within the field
  uint32_t jobCount = 1;   // selection jobs of the field
  uint32_t targetBits = 0;
};

class QuantiserSelectionJob final : public JobWorker {
 public:
  explicit QuantiserSelectionJob(FrameWork& work) : work_(work) {}
  int32_t execute(JobRecord& record) override;

 private:
  FrameWork& work_;
  QuantiserSearch search_;
};

// Last phase: entropy coding of a band of rows at the places the row sizing fixed.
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
  FrameWork& work_;
};

}  // namespace kelzi
