// Samples per second of the 16-bit line resampler's kernels, portable walk
// against SSE2: 4 : 3 widening of 1440-sample lines and 3 : 4 narrowing of
// 1920-sample lines, and one whole decoder band (16 rows, three planes).
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "raster/core/raster_writer.h"
#include "resample/kernels/resample_kernel_table.h"
#include "resample/line_resampler16.h"

namespace kelzi {
namespace {

// Both bounds are included: 4 and 1016 give a modulus of 1013 and values 4..1016. The fixed seed
// hands the portable and SSE2 runs the same samples.
std::vector<int16_t> randomLine(size_t n, int lo, int hi) {
  std::mt19937 rng(5);
  std::vector<int16_t> v(n);
  for (auto& s : v) s = static_cast<int16_t>(lo + int(rng() % uint32_t(hi - lo + 1)));
  return v;
}

void widen(benchmark::State& state, bool simd) {
  const auto source = randomLine(1440, 4, 1016);
  // kBufferEBytes is a size in bytes, so it is halved to count 16-bit elements.
  std::vector<int16_t> line = source, out(1920), work(LineResampler::kBufferEBytes / 2);
  // The feature mask is passed in directly, so no global override is needed; 0 asks for the
  // portable kernels.
  const ResampleKernels kernels = resampleKernelsFor(simd ? uint32_t{kCpuSse2} : 0u);
  for (auto _ : state) {
    // The kernel receives the line through a writable pointer, so it is refilled before each call.
    // Both variants pay for this copy.
    line = source;
    kernels.widenLine(line.data(), out.data(), 1440, kW43, true, {work.data(), work.size()});
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * 1920);
}

void narrow(benchmark::State& state, bool simd) {
  // Narrowing runs on samples centred around zero, unlike the 4..1016 range used for widening.
  const auto source = randomLine(1920, -508, 507);
  std::vector<int16_t> line = source, out(1440), work(LineResampler::kBufferEBytes / 2);
  const ResampleKernels kernels = resampleKernelsFor(simd ? uint32_t{kCpuSse2} : 0u);
  for (auto _ : state) {
    line = source;
    kernels.narrowLine(line.data(), out.data(), 1920, kN34, {work.data(), work.size()});
    benchmark::DoNotOptimize(out.data());
  }
  // Items are output samples, so narrowing counts 1440 per line where widening counts 1920.
  state.SetItemsProcessed(int64_t(state.iterations()) * 1440);
}

// Accepts the resampled lines and drops them, so that decoderBand doesn't include the cost of
// writing a raster.
struct NullWriter : RasterWriter {
  int32_t writePlanarLines(const void*, const void*, const void*, uint8_t*, uint32_t, uint32_t,
                           const ConvertOptions*) override {
    return 0;
  }
};

void decoderBand(benchmark::State& state, bool simd) {
  // Both classes are driven through the base pointer, so the two runs differ only in the object
  // created here.
  std::unique_ptr<LineResampler16> r(simd ? new LineResampler16Simd : new LineResampler16);
  ResamplerConfig c;
  c.widening = 1;
  c.inWidth = 1440;
  c.outWidth = 1920;
  c.bandLines = 16;
  c.mode = 1;
  c.componentType = 1;
  c.colourCode = 4;
  c.frameLayout = 64;
  c.fieldSplit = 1;
  c.offsetBinary = 1;
  r->configure(c);
  // Two samples per pixel cover luma and both half-width chroma planes: 1440 * 2 * 16 = 46080
  // samples.
  const auto band = randomLine(1440 * 2 * 16, 4, 1016);
  std::vector<int16_t> work = band;
  // NullWriter stores nothing, so a few bytes are enough to give the band a raster pointer.
  std::vector<uint8_t> raster(16);
  NullWriter writer;
  ResampleBand b{0, 16, nullptr, raster.data()};
  for (auto _ : state) {
    work = band;
    r->processLines(work.data(), nullptr, &writer, &b);
  }
  // Output samples of the whole band, 1920 * 2 * 16 = 61440 per iteration.
  state.SetItemsProcessed(int64_t(state.iterations()) * 1920 * 2 * 16);
}

BENCHMARK_CAPTURE(widen, portable, false);
BENCHMARK_CAPTURE(widen, sse2, true);
BENCHMARK_CAPTURE(narrow, portable, false);
BENCHMARK_CAPTURE(narrow, sse2, true);
BENCHMARK_CAPTURE(decoderBand, portable, false);
BENCHMARK_CAPTURE(decoderBand, sse2, true);

}  // namespace
}  // namespace kelzi

BENCHMARK_MAIN();
