// The job record and the job worker: one encoder job, described by a record
// that the frame encoder fills, run by a worker that reports back into it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/status_text.h"

namespace kelzi {

enum JobStatus : uint32_t {
  kJobPending = 1,  // waiting to be run
  kJobTaken = 2,    // handed to a worker by the job list
  kJobDone = 3,
  kJobFailed = 4,
};

// One job of an encoder phase. Read and written by one thread at a time: the
// manager's until the record is handed to a worker thread, that thread while
// the job runs, the manager's again once the thread has signalled the end.
class JobRecord {
 public:
  static constexpr size_t kMessageSize = 256;

  void setParams(void* params) { params_ = params; }
  int32_t getParams(void** out) const;
  void* params() const { return params_; }

  void setIndex(uint32_t index) { index_ = index; }
  uint32_t getIndex() const { return index_; }
  void setStatus(uint32_t status) { status_ = status; }
  uint32_t getStatus() const { return status_; }
  void setErrorCode(int32_t code) { errorCode_ = code; }
  int32_t getErrorCode() const { return errorCode_; }

  // Copies a zero-terminated text, cut to 255 characters.
  void setMessage(const char* text);
  // Copies the message into a buffer of kMessageSize characters.
  int32_t getMessage(char* out) const;
  const char* message() const { return message_; }

  // The two ends of every worker's execute(). succeed() stores status 3.
  // fail() stores status 4, the code and the code's status text. Only the
  // codes 0 to -45 have texts: any other code, and 0 itself (a failure must
  // never read as success), is stored as kJobUnknownFailure. Returns the code
  // stored, which execute() returns.
  void succeed() { status_ = kJobDone; }
  int32_t fail(int32_t code);

  // Identifies the record for JobList::removeRecords; nothing sets it by default.
  const uint32_t* keyRef = nullptr;

 private:
  uint32_t status_ = kJobPending;
  int32_t errorCode_ = 0;
  char message_[kMessageSize] = {};
  uint32_t index_ = 0;
  void* params_ = nullptr;
};

// The code a failing job stores when its own code has no status text.
constexpr int32_t kJobUnknownFailure = CodecFatalException;

// Maps a job's failure code to one that has a status text (see JobRecord::fail).
int32_t normaliseJobFailure(int32_t code);

// A worker that can run jobs of one encoder phase. The manager pairs each
// pending record with a free worker and calls execute() on a worker thread.
class JobWorker {
 public:
  virtual ~JobWorker() = default;

  // Runs the job that the record describes. Reports through the record:
  // succeed() and return 0, or return record.fail(code). A record without
  // parameters is a failure with the worker's own code.
  virtual int32_t execute(JobRecord& record) = 0;
  // No part of the system calls it.
  virtual int32_t complete(JobRecord&) { return 0; }
  // Called on the manager's thread just before the record and the worker go to
  // a worker thread; nonzero abandons the phase.
  virtual int32_t prepare(JobRecord&) { return 0; }
  virtual int32_t setIndex(uint32_t index) {
    index_ = index;
    return 0;
  }
  // Returns the stored index; a worker may also write it through `out`.
  virtual uint32_t getIndex(uint32_t* out) {
    (void)out;
    return index_;
  }

 private:
  uint32_t index_ = 0;
};

}  // namespace kelzi
