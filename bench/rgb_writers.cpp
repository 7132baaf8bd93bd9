// Decoder-side RGB(A) writers: one 1920-pixel macroblock row (16 lines) per
// iteration through each class, whole macroblocks or the exact-width call, with
// every SIMD kernel, those up to SSE4.1, or their scalar twins; and the colour kernel and the pixel
// packers on their own. Reports raster bytes per second.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "raster/kernels/rgb_pixel_pack.h"
#include "raster/kernels/ycc_to_rgb.h"
#include "raster/writers/rgb16/rgb16_writers.h"
#include "raster/writers/rgb8/rgb8_writers.h"
#include "cpu/cpu_features.h"
#include "cpu/kernel_dispatch.h"
#include "writer_bench_setup.h"

namespace {

using namespace kelzi;
using namespace kelzi::bench;

// 0: 8-bit from YCbCr, 1: 8-bit from RGB-coded, 2: 16-bit from YCbCr,
// 3: 16-bit from RGB-coded.
RasterWriter* makeWriter(int kind) {
  // Even kinds take YCbCr and odd ones RGB-coded input, and kinds below 2 write 8-bit pixels.
  // writerRow derives its parameters and buffer sizes from this numbering, so a new kind has to
  // keep to it.
  switch (kind) {
    case 0: return createRgb8SimdWriter(true);
    case 1: return createRgb8SimdFromRgbWriter(true);
    case 2: return createRgb16SimdWriter(4, true);
    default: return createRgb16SimdFromRgbWriter(4, true);
  }
}

// Builds one writer under the requested kernel set, prepares random macroblocks and a raster of
// matching size, and leaves the timed loop to timeRow.
void writerRow(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0));
  const bool exact = state.range(1) != 0;
  // 0: every form, 1: scalar, 2: the forms up to SSE4.1.
  const int64_t forms = state.range(2);
  const bool scalar = forms == 1;
  initCpuFeatures();
  // The current mask is read as an argument, before the override takes effect, so the cap applies
  // to the processor's full set. Form 0 sets no override.
  if (forms != 0) setCpuFeatureOverride(scalar ? 0 : capKernelMask(getCpuFeatureMask(), KernelIsa::kSse41));
  std::unique_ptr<RasterWriter> w(makeWriter(kind));
  // Cleared straight after construction, so init() and the timed calls run without the override
  // and it can't carry over into the next benchmark.
  clearCpuFeatureOverride();
  // The first argument has to agree with the macroblock size chosen below: 1 goes with 512
  // samples, 2 with 768.
  RasterConversionParams p = rowParams(kind % 2 == 0 ? 1 : 2, 64, 8);
  p.bitDepth = 10;
  w->init(p);
  const auto mbs = randomSamples(size_t{kWidth / 16} * (kind % 2 == 0 ? 512 : 768));
  // 4 bytes per pixel for the 8-bit classes and 8 for the 16-bit ones: 122880 or 245760 bytes for
  // the 16 lines.
  std::vector<uint8_t> raster(size_t{kWidth} * (kind < 2 ? 4 : 8) * 16);
  ConvertOptions o{};
  timeRow(state, *w, mbs, raster.data(), exact, o);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * raster.size()));
  // Indexed by kind, so the order must follow makeWriter.
  static const char* const kNames[] = {"8-bit from YCbCr", "8-bit from RGB", "16-bit from YCbCr",
                                       "16-bit from RGB"};
  state.SetLabel(std::string(kNames[kind]) + (scalar ? ", scalar" : forms == 2 ? ", SIMD up to SSE4.1" : ", SIMD"));
}
// The 8-bit RGB-coded class has no exact-width operation.
BENCHMARK(writerRow)->Args({0, 0, 0})->Args({0, 1, 0})->Args({0, 0, 1})->Args({1, 0, 0})->Args({1, 0, 1})
    ->Args({2, 0, 0})->Args({2, 1, 0})->Args({2, 0, 1})->Args({3, 0, 0})->Args({3, 0, 1})
    ->Args({0, 0, 2})->Args({1, 0, 2})->Args({2, 0, 2})->Args({3, 0, 2});

// The 8-bit line path: 16 lines of 1920 pixels of 8-bit luma and chroma,
// 4:2:2 or 4:2:0 (chroma by pairs, every second row a mean), into the 8-bit
// or 16-bit YCbCr-coded class.
void lines8Rows(benchmark::State& state) {
  const bool words = state.range(0) != 0;
  const bool chroma420 = state.range(1) != 0;
  const bool scalar = state.range(2) != 0;
  initCpuFeatures();
  if (scalar) setCpuFeatureOverride(0);
  // Only the YCbCr-coded classes are created here, and the override again surrounds nothing but
  // the construction.
  std::unique_ptr<RasterWriter> w(words ? createRgb16SimdWriter(4, true) : createRgb8SimdWriter(true));
  if (scalar) clearCpuFeatureOverride();
  RasterConversionParams p = rowParams(chroma420 ? 256 : 1, 64, 8);
  p.bitDepth = 10;
  w->init(p);
  const uint32_t lines = 16;
  // Sized for the larger of the two byte buffers: chroma holds one row more than luma, 17 * 3840 =
  // 65280 samples against 61440. Both loops below therefore stay inside it.
  const auto samples = randomSamples(size_t{kWidth} * 2 * (lines + 1));
  std::vector<uint8_t> luma(size_t{kWidth} * 2 * lines), chroma(size_t{kWidth} * 2 * (lines + 1));
  // The shift moves bits 6 to 13 of the sample into the byte, so 6400 becomes 100. Luma and chroma
  // both read from the start of the same samples.
  for (size_t i = 0; i < luma.size(); ++i) luma[i] = static_cast<uint8_t>(samples[i] >> 6);
  for (size_t i = 0; i < chroma.size(); ++i) chroma[i] = static_cast<uint8_t>(samples[i] >> 6);
  std::vector<uint8_t> raster(size_t{kWidth} * (words ? 8 : 4) * lines);
  ConvertOptions o{};
  for (auto _ : state) {
    // The status is handed to DoNotOptimize, so the compiler must keep computing it.
    const int32_t s = w->writeLines8(luma.data(), chroma.data(), raster.data(), 0, lines, &o);
    benchmark::DoNotOptimize(s);
    benchmark::DoNotOptimize(raster.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * raster.size()));
  state.SetLabel(std::string(words ? "16-bit" : "8-bit") + (chroma420 ? " 4:2:0" : " 4:2:2") +
                 (scalar ? ", scalar" : ", SIMD"));
}
// All eight combinations of pixel size, chroma format and kernel choice. The last argument is 1
// for scalar, the reverse of colourKernel's.
BENCHMARK(lines8Rows)->ArgsProduct({{0, 1}, {0, 1}, {0, 1}});

void colourKernel(benchmark::State& state) {
  const bool simd = state.range(0) != 0;
  // Four groups of 8 samples, passed to the kernel as pointers at offsets 0, 8, 16 and 24.
  const auto s = randomSamples(32);
  RgbGroup out;
  for (auto _ : state) {
    (simd ? macroblockLineToRgbSse2 : macroblockLineToRgbScalar)(kYccToRgbCoefficients709, s.data(), s.data() + 8,
                                                                 s.data() + 16, s.data() + 24, out);
    benchmark::DoNotOptimize(out);
  }
  // One call counts as 16 items, so the rate is not in calls.
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * 16));
  state.SetLabel(simd ? "SSE2" : "scalar");
}
BENCHMARK(colourKernel)->Arg(0)->Arg(1);

void packers(benchmark::State& state) {
  const int kernel = static_cast<int>(state.range(0));
  const auto r = randomSamples(kWidth), g = randomSamples(kWidth), b = randomSamples(kWidth);
  // Sized for the word formats at 8 bytes per pixel, 15360 in all. The byte kernels fill only the
  // first half.
  std::vector<uint8_t> out(size_t{kWidth} * 8);
  const BytePackFormat bytes{PixelOrder::Bgra, ByteNarrowing::Rounded, true};
  const WordPackFormat words{PixelOrder::Bgra, WordWidening::Rounded, true};
  initCpuFeatures();
  // Running SSE4.1 instructions on a processor without them would fault, so kernel 4 checks this
  // flag. Where it is false that kernel packs nothing, and its figure is the time of an empty
  // loop.
  const bool sse41 = (getCpuFeatureMask() & kCpuSse41) != 0;
  for (auto _ : state) {
    switch (kernel) {
      case 0: packBytesScalar(r.data(), g.data(), b.data(), nullptr, kWidth, bytes, out.data()); break;
      case 1: packBytesSse2(r.data(), g.data(), b.data(), nullptr, kWidth, bytes, out.data()); break;
      case 2: packWordsScalar(r.data(), g.data(), b.data(), kWidth, words, out.data()); break;
      case 3: packWordsSse2(r.data(), g.data(), b.data(), kWidth, words, out.data()); break;
      default:
        if (sse41) packWordsSse41(r.data(), g.data(), b.data(), kWidth, words, out.data());
        break;
    }
    benchmark::ClobberMemory();
  }
  // Kernels 0 and 1 write 4 bytes per pixel, the word kernels 8: 7680 or 15360 bytes per
  // iteration.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kWidth * (kernel < 2 ? 4 : 8)));
  static const char* const kNames[] = {"bytes scalar", "bytes SSE2", "words scalar", "words SSE2",
                                       "words SSE4.1"};
  state.SetLabel(kNames[kernel]);
}
// The range includes both ends, giving five runs that must match the switch cases and kNames.
BENCHMARK(packers)->DenseRange(0, 4);

}  // namespace

BENCHMARK_MAIN();
