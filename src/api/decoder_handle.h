// The decoder handle: a codec handle with its worker contexts (one band job and
// row buffers per worker), the decode thread pool, the output pitches and the
// buffer sizes every frame call is checked against.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "api/codec_handle_base.h"
#include "decoder/band_jobs.h"
#include "decoder/decoder_frame_driver.h"
#include "decoder/slice_job_context.h"
#include "kelzi.h"
#include "threads/decode_thread_pool.h"

namespace kelzi {

class DecoderHandle final : public CodecHandleBase {
 public:
  static constexpr uint32_t kMaxDecodeThreads = 48;
  static constexpr uint32_t kMaxSliceContexts = 1024;

  DecoderHandle();
  ~DecoderHandle() override;

  // The whole configuration of the export after its own checks (initialised
  // flag, record sizes, accepted ID, picture size, handle pointer).
  int32_t configureFrom(const CompressedParams& compressed, const UncompressedParams& uncompressed,
                        const DecodeOperationParams& operation);

  // Configures the format through the base, with the handle's row pitches
  // and field gap, and rebuilds every band job.
  int32_t configureFormat(const CompressionIdInfo& format, const RasterDescription& raster);
  // Keeps at most `count` built contexts.
  void setThreadCount(uint32_t count);
  // Builds the contexts from the first unbuilt one up to the worker count;
  // false when a needed stage is absent or a buffer cannot be had.
  bool buildStages();

  // Decodes one frame: -8 while the handle is not configured, else the frame
  // driver's status.
  int32_t decodeFrame(const uint8_t* frame, uint8_t* output, uint32_t compressedSize, uint32_t outputSize);

  bool configured() const { return configured_; }
  // Marks the handle unusable until a configuration succeeds (a failed one).
  void markUnconfigured() { configured_ = false; }
  uint32_t contextCount() const { return contextCount_; }
  const SliceJobContext& context(uint32_t i) const { return contexts_[i]; }
  DecodeThreadPool& threadPool() { return pool_; }

  // The output pitches and field gap of the configuration, set once before
  // the stages are built.
  uint32_t rowBytes = 0, rowBytes2 = 0;
  uint32_t interfieldGap = 0;
  bool verifyTrailer = false;
  uint64_t requiredInputSize = 0;
  uint64_t requiredOutputSize = 0;
  bool variableInput = false;
  uint32_t outputWidth = 0;  // of the raster, in pixels

 private:
  void releaseContext(SliceJobContext& context);
  // The pitches and field gap a band job writes its raster with.
  struct OutputPlacement {
    uint32_t rowBytes, rowBytes2, interfieldGap;
  };
  // A band job with every stage configured for `params`, `resampler` and
  // `placement`, or null when a stage is absent or refuses the configuration.
  std::shared_ptr<BasicBandJob> makeBandJob(bool simdJob, const RasterConversionParams& params,
                                            const ResamplerConfig& resampler, const OutputPlacement& placement) const;
  // A dry set-up: a band job for a picture one band tall writes its first row
  // of mid-level samples into a scratch raster, addressed with stand-ins of
  // the caller's pitches and field gap (its cost does not grow with them).
  // -37 when the write stage does not serve the path (every frame would be
  // refused the same way), -32 when its stages cannot be built, -7 when memory
  // cannot be had, else 0.
  int32_t probeBandWrite() const;
  DecoderFrameSetup frameSetup() const;

  std::vector<SliceJobContext> contexts_;
  uint32_t contextCount_ = 0;
  DecodeThreadPool pool_;
  PoolSliceJobExecutor executor_{pool_};  // after the pool: its jobs go first
  bool configured_ = false;
};

}  // namespace kelzi
