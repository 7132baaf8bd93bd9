// The line driver of the 16-bit resampler classes: row placement in the
// application raster, the narrowing walk over the band, statuses, and a
// narrowing then widening round trip.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "raster/factory/converter_factory.h"
#include "raster/core/raster_writer.h"
#include "resample/line_resampler16.h"

namespace kelzi {
namespace {

// Raster base address the driver only computes with (never dereferenced).
uint8_t* const kDest = reinterpret_cast<uint8_t*>(uintptr_t{1} << 40);
// Lies 2 TiB above kDest, so an offset measured from the wrong one of the two bases is off by 2^41
// and cannot match an expected value.
uint8_t* const kAux = reinterpret_cast<uint8_t*>(uintptr_t{3} << 40);

// Subtracts the addresses as integers, because pointer subtraction is defined only inside one
// array and these bases belong to none. The cast to a signed type turns the wrapped difference
// negative when p lies below base.
int64_t offsetFrom(const uint8_t* base, const uint8_t* p) {
  return static_cast<int64_t>(reinterpret_cast<uintptr_t>(p) - reinterpret_cast<uintptr_t>(base));
}

// Stores what each call receives instead of writing pixels, which is what lets the tests pass
// made-up raster addresses. Calls are appended in order, so an index into calls is also the order
// in which the driver wrote.
struct RecordingWriter : RasterWriter {
  struct Call {
    uint8_t* row;
    uint8_t* low;
    uint8_t* high;
    uint32_t firstLine, lineCount;
    uint8_t twoPlanes;
    std::vector<uint16_t> luma, cb, cr;
  };
  int32_t writePlanarLines(const void* y, const void* cb, const void* cr, uint8_t* raster, uint32_t firstLine,
                           uint32_t lineCount, const ConvertOptions* o) override {
    // The options are read without a null check, so the driver has to pass them with each row. The
    // plane addresses and the splitTenBit flag are copied out here because the tests look at them
    // only after the call has returned.
    Call c{raster, o->lowPlane, o->highPlane, firstLine, lineCount, o->splitTenBit, {}, {}, {}};
    if (keepLines) {
      const auto* a = static_cast<const uint16_t*>(y);
      const auto* b = static_cast<const uint16_t*>(cb);
      const auto* d = static_cast<const uint16_t*>(cr);
      // Copies the samples, so the record does not depend on the driver's line buffers after the
      // call. A chroma line is half as long as luma: 1920 luma samples go with 960 of cb and 960
      // of cr.
      c.luma.assign(a, a + lumaSamples);
      c.cb.assign(b, b + lumaSamples / 2);
      c.cr.assign(d, d + lumaSamples / 2);
    }
    // Recorded before the status is returned, so a refused row still counts. With status -2 the
    // driver stops after one recorded call.
    calls.push_back(std::move(c));
    return status;
  }
  std::vector<Call> calls;
  bool keepLines = false;
  // Has to be set together with keepLines: at 0 the recorded lines are empty, and a value above
  // the real line length would read past the driver's buffers.
  size_t lumaSamples = 0;
  int32_t status = 0;
};

// Base case the tests vary: 1440 samples widened 4:3 to 1920, in bands of 16 lines. With
// componentType 16 and colourCode 4 a row takes 1920 * 4 = 7680 bytes, and half of the 1080 frame
// lines take 540 * 7680 = 4147200 bytes, which is where the second field begins.
ResamplerConfig decoderConfig() {
  ResamplerConfig c;
  c.widening = 1;
  c.inWidth = 1440;
  c.outWidth = 1920;
  c.bandLines = 16;
  c.scale = 1;
  c.componentType = 16;
  c.colourCode = 4;
  c.mode = 1;
  c.frameLines = 1080;
  c.frameLayout = 128;
  c.fieldSplit = 1;
  c.offsetBinary = 1;
  return c;
}

// Widens one band of `rows` rows and returns the writer's calls.
std::vector<RecordingWriter::Call> widen(const ResamplerConfig& config, int32_t rows, uint8_t* aux = nullptr) {
  LineResampler16Simd r;
  EXPECT_EQ(r.configure(config), 0);
  // Two samples per pixel hold the full-width luma plane and the two half-width chroma planes:
  // 1440 * 2 * 16 = 46080. The value 512 is the zero level of offset binary input.
  std::vector<int16_t> band(size_t(config.inWidth) * 2 * size_t(config.bandLines), 512);
  RecordingWriter writer;
  ResampleBand b{0, rows, aux, kDest};
  // Widened rows leave through the writer and the raster address in the band, so the output
  // pointer stays null.
  EXPECT_EQ(r.processLines(band.data(), nullptr, &writer, &b), 0);
  return writer.calls;
}

TEST(LineDriver, WidenedRowsLandByFieldLayout) {
  // p is the row pitch in bytes and f the distance from the first field area to the second, as
  // derived from decoderConfig.
  const int64_t p = 7680, f = 4147200;
  struct Case {
    const char* name;
    int32_t frameLayout, fieldSplit;
    std::vector<int64_t> rows;  // destination offsets of the writer calls, in order
  };
  auto fields = [&](bool swap) {
    std::vector<int64_t> v;
    for (int r = 0; r < 16; ++r) v.push_back(((r & 1) != swap ? f : 0) + (r / 2) * p);
    // Rows of a pair share the line r / 2 inside their field. Without swap the odd rows go to the
    // second area, so row 3 lands at 4147200 + 7680; with swap the even rows go there, so row 0
    // lands at 4147200.
    return v;
  };
  std::vector<int64_t> evenOnly, bothToOne, doubled, consecutive;
  // Only 8 calls are expected for 16 rows, because odd rows are dropped before they reach the
  // writer.
  for (int k = 0; k < 8; ++k) evenOnly.push_back(k * p);
  for (int r = 0; r < 16; ++r) {
    // Rows 2k and 2k + 1 get the same address, so the odd row, written second, is the one that
    // stays: rows 6 and 7 both go to 3 * 7680 = 23040.
    bothToOne.push_back((r / 2) * p);
    // Each row skips one raster line, leaving room for the other field: row 5 goes to 10 * 7680 =
    // 76800.
    doubled.push_back(2 * r * p);
    consecutive.push_back(r * p);
  }
  const Case cases[] = {
      {"separated fields, first field first", 128, 1, fields(false)},
      {"separated fields, second field first", 256, 1, fields(true)},
      {"one field, even rows only", 16, 1, evenOnly},
      {"one field, odd rows last", 32, 1, bothToOne},
      {"field rows into an interleaved raster", 64, 0, doubled},
      {"field rows into a separated raster", 4, 0, consecutive},
      {"interleaved progressive raster", 1, 1, consecutive},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResamplerConfig config = decoderConfig();
    config.frameLayout = c.frameLayout;
    config.fieldSplit = c.fieldSplit;
    const auto calls = widen(config, 16);
    // Has to stop the case on a mismatch, since the loop below indexes the expected rows by the
    // number of calls.
    ASSERT_EQ(calls.size(), c.rows.size());
    for (size_t i = 0; i < calls.size(); ++i) {
      EXPECT_EQ(offsetFrom(kDest, calls[i].row), c.rows[i]) << "call " << i;
      // The address alone carries the row's position, so the line number stays 0 for each row.
      // Passing the row number as well would let a writer that adds it to the address move the row
      // twice.
      EXPECT_EQ(calls[i].firstLine, 0u);
      EXPECT_EQ(calls[i].lineCount, 1u);
      EXPECT_EQ(calls[i].twoPlanes, 1);
    }
  }
}

TEST(LineDriver, RowPitchFromTheRasterLayout) {
  struct Case {
    int32_t componentType, colourCode, rowBytes;
    int64_t pitch;
  };
  // With rowBytes 0 the pitch follows from 1920 samples and the bytes per pixel of the layout: 4
  // gives 7680, 8 gives 15360, 2 gives 3840, and 8/3 gives 5120. A positive rowBytes is taken as
  // it is, while -5 is ignored like 0.
  const Case cases[] = {{16, 4, 0, 7680},   {1024, 4, 0, 5120}, {32, 4, 0, 15360}, {1, 4, 0, 3840},
                        {64, 8, 0, 3840},   {16, 2, 0, 15360},  {16, 4, 8192, 8192}, {16, 4, -5, 7680}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.componentType << " " << c.colourCode << " " << c.rowBytes);
    ResamplerConfig config = decoderConfig();
    config.componentType = c.componentType;
    config.colourCode = c.colourCode;
    config.rowBytes = c.rowBytes;
    // This layout places rows one after another, so the address of the second call is exactly one
    // pitch.
    config.frameLayout = 1;
    const auto calls = widen(config, 2);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(offsetFrom(kDest, calls[1].row), c.pitch);
  }
  // Without frame lines the second field sits half the band buffer's rows on.
  ResamplerConfig config = decoderConfig();
  // The layout is the separated one again, so row 1 opens the second field. With no frame height
  // the distance falls back to the 16 band lines: 8 * 7680 = 61440.
  config.frameLines = 0;
  const auto calls = widen(config, 2);
  EXPECT_EQ(offsetFrom(kDest, calls[1].row), 16 * 7680 / 2);
}

TEST(LineDriver, SplitRasterPlaneAddresses) {
  ResamplerConfig config = decoderConfig();
  config.componentType = 64;
  config.frameLayout = 4;
  // With a second base the low plane is addressed from kAux and the high plane from kDest. Row 1
  // opens the second field, whose distance is 540 * 3840 = 2073600 for the plain row address but
  // 1.25 times that, 2592000, for both planes.
  const auto calls = widen(config, 3, kAux);
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(offsetFrom(kDest, calls[1].row), 2073600);
  EXPECT_EQ(offsetFrom(kDest, calls[1].high), 2592000);
  EXPECT_EQ(offsetFrom(kAux, calls[1].low), 2592000);
  // Row 2 is the second line of the first field. It shows the two pitches: 3840 bytes in the high
  // plane and a quarter of that, 960, in the low plane.
  EXPECT_EQ(offsetFrom(kDest, calls[2].high), 3840);
  EXPECT_EQ(offsetFrom(kAux, calls[2].low), 960);
  // One base: the quarter-size part first, the main part after it.
  const auto single = widen(config, 2);
  // Comes to 7680 bytes, from 8 lines of 3840, half of the 16 band lines. Row 0 therefore has its
  // low plane at 0 and its high plane at 7680.
  const int64_t quarter = (8 * 3840) / 4;
  EXPECT_EQ(offsetFrom(kDest, single[0].low), 0);
  EXPECT_EQ(offsetFrom(kDest, single[0].high), quarter);
  EXPECT_EQ(offsetFrom(kDest, single[1].low), 2073600 + quarter);
  EXPECT_EQ(offsetFrom(kDest, single[1].high), 2073600 + 2 * quarter);
}

TEST(LineDriver, TheFieldGapLiesBetweenTheFieldAreas) {
  // The second field begins half the frame plus the gap after the first; in
  // a split raster the field area holds 1.25 times the lines, the gap is
  // added as it is.
  const int64_t gap = 4096;
  ResamplerConfig config = decoderConfig();
  config.fieldGap = static_cast<int32_t>(gap);
  const auto rows = widen(config, 4);
  ASSERT_EQ(rows.size(), 4u);
  // Rows 1 and 3 belong to the second field and move by the gap, row 1 to 4147200 + 4096 =
  // 4151296. Row 2 belongs to the first field and must stay one pitch from the base.
  EXPECT_EQ(offsetFrom(kDest, rows[1].row), 4147200 + gap);
  EXPECT_EQ(offsetFrom(kDest, rows[3].row), 4147200 + gap + 7680);
  EXPECT_EQ(offsetFrom(kDest, rows[2].row), 7680);
  // Here row 0 opens the second field, which shows that the gap follows the field area and not the
  // parity of the row.
  config.frameLayout = 256;
  EXPECT_EQ(offsetFrom(kDest, widen(config, 1)[0].row), 4147200 + gap);
  config.componentType = 64;
  config.frameLayout = 4;
  const auto split = widen(config, 2, kAux);
  ASSERT_EQ(split.size(), 2u);
  EXPECT_EQ(offsetFrom(kDest, split[1].row), 2073600 + gap);
  // Scaling the gap along with the field area would give 2592000 + 5120 here; the expected address
  // is 2592000 + 4096.
  EXPECT_EQ(offsetFrom(kDest, split[1].high), 2592000 + gap);
  EXPECT_EQ(offsetFrom(kAux, split[1].low), 2592000 + gap);
  EXPECT_EQ(offsetFrom(kDest, split[0].high), 0);
}

// Records the narrowing kernel calls instead of running them.
struct CountingResampler : LineResampler16Simd {
  // Relies on processLines reaching the kernel through the virtual call. Returning 0 lets the walk
  // go on to the next plane, and the output buffer is left as it was.
  int32_t downsampleLine(int16_t* s, int16_t* d, int32_t component, const PolyphaseTable* t,
                         int32_t selector) override {
    calls.push_back({s, d, component, t, selector});
    return 0;
  }
  struct Call {
    int16_t *source, *destination;
    int32_t component;
    const PolyphaseTable* table;
    int32_t selector;
  };
  std::vector<Call> calls;
};

TEST(LineDriver, NarrowingWalksEveryPlaneOfEveryRow) {
  CountingResampler r;
  ResamplerConfig c;
  c.inWidth = 1920;
  c.outWidth = 1440;
  c.bandLines = 1080;
  c.mode = 1;
  ASSERT_EQ(r.configure(c), 0);
  // Sized for all 1080 band lines although 16 rows are processed, because the chroma planes start
  // after the full band height and not after the rows in use.
  std::vector<int16_t> in(1920 * 2 * 1080), out(1440 * 2 * 1080);
  ResampleBand band{0, 16, nullptr, nullptr};
  ASSERT_EQ(r.processLines(in.data(), out.data(), nullptr, &band), 0);
  // Three planes for each of 16 rows.
  ASSERT_EQ(r.calls.size(), 48u);
  for (int row = 0; row < 16; ++row) {
    const auto* y = &r.calls[size_t(3 * row)];
    EXPECT_EQ(y[0].component, 1);
    // The plane stored right after luma goes to the kernel as component 3 and the last one as
    // component 2, so the numbers do not follow the order in memory.
    EXPECT_EQ(y[1].component, 3);
    EXPECT_EQ(y[2].component, 2);
    EXPECT_EQ(y[0].source, in.data() + 1920 * row);
    // The first chroma plane starts at 1920 * 1080 = 2073600 and its rows are 960 samples apart,
    // so row 5 is read from 2078400. The last plane starts another 960 * 1080 samples further on.
    EXPECT_EQ(y[1].source, in.data() + 1920 * 1080 + 960 * row);
    EXPECT_EQ(y[2].source, in.data() + 1920 * 1080 + 960 * 1080 + 960 * row);
    // The output has the same three-plane order with its own widths, 1440 and 720, and the same
    // 1080 lines per plane.
    EXPECT_EQ(y[0].destination, out.data() + 1440 * row);
    EXPECT_EQ(y[1].destination, out.data() + 1440 * 1080 + 720 * row);
    EXPECT_EQ(y[2].destination, out.data() + 1440 * 1080 + 720 * 1080 + 720 * row);
    // Compares addresses: the driver must pick this very table from the 1920 to 1440 ratio.
    EXPECT_EQ(y[0].table, &kN34);
    EXPECT_EQ(y[0].selector, 1);
  }
}

TEST(LineDriver, Statuses) {
  std::vector<int16_t> buffer(1440 * 2 * 16);
  RecordingWriter writer;
  ResampleBand band{0, 16, nullptr, kDest};
  {
    LineResampler16Simd r;  // not configured
    EXPECT_EQ(r.processLines(buffer.data(), nullptr, &writer, &band), 3);
    // The resampler is still unconfigured, yet a null band or source gives 1 and not 3, so the
    // arguments are checked before the configuration.
    EXPECT_EQ(r.processLines(buffer.data(), nullptr, &writer, nullptr), 1);
    EXPECT_EQ(r.processLines(nullptr, nullptr, &writer, &band), 1);
  }
  struct Case {
    const char* name;
    ResampleBand band;
    bool withWriter;
    int32_t outWidth;
    int32_t writerStatus;
    int32_t status;
    size_t calls;
  };
  // The band has to fit the 16 configured lines: first row 8 plus 9 rows ends at 17 and is refused
  // before any row is written. An empty band succeeds without a call. 1440 samples at 4:3 make
  // 1920, so a width of 1918 is refused.
  const Case cases[] = {
      {"whole band", {0, 16, nullptr, kDest}, true, 1920, 0, 0, 16},
      {"no writer", {0, 16, nullptr, kDest}, false, 1920, 0, 1, 0},
      {"empty band", {0, 0, nullptr, kDest}, true, 1920, 0, 0, 0},
      {"rows past the band buffer", {8, 9, nullptr, kDest}, true, 1920, 0, 1, 0},
      {"negative first row", {-1, 2, nullptr, kDest}, true, 1920, 0, 1, 0},
      {"output width the table cannot make", {0, 16, nullptr, kDest}, true, 1918, 0, 3, 0},
      {"writer refusal stops the band", {0, 16, nullptr, kDest}, true, 1920, -2, -2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LineResampler16Simd r;
    ResamplerConfig config = decoderConfig();
    config.outWidth = c.outWidth;
    // Succeeds for the width of 1918 too; that mismatch is reported only by processLines.
    ASSERT_EQ(r.configure(config), 0);
    RecordingWriter w;
    w.status = c.writerStatus;
    EXPECT_EQ(r.processLines(buffer.data(), nullptr, c.withWriter ? &w : nullptr, &c.band), c.status);
    EXPECT_EQ(w.calls.size(), c.calls);
    // Holds for the refused bands as well, so the driver records the destination before it returns
    // those errors.
    EXPECT_EQ(r.lastDestBase, kDest);
  }
  // Narrowing needs its destination.
  LineResampler16 r;
  ResamplerConfig c;
  c.inWidth = 1920;
  c.outWidth = 1440;
  c.bandLines = 16;
  c.mode = 1;
  ASSERT_EQ(r.configure(c), 0);
  std::vector<int16_t> wide(1920 * 2 * 16);
  // The band carries a raster address, but narrowing does not fall back to it when the output
  // pointer is null.
  EXPECT_EQ(r.processLines(wide.data(), nullptr, nullptr, &band), 1);
}

TEST(LineDriver, FactoryMakesTheSixteenBitClasses) {
  ConverterFactory factory;
  factory.setBasicPath(false);
  std::unique_ptr<LineResampler> simd(factory.createLineResampler(1));
  EXPECT_NE(dynamic_cast<LineResampler16Simd*>(simd.get()), nullptr);
  factory.setBasicPath(true);
  std::unique_ptr<LineResampler> portable(factory.createLineResampler(1));
  ASSERT_NE(portable, nullptr);
  // The SIMD class derives from LineResampler16, so the positive cast below would succeed for both
  // classes; this negative one tells them apart.
  EXPECT_EQ(dynamic_cast<LineResampler16Simd*>(portable.get()), nullptr);
  EXPECT_NE(dynamic_cast<LineResampler16*>(portable.get()), nullptr);
}

// Smooth content narrowed as the encoder does and widened as the decoder does
// comes back within a PSNR floor, in both classes and both ratios; the two
// classes agree sample for sample.
TEST(LineDriver, NarrowingThenWideningReconstructsSmoothContent) {
  struct Ratio {
    int32_t raster, coded, decoderMode;
  };
  // Both ratios are 4:3, but the decoder takes mode 1 for one and mode 3 for the other, while the
  // encoder below uses mode 1 for both.
  for (Ratio ratio : {Ratio{1920, 1440, 1}, Ratio{1280, 960, 3}}) {
    SCOPED_TRACE(ratio.raster);
    const int32_t rows = 16;
    const size_t a = size_t(ratio.raster), b = size_t(ratio.coded);
    std::vector<int16_t> raster(a * 2 * rows);
    // Luma and both chroma planes: slow sweeps on the 10-bit scale, minus 512.
    for (int32_t r = 0; r < rows; ++r) {
      // The sweep runs from -280 to 320, inside the range the kernels clamp to, so clipping adds
      // no error. The phase moves with r, so a luma row written in the wrong place costs PSNR. The
      // chroma sweeps differ from each other, which exposes swapped planes.
      for (size_t x = 0; x < a; ++x)
        raster[size_t(r) * a + x] = int16_t(std::lround(300 * std::sin(double(x) / 40 + r) + 20));
      for (size_t x = 0; x < a / 2; ++x) {
        raster[a * rows + size_t(r) * (a / 2) + x] = int16_t(std::lround(200 * std::cos(double(x) / 25)));
        raster[a * rows + (a / 2) * rows + size_t(r) * (a / 2) + x] = int16_t(std::lround(150 * std::sin(double(x) / 30)));
      }
    }
    std::vector<std::vector<RecordingWriter::Call>> results;
    for (int form = 0; form < 2; ++form) {
      std::unique_ptr<LineResampler16> enc(form ? new LineResampler16Simd : new LineResampler16);
      std::unique_ptr<LineResampler16> dec(form ? new LineResampler16Simd : new LineResampler16);
      ResamplerConfig e;
      e.inWidth = ratio.raster;
      e.outWidth = ratio.coded;
      e.bandLines = rows;
      e.mode = 1;
      ASSERT_EQ(enc->configure(e), 0);
      // The narrowing kernel rewrites its source line, so it works on a copy and raster stays
      // intact as the reference.
      std::vector<int16_t> source = raster, coded(b * 2 * rows);
      ResampleBand all{0, rows, nullptr, nullptr};
      ASSERT_EQ(enc->processLines(source.data(), coded.data(), nullptr, &all), 0);
      for (int16_t& v : coded) v = int16_t(v + 512);  // decoded samples are offset binary
      ResamplerConfig d = decoderConfig();
      d.inWidth = ratio.coded;
      d.outWidth = ratio.raster;
      d.mode = ratio.decoderMode;
      // With this layout each row gives one call in order, so call r can be compared with row r.
      d.frameLayout = 1;
      ASSERT_EQ(dec->configure(d), 0);
      RecordingWriter writer;
      writer.keepLines = true;
      writer.lumaSamples = a;
      ResampleBand band{0, rows, nullptr, kDest};
      ASSERT_EQ(dec->processLines(coded.data(), nullptr, &writer, &band), 0);
      ASSERT_EQ(writer.calls.size(), size_t(rows));
      double squared = 0;
      size_t count = 0;
      for (int32_t r = 0; r < rows; ++r) {
        const auto& call = writer.calls[size_t(r)];
        const std::vector<uint16_t>* planes[] = {&call.luma, &call.cb, &call.cr};
        // Start of row r in each plane of the reference. For a width of 1920 and row 2 these are
        // 3840, 30720 + 1920 = 32640 and 46080 + 1920 = 48000.
        const size_t starts[] = {size_t(r) * a, a * rows + size_t(r) * (a / 2),
                                 a * rows + (a / 2) * rows + size_t(r) * (a / 2)};
        for (int p = 0; p < 3; ++p) {
          for (size_t x = 0; x < planes[p]->size(); ++x) {
            // The widened samples are offset binary and the reference is signed, so 512 comes off
            // before the comparison.
            const double e0 = double((*planes[p])[x]) - 512 - raster[starts[p] + x];
            squared += e0 * e0;
            ++count;
          }
        }
      }
      // A floor of 50 dB allows a mean squared error of about 1023 * 1023 / 100000 = 10.5, roughly
      // 3 codes on the 10-bit scale. A perfect match divides by zero, which gives infinity and
      // passes.
      const double psnr = 10 * std::log10(1023.0 * 1023.0 / (squared / double(count)));
      EXPECT_GT(psnr, 50.0) << "form " << form;
      results.push_back(writer.calls);
    }
    for (size_t r = 0; r < results[0].size(); ++r) {
      EXPECT_EQ(results[0][r].luma, results[1][r].luma);
      EXPECT_EQ(results[0][r].cb, results[1][r].cb);
      EXPECT_EQ(results[0][r].cr, results[1][r].cr);
    }
  }
}

}  // namespace
}  // namespace kelzi
