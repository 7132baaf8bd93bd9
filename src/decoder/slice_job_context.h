// One decoder worker's state: its row decoder and row buffers.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "common/guarded_buffer.h"
#include "decoder/band_job.h"

namespace kelzi {

struct SliceJobContext {
  std::shared_ptr<BandJob> bandJob;
  int32_t status = 0;             // first non-zero row status of the current field
  GuardedBuffer rowSamples;       // one macroblock row of coefficient blocks (16-bit samples)
  GuardedBuffer alphaSamples;     // 256 samples per macroblock column, with alpha only
  GuardedBuffer rowSamples2;      // same size as rowSamples (line buffer of the resampling path)
  std::atomic<uint32_t>* rowCounter = nullptr;  // shared by all workers during one field

  // Drops the band job and the buffers.
  void release() {
    bandJob.reset();
    releaseGuardedBuffer(rowSamples);
    releaseGuardedBuffer(alphaSamples);
    releaseGuardedBuffer(rowSamples2);
    status = 0;
    rowCounter = nullptr;
  }
  ~SliceJobContext() { release(); }
};

}  // namespace kelzi
