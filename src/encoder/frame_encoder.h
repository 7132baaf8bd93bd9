// The frame encoder: turns one uncompressed frame into one compressed frame.
//
// Per frame it runs the job phases one after another: macroblock transform
// with the bit-cost estimates and the lossless coding of an alpha plane (one
// job per macroblock row); quantiser selection in one run of three steps (the
// first λ of each interleaved share of every field, each share with an equal
// part of the field's bit budget; the first choice and exact counts of
// contiguous ranges of macroblocks; the second λ of each share, which also
// sums its chosen bits per row), the searches taken by the run's first jobs
// and by its threads once the counting has ended, so that no barrier of the
// manager stands between the steps; the row sizing from those sums; and
// entropy coding (one job per row, each row at the place the sizing fixed,
// after its macroblocks take their final index). A field that does not fit
// as chosen takes the final choice in a phase of its own first (longer
// ranges), and is requantised until it fits its share of the frame. Each
// field then ends with zero padding and its trailer. The jobs of a phase are
// many and small, so that the manager's threads, each taking the next job as
// it ends one, finish a phase together whatever their number; no job's
// result depends on which thread runs it or on how many jobs there are.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "encoder/bit_cost_estimator.h"
#include "encoder/code_tables.h"
#include "encoder/macroblock_layout.h"
#include "encoder/encoder_jobs.h"
#include "encoder/frame_work.h"
#include "threads/job_list.h"
#include "threads/job_list_manager.h"
#include "common/picture_header.h"

namespace kelzi {

// Most worker threads a frame encoder runs.
constexpr uint32_t kMaxEncodeThreads = 48;

// Selection shares per field, each with its own λ. Fixed, so that the chosen
// quantisers (and the coded bytes) do not depend on the number of threads;
// the per-macroblock work of the selection is split into ranges instead.
constexpr uint32_t kSelectionJobsPerField = 8;

// Tests: false makes every frame run the final choice phase and size its rows
// from it, as a frame that does not fit as chosen does.
void setRowSumSizingForTests(bool on);

// What the encoder handle hands over at configuration.
struct EncoderConfig {
  const EncoderCodeTables* tables = nullptr;
  const uint32_t* lumaReciprocals = nullptr;    // 64, scan order
  const uint32_t* chromaReciprocals = nullptr;  // 64, scan order
  uint32_t compressionId = 0;
  uint8_t headerVersion = 0;
  bool resolutionIndependent = false;
  uint32_t chromaFormat = 2;      // 1 4:2:0, 2 4:2:2, 3 4:4:4
  uint32_t sampleDepth = 8;       // 8, 10 or 12: the header's depth code
  uint32_t fields = 1;            // coded pictures per frame: 1 or 2
  bool interlaced = false;
  bool fieldBitCoded = false;     // macroblock headers carry a field bit
  uint32_t codedWidth = 0;
  uint32_t codedLines = 0;        // lines of the whole frame
  uint32_t rowsPerField = 0;      // macroblock rows of one coded picture
  uint32_t mbPerRow = 0;
  uint32_t frameBytes = 0;
  uint32_t codingBitBudget = 0;   // bits for the macroblocks of one coded picture
  bool crcTrailer = false;
  bool unpadded = false;
  bool alpha = false;
  bool losslessAlpha = false;
  bool alphaFlag3 = false;
  uint16_t extraValue1 = 0;
  uint16_t extraValue2 = 0;
  uint8_t colourCode = 0;
};

// Phase-1 input of one transform worker: reads and transforms macroblock
// rows of the caller's raster. Each worker owns one; it is used by one thread
// at a time.
class MacroblockRowSource {
 public:
  virtual ~MacroblockRowSource() = default;
  // 0 when the source can read the raster, else the codec status that
  // configuring the encoder reports.
  virtual int32_t status() const { return 0; }
  // Fills the coefficients (blocks x 64 per macroblock, scan order) of
  // macroblock row `row` of field `field` from `input`, the alpha plane's
  // (4 x 64 per macroblock) when alphaCoefficients is not null (the samples
  // themselves, centred, when the plane is coded losslessly), and one
  // colour flag (4:4:4: 1 = untransformed coefficients) and one field flag
  // (1 = field order) per macroblock. Returns 0 or a codec status.
  virtual int32_t transformRow(const uint8_t* input, unsigned field, unsigned row, int16_t* coefficients,
                               int16_t* alphaCoefficients, uint8_t* colourFlags, uint8_t* fieldFlags) = 0;
};

// Makes the source of one worker; null when it cannot be made.
using RowSourceFactory = std::function<std::unique_ptr<MacroblockRowSource>()>;

class FrameEncoder {
 public:
  FrameEncoder();
  ~FrameEncoder();
  FrameEncoder(const FrameEncoder&) = delete;
  FrameEncoder& operator=(const FrameEncoder&) = delete;

  // Takes the format and allocates the per-frame arrays: 0, -7 (memory), -18
  // (a coding mode this encoder does not build). The encoder cannot encode
  // until a configuration has succeeded.
  int32_t configure(const EncoderConfig& setup, RowSourceFactory sources);

  // Bands of macroblock rows a frame can be split into.
  uint32_t getMaxJobCount() const { return setup_.rowsPerField * setup_.fields; }

  // Worker threads (0 counts as 1; at most 48 and at most getMaxJobCount()),
  // with one row source per worker: 0 or -7.
  int32_t setThreadCount(uint32_t count);
  uint32_t threadCount() const { return threads_; }
  // Threads that took part in the last phase run, the encoding thread among
  // them: at most threadCount() and as many as can run at once.
  uint32_t threadsTakingPart() const { return manager_ ? manager_->lastRunThreads() : 0; }

  // Encodes one frame of the configured format: 0 and *outSize = the bytes
  // written, or a codec status (-8 when not configured).
  int32_t encodeFrame(const uint8_t* input, uint8_t* output, uint32_t* outSize);

  bool configured() const { return configured_; }
  const EncoderConfig& setup() const { return setup_; }
  uint32_t headerBytes() const { return headerBytes_; }
  // Rows of each transform and entropy job, field 0's jobs first.
  const std::vector<uint16_t>& rowsTable() const { return rowsTable_; }
  // Jobs of the selection's per-macroblock phases (counting and final choice).
  size_t rangeJobCount() const { return countParams_.size(); }
  // Requantisation passes the last frame needed, per field.
  const std::vector<unsigned>& requantisationPasses() const { return passes_; }

 private:
  // The records and list of one phase, bound once to the phase's parameters
  // and workers and run again for every frame.
  struct Phase {
    JobList list;
    std::vector<JobRecord> records;
  };

  int32_t buildJobs();
  template <typename Params>
  void bindPhase(Phase& phase, std::vector<Params>& params, const std::vector<std::unique_ptr<JobWorker>>& workers,
                 uint32_t homeRuns);
  int32_t runPhase(Phase& phase);
  int32_t layoutFields(uint8_t* output);
  // Sizes the rows of every field from the shares' row sums; false when a
  // share has none or a field does not fit as chosen (nothing is final then).
  bool layoutFromShares();
  void writeRowTable(uint8_t* output, uint32_t field) const;
  int32_t closeFields(uint8_t* output, uint32_t* outSize);

  EncoderConfig setup_;
  RowSourceFactory sourceFactory_;
  bool configured_ = false;
  uint32_t threads_ = 1;
  uint32_t headerBytes_ = 0;
  FrameWork work_;
  std::vector<uint16_t> rowsTable_;
  std::vector<uint32_t> jobFirstRow_;  // frame row of each transform and coding job's first row

  std::unique_ptr<JobListManager> manager_;
  Phase transformPhase_, countPhase_, finalPhase_, codingPhase_;
  CountingRunHelp countingHelp_;
  std::vector<std::unique_ptr<JobWorker>> transformJobs_, countJobs_, finalJobs_, codingJobs_;
  // One search runner a thread: the counting run's threads run the second
  // searches through them.
  std::vector<std::unique_ptr<QuantiserSelectionJob>> selectionJobs_;
  std::vector<TransformJobParams> transformParams_;
  std::vector<SelectionJobParams> firstSearchParams_, secondSearchParams_;
  std::vector<CountJobParams> countParams_, finalParams_;
  std::vector<VlcJobParams> codingParams_;
  std::vector<uint32_t> codedBytes_;
  std::vector<unsigned> passes_;
};

}  // namespace kelzi
