// The decoder's frame driver: checks a compressed frame against the decoder's
// configuration, reads each field's picture header and trailer, places the
// field in the raster and spreads its macroblock rows over the workers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "decoder/slice_job_context.h"
#include "common/picture_header.h"
#include "threads/decode_thread_pool.h"

namespace kelzi {

// What the picture header of one field says, as the driver uses it.
struct PictureHeaderReader {
  uint32_t headerSize = 0;
  bool crcTrailer = false;
  uint8_t alphaBits = 0;  // bit 0 alpha, bit 1 lossless alpha, bit 2 third flag
  uint8_t depthCode = 0;  // byte 33 bits 7-5: 1 8-bit, 2 10-bit, 3 12-bit samples
  uint32_t compressionId = 0;
  uint8_t colourCode = 0;
  bool rgbCoded = false;
  const uint8_t* rowTable = nullptr;

  // Reads the header at `field` (of which `available` bytes belong to the
  // field); 0, -3 (size, colour code, word 356, or a header that does not fit
  // the field) or -4 (a compression ID without a coding record).
  int32_t read(const uint8_t* field, size_t available, uint32_t codedFrameHeight);
};

// Header bytes the decoder expects: 640 up to 1080 coded lines, else 368 plus 4
// per macroblock row.
uint32_t expectedHeaderSize(uint32_t codedFrameHeight);

// True for the compression IDs that have a coding record.
bool isKnownCompressionId(uint32_t compressionId);

// The scan-order weight table of a raster-order weight matrix (entry 64 zero).
void fillScanWeights(const uint32_t* rasterWeights, int16_t* scanWeights);

// Everything the driver reads from the decoder's configuration.
struct DecoderFrameSetup {
  const CompressionIdRecord* record = nullptr;
  uint32_t compressionId = 0;
  bool fixedRaster = true;
  uint32_t frameBytes = 0;
  bool frameCoded = true;
  uint32_t codedLines = 0;  // of the whole frame
  uint32_t codedWidth = 0;
  const uint32_t* lumaWeights = nullptr;    // 64, raster order
  const uint32_t* chromaWeights = nullptr;  // 64, raster order
  uint32_t macroblockRows = 0;              // per coded picture
  uint32_t macroblockColumns = 0;

  uint8_t bytesPerPixel = 0;
  uint32_t componentType = 0;
  uint32_t frameLayout = 0;
  uint32_t scale = 1;
  uint32_t outputWidth = 0;
  uint32_t outputLines = 0;            // field count x raster lines per field
  uint32_t rasterLinesPerField = 0;
  uint32_t rowBytes = 0;               // applied output row bytes
  uint32_t rowBytes2 = 0;
  uint32_t interfieldGap = 0;

  bool alpha = false;
  bool losslessAlpha = false;
  bool alphaFlag3 = false;
  bool decodeAlpha = false;
  bool verifyTrailer = false;
  uint32_t colourField = 0;  // bit 0: RGB-coded
};

// Runs one slice job per context and returns once every one has run (even when
// some fail or the hand-over throws).
class SliceJobExecutor {
 public:
  virtual ~SliceJobExecutor() = default;
  // The workers of the next frame: as many contexts take part.
  virtual uint32_t workerCount() = 0;
  virtual void runSliceJobs(std::span<SliceJobContext> contexts) = 0;
};

// Runs the first slice job on the calling thread and hands the others to the
// decoder's thread pool, one job per context, then waits for all of them: the
// workers are the pool's threads and the caller. When queueing fails part-way,
// the jobs already queued are waited for before the failure goes on (the
// caller then runs no job). The pool's jobs are kept from frame to frame and
// run again, so that a frame allocates nothing.
class PoolSliceJobExecutor final : public SliceJobExecutor {
 public:
  explicit PoolSliceJobExecutor(DecodeThreadPool& pool) : pool_(pool) {}
  uint32_t workerCount() override { return pool_.workersNow(); }
  void runSliceJobs(std::span<SliceJobContext> contexts) override;

 private:
  DecodeThreadPool& pool_;
  std::vector<DecodeJobHandle> jobs_;  // every one has run between two calls
  std::vector<void*> arguments_;
};

// The row claim of one worker: claims rows by compare-and-swap on the shared
// counter and runs them until one fails; always 0 (statuses go to the context).
uint32_t decodeSliceJob(void* context);

// Decodes one frame. `contexts` must hold at least max(1, workers) built
// contexts. Returns 0 or a negative codec status; exceptions from the hand-over
// to the workers pass through (after every started job has ended).
int32_t decodeCompressedFrame(const DecoderFrameSetup& setup, std::span<SliceJobContext> contexts,
                              SliceJobExecutor* executor, const uint8_t* frame,
                              uint32_t compressedSize, uint8_t* output, uint32_t outputSize);

}  // namespace kelzi
