#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "raster/core/raster_writer.h"
#include "resample/line_resampler8.h"

namespace kelzi {
namespace {

// Keeps the lines of every writePlanarLines call.
struct LineWriter : RasterWriter {
  struct Call {
    uint8_t* row;
    uint32_t firstLine, lineCount;
    bool options;
    std::vector<uint8_t> luma, cb, cr;
  };
  int32_t writePlanarLines(const void* y, const void* cb, const void* cr, uint8_t* raster, uint32_t firstLine,
                           uint32_t lineCount, const ConvertOptions* o) override {
    const auto* a = static_cast<const uint8_t*>(y);
    const auto* b = static_cast<const uint8_t*>(cb);
    const auto* d = static_cast<const uint8_t*>(cr);
    // Past the widened samples too: what lies there must not change.
    calls.push_back({raster, firstLine, lineCount, o != nullptr, {a, a + lumaKeep}, {b, b + lumaKeep / 2},
                     {d, d + lumaKeep / 2}});
    return 0;
  }
  std::vector<Call> calls;
  size_t lumaKeep = 0;
};

ResamplerConfig config8(int32_t inWidth, int32_t bandLines, int32_t scale, int32_t mode) {
  ResamplerConfig c;
  c.widening = 1;
  c.inWidth = inWidth;
  c.bandLines = bandLines;
  c.scale = scale;
  c.componentType = 1;
  c.colourCode = 4;
  c.mode = mode;
  c.outWidth = mode == 2 ? inWidth * 3 / 2 : inWidth * 4 / 3;
  c.upFactor = mode == 2 ? 3 : 4;
  c.downFactor = mode == 2 ? 2 : 3;
  c.divisor = 2048;
  c.taps = 8;
  return c;
}

// Three planes of a band: luma rows of w, chroma rows of w / 2.
std::vector<uint8_t> bandOf(int32_t w, int32_t h, uint32_t seed) {
  std::vector<uint8_t> band(size_t(w) * h * 2);
  std::mt19937 rng(seed);
  for (auto& v : band) v = static_cast<uint8_t>(rng() % 3 == 0 ? (rng() % 2 ? 0 : 255) : rng() % 256);
  return band;
}

std::vector<LineWriter::Call> run(LineResampler& r, const ResamplerConfig& c, const std::vector<uint8_t>& band,
                                  size_t keep, ResampleBand b = {}) {
  EXPECT_EQ(r.configure(c), 0);
  // Mark the output lines, so that a write past the widened samples shows.
  std::fill(r.alignedA, r.alignedA + 1952, 0x5A);
  std::fill(r.alignedB, r.alignedB + 992, 0x5A);
  std::fill(r.alignedC, r.alignedC + 992, 0x5A);
  LineWriter w;
  w.lumaKeep = keep;
  if (b.rowCount == 0) b.rowCount = c.bandLines;
  EXPECT_EQ(r.processLines(band.data(), nullptr, &w, &b), 0);
  return w.calls;
}

TEST(LineResampler8, WorkedLinesOfSixSamples) {
  struct Case { std::vector<uint8_t> luma, chroma, wantLuma, wantChroma; };
  const Case cases[] = {
      {{0, 30, 60, 90, 120, 150}, {10, 200, 50}, {4, 25, 49, 71, 93, 117, 141, 152}, {52, 165, 124, 40}},
      {{0, 0, 0, 255, 255, 255}, {0, 255, 0}, {3, 0, 0, 97, 251, 255, 252, 254}, {60, 208, 120, 0}},
  };
  for (const Case& k : cases) {
    std::vector<uint8_t> band = k.luma;
    band.insert(band.end(), k.chroma.begin(), k.chroma.end());
    band.insert(band.end(), k.chroma.begin(), k.chroma.end());
    LineResampler8 r;
    const auto calls = run(r, config8(6, 1, 2, 1), band, 8);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].luma, k.wantLuma);
    EXPECT_EQ(std::vector<uint8_t>(calls[0].cb.begin(), calls[0].cb.begin() + 4), k.wantChroma);
    EXPECT_EQ(std::vector<uint8_t>(calls[0].cr.begin(), calls[0].cr.begin() + 4), k.wantChroma);
  }
}

TEST(LineResampler8, RowsWidthsAndPitch) {
  // 720 x 8: eight calls at D + 1920 r, 960 + 480 + 480 samples, nothing past them.
  const std::vector<uint8_t> band = bandOf(720, 8, 1);
  std::vector<uint8_t> raster(1);
  LineResampler8 r;
  ResampleBand b{0, 8, nullptr, raster.data()};
  const auto calls = run(r, config8(720, 8, 2, 1), band, 970, b);
  ASSERT_EQ(calls.size(), 8u);
  for (uint32_t i = 0; i < 8; ++i) {
    EXPECT_EQ(calls[i].row, raster.data() + 1920 * i);
    EXPECT_EQ(calls[i].firstLine, i);
    EXPECT_EQ(calls[i].lineCount, 1u);
    EXPECT_FALSE(calls[i].options);
    for (size_t x = 960; x < 970; ++x) EXPECT_EQ(calls[i].luma[x], 0x5A) << x;
    for (size_t x = 480; x < 485; ++x) EXPECT_EQ(calls[i].cb[x], 0x5A) << x;
  }
  EXPECT_EQ(r.lastDestBase, raster.data());
  // Output counts: floor(4w / 3) per plane.
  for (const auto& [w, luma, chroma] : {std::tuple{100, 133, 66}, std::tuple{2, 2, 1}}) {
    LineResampler8 s;
    const auto c = run(s, config8(w, 1, 2, 1), bandOf(w, 1, 2), 140);
    ASSERT_EQ(c.size(), 1u);
    EXPECT_NE(c[0].luma[luma - 1], 0x5A);
    EXPECT_EQ(c[0].luma[luma], 0x5A) << w;
    EXPECT_EQ(c[0].cb[chroma], 0x5A) << w;
  }
  // firstRow 2, rowCount 3; a given pitch.
  ResamplerConfig c = config8(720, 8, 2, 1);
  c.rowBytes = 4096;
  LineResampler8 t;
  const auto some = run(t, c, band, 0, ResampleBand{2, 3, nullptr, raster.data()});
  ASSERT_EQ(some.size(), 3u);
  for (uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(some[i].firstLine, 2 + i);
    EXPECT_EQ(some[i].row, raster.data() + 4096 * (2 + i));
  }
}

TEST(LineResampler8, ConstantPlanesStayConstant) {
  for (int v = 0; v < 256; ++v) {
    LineResampler8 r;
    const auto calls = run(r, config8(48, 1, 4, 3), std::vector<uint8_t>(96, uint8_t(v)), 64);
    ASSERT_EQ(calls.size(), 1u);
    for (int x = 0; x < 64; ++x) ASSERT_EQ(calls[0].luma[x], v) << x;
    for (int x = 0; x < 32; ++x) ASSERT_EQ(calls[0].cb[x], v) << x;
  }
}

// The form in service against the reference: every row of every band in
// every configuration in service, with the SSE2 kernel and its scalar twin.
TEST(LineResampler8, FixedLengthFormEqualsTheStreamingFilter) {
  struct Case { int32_t inWidth, scale, mode, length; };
  const Case cases[] = {{720, 2, 1, 720}, {360, 4, 1, 360}, {480, 2, 3, 480}, {240, 4, 3, 240},
                        {960, 2, 2, 960}, {900, 2, 1, 720}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "W " << k.inWidth << " mode " << k.mode << " scale " << k.scale);
    const std::vector<uint8_t> band = bandOf(k.inWidth, 4, k.inWidth + k.mode);
    // The reference sees rows of exactly the fixed length.
    std::vector<uint8_t> cut;
    for (int plane = 0; plane < 3; ++plane) {
      const int32_t w = plane == 0 ? k.inWidth : k.inWidth / 2, l = plane == 0 ? k.length : k.length / 2;
      const size_t base = plane == 0 ? 0 : size_t(k.inWidth) * 4 + (plane - 1) * size_t(k.inWidth / 2) * 4;
      for (int r = 0; r < 4; ++r) cut.insert(cut.end(), band.begin() + base + r * w, band.begin() + base + r * w + l);
    }
    LineResampler8 reference;
    const size_t outputs = k.mode == 2 ? k.length * 3 / 2 : k.length * 4 / 3;
    const auto want = run(reference, config8(k.length, 4, k.scale, k.mode), cut, outputs + 8);
    for (KernelIsa isa : {KernelIsa::kScalar, KernelIsa::kSse2}) {
      LineResampler8Simd simd(kernelMaskUpTo(isa));
      const auto got = run(simd, config8(k.inWidth, 4, k.scale, k.mode), band, outputs + 8);
      ASSERT_EQ(got.size(), want.size());
      for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].luma, want[i].luma) << kernelIsaName(isa) << " row " << i;
        EXPECT_EQ(got[i].cb, want[i].cb) << kernelIsaName(isa) << " row " << i;
        EXPECT_EQ(got[i].cr, want[i].cr) << kernelIsaName(isa) << " row " << i;
      }
    }
  }
}

TEST(LineResampler8, Refusals) {
  LineWriter w;
  ResampleBand b{0, 1, nullptr, nullptr};
  const std::vector<uint8_t> band(64);
  for (LineResampler* r : std::initializer_list<LineResampler*>{new LineResampler8, new LineResampler8Simd}) {
    EXPECT_EQ(r->processLines(nullptr, nullptr, &w, &b), 1);
    EXPECT_EQ(r->processLines(band.data(), nullptr, &w, &b), 3);
    ASSERT_EQ(r->configure(config8(16, 1, 2, 1)), 0);
    EXPECT_EQ(r->processLines(band.data(), nullptr, nullptr, &b), 1);
    EXPECT_EQ(r->processLines(band.data(), nullptr, &w, nullptr), 1);
    delete r;
  }
  // Rows shorter than the fixed length are refused by the form in service.
  LineResampler8Simd s;
  ASSERT_EQ(s.configure(config8(16, 1, 2, 1)), 0);
  EXPECT_EQ(s.processLines(band.data(), nullptr, &w, &b), -3);
  EXPECT_TRUE(w.calls.empty());
}

// The loading step alone: one load per upFactor of phase, the source held at
// the line's last sample once it is reached, nothing done for a delay line
// the class cannot hold.
TEST(LineResampler8, LoadDelayLineLoadsAndRepeatsTheLastSample) {
  const uint8_t line[3] = {10, 20, 30};
  uint16_t delay[8] = {5, 5, 5, 5, 5, 5, 5, 5};
  int32_t phase = 9, remaining = 3;
  const uint8_t* at = line;
  EXPECT_EQ(LineResampler8::loadDelayLine(delay, 8, 4, phase, remaining, at, 1), 0);
  EXPECT_EQ(phase, 1);
  EXPECT_EQ(remaining, 1);
  EXPECT_EQ(at, line + 2);
  EXPECT_EQ(delay[0], 20);
  EXPECT_EQ(delay[1], 10);
  EXPECT_EQ(delay[2], 5);
  phase = 13;  // three more loads: 30, then 30 again past the end
  EXPECT_EQ(LineResampler8::loadDelayLine(delay, 8, 4, phase, remaining, at, 1), 0);
  EXPECT_EQ(phase, 1);
  EXPECT_EQ(remaining, -2);
  EXPECT_EQ(at, line + 2);
  const uint16_t want[8] = {30, 30, 30, 20, 10, 5, 5, 5};
  for (int t = 0; t < 8; ++t) EXPECT_EQ(delay[t], want[t]) << t;
  // A step of 2 walks one channel of interleaved pairs; a short delay line
  // keeps the rest of the array as it was.
  const uint8_t pairs[6] = {1, 99, 2, 99, 3, 99};
  uint16_t shortDelay[8] = {0, 0, 0, 7, 7, 7, 7, 7};
  phase = 8;
  remaining = 3;
  at = pairs;
  EXPECT_EQ(LineResampler8::loadDelayLine(shortDelay, 3, 4, phase, remaining, at, 2), 0);
  const uint16_t wantShort[8] = {2, 1, 0, 7, 7, 7, 7, 7};
  for (int t = 0; t < 8; ++t) EXPECT_EQ(shortDelay[t], wantShort[t]) << t;
  EXPECT_EQ(at, pairs + 4);
  for (int32_t n : {0, 9}) {
    phase = 8;
    EXPECT_EQ(LineResampler8::loadDelayLine(delay, n, 4, phase, remaining, at, 1), -3);
    EXPECT_EQ(phase, 8);
  }
  EXPECT_EQ(LineResampler8::loadDelayLine(delay, 8, 0, phase, remaining, at, 1), -3);
}

// The 2 : 3 narrowing: its worked values, constants, the interleaved form and
// the exact output count; nothing past the line is read or written.
TEST(LineResampler8, DownsampleLine8NarrowsTwoThirds) {
  LineResampler8Simd r;
  auto model = [](const std::vector<uint8_t>& y, int32_t n, int32_t m, bool odd) {
    auto at = [&](int32_t i) { return int32_t{y[std::min(i, n - 1)]}; };
    const int32_t v = odd ? 51 * at(3 * m + 1) + 1499 * at(3 * m + 2) + 498 * at(3 * m + 3)
                          : 498 * at(3 * m) + 1499 * at(3 * m + 1) + 51 * at(3 * m + 2);
    return std::min((v + 1024) >> 11, 255);
  };
  for (int32_t component : {1, 2}) {
    SCOPED_TRACE(component);
    const int32_t n = component == 1 ? 1440 : 720, stride = component == 1 ? 1 : 2;
    // Exactly the line's bytes are readable: the vector ends where the line does.
    std::vector<uint8_t> source(size_t(n) * stride - (stride - 1), 0);
    std::vector<uint8_t> out(2 * n / 3 + 32, 0x5A);
    source[stride] = 200;
    ASSERT_EQ(r.downsampleLine8(source.data(), out.data(), component, nullptr, 0), 0);
    EXPECT_EQ(out[0], 146);
    EXPECT_EQ(out[1], 5);
    EXPECT_EQ(out[2], 0);
    for (size_t i = size_t(2 * n / 3); i < out.size(); ++i) ASSERT_EQ(out[i], 0x5A) << "written past " << i;
    for (int v : {0, 1, 127, 254, 255}) {
      std::fill(source.begin(), source.end(), static_cast<uint8_t>(v));
      ASSERT_EQ(r.downsampleLine8(source.data(), out.data(), component, nullptr, 0), 0);
      for (int32_t i = 0; i < 2 * n / 3; ++i) ASSERT_EQ(out[i], v) << i;
    }
    std::vector<uint8_t> channel(n);
    std::mt19937 rng(7);
    for (auto& b : source) b = static_cast<uint8_t>(rng() % 4 == 0 ? (rng() % 2 ? 255 : 0) : rng());
    for (int32_t i = 0; i < n; ++i) channel[i] = source[size_t(i) * stride];
    ASSERT_EQ(r.downsampleLine8(source.data(), out.data(), component, nullptr, 0), 0);
    for (int32_t m = 0; m < n / 3; ++m) {
      ASSERT_EQ(out[2 * m], model(channel, n, m, false)) << m;
      ASSERT_EQ(out[2 * m + 1], model(channel, n, m, true)) << m;
    }
  }
  uint8_t b = 0;
  EXPECT_EQ(r.downsampleLine8(nullptr, &b, 1, nullptr, 0), 1);
  EXPECT_EQ(r.downsampleLine8(&b, nullptr, 1, nullptr, 0), 1);
}

// The kernel twins on random and extreme lines, short ones and the lengths in service.
TEST(LineResampler8Twins, WidenLine8MatchesScalar) {
  for (bool fourPhase : {true, false}) {
    const PhaseTable8& table = fourPhase ? kT4Mode1Scale2 : kT3Scale2;
    for (uint32_t w : {1u, 2u, 3u, 5u, 240u, 360u, 480u, 720u, 960u, 1500u}) {
      const std::vector<uint8_t> line = bandOf(int32_t(w), 1, w);
      std::vector<uint8_t> a(widenedLength8(w, fourPhase) + 16, 0x5A), b = a;
      widenLine8Scalar(line.data(), w, a.data(), table, fourPhase);
      widenLine8Sse2(line.data(), w, b.data(), table, fourPhase);
      EXPECT_EQ(a, b) << "w " << w << " four " << fourPhase;
      EXPECT_EQ(a[widenedLength8(w, fourPhase)], 0x5A);
    }
  }
}

}  // namespace
}  // namespace kelzi
