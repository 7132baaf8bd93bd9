/*
 * Runs the stages of encoding one frame as jobs over a shared FrameWork. Transform jobs fill the
 * coefficients and the bit estimates; a first search then derives one λ per share from them, count
 * jobs take exact counts around the choices those λ give, and a second search refines the λ from
 * the counts. The final choice is applied either by FinalChoiceJob or, when it is deferred, row by
 * row in MacroblockVlcJob just before coding. Stages depend on the results of the stage before,
 * while jobs of one stage work on their own rows or slots. Idle threads can join the estimates and
 * the second searches through the two help functions.
 */
#include "encoder/encoder_jobs.h"

#include <algorithm>
#include <chrono>

#include "common/status_text.h"
#include "encoder/frame_encoder.h"
#include "common/lossless_alpha_coder.h"
#include "encoder/macroblock_coder.h"

namespace kelzi {

namespace {

template <typename Params>
Params* paramsOf(JobRecord& record) {
  return static_cast<Params*>(record.params());
}

// The estimates of macroblocks first .. first+count-1 of picture row
// `frameRow`, from their DC bits, into the arrays and their shares' columns.
void estimateChunk(FrameWork& w, uint32_t frameRow, unsigned first, unsigned count) {
  const size_t blocks = w.coding.layout.blocks;
  const size_t mb = size_t{frameRow} * w.mbPerRow + first;
  estimateMacroblocks(w.coding, w.coding.layout, w.model, w.coefficients.data() + mb * blocks * kCoefficientsPerBlock,
                      count, w.histogram.data() + mb * kHistogramWords, w.dcBits.data() + mb,
                      w.bitCost.data() + mb * kBitCostWords);
  const uint32_t field = frameRow / w.rowsPerField;
  // Without a share for this field the estimates remain in the bitCost array alone.
  if (field >= w.shares.size()) return;
  // Shares number macroblocks within their field, unlike the frame-wide index mb. With 34 rows per
  // field and 120 macroblocks per row, chunk start 8 of frame row 35 is macroblock 4208 of the
  // frame but 128 of field 1.
  const size_t selectionFirst = size_t{frameRow % w.rowsPerField} * w.mbPerRow + first;
  for (unsigned c = 0; c < count; ++c)
    w.shares[field].putLevels(static_cast<unsigned>(selectionFirst + c), w.bitCost.data() + (mb + c) * kBitCostWords);
}

// The estimates of frame row `frameRow`'s alpha macroblocks into their
// shares' columns (alpha macroblocks follow the picture's in the selection
// numbering).
void putAlphaRowLevels(FrameWork& w, uint32_t frameRow) {
  // This test has to precede the use of shares[0] below.
  if (w.shares.empty()) return;
  const size_t pictureMbs = size_t{w.rowsPerField} * w.mbPerRow;
  const size_t first = size_t{frameRow} * w.mbPerRow;
  for (uint32_t c = 0; c < w.mbPerRow; ++c)
    w.shares[0].putLevels(static_cast<unsigned>(pictureMbs + first + c),
                          w.bitCost.data() + (w.pictureMacroblocks() + first + c) * kBitCostWords);
}

// fn(first, end) over macroblocks first .. end-1 of the selection numbering,
// then, with an alpha plane, over the same macroblocks of that plane (they
// follow the picture's).
template <typename Fn>
void withAlphaRange(const SelectionArrays& a, unsigned first, unsigned end, bool alpha, Fn&& fn) {
  fn(first, end);
  if (alpha) fn(a.pictureMacroblocks + first, a.pictureMacroblocks + end);
}

}  // namespace

MacroblockTransformJob::MacroblockTransformJob(FrameWork& work, std::unique_ptr<MacroblockRowSource> source)
    : work_(work), source_(std::move(source)) {}

MacroblockTransformJob::~MacroblockTransformJob() = default;

// Handles its rows one after the other: transform, DC bits, shared estimates, then the alpha
// plane. A failed transform ends the job at once, before that row is opened for estimates, and
// leaves its later rows untouched.
int32_t MacroblockTransformJob::execute(JobRecord& record) {
  const TransformJobParams* p = paramsOf<TransformJobParams>(record);
  if (!p || !source_) return record.fail(CodecNoInitialization);
  FrameWork& w = work_;
  const SharedRowEstimates::Working working(w.rowEstimates);
  const size_t blocks = w.coding.layout.blocks;
  const size_t mbs = w.pictureMacroblocks();
  const MacroblockLayout alphaLayout = alphaMacroblockLayout();
  for (uint32_t i = 0; i < p->rowCount; ++i) {
    const uint32_t frameRow = p->firstRow + i;
    const size_t mb = size_t{frameRow} * w.mbPerRow;
    int16_t* coefficients = w.coefficients.data() + mb * blocks * kCoefficientsPerBlock;
    // Both alpha modes use the same buffer, as coefficient blocks when alpha is quantised and as
    // samples when it is lossless. The pointer stays null when the frame has neither.
    int16_t* alpha = w.alpha || w.losslessAlpha
                         ? w.alphaCoefficients.data() + mb * kAlphaBlocksPerMacroblock * kCoefficientsPerBlock
                         : nullptr;
    const int32_t status = source_->transformRow(p->input, frameRow / w.rowsPerField, frameRow % w.rowsPerField,
                                                 coefficients, alpha, w.colourFlags.data() + mb,
                                                 w.fieldFlags.data() + mb);
    if (status != 0) return record.fail(status);
    // The DC prediction runs along the row; the rest of the estimate is
    // shared out in chunks, which this job and idle threads take.
    rowDcBits(w.coding, w.coding.layout, coefficients, w.mbPerRow, w.dcBits.data() + mb);
    // From here on other threads may take chunks of the row. Its coefficients and DC bits must
    // therefore be complete, since estimateChunk reads both.
    w.rowEstimates.open(frameRow);
    w.rowEstimates.work(frameRow, [&](unsigned first, unsigned count) { estimateChunk(w, frameRow, first, count); });
    if (alpha && w.alpha) {
      // The histogram, DC bits and bit costs of alpha lie behind those of all picture macroblocks,
      // hence the offset mbs; alphaCoefficients is an array of its own and is indexed from 0. The
      // alpha estimate is not shared out but done whole by this job.
      const size_t am = mbs + mb;
      estimateMacroblockRow(w.coding, alphaLayout, w.model, alpha, w.mbPerRow,
                            w.histogram.data() + am * kHistogramWords, w.dcBits.data() + am,
                            w.bitCost.data() + am * kBitCostWords);
      putAlphaRowLevels(w, frameRow);
    }
    if (w.losslessAlpha) {
      // Lossless alpha has no quantiser to choose, so its codes are final already. They are kept
      // with their lengths, flags and counts for MacroblockVlcJob, and the row's bit total is
      // recorded.
      w.alphaRowBits[frameRow] = codeLosslessAlphaRow(
          w.alphaCoefficients.data() + mb * kAlphaMacroblockSamples, w.mbPerRow, w.alphaDepth,
          w.losslessCodes.data() + mb * kAlphaMacroblockSamples, w.losslessLengths.data() + mb * kAlphaMacroblockSamples,
          w.losslessFlags.data() + mb, w.losslessCounts.data() + mb);
    }
  }
  record.succeed();
  return 0;
}

// The chunks taken here can belong to a row that another thread is transforming; estimateChunk
// needs just the row number to find its data, so no job state is passed.
void helpRowEstimates(void* work, uint32_t /*thread*/) {
  FrameWork& w = *static_cast<FrameWork*>(work);
  w.rowEstimates.help([&](unsigned row, unsigned first, unsigned count) { estimateChunk(w, row, first, count); });
}

QuantiserSelectionJob::QuantiserSelectionJob(FrameWork& work) : work_(work) {
  // The shares come in the frame's columns; the search keeps only the slots'
  // distortion (a share it had to gather itself grows the rest).
  search_.configure(work_.rowsPerField, work_.mbPerRow, work_.alpha);
  search_.reserveColumns(std::min(kSelectionJobsPerField, work_.rowsPerField), ShareColumns::kSlots,
                         ShareColumns::kSlots);
}

// Searches the λ of one share and stores it in the slot of its field and job. Pass 1 fills
// firstLambdas, any other pass secondLambdas. The searcher is configured anew on each run because
// it is reused between shares.
int32_t QuantiserSelectionJob::run(const SelectionJobParams& p) {
  search_.configure(work_.rowsPerField, work_.mbPerRow, work_.alpha);
  search_.setTargetBits(p.targetBits);
  const SelectionArrays a = work_.fieldArrays(p.field);
  // With 4 jobs per field, job 2 of field 1 writes slot 6. The readers start at field * jobCount,
  // so they must use the same job count or they would pick up λ of other shares.
  const size_t slot = size_t{p.field} * p.jobCount + p.jobIndex;
  return p.pass == 1 ? firstLambda(search_, work_.coding, a, p.jobIndex, p.jobCount, work_.firstLambdas[slot])
                     : secondLambda(search_, work_.coding, a, p.jobIndex, p.jobCount, work_.secondLambdas[slot]);
}

int32_t QuantiserSelectionJob::execute(JobRecord& record) {
  const SelectionJobParams* p = paramsOf<SelectionJobParams>(record);
  if (!p) return record.fail(CodecNoInitialization);
  if (const int32_t status = run(*p); status != 0) return record.fail(status);
  record.succeed();
  return 0;
}

// Lets an idle thread wait for the counting jobs and then take second searches that nobody has
// started. Each thread uses the searcher at its own index, so a thread without one returns
// straight away.
void helpCountingRun(void* help, uint32_t thread) {
  const CountingRunHelp& h = *static_cast<const CountingRunHelp*>(help);
  if (thread >= h.searchers.size() || !h.work) return;
  FrameWork& w = *h.work;
  // Every counting job first: the searches read every row's counts. The
  // thread sleeps while it waits (after a short spin), so that the threads
  // still counting have the processors. It stops waiting
  // once no job has ended for a long while (a run stopped before its last
  // jobs); the caller then runs what no thread took.
  constexpr auto kGiveUp = std::chrono::milliseconds(2);
  auto allEnded = [&w] { return w.countsEnded.load(std::memory_order_seq_cst) >= w.countJobs; };
  for (uint32_t seen = w.countsEnded.load(std::memory_order_seq_cst); !allEnded();) {
    if (w.countsWord.waitFor(allEnded, kGiveUp)) break;
    const uint32_t now = w.countsEnded.load(std::memory_order_seq_cst);
    // The wait is given up only when a whole timeout passes without progress. If the count goes
    // from 6 to 8 during one wait, the thread waits again; if it is still 8 after the next, it
    // leaves without searching.
    if (now == seen) return;
    seen = now;
  }
  w.secondSearches.runRemaining([&](uint32_t k) { return h.searchers[thread]->run(h.searches[k]); });
}

ExactCountJob::ExactCountJob(FrameWork& work) : work_(work), selection_(work) {}

// Counts exact bits for a range of macroblocks around the choices of the first λ. When the job
// carries searches, it first helps to finish those, using selection_, and then counts with its
// separate searcher search_.
int32_t ExactCountJob::execute(JobRecord& record) {
  // Every job that runs counts as ended, failed or not: the second searches
  // wait for all of them.
  struct Ended {
    FrameWork& w;
    ~Ended() {
      // fetch_add returns the value before the addition, hence the + 1: with 12 jobs, the one that
      // reads 11 is the last and wakes the waiting threads.
      if (w.countsEnded.fetch_add(1, std::memory_order_seq_cst) + 1 == w.countJobs) w.countsWord.signal();
    }
  } ended{work_};
  const CountJobParams* p = paramsOf<CountJobParams>(record);
  if (!p) return record.fail(CodecNoInitialization);
  // The first λ of every share, before any is used.
  if (p->searches) {
    const int32_t status =
        work_.firstSearches.runAndWait([&](uint32_t k) { return selection_.run(p->searches[k]); });
    // Counting without all first λ would read slots that were never filled for this frame, so a
    // failed search ends the job here.
    if (status != 0) return record.fail(status);
  }
  search_.configure(work_.rowsPerField, work_.mbPerRow, work_.alpha);
  const SelectionArrays a = work_.fieldArrays(p->field);
  const int32_t status = prepareFirstSearch(search_, work_.coding, a, p->jobCount);
  if (status != 0) return record.fail(status);
  const double* lambdas = work_.firstLambdas.data() + size_t{p->field} * p->jobCount;
  withAlphaRange(a, p->first, p->end, p->withAlpha, [&](unsigned first, unsigned end) {
    countAroundChoice(search_, work_.coding, a, first, end, lambdas);
  });
  record.succeed();
  return 0;
}

// Applies the second λ to a range of macroblocks. The second searches of the field must have
// finished, since the λ of all its shares are read from secondLambdas.
int32_t FinalChoiceJob::execute(JobRecord& record) {
  const CountJobParams* p = paramsOf<CountJobParams>(record);
  if (!p) return record.fail(CodecNoInitialization);
  search_.configure(work_.rowsPerField, work_.mbPerRow, work_.alpha);
  const SelectionArrays a = work_.fieldArrays(p->field);
  const int32_t status = prepareSecondSearch(search_, work_.coding, a, p->jobCount);
  if (status != 0) return record.fail(status);
  const double* lambdas = work_.secondLambdas.data() + size_t{p->field} * p->jobCount;
  withAlphaRange(a, p->first, p->end, p->withAlpha,
                 [&](unsigned first, unsigned end) { applyChoice(search_, a, first, end, lambdas); });
  record.succeed();
  return 0;
}

// Does for one row what FinalChoiceJob does for a range, for frames whose choice is deferred to
// the coding job. There is no count-job record here, so the number of shares comes from the
// frame's selectionJobs.
int32_t MacroblockVlcJob::chooseRow(uint32_t frameRow) {
  FrameWork& w = work_;
  const uint32_t field = frameRow / w.rowsPerField;
  search_.configure(w.rowsPerField, w.mbPerRow, w.alpha);
  const SelectionArrays a = w.fieldArrays(field);
  if (const int32_t status = prepareSecondSearch(search_, w.coding, a, w.selectionJobs); status != 0) return status;
  const double* lambdas = w.secondLambdas.data() + size_t{field} * w.selectionJobs;
  // The range is counted within the field: with 34 rows per field and 120 macroblocks per row,
  // frame row 35 gives 120 to 239.
  const unsigned first = (frameRow % w.rowsPerField) * w.mbPerRow;
  withAlphaRange(a, first, first + w.mbPerRow, w.alpha,
                 [&](unsigned from, unsigned end) { applyChoice(search_, a, from, end, lambdas); });
  return 0;
}

// Codes its rows straight into their places in the output. A failing row does not stop the others;
// the first error is kept and reported once the loop is done.
int32_t MacroblockVlcJob::execute(JobRecord& record) {
  const VlcJobParams* p = paramsOf<VlcJobParams>(record);
  if (!p || !p->output) return record.fail(CodecNoInitialization);
  FrameWork& w = work_;
  const size_t blocks = w.coding.layout.blocks;
  const size_t mbs = w.pictureMacroblocks();
  int32_t status = 0;
  for (uint32_t i = 0; i < p->rowCount; ++i) {
    const uint32_t frameRow = p->firstRow + i;
    const uint32_t field = frameRow / w.rowsPerField;
    const size_t mb = size_t{frameRow} * w.mbPerRow;
    // A deferred choice has to be applied before the row's quantiser indices are read for coding.
    // If it fails, the row is skipped and not coded with an undecided index.
    if (w.choiceDeferred) {
      if (const int32_t s = chooseRow(frameRow); s != 0) {
        if (status == 0) status = s;
        continue;
      }
    }
    RowCodingInput in;
    in.mbPerRow = w.mbPerRow;
    in.coefficients = w.coefficients.data() + mb * blocks * kCoefficientsPerBlock;
    in.quantIndex = w.quantIndex.data() + mb;
    // There is one entry per block here, not per macroblock, so the index is scaled by the block
    // count.
    in.lastNonzero = w.lastNonzero.data() + mb * blocks;
    in.colourFlags = w.colourFlags.data() + mb;
    in.fieldFlags = w.fieldFlags.data() + mb;
    if (w.alpha) {
      in.alphaCoefficients = w.alphaCoefficients.data() + mb * kAlphaBlocksPerMacroblock * kCoefficientsPerBlock;
      // Alpha indices share the quantIndex array with the picture and start after all of its
      // macroblocks, whereas alphaLastNonzero starts at 0.
      in.alphaQuantIndex = w.quantIndex.data() + mbs + mb;
      in.alphaLastNonzero = w.alphaLastNonzero.data() + mb * kAlphaBlocksPerMacroblock;
    }
    if (w.losslessAlpha) {
      in.losslessCodes = w.losslessCodes.data() + mb * kAlphaMacroblockSamples;
      in.losslessLengths = w.losslessLengths.data() + mb * kAlphaMacroblockSamples;
      in.losslessFlags = w.losslessFlags.data() + mb;
      in.losslessCounts = w.losslessCounts.data() + mb;
    }
    // Row offsets count from the end of the field's header, though they are indexed by frame row.
    // With a stride of 100000 and a header of 640 bytes, the rows of field 1 are placed from byte
    // 100640.
    uint8_t* base = p->output + size_t{field} * p->fieldStride + p->headerBytes;
    const int32_t s = codeMacroblockRow(w.coding, in, base + w.rowOffsets[frameRow], w.rowSizes[frameRow]);
    if (s != 0 && status == 0) status = s;  // the other rows are still coded
  }
  if (status != 0) return record.fail(status);
  record.succeed();
  return 0;
}

}  // namespace kelzi
