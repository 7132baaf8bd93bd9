// One decoder worker's state: its row decoder and row buffers.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "common/guarded_buffer.h"
#include "decoder/band_job.h"

namespace kelzi {

// What differs between the two fields of a frame for the row decoder: the
// driver fills one per field before any row is decoded.
struct SliceFieldPass {
  const uint8_t* sliceOffsets = nullptr;  // the field's row table
  const uint8_t* frameData = nullptr;     // first byte after its picture header
  size_t frameDataBytes = 0;
  uint8_t* destination = nullptr;         // the field's place in the raster
  uint8_t fieldIndex = 0;
  uint32_t rgbCoded = 0;
  uint8_t alphaDepth = 8;
};

// The rows of one frame that the workers claim: every field's rows, field 0's
// first, counted by one shared counter.
struct SliceClaim {
  std::atomic<uint32_t> next{0};
  const SliceFieldPass* fields = nullptr;
  uint32_t fieldCount = 0;
  uint32_t rowsPerField = 0;
  // The earliest field in which a row failed: no row of a later field is
  // started after that.
  std::atomic<uint32_t> failedField{UINT32_MAX};
};

struct SliceJobContext {
  std::shared_ptr<BandJob> bandJob;
  int32_t status = 0;             // first non-zero row status of the current frame
  uint32_t failedField = 0;       // the field of that row
  GuardedBuffer rowSamples;       // one macroblock row of coefficient blocks (16-bit samples)
  GuardedBuffer alphaSamples;     // 256 samples per macroblock column, with alpha only
  GuardedBuffer rowSamples2;      // same size as rowSamples (line buffer of the resampling path)
  SliceClaim* claim = nullptr;    // shared by all workers during one frame

  // Drops the band job and the buffers.
  void release() {
    bandJob.reset();
    releaseGuardedBuffer(rowSamples);
    releaseGuardedBuffer(alphaSamples);
    releaseGuardedBuffer(rowSamples2);
    status = 0;
    claim = nullptr;
  }
  ~SliceJobContext() { release(); }
};

}  // namespace kelzi
