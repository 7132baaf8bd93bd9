/*
 * Configures a decoder and hands its frames to the slice decoder. configureFrom checks the
 * records, stores the options, lets configureFormat fill the parameter blocks, sizes the thread
 * pool, builds one context per worker and tries the write path on a dry row; only then does it set
 * configured_, which decodeFrame requires. The contexts are the shared state: the first
 * contextCount_ entries of contexts_ are built, and buildStages adds only the missing ones.
 * Anything that changes the parameters must therefore release the old contexts first.
 */
#include "api/decoder_handle.h"

#include <algorithm>

#include "api/colour_field.h"
#include "api/configuration.h"
#include "common/size_arithmetic.h"
#include "common/status_text.h"
#include "decoder/band_jobs.h"
#include "raster/core/block_stage.h"
#include "raster/core/raster_writer.h"
#include "resample/line_resampler.h"
#include "cpu/cpu_features.h"
#include "tables/format_codes.h"

namespace kelzi {

namespace {

// Blocks per macroblock, the same choice CodecHandleBase::configure makes for planeSetup; the
// sample buffers are sized from it.
uint32_t blocksFor(uint32_t chromaSampling) { return chromaSampling == 3 ? 12 : chromaSampling == 2 ? 8 : 6; }

}  // namespace

// All slots exist from the start; contextCount_ says how many of them hold built stages.
DecoderHandle::DecoderHandle() : contexts_(kMaxSliceContexts) {}

DecoderHandle::~DecoderHandle() {
  // Threads first: none may still run a slice job when the contexts go.
  pool_.destroy();
}

void DecoderHandle::releaseContext(SliceJobContext& context) { context.release(); }

// The levels, alpha flags, pitches and gap are stored before configureFormat, which copies them
// into the parameter blocks and the stages. After a refusal some members may already hold the new
// values, which is why configured_ stays false until the very end.
int32_t DecoderHandle::configureFrom(const CompressedParams& c, const UncompressedParams& u,
                                     const DecodeOperationParams& op) {
  // A handle whose configuration fails decodes nothing until one succeeds.
  configured_ = false;
  const bool wantsAlpha = op.decodeAlpha != 0;
  Configuration d;
  int32_t status = describeConfiguration(ValidationMode::Decode, c, u, op.scale, wantsAlpha, nullptr, d);
  if (status != 0) return status;
  const RasterDescription& description = d.raster;

  requiredOutputSize = d.rasterBytes;
  // With variable-size input 0 is stored, so the minimum-size test cannot refuse a short frame.
  requiredInputSize = c.variableSize != 0 ? 0 : d.frameBytes;
  variableInput = c.variableSize != 0;
  if (u.componentType == 8) {
    // At least one code must lie between black and white: 16 and 17 are refused, 16 and 18
    // accepted.
    if (!(u.blackLevel + 1 < u.whiteLevel)) return InvalidValue;
    if (chromaExcursionUsed(ValidationMode::Decode, c, description) && u.chromaExcursion < 2) return InvalidValue;
  }
  if (requiredOutputSize == 0 || requiredOutputSize > kMaxReportedBytes || requiredInputSize > kMaxReportedBytes)
    return InvalidValue;
  if (u.componentType == 8) {
    blackLevel = u.blackLevel;
    whiteLevel = u.whiteLevel;
    // The caller's excursion is taken only where the conversion uses it, the one case in which it
    // was checked above.
    chromaExcursion =
        chromaExcursionUsed(ValidationMode::Decode, c, description) ? u.chromaExcursion : kDefaultChromaExcursion;
  } else {
    blackLevel = kDefaultBlackLevel;
    whiteLevel = kDefaultWhiteLevel;
    chromaExcursion = kDefaultChromaExcursion;
  }
  colourField = frameColourField(c);
  verifyTrailer = op.verifyTrailer != 0;
  const bool ri = isResolutionIndependentId(c.compressionId);
  alpha = d.alpha.alpha;
  losslessAlpha = d.alpha.lossless;
  alphaFlag3 = ri && c.alphaFlag3 != 0;
  decodeAlpha = ri && wantsAlpha;
  // The pitches and the field gap go into the stages once, as they are built.
  rowBytes = d.pitches.rowBytes;
  rowBytes2 = d.pitches.rowBytes2;
  interfieldGap = u.interfieldGap;
  status = configureFormat(d.format, d.raster);
  if (status != 0) return status;
  // Tested only now so that a refusal from configureFormat is reported first. Until this point the
  // stages were built with pitches of 0.
  if (d.pitchStatus != 0) return d.pitchStatus;
  if (u.interfieldGap % 16 != 0) return CodecInitializationFailed;

  // The calling thread decodes too: the pool holds one thread fewer than the
  // workers asked for.
  const uint32_t workers =
      std::max<uint32_t>(1, std::min<uint32_t>({op.threadCount, kMaxDecodeThreads, DecodeThreadPool::kMaxThreads}));
  // A thread count of 0 or 1 starts no pool thread, and the calling thread does all the work.
  pool_.startThreads(workers - 1);
  setThreadCount(pool_.threadCount() + 1);
  // configureFormat built contexts for the pool's earlier thread count, so this adds the rest.
  // Going from no pool threads to three, one context exists already and three more are built.
  if (!buildStages()) return CodecInitializationFailed;
  // A raster path the write stage does not serve would refuse every frame:
  // refuse it now, with the status a frame would give.
  if (const int32_t probe = probeBandWrite(); probe != 0) return probe;
  outputWidth = d.size.width;
  configured_ = true;
  return 0;
}

int32_t DecoderHandle::configureFormat(const CompressionIdInfo& format, const RasterDescription& raster) {
  const int32_t status = CodecHandleBase::configure(format, raster, 2, kDecoderPassFlag, rowBytes, rowBytes2,
                                                    interfieldGap);
  if (status != 0) return status;
  // Built contexts hold jobs made from the old parameters, and buildStages would skip them if the
  // count were not reset.
  for (uint32_t i = 0; i < contextCount_; ++i) releaseContext(contexts_[i]);
  contextCount_ = 0;
  return buildStages() ? 0 : CodecInitializationFailed;
}

// Drops the contexts above the new count but builds none. Shrinking from 4 to 2 releases slots 2
// and 3; growing from 2 to 4 leaves the count at 2 for buildStages to extend.
void DecoderHandle::setThreadCount(uint32_t count) {
  const uint32_t lo = std::min(count, contextCount_), hi = std::max(count, contextCount_);
  for (uint32_t i = lo; i < hi && i < contexts_.size(); ++i) releaseContext(contexts_[i]);
  contextCount_ = lo;
}

// Builds and configures every stage of one band job, or returns null as soon as one is absent or
// refuses. Both the real contexts and the dry run come through here, so the probe exercises the
// same choice of stages a frame gets.
std::shared_ptr<BasicBandJob> DecoderHandle::makeBandJob(bool simdJob, const RasterConversionParams& params,
                                                         const ResamplerConfig& resampler,
                                                         const OutputPlacement& placement) const {
  const bool alphaArgument = alpha && decodeAlpha;
  std::shared_ptr<BasicBandJob> job;
  if (simdJob) {
    job = std::make_shared<DecodeBandJob>(rasterDescription, formatInfo, record, colourField, alphaArgument);
  } else {
    job = std::make_shared<BasicBandJob>(rasterDescription, formatInfo, record, colourField, alphaArgument);
  }
  if (!job->transform || (!job->writer && !job->blockWriter)) return nullptr;
  const PlaneStageConfig stage =
      makeDecoderPlaneStageConfig(planeSetup.frameLayout, planeSetup.scale, planeSetup.frameCoded,
                                  planeSetup.widthsDiffer != 0, static_cast<uint32_t>(planeSetup.codedWidth),
                                  planeSetup.blocksPerMacroblock);
  if (job->transform->configure(stage) != 0) return nullptr;
  if (alphaArgument && !losslessAlpha) {
    if (!job->alphaTransform) return nullptr;
    PlaneStageConfig alphaStage = stage;
    // Alpha is a single plane: 4 blocks of 64 make the 256 samples per macroblock that the alpha
    // buffers reserve.
    alphaStage.blocksPerMacroblock = 4;
    if (job->alphaTransform->configure(alphaStage) != 0) return nullptr;
  }
  // A writer that refuses the raster would fail every row: refuse it here.
  if (job->writer) {
    if (job->writer->init(params) != 0) return nullptr;
    job->writer->setRowBytes(placement.rowBytes, placement.rowBytes2);
    job->writer->setSecondFieldOffset(placement.interfieldGap);
  } else {
    if (job->blockWriter->init(params) != 0) return nullptr;
    job->blockWriter->setRowBytes(placement.rowBytes, placement.rowBytes2);
  }
  // The flags must cover the wider of raster and coded picture: 1920 raster pixels need 120
  // columns even when 1440 coded ones need only 90.
  const size_t columns = (size_t{conversionWidth} + 15) / 16;
  job->colourFlags.resize(std::max(columns, size_t{macroblockColumns}), 0);
  job->fieldFlags.resize(std::max(columns, size_t{macroblockColumns}), 0);
  if (conversionWidth != codedWidth) {
    if (!job->resampler || job->resampler->configure(resampler) != 0) return nullptr;
  }
  return job;
}

// Sends one row of zero samples through a freshly built job into scratch memory, so an unsupported
// raster path shows up at configuration time. The handle's own parameters are copied, not changed.
int32_t DecoderHandle::probeBandWrite() const {
  // A picture one band tall: the writer's offsets (second field, second and
  // chroma planes) then lie inside a scratch raster of that height, addressed
  // with stand-ins of the caller's pitches and gap. It keeps the width and the
  // parity of the lines, so the row takes a frame's path.
  const uint32_t fields = formatInfo.fieldCount ? formatInfo.fieldCount : 1;
  const uint32_t bandLines = 16 * fields;
  // 16 bytes is the most bytesPerPixel can return, four samples of four bytes each.
  const uint32_t widestRow = conversionWidth * 16;
  const OutputPlacement placement{dryRunStandIn(rowBytes, widestRow), dryRunStandIn(rowBytes2, widestRow),
                                  dryRunStandIn(interfieldGap, 1)};
  RasterConversionParams params = conversionParams;
  // An odd height keeps one extra line: with two fields, 1080 becomes 32 and 1081 becomes 33.
  params.height = static_cast<uint16_t>(std::min<uint32_t>(params.height, bandLines + (params.height & 1u)));
  params.mbRows = 1;
  params.padLines = 0;
  useDryRunStandIns(params, widestRow);
  ResamplerConfig resampler = resampleSetup;
  const uint32_t lines = formatInfo.fieldCount * linesPerField;
  const uint32_t probeLines = std::min<uint32_t>(lines, bandLines + (lines & 1u));
  resampler.frameLines = std::min<int32_t>(resampler.frameLines, static_cast<int32_t>(probeLines));
  useDryRunStandIns(resampler, widestRow);
  CompressionIdRecord probeRecord = record;
  probeRecord.codedLines = static_cast<uint16_t>(std::min<uint32_t>(record.codedLines, bandLines));

  const uint32_t bytesPerPixel = CodecHandleBase::bytesPerPixel(
      rasterDescription.componentType, rasterDescription.sampling, rasterDescription.pixelLayout);
  const uint64_t pitch = std::max<uint64_t>(placement.rowBytes, widestRow);
  // Room for three planes with two spare lines each. At a width of 1920 and 32 lines, a pitch of
  // 30720 gives 30720 * 34 * 3 = 3133440 bytes, plus the gap and a margin of 65536.
  const size_t rasterBytes = static_cast<size_t>(pitch * (probeLines + 2) * 3 + placement.interfieldGap + 65536);
  const size_t samples = size_t{blocksFor(record.chromaSampling)} * 64 * macroblockColumns;
  try {
    // Stages that cannot be built fail as the handle's own would.
    const std::shared_ptr<BasicBandJob> job =
        makeBandJob(simdLevel(getCpuFeatureMask()) != 0, params, resampler, placement);
    if (!job) return CodecInitializationFailed;
    std::vector<uint8_t> raster(rasterBytes, 0);
    std::vector<int16_t> coefficients(samples, 0), lineSamples(samples, 0);
    std::vector<int16_t> alphaSamples(size_t{256} * macroblockColumns, 0);
    job->rowBytes = placement.rowBytes;
    job->chromaRowBytes = placement.rowBytes2;
    job->interfieldGap = placement.interfieldGap;
    job->coefficientBuffer = coefficients.data();
    job->destination = raster.data();
    job->destinationEnd = raster.data() + raster.size();
    job->bytesPerPixel = static_cast<uint8_t>(bytesPerPixel);
    // Points at the shortened local record, so the job must not outlive this call.
    job->record = &probeRecord;
    job->frameLayout = rasterDescription.frameLayout;
    job->scale = rasterDescription.scale;
    job->fieldIndex = 0;
    job->resample = conversionWidth != codedWidth ? 1 : 0;
    job->lineBuffer = lineSamples.data();
    job->outputLines = probeLines;
    job->outputWidth = conversionWidth;
    job->padLines = 0;
    job->rowCount = 1;
    job->macroblocksPerRow = macroblockColumns;
    // Of the codes that stand for a pair, the odd ones, 1, 3 and 7, are those with colourModel 2.
    job->rgbCoded = (colourField & 1) != 0 ? 1 : 0;
    job->alphaPresent = alpha ? 1 : 0;
    job->alphaLossless = losslessAlpha ? 1 : 0;
    job->alphaWanted = decodeAlpha ? 1 : 0;
    job->alphaBuffer = alpha && decodeAlpha ? alphaSamples.data() : nullptr;
    job->rowIndex = 0;
    job->partialBand = 0;
    const int32_t status = job->writeDecodedRow();
    // A path not served, or memory not to be had for it; any other refusal
    // of the dry row belongs to the picture's data, not to the path.
    return status == CodecOperationNotSupported || status == CodecMemoryAllocationError ? status : 0;
  } catch (const std::bad_alloc&) {
    return CodecMemoryAllocationError;
  }
}

bool DecoderHandle::buildStages() {
  const uint32_t blocks = blocksFor(record.chromaSampling);
  // Samples of one macroblock row: 8 blocks over 120 columns make 8 * 64 * 120 = 61440.
  const size_t samples = size_t{blocks} * 64 * macroblockColumns;
  // One context per pool thread and one for the calling thread, capped so that the index stays
  // inside contexts_.
  const uint32_t workers = std::min<uint32_t>(pool_.threadCount() + 1, kMaxSliceContexts);
  const uint32_t mask = getCpuFeatureMask();
  const bool simdJob = simdLevel(mask) != 0;  // the band job of the SIMD levels 3 and 4
  for (uint32_t i = contextCount_; i < workers; ++i) {
    SliceJobContext& context = contexts_[i];
    context.bandJob = makeBandJob(simdJob, conversionParams, resampleSetup, {rowBytes, rowBytes2, interfieldGap});
    if (!context.bandJob) return false;
    context.status = 0;
    if (!reserveGuardedBuffer(context.rowSamples, samples, 2)) return false;
    if (!reserveGuardedBuffer(context.rowSamples2, samples, 2)) return false;
    // Depends on alpha alone: the buffer is reserved even when the alpha is not to be output.
    if (alpha && !reserveGuardedBuffer(context.alphaSamples, size_t{256} * macroblockColumns, 2)) return false;
    // Raised only once the job and all its buffers exist, so a failure midway never counts an
    // incomplete context.
    contextCount_ = i + 1;
  }
  return true;
}

// Gathers the handle's state afresh for one frame. The record is passed by pointer, so the result
// must not be kept beyond the handle or across a new configuration.
DecoderFrameSetup DecoderHandle::frameSetup() const {
  DecoderFrameSetup s;
  s.record = &record;
  s.compressionId = record.compressionId;
  s.fixedRaster = record.fixedRaster != 0;
  s.frameBytes = record.frameBytes;
  s.frameCoded = record.frameCoded != 0;
  s.codedLines = record.codedLines;
  s.codedWidth = record.codedWidth;
  s.lumaWeights = record.lumaWeights;
  s.chromaWeights = record.chromaWeights;
  s.macroblockRows = macroblockRows;
  s.macroblockColumns = macroblockColumns;
  s.bytesPerPixel = static_cast<uint8_t>(CodecHandleBase::bytesPerPixel(
      rasterDescription.componentType, rasterDescription.sampling, rasterDescription.pixelLayout));
  s.componentType = rasterDescription.componentType;
  s.frameLayout = rasterDescription.frameLayout;
  s.scale = rasterDescription.scale;
  s.outputWidth = conversionWidth;
  // Lines of the whole raster: two fields of 540 make 1080.
  s.outputLines = formatInfo.fieldCount * linesPerField;
  s.rasterLinesPerField = linesPerField;
  s.rowBytes = rowBytes;
  s.rowBytes2 = rowBytes2;
  s.interfieldGap = interfieldGap;
  s.alpha = alpha;
  s.losslessAlpha = losslessAlpha;
  s.alphaFlag3 = alphaFlag3;
  s.decodeAlpha = decodeAlpha;
  s.verifyTrailer = verifyTrailer;
  s.colourField = colourField;
  return s;
}

int32_t DecoderHandle::decodeFrame(const uint8_t* frame, uint8_t* output, uint32_t compressedSize,
                                   uint32_t outputSize) {
  if (!configured_) return CodecNoInitialization;
  if (frame == nullptr || output == nullptr) return InvalidValue;
  const DecoderFrameSetup setup = frameSetup();
  // The span covers only the built contexts, so the slice work never sees an empty slot.
  return decodeCompressedFrame(setup, std::span<SliceJobContext>(contexts_.data(), contextCount_), &executor_, frame,
                               compressedSize, output, outputSize);
}

}  // namespace kelzi
