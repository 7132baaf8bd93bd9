/*
 * Drives decodeCompressedFrame over synthetic frames whose headers, row offsets and trailers are
 * well formed but whose row data is never decoded. makeFrame builds the bytes, a Harness supplies
 * the matching setup, and install puts a FakeBandJob in each context. decode then runs the rows
 * through the thread pool, and the fakes append what they were handed to one shared log, which the
 * tests compare with the returned status. install has to come before decode, and logged data
 * offsets only mean something when the frame decoded is the one installed.
 */
#include "decoder/decoder_frame_driver.h"

#include <gtest/gtest.h>

#include "common/picture_header.h"

#include <mutex>
#include <set>
#include <stdexcept>
#include <vector>

#include "common/crc32.h"

namespace kelzi {
namespace {

// What one run saw.
struct RunRecord {
  int job;
  uint8_t field;
  uint16_t row;
  uint8_t partial;
  // Measured from the harness's own buffer, not from a pointer passed to decode in its place.
  ptrdiff_t destinationOffset;
  ptrdiff_t dataOffset;  // from the frame start
};

// Several workers append at once, so the fakes take the lock; the tests read runs without it,
// after decode has returned. With more than one worker the entries need not be in row order.
struct RunLog {
  std::mutex lock;
  std::vector<RunRecord> runs;
};

// A row decoder that records its rows and returns scripted statuses.
class FakeBandJob final : public BandJob {
 public:
  FakeBandJob(RunLog& log, const uint8_t* frame, const uint8_t* output)
      : log_(log), frame_(frame), output_(output) {}
  int32_t run() override {
    {
      // Logging comes before the scripted failures, so a row that fails or throws still counts as
      // a run.
      std::lock_guard<std::mutex> g(log_.lock);
      log_.runs.push_back({id, fieldIndex, rowIndex, partialBand, destination - output_, frameData - frame_});
    }
    if (throwOnRow == rowIndex) throw std::runtime_error("row");
    if (rowIndex == failOnRow && (failField < 0 || failField == fieldIndex)) return failStatus;
    if (rowIndex == failOnRow2 && (failField2 < 0 || failField2 == fieldIndex)) return failStatus2 ? failStatus2 : failStatus;
    return 0;
  }
  int id = 0;
  // rowIndex is a uint16_t widened to int when compared, so -1 matches no row and leaves the
  // failure switched off.
  int failOnRow = -1;
  int failOnRow2 = -1;
  int failField = -1;   // the field failOnRow fails in; any when negative
  int failField2 = -1;
  int throwOnRow = -1;
  int32_t failStatus = -5;
  int32_t failStatus2 = 0;  // failOnRow2's status; failStatus when 0

 private:
  RunLog& log_;
  const uint8_t* frame_;
  const uint8_t* output_;
};

constexpr uint32_t kFrameBytes = 8192;

// A frame of `fields` fields (one or two), each with a valid header, `rows` row
// offsets 0, 16, 32, ... and an end-of-field trailer.
std::vector<uint8_t> makeFrame(uint32_t id, unsigned fields, uint32_t rows, uint32_t lines = 1080) {
  std::vector<uint8_t> f(kFrameBytes, 0);
  const uint32_t fieldBytes = fields == 1 ? kFrameBytes : kFrameBytes / 2;
  for (unsigned i = 0; i < fields; ++i) {
    uint8_t* h = f.data() + i * fieldBytes;
    storeBigEndian32(h, expectedHeaderSize(lines));
    // The field code is 1 for a frame held in a single field, and 2 and 3 for the first and second
    // of two fields.
    h[5] = fields == 1 ? 1 : uint8_t(2 + i);
    h[6] = 0x80;
    storeBigEndian32(h + 40, id);
    storeBigEndian32(h + 356, 2);
    // Offsets count from the end of the header, not from the table. The 68th is 16 x 67 = 1072,
    // well inside the field.
    for (uint32_t r = 0; r < rows; ++r) storeBigEndian32(h + 368 + 4 * r, 16 * r);
    storeBigEndian32(h + fieldBytes - 4, kFieldEndWord);
  }
  return f;
}

void setCrcTrailers(std::vector<uint8_t>& f, unsigned fields) {
  const uint32_t fieldBytes = fields == 1 ? kFrameBytes : kFrameBytes / 2;
  for (unsigned i = 0; i < fields; ++i) {
    uint8_t* h = f.data() + i * fieldBytes;
    // The flag must be set before the checksum is taken, because this byte is among those it
    // covers. The last four bytes hold the result, replacing the end word, and are left out of the
    // sum.
    h[6] |= 0x10;
    storeBigEndian32(h + fieldBytes - 4, computeCrc32(h, int32_t(fieldBytes - 4)));
  }
}

struct Harness {
  uint32_t weights[64];
  DecoderFrameSetup setup;
  RunLog log;
  std::vector<SliceJobContext> contexts;
  // Aligned so that an ordinary decode meets the alignment rule and output + 1 breaks it. The
  // fakes write nothing here; they only measure pointers against it.
  alignas(16) uint8_t output[64 * 1024];

  DecodeThreadPool pool;
  // Contexts match workers one to one: 4 workers means 4 contexts and 3 pool threads. A count of 0
  // is raised to one context and starts no thread.
  Harness(uint32_t id, bool frameCoded, uint32_t rows, uint32_t workers = 1)
      : contexts(std::max(1u, workers)) {
    // The caller is a worker too.
    if (workers > 1) pool.startThreads(workers - 1);
    for (int i = 0; i < 64; ++i) weights[i] = 32 + i;
    setup.compressionId = id;
    setup.fixedRaster = id < 1270;
    setup.frameBytes = kFrameBytes;
    setup.frameCoded = frameCoded;
    setup.codedLines = 1080;
    setup.codedWidth = 1920;
    setup.lumaWeights = weights;
    setup.chromaWeights = weights;
    setup.macroblockRows = rows;
    setup.macroblockColumns = 120;
    setup.bytesPerPixel = 2;
    setup.componentType = 1;
    setup.frameLayout = frameCoded ? 64 : 1;
    setup.outputWidth = 1920;
    setup.outputLines = 1080;
    setup.rasterLinesPerField = frameCoded ? 1080 : 540;
    setup.rowBytes = 16;
  }
  // The fakes keep a raw pointer to the frame's bytes, so the vector must stay alive and must not
  // reallocate until decode has returned.
  void install(const std::vector<uint8_t>& frame) {
    for (size_t i = 0; i < contexts.size(); ++i) {
      auto job = std::make_shared<FakeBandJob>(log, frame.data(), output);
      job->id = int(i);
      contexts[i].bandJob = job;
    }
  }
  // Usable only after install, which creates the FakeBandJob this cast relies on.
  FakeBandJob& job(size_t i) { return static_cast<FakeBandJob&>(*contexts[i].bandJob); }
  int32_t decode(const std::vector<uint8_t>& frame, uint8_t* out = nullptr, uint32_t size = 0) {
    PoolSliceJobExecutor executor(pool);
    return decodeCompressedFrame(setup, contexts, &executor, frame.data(), size ? size : uint32_t(frame.size()),
                                 out ? out : output, sizeof(output));
  }
};

// At 720 lines the size is still 640, though 45 row offsets would need only 368 + 180 = 548. Above
// 1080 it follows the rows, rounded up: 1081 lines make 68 rows, again 640, and 4320 make 270, so
// 368 + 1080 = 1448.
TEST(FrameDriver, ExpectedHeaderSize) {
  EXPECT_EQ(expectedHeaderSize(720), 640u);
  EXPECT_EQ(expectedHeaderSize(1080), 640u);
  EXPECT_EQ(expectedHeaderSize(1081), 368u + 4 * 68);
  EXPECT_EQ(expectedHeaderSize(4320), 1448u);
}

TEST(FrameDriver, ScanWeightsFollowTheZigzag) {
  uint32_t raster[64];
  for (int p = 0; p < 64; ++p) raster[p] = 100 + p;
  // Not initialised here, so the call itself has to write the zero expected in the 65th entry.
  // Each weight is 100 plus its raster position, so an entry shows where it was read from.
  int16_t scan[65];
  fillScanWeights(raster, scan);
  // zigzag visits raster 0, 1, 8, 16, 9, 2, 3, 10 first and ends at 63
  const int visits[] = {0, 1, 8, 16, 9, 2, 3, 10};
  for (int k = 0; k < 8; ++k) EXPECT_EQ(scan[k], 100 + visits[k]);
  EXPECT_EQ(scan[63], 163);
  EXPECT_EQ(scan[64], 0);
}

struct CheckCase {
  const char* name;
  uint32_t id;
  unsigned fields;
  // A plain function pointer is enough because the cases use lambdas without captures.
  void (*damage)(std::vector<uint8_t>&, Harness&);
  int32_t status;
};

TEST(FrameDriver, FrameChecksRefuseBeforeAnyRow) {
  // The row offset cases sit on either side of a limit: after the 640-byte header and before the
  // 4-byte trailer there are 7548 data bytes, so offset 7548 is refused and 7547 passes. A table
  // of 69 rows would end at 368 + 276 = 644, past the header.
  const std::vector<CheckCase> cases = {
      {"valid", 1235, 1, [](auto&, auto&) {}, 0},
      {"valid two fields", 1241, 2, [](auto&, auto&) {}, 0},
      {"other compression ID", 1235, 1, [](auto& f, auto&) { storeBigEndian32(&f[40], 1237); }, -8},
      {"no bytes per pixel", 1235, 1, [](auto&, auto& h) { h.setup.bytesPerPixel = 0; }, -16},
      {"field code 0", 1235, 1, [](auto& f, auto&) { f[5] = 0; }, -4},
      {"field code 4", 1235, 1, [](auto& f, auto&) { f[5] = 4; }, -4},
      {"field code 2 in a frame-coded ID", 1235, 1, [](auto& f, auto&) { f[5] = 2; }, -4},
      {"field code 1 in a two-field ID", 1241, 2, [](auto& f, auto&) { f[5] = 1; }, -4},
      {"header size", 1235, 1, [](auto& f, auto&) { storeBigEndian32(&f[0], 644); }, -3},
      {"unknown ID in the second header", 1241, 2, [](auto& f, auto&) { storeBigEndian32(&f[4096 + 40], 1254); }, -3},
      {"colour code 5", 1235, 1, [](auto& f, auto&) { f[44] = 5; }, -3},
      {"word 356", 1235, 1, [](auto& f, auto&) { storeBigEndian32(&f[356], 3); }, -3},
      {"alpha bit", 1235, 1, [](auto& f, auto&) { f[7] |= 1; }, -3},
      {"RGB bit below 1270 is followed", 1235, 1, [](auto& f, auto&) { f[44] = 1; }, 0},
      {"RGB bit against a 1270 decoder", 1270, 1, [](auto& f, auto&) { f[44] = 1; }, -44},
      {"row offset past the data", 1235, 1, [](auto& f, auto&) { storeBigEndian32(&f[368 + 4 * 67], 8192 - 640 - 4); }, -3},
      {"row offset at the last data byte", 1235, 1, [](auto& f, auto&) { storeBigEndian32(&f[368 + 4 * 67], 8192 - 640 - 5); }, 0},
      {"row table larger than the header", 1235, 1, [](auto&, auto& h) { h.setup.macroblockRows = 69; }, -3},
      {"variable size on two fields", 1241, 2, [](auto& f, auto&) { f[5] |= 0x10; }, -3},
      {"end word", 1235, 1, [](auto& f, auto&) { f[8191] ^= 1; }, -28},
      {"second field end word", 1241, 2, [](auto& f, auto&) { f[4095 + 4096] ^= 1; }, -28},
      {"CRC over a data byte", 1235, 1,
       [](auto& f, auto&) {
         // The checksum is stored first and the byte changed afterwards; in the other order the
         // trailer would match again.
         setCrcTrailers(f, 1);
         f[1000] ^= 0x40;
       },
       -28},
      {"CRC intact", 1241, 2, [](auto& f, auto&) { setCrcTrailers(f, 2); }, 0},
      {"no trailer check", 1235, 1,
       [](auto& f, auto& h) {
         // The same flipped end word gives -28 in the case above that leaves checking on.
         h.setup.verifyTrailer = false;
         f[8191] ^= 1;
       },
       0},
  };
  for (const CheckCase& c : cases) {
    const bool two = c.fields == 2;
    Harness h(c.id, !two, two ? 34 : 68);
    // Set before the damage runs, so that a case can switch it off again.
    h.setup.verifyTrailer = true;
    std::vector<uint8_t> frame = makeFrame(c.id, c.fields, two ? 34 : 68);
    c.damage(frame, h);
    h.install(frame);
    EXPECT_EQ(h.decode(frame), c.status) << c.name;
    const std::string name = c.name;
    // In these two cases the fault lies in the second field, so rows of the first may already have
    // run.
    if (c.status != 0 && name != "unknown ID in the second header" && name != "second field end word") {
      EXPECT_TRUE(h.log.runs.empty()) << c.name << ": rows ran before the refusal";
    }
    // One field of 68 rows and two of 34 both come to 68 runs.
    if (c.status == 0) {
      EXPECT_EQ(h.log.runs.size(), 68u) << c.name;
    }
  }
}

TEST(FrameDriver, OutputAlignmentOnlyForFixedRasterIds) {
  for (uint32_t id : {1235u, 1271u}) {
    Harness h(id, true, 68);
    std::vector<uint8_t> frame = makeFrame(id, 1, 68);
    h.install(frame);
    EXPECT_EQ(h.decode(frame, h.output + 1), id == 1235 ? -20 : 0) << id;
  }
}

TEST(FrameDriver, VariableSizeFieldTakesTheCallersSize) {
  Harness h(1271, true, 68);
  h.setup.verifyTrailer = true;
  std::vector<uint8_t> frame = makeFrame(1271, 1, 68);
  // This bit makes the size passed to decode count instead of setup.frameBytes, which still says
  // 8192. The end word therefore has to sit in the last four of the 2000 bytes.
  frame[5] |= 0x10;
  frame.resize(2000);
  storeBigEndian32(&frame[1996], kFieldEndWord);
  for (uint32_t r = 0; r < 68; ++r) storeBigEndian32(&frame[368 + 4 * r], 4 * r);
  h.install(frame);
  EXPECT_EQ(h.decode(frame), 0);
  // too short for the header and its trailer
  std::vector<uint8_t> tiny(frame.begin(), frame.begin() + 643);
  // One byte less than the 640-byte header plus the 4-byte trailer.
  EXPECT_EQ(h.decode(tiny), -3);
  // a fixed-size field larger than the caller's input
  frame[5] = 1;
  EXPECT_EQ(h.decode(frame), -3);
}

struct PlacementCase {
  uint32_t frameLayout;
  uint32_t componentType;
  int32_t status;
  std::vector<std::pair<ptrdiff_t, ptrdiff_t>> passes;  // coded field offset, output offset
};

TEST(FrameDriver, TwoFieldPlacementByFrameLayout) {
  // rowBytes 16, 540 lines per field, gap 32: field block 16 * 540 + 32
  const ptrdiff_t B = 16 * 540 + 32, B64 = 16 * 540 + 16 * 540 / 4 + 32;
  // Layouts 1 and 64 interleave, so the second field starts one line down; 4 and 128 stack the
  // fields, at 8640 + 32 = 8672 and 8640 + 2160 + 32 = 10832. Layouts 8 and 256 stack them in
  // swapped order. The entries with a single pass decode just one of the coded fields, and layout
  // 2 is refused.
  const std::vector<PlacementCase> cases = {
      {1, 1, 0, {{0, 0}, {4096, 16}}},     {64, 64, 0, {{0, 0}, {4096, 4}}},
      {4, 1, 0, {{0, 0}, {4096, B}}},      {128, 64, 0, {{0, 0}, {4096, B64}}},
      {8, 1, 0, {{0, B}, {4096, 0}}},      {256, 1, 0, {{0, B}, {4096, 0}}},
      {16, 1, 0, {{0, 0}}},                {512, 1, 0, {{0, 0}}},
      {32, 1, 0, {{4096, 0}}},             {1024, 1, 0, {{4096, 0}}},
      {2, 1, -36, {}},
  };
  for (const PlacementCase& c : cases) {
    Harness h(1241, false, 34);
    h.setup.frameLayout = c.frameLayout;
    h.setup.componentType = c.componentType;
    h.setup.interfieldGap = 32;
    std::vector<uint8_t> frame = makeFrame(1241, 2, 34);
    h.install(frame);
    ASSERT_EQ(h.decode(frame), c.status) << c.frameLayout;
    // An assertion, because the loop below indexes into runs. With one worker the log is in claim
    // order, so pass p starts at entry 34 x p.
    ASSERT_EQ(h.log.runs.size(), 34 * c.passes.size()) << c.frameLayout;
    for (size_t p = 0; p < c.passes.size(); ++p) {
      const RunRecord& r = h.log.runs[p * 34];
      // The index counts passes, not coded fields: layout 32 reads the second coded field, at
      // 4096, as field 0.
      EXPECT_EQ(r.field, p);
      EXPECT_EQ(r.dataOffset, c.passes[p].first + 640) << c.frameLayout;
      EXPECT_EQ(r.destinationOffset, c.passes[p].second) << c.frameLayout << " pass " << p;
    }
  }
  // Zero row bytes: the placement uses width x bytes per pixel.
  Harness h(1241, false, 34);
  h.setup.rowBytes = 0;
  std::vector<uint8_t> frame = makeFrame(1241, 2, 34);
  h.install(frame);
  ASSERT_EQ(h.decode(frame), 0);
  // Entry 34 is the first row of the second field, one line of 3840 bytes down in layout 1.
  EXPECT_EQ(h.log.runs[34].destinationOffset, 1920 * 2);
}

TEST(FrameDriver, EveryRowClaimedOnceWhateverTheWorkers) {
  for (uint32_t workers : {1u, 4u, 15u}) {
    Harness h(1235, true, 68, workers);
    std::vector<uint8_t> frame = makeFrame(1235, 1, 68);
    h.install(frame);
    ASSERT_EQ(h.decode(frame), 0);
    // A multiset keeps duplicates, so a row claimed twice shows up in its count.
    std::multiset<int> rows;
    for (auto& r : h.log.runs) {
      rows.insert(r.row);
      // 68 rows cover 1088 lines, 8 more than the 1080 coded, so the last row is partial.
      EXPECT_EQ(r.partial, r.row == 67 ? 1 : 0) << "row " << r.row;
    }
    ASSERT_EQ(rows.size(), 68u) << workers;
    for (int r = 0; r < 68; ++r) EXPECT_EQ(rows.count(r), 1u) << "row " << r;
  }
  // 720 lines fill 45 rows exactly: no partial row.
  Harness h(1252, true, 45);
  h.setup.codedLines = 720;
  std::vector<uint8_t> frame = makeFrame(1252, 1, 45, 720);
  h.install(frame);
  ASSERT_EQ(h.decode(frame), 0);
  for (auto& r : h.log.runs) EXPECT_EQ(r.partial, 0);
}

TEST(FrameDriver, FailuresStopTheirWorkerAndReportTheLowestContext) {
  // One worker: a failing row ends the field at once.
  {
    Harness h(1235, true, 68);
    std::vector<uint8_t> frame = makeFrame(1235, 1, 68);
    h.install(frame);
    h.job(0).failOnRow = 10;
    h.job(0).failStatus = -7;
    EXPECT_EQ(h.decode(frame), -7);
    // Rows 0 to 10, the failing one included.
    EXPECT_EQ(h.log.runs.size(), 11u);
  }
  // Several workers: rows 5 and 6 fail in whichever worker claims them; those
  // two workers stop, the others finish the field, and the lower context's
  // status is the result. A frame takes no more workers than can run at
  // once, so on one or two processors every worker stops on a failing row
  // and the field ends there.
  for (int trial = 0; trial < 20; ++trial) {
    Harness h(1235, true, 68, 4);
    const uint32_t workers = h.pool.workersNow();
    std::vector<uint8_t> frame = makeFrame(1235, 1, 68);
    h.install(frame);
    for (int i = 0; i < 4; ++i) {
      // The status names its context, so with row 5 failing in context 3 and row 6 in context 1
      // the result must be -41. Every job gets the same script because any worker may claim either
      // row.
      h.job(i).failStatus = -40 - i;
      h.job(i).failOnRow = 5;
      h.job(i).failOnRow2 = 6;
    }
    int32_t s = h.decode(frame);
    int failed[2] = {-1, -1};
    std::set<int> rows;
    for (auto& r : h.log.runs) {
      EXPECT_TRUE(rows.insert(r.row).second) << "row " << r.row << " ran twice";
      if (r.row == 5) failed[0] = r.job;
      if (r.row == 6) failed[1] = r.job;
    }
    if (workers == 1) {
      // The only worker stopped at row 5, so row 6 was never claimed and rows 0 to 5 make six.
      EXPECT_EQ(failed[1], -1);
      EXPECT_EQ(s, -40 - failed[0]);
      EXPECT_EQ(rows.size(), 6u);
      continue;
    }
    // A worker stops at its first failure, so one context cannot have met both.
    ASSERT_NE(failed[0], failed[1]);
    EXPECT_EQ(s, -40 - std::min(failed[0], failed[1]));
    if (workers == 2) {
      // Rows 0 to 6 ran; once both have failed, nobody is left to claim row 7.
      EXPECT_EQ(rows.size(), 7u) << "both workers stop";
    } else {
      EXPECT_EQ(rows.size(), 68u) << "the other workers finish the field";
    }
  }
  // An exception in a row becomes -15. One worker does not go on to the
  // second field; several claim both fields' rows from one counter, so the
  // others may have started rows of the second field, each once.
  for (uint32_t workers : {1u, 3u}) {
    Harness h(1241, false, 34, workers);
    std::vector<uint8_t> frame = makeFrame(1241, 2, 34);
    h.install(frame);
    for (uint32_t i = 0; i < workers; ++i) h.job(i).throwOnRow = 3;
    EXPECT_EQ(h.decode(frame), -15);
    std::set<std::pair<int, int>> rows;
    for (auto& r : h.log.runs) {
      // Keyed by field and row, since both fields number their rows from 0 to 33.
      EXPECT_TRUE(rows.insert({r.field, r.row}).second) << "field " << int(r.field) << " row " << r.row;
      if (workers == 1) {
        EXPECT_EQ(r.field, 0);
      }
    }
  }
  // A failure in the first field wins over one in the second, whichever
  // context meets which.
  for (int trial = 0; trial < 20; ++trial) {
    Harness h(1241, false, 34, 4);
    std::vector<uint8_t> frame = makeFrame(1241, 2, 34);
    h.install(frame);
    for (int i = 0; i < 4; ++i) {
      // Row 33 ends the first field and row 0 opens the second, so the two failing rows are
      // claimed one after the other and either may fail first in time.
      h.job(i).failOnRow = 33;
      h.job(i).failField = 0;
      h.job(i).failOnRow2 = 0;
      h.job(i).failField2 = 1;
      h.job(i).failStatus = -40 - i;
      h.job(i).failStatus2 = -20;
    }
    const int32_t s = h.decode(frame);
    // First-field failures give -40 to -43 and second-field ones -20, so the range alone tells
    // which field won.
    EXPECT_TRUE(s <= -40 && s >= -43) << s;
  }
}

}  // namespace
}  // namespace kelzi
