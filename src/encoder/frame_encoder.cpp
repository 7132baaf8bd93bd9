#include "encoder/frame_encoder.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

#include "common/status_text.h"
#include "common/crc32.h"
#include "common/lossless_alpha_coder.h"
#include "encoder/macroblock_coder.h"
#include "encoder/quantiser_selection.h"
#include "encoder/rate_control.h"

namespace kelzi {

namespace {

std::atomic<bool> rowSumSizing{true};

}  // namespace

void setRowSumSizingForTests(bool on) { rowSumSizing.store(on); }

FrameEncoder::FrameEncoder() : manager_(new (std::nothrow) JobListManager) {}

FrameEncoder::~FrameEncoder() {
  // The threads end before the workers and arrays they use.
  manager_.reset();
}

int32_t FrameEncoder::configure(const EncoderConfig& setup, RowSourceFactory sources) {
  configured_ = false;
  if (setup.fields != 1 && setup.fields != 2) return CodecEncodeModeNotSupported;
  if (!setup.tables || !setup.lumaReciprocals || !setup.chromaReciprocals || !sources) {
    return CodecNoInitialization;
  }
  if (blocksPerMacroblock(setup.chromaFormat) == 0 || setup.rowsPerField == 0 || setup.mbPerRow == 0) {
    return CodecEncodeModeNotSupported;
  }
  // Alpha planes come only with one-field frames; a lossless one only at a
  // depth whose codewords fit 32 bits.
  if (setup.alpha && (setup.fields != 1 || (setup.losslessAlpha && !losslessAlphaDepthServed(setup.sampleDepth)))) {
    return CodecEncodeModeNotSupported;
  }
  if (!manager_) return CodecMemoryAllocationError;
  setup_ = setup;
  sourceFactory_ = std::move(sources);
  setupMacroblockCoding(work_.coding, *setup.tables, setup.lumaReciprocals, setup.chromaReciprocals,
                        setup.chromaFormat, setup.fieldBitCoded);
  work_.model.build(*setup.tables);
  work_.fields = setup.fields;
  work_.rowsPerField = setup.rowsPerField;
  work_.mbPerRow = setup.mbPerRow;
  work_.alpha = setup.alpha && !setup.losslessAlpha;
  work_.losslessAlpha = setup.alpha && setup.losslessAlpha;
  work_.alphaDepth = setup.sampleDepth;
  headerBytes_ = pictureHeaderBytes(setup.codedLines, setup.rowsPerField);
  if (!work_.allocate()) return CodecMemoryAllocationError;
  try {
    codedBytes_.assign(setup.fields, 0);
    passes_.assign(setup.fields, 0);
  } catch (const std::bad_alloc&) {
    return CodecMemoryAllocationError;
  }
  const int32_t status = setThreadCount(threads_);
  if (status != 0) return status;
  configured_ = true;
  return 0;
}

int32_t FrameEncoder::setThreadCount(uint32_t count) {
  // A count of 0 behaves as one thread.
  uint32_t n = std::clamp<uint32_t>(count, 1, kMaxEncodeThreads);
  if (setup_.rowsPerField != 0) n = std::max<uint32_t>(1, std::min(n, getMaxJobCount()));
  if (!sourceFactory_) {
    threads_ = n;
    return 0;
  }
  try {
    std::vector<std::unique_ptr<JobWorker>> transform, counting, final, coding;
    std::vector<std::unique_ptr<QuantiserSelectionJob>> selection;
    for (uint32_t i = 0; i < n; ++i) {
      auto source = sourceFactory_();
      if (!source) return CodecNoInitialization;
      if (const int32_t status = source->status(); status != 0) return status;
      transform.push_back(std::make_unique<MacroblockTransformJob>(work_, std::move(source)));
      selection.push_back(std::make_unique<QuantiserSelectionJob>(work_));
      counting.push_back(std::make_unique<ExactCountJob>(work_));
      final.push_back(std::make_unique<FinalChoiceJob>(work_));
      coding.push_back(std::make_unique<MacroblockVlcJob>(work_));
    }
    // The encoding thread works too: the manager holds one thread fewer.
    manager_->setCallerWorks(true);
    if (manager_->setThreadCount(n - 1) != 0) return CodecMemoryAllocationError;
    transformJobs_ = std::move(transform);
    selectionJobs_ = std::move(selection);
    countJobs_ = std::move(counting);
    finalJobs_ = std::move(final);
    codingJobs_ = std::move(coding);
  } catch (const std::bad_alloc&) {
    return CodecMemoryAllocationError;
  }
  threads_ = n;
  return buildJobs();
}

int32_t FrameEncoder::buildJobs() {
  // One transform and one coding job per macroblock row, field 0's rows
  // first: rows cost about the same, and with one row a job the threads end
  // a phase at most one row apart.
  const uint32_t fields = setup_.fields;
  const uint32_t rows = setup_.rowsPerField;
  try {
    rowsTable_.assign(size_t{fields} * rows, 1);
    jobFirstRow_.resize(rowsTable_.size());
    for (uint32_t r = 0; r < jobFirstRow_.size(); ++r) jobFirstRow_[r] = r;
    transformParams_.assign(rowsTable_.size(), TransformJobParams{});
    codingParams_.assign(rowsTable_.size(), VlcJobParams{});
    // Selection: a fixed number of interleaved shares per field, each with an
    // equal part of the field's budget, for both searches.
    const uint32_t perField = std::min(kSelectionJobsPerField, rows);
    firstSearchParams_.assign(size_t{perField} * fields, SelectionJobParams{});
    countParams_.clear();
    work_.firstLambdas.assign(firstSearchParams_.size(), 0.0);
    work_.secondLambdas.assign(firstSearchParams_.size(), 0.0);
    for (uint32_t i = 0; i < firstSearchParams_.size(); ++i) {
      firstSearchParams_[i].field = i / perField;
      firstSearchParams_[i].jobIndex = i % perField;
      firstSearchParams_[i].jobCount = perField;
      firstSearchParams_[i].targetBits = setup_.codingBitBudget / perField;
    }
    // The shares' columns, filled by the row jobs as they estimate and count.
    work_.shares.resize(fields);
    work_.selectionJobs = perField;
    for (ShareColumns& s : work_.shares)
      s.build(rows, setup_.mbPerRow, work_.alpha, perField, work_.coding.maxQuantIndex + 1);
    secondSearchParams_ = firstSearchParams_;
    for (SelectionJobParams& p : secondSearchParams_) p.pass = 2;
    // The counting in ranges of equal numbers of macroblocks (each with the
    // same range of an alpha plane), the same number for every thread, in the
    // order of the transform and coding jobs: with home runs each thread then
    // counts and chooses for about the rows it transformed, and codes them.
    // Counting is the one row phase that can cut rows anywhere, so each thread
    // gets an equal part of it; a few ranges each still let the threads even
    // out the end of the phase.
    const uint64_t fieldMbs = uint64_t{rows} * setup_.mbPerRow;
    const uint32_t ranges = kCountJobsPerThread * threads_ / fields;
    for (uint32_t f = 0; f < fields; ++f) {
      for (uint32_t i = 0; i < ranges; ++i) {
        const auto first = static_cast<uint32_t>(i * fieldMbs / ranges);
        const auto end = static_cast<uint32_t>((i + 1) * fieldMbs / ranges);
        if (end > first)
          countParams_.push_back(CountJobParams{f, first, end, perField, work_.alpha, firstSearchParams_.data()});
      }
    }
    // The final choice costs a few nanoseconds a macroblock: one job for
    // each thread's home rows, so that handing jobs out costs less than the
    // choosing.
    finalParams_.clear();
    for (uint32_t t = 0; t < threads_; ++t) {
      const size_t first = t * countParams_.size() / threads_, end = (t + 1) * countParams_.size() / threads_;
      for (size_t i = first; i < end; ++i) {
        const CountJobParams& c = countParams_[i];
        if (i > first && finalParams_.back().field == c.field && finalParams_.back().end == c.first &&
            finalParams_.back().withAlpha == c.withAlpha)
          finalParams_.back().end = c.end;
        else
          finalParams_.push_back(CountJobParams{c.field, c.first, c.end, c.jobCount, c.withAlpha});
      }
    }
    // The row phases in home runs, one per thread; the searches run within
    // the counting run.
    work_.rowEstimates.configure(fields * rows, setup_.mbPerRow);
    bindPhase(transformPhase_, transformParams_, transformJobs_, threads_);
    transformPhase_.list.setIdleWork(&helpRowEstimates, &work_);
    bindPhase(countPhase_, countParams_, countJobs_, threads_);
    countingHelp_.work = &work_;
    countingHelp_.searches = secondSearchParams_.data();
    countingHelp_.searchers.clear();
    for (const auto& s : selectionJobs_) countingHelp_.searchers.push_back(s.get());
    countPhase_.list.setIdleWork(&helpCountingRun, &countingHelp_);
    bindPhase(finalPhase_, finalParams_, finalJobs_, threads_);
    bindPhase(codingPhase_, codingParams_, codingJobs_, threads_);
  } catch (const std::bad_alloc&) {
    return CodecMemoryAllocationError;
  }
  return 0;
}

template <typename Params>
void FrameEncoder::bindPhase(Phase& phase, std::vector<Params>& params,
                             const std::vector<std::unique_ptr<JobWorker>>& workers, uint32_t homeRuns) {
  phase.list.clear();
  phase.list.setHomeRuns(homeRuns);
  phase.records.assign(params.size(), JobRecord{});
  std::vector<JobRecord*> records(params.size());
  std::vector<JobWorker*> handlers;
  for (size_t i = 0; i < params.size(); ++i) {
    phase.records[i].setIndex(static_cast<uint32_t>(i));
    phase.records[i].setParams(&params[i]);
    records[i] = &phase.records[i];
  }
  for (const auto& w : workers) handlers.push_back(w.get());
  phase.list.addRecords(records.data(), records.size());
  phase.list.addWorkers(handlers.data(), handlers.size());
}

int32_t FrameEncoder::runPhase(Phase& phase) {
  if (phase.records.empty()) return 0;
  // A failure's message belongs to the frame that failed.
  for (JobRecord& r : phase.records)
    if (r.message()[0] != 0) r.setMessage("");
  phase.list.prepare();
  int32_t status = manager_->submit(&phase.list);
  const int32_t waited = status == 0 ? manager_->wait(JobListManager::kRunAll) : status;
  status = phase.list.firstErrorCode();
  if (status == 0 && waited != 0) status = CodecFatalException;
  return status;
}

bool FrameEncoder::layoutFromShares() {
  const uint32_t rows = setup_.rowsPerField;
  const uint32_t share = setup_.fields == 1 ? setup_.frameBytes : setup_.frameBytes / 2;
  if (work_.shares.size() != setup_.fields) return false;
  for (const ShareColumns& s : work_.shares)
    if (!s.chosenBitsSummed()) return false;
  // The first pass of layoutField, from the same bits: every macroblock's
  // chosen bits and header, alpha and lossless alpha bits after the row's.
  const uint64_t headers = uint64_t{setup_.mbPerRow} * kMacroblockHeaderBits;
  for (uint32_t f = 0; f < setup_.fields; ++f) {
    const ShareColumns& s = work_.shares[f];
    auto rowBits = [&](unsigned r) {
      uint64_t bits = s.chosenRowBits(r) + headers;
      if (work_.alpha) bits += s.chosenRowBits(rows + r) + headers;
      if (work_.losslessAlpha) bits += work_.alphaRowBits[f * rows + r];
      return bits;
    };
    const uint64_t offset =
        placeRows(rows, rowBits, work_.rowOffsets.data() + f * rows, work_.rowSizes.data() + f * rows);
    if (!fieldFits(headerBytes_, offset, share)) return false;
    codedBytes_[f] = static_cast<uint32_t>(offset);
    passes_[f] = 0;
  }
  return true;
}

int32_t FrameEncoder::layoutFields(uint8_t* output) {
  const uint32_t rows = setup_.rowsPerField;
  const uint32_t share = setup_.fields == 1 ? setup_.frameBytes : setup_.frameBytes / 2;
  // Where every field fits as chosen, its macroblocks take their final index
  // in the coding jobs; else the final choice runs now, and the fields are
  // sized and requantised from it.
  work_.choiceDeferred = rowSumSizing.load(std::memory_order_relaxed) && layoutFromShares();
  if (work_.choiceDeferred) {
    for (uint32_t f = 0; f < setup_.fields; ++f) writeRowTable(output, f);
    return 0;
  }
  if (const int32_t status = runPhase(finalPhase_); status != 0) return status;
  for (uint32_t f = 0; f < setup_.fields; ++f) {
    const SelectionArrays a = work_.fieldArrays(f);
    FieldLayoutInput in;
    in.rows = rows;
    in.mbPerRow = setup_.mbPerRow;
    in.quantIndex = a.quantIndex;
    in.macroblockBits = a.macroblockBits;
    in.alphaMacroblocks = work_.alpha;
    in.extraRowBits = work_.losslessAlpha ? work_.alphaRowBits.data() + f * rows : nullptr;
    in.headerBytes = headerBytes_;
    in.shareBytes = share;
    in.maxQuantIndex = work_.coding.maxQuantIndex;
    in.recount = [&](unsigned m, unsigned q) { return exactMacroblockBits(work_.coding, a, m, q); };
    const FieldLayoutResult r =
        layoutField(in, work_.rowOffsets.data() + f * rows, work_.rowSizes.data() + f * rows);
    passes_[f] = r.passes;
    if (r.status != 0) return r.status;
    codedBytes_[f] = r.codedBytes;
    writeRowTable(output, f);
  }
  return 0;
}

void FrameEncoder::writeRowTable(uint8_t* output, uint32_t field) const {
  const uint32_t rows = setup_.rowsPerField;
  uint8_t* table = output + size_t{field} * (setup_.frameBytes / 2) + kRowTableOffset;
  for (uint32_t r = 0; r < rows; ++r) storeBigEndian32(table + 4 * r, work_.rowOffsets[field * rows + r]);
}

int32_t FrameEncoder::closeFields(uint8_t* output, uint32_t* outSize) {
  const uint32_t share = setup_.fields == 1 ? setup_.frameBytes : setup_.frameBytes / 2;
  uint32_t written = 0;
  for (uint32_t f = 0; f < setup_.fields; ++f) {
    uint8_t* field = output + size_t{f} * (setup_.frameBytes / 2);
    const uint32_t end = headerBytes_ + codedBytes_[f];
    if (share < end || share - end < 4) return CodecEncodeBufferOverflow;
    const uint32_t length = setup_.unpadded ? end + 4 : share;
    std::memset(field + end, 0, length - 4 - end);
    const uint32_t trailer =
        setup_.crcTrailer ? computeCrc32(field, static_cast<int32_t>(length - 4)) : kFieldEndWord;
    storeBigEndian32(field + length - 4, trailer);
    written = setup_.unpadded ? length : setup_.frameBytes;
  }
  *outSize = written;
  return 0;
}

int32_t FrameEncoder::encodeFrame(const uint8_t* input, uint8_t* output, uint32_t* outSize) {
  if (!configured_) return CodecNoInitialization;
  if (!input || !output || !outSize) return CodecInvalidParameterCode;
  *outSize = 0;
  for (uint32_t f = 0; f < setup_.fields; ++f) {
    PictureHeaderFields h;
    h.compressionId = setup_.compressionId;
    h.headerVersion = setup_.headerVersion;
    h.fieldCode = static_cast<uint8_t>(setup_.fields == 1 ? 1 : 2 + f);
    h.unpadded = setup_.unpadded;
    h.adaptiveFieldCoding = setup_.fieldBitCoded;
    h.crcTrailer = setup_.crcTrailer;
    h.alpha = setup_.alpha;
    h.losslessAlpha = setup_.losslessAlpha;
    h.alphaFlag3 = setup_.alphaFlag3;
    h.activeLines = static_cast<uint16_t>(setup_.fields == 1 ? setup_.codedLines : setup_.codedLines / 2);
    h.width = static_cast<uint16_t>(setup_.codedWidth);
    h.resolutionIndependent = setup_.resolutionIndependent;
    h.extraValue1 = setup_.extraValue1;
    h.extraValue2 = setup_.extraValue2;
    h.depthCode = headerDepthCode(setup_.sampleDepth);
    h.interlaced = setup_.interlaced;
    h.oneField = setup_.fields == 1;
    h.chromaCode = headerChromaCode(setup_.chromaFormat);
    h.colourCode = setup_.colourCode;
    h.macroblockRows = static_cast<uint16_t>(setup_.rowsPerField);
    writePictureHeader(output + size_t{f} * (setup_.frameBytes / 2), headerBytes_, h);
  }
  for (size_t j = 0; j < rowsTable_.size(); ++j) {
    transformParams_[j] = TransformJobParams{input, jobFirstRow_[j], rowsTable_[j]};
    codingParams_[j] = VlcJobParams{output, jobFirstRow_[j], rowsTable_[j], headerBytes_, setup_.frameBytes / 2};
  }
  work_.rowEstimates.startFrame();
  int32_t status = runPhase(transformPhase_);
  // The counting run starts with the first searches and ends with the second.
  work_.firstSearches.reset(static_cast<uint32_t>(firstSearchParams_.size()));
  work_.secondSearches.reset(static_cast<uint32_t>(secondSearchParams_.size()));
  work_.countsEnded.store(0, std::memory_order_relaxed);
  work_.countJobs = static_cast<uint32_t>(countParams_.size());
  if (status == 0) status = runPhase(countPhase_);
  if (status == 0 && !work_.firstSearches.allEnded()) status = CodecFatalException;
  // Any second search that no thread took runs here.
  if (status == 0)
    status = work_.secondSearches.runAndWait(
        [&](uint32_t k) { return selectionJobs_[0]->run(secondSearchParams_[k]); });
  if (status == 0) status = layoutFields(output);
  if (status == 0) status = runPhase(codingPhase_);
  if (status == 0) status = closeFields(output, outSize);
  return status;
}

}  // namespace kelzi
