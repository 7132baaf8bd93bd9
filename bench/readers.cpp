// Encoder-side readers: one 1920-pixel band per iteration, portable kernels
// against the SIMD ones up to SSE4.1 and every SIMD form the processor offers.
// Reports raster bytes per second.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "raster/readers/packed/ycc10_packed_reader.h"
#include "raster/readers/rgb/rgb_coded_readers.h"
#include "raster/readers/rgb/rgb_to_ycc_readers.h"
#include "raster/readers/ycc422_readers.h"
#include "cpu/cpu_features.h"
#include "cpu/kernel_dispatch.h"

namespace {

using namespace kelzi;

constexpr uint16_t kWidth = 1920;

// The values travel as integer benchmark arguments and show up in the run names, so inserting a
// kind in the middle renumbers the later ones.
enum Kind {
  kYcc8, kYcc8Alpha, kYcc16, kYcc16Alpha, kPacked, kRgb8ToYcc, kRgb16ToYcc, kRgb8Coded,
  kRgb10in16ToYcc, kRgbScaled16ToYcc, kRgb10in16Coded, kRgb10in16AlphaCoded, kRgbScaled16Coded,
};

// What readBand needs to know about a reader: how large its raster is, which of the two read calls
// to use and how much output to allow for.
struct Setup {
  std::unique_ptr<RasterReader> reader;
  size_t bytesPerPixel10;  // raster bytes per pixel, times 10
  // True selects readMacroblocksOther, which also gets an alpha buffer and takes the width in
  // pixels.
  bool anyWidth;
  // Output samples per macroblock: 512 for 4:2:2 (256 luma and two times 128 chroma), 768 for
  // three full planes.
  size_t unitSamples;
};

Setup make(Kind kind) {
  switch (kind) {
    case kYcc8: return {std::make_unique<Ycc422Reader>(), 20, false, 512};
    case kYcc8Alpha: return {std::make_unique<Ycc422AlphaReader>(), 30, true, 512};
    case kYcc16: return {std::make_unique<Ycc16Reader>(0), 40, false, 512};
    case kYcc16Alpha: return {std::make_unique<Ycc16AlphaReader>(0), 60, true, 512};
    // Tenths keep the fraction in integers: 27 means 2.7 bytes per pixel, so 1920 pixels count as
    // 5184 bytes.
    case kPacked: return {std::make_unique<Ycc10PackedReader>(), 27, false, 512};
    case kRgb8ToYcc: return {std::make_unique<Rgb8ToYccReader>(), 40, false, 512};
    case kRgb16ToYcc: return {std::make_unique<Rgb16ToYccReader>(), 80, false, 512};
    case kRgb10in16ToYcc: return {std::make_unique<Rgb10in16ToYccReader>(), 80, false, 512};
    case kRgbScaled16ToYcc: return {std::make_unique<RgbScaled16ToYccReader>(), 80, false, 512};
    case kRgb10in16Coded: return {std::make_unique<Rgb10in16Reader>(false), 80, false, 768};
    case kRgb10in16AlphaCoded: return {std::make_unique<Rgb10in16AlphaReader>(false), 80, true, 768};
    case kRgbScaled16Coded: return {std::make_unique<RgbScaled16Reader>(), 80, false, 768};
    // Only kRgb8Coded arrives here. A new kind without its own case would silently measure this
    // reader too.
    default: return {std::make_unique<Rgb8Reader>(), 40, false, 768};
  }
}

void readBand(benchmark::State& state) {
  initCpuFeatures();
  // 0: scalar, 1: the forms up to SSE4.1, 2: every form.
  const int64_t forms = state.range(1);
  // Read before the override is set, so the cap for form 1 starts from the unrestricted mask.
  const uint32_t mask = getCpuFeatureMask();
  // The override covers only the construction in make(). It is cleared before init() and the timed
  // loop, so it steers nothing but choices made while the reader is built.
  setCpuFeatureOverride(forms == 0 ? 0 : forms == 1 ? capKernelMask(mask, KernelIsa::kSse41) : mask);
  Setup s = make(static_cast<Kind>(state.range(0)));
  clearCpuFeatureOverride();
  RasterConversionParams p;
  p.formatCode = 1;
  p.frameLayout = 64;
  p.colourLayout = 8;
  p.blockLayout = 7;
  p.bitDepth = 10;
  p.width = kWidth;
  p.height = 16;
  p.blackLevel = kDefaultBlackLevel;
  p.whiteLevel = kDefaultWhiteLevel;
  p.chromaExcursion = kDefaultChromaExcursion;
  s.reader->init(p);
  // Each of the 16 lines gets 64 spare bytes: at 20 tenths that is 16 * (3840 + 64) = 62464 bytes.
  const size_t bytes = 16 * (kWidth * s.bytesPerPixel10 / 10 + 64);
  std::vector<uint8_t> raster(bytes);
  // The fixed seed gives the three forms of a kind identical raster bytes, which keeps their rates
  // comparable.
  std::mt19937 rng(1);
  for (auto& b : raster) b = static_cast<uint8_t>(rng());
  std::vector<int16_t> mbs(s.unitSamples * (kWidth / 16)), alpha(256 * (kWidth / 16));
  for (auto _ : state) {
    // The width argument changes unit between the calls: 1920 pixels for the first, 120
    // macroblocks for the second.
    const int32_t st = s.anyWidth
                           ? s.reader->readMacroblocksOther(raster.data(), mbs.data(), alpha.data(), kWidth, nullptr)
                           : s.reader->readMacroblocks(raster.data(), mbs.data(), nullptr, kWidth / 16, nullptr);
    benchmark::DoNotOptimize(st);
    benchmark::ClobberMemory();
  }
  // Counts pixel bytes only, without the 64 spare bytes per line: 61440 per iteration at 20
  // tenths.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 16 * kWidth * s.bytesPerPixel10 / 10);
  state.SetLabel(forms == 0 ? "scalar" : forms == 1 ? "up to SSE4.1" : "every form");
}

// 13 kinds times 3 forms make 39 runs. A new Kind has to be added to this list as well to be
// measured.
BENCHMARK(readBand)->ArgsProduct({{kYcc8, kYcc8Alpha, kYcc16, kYcc16Alpha, kPacked, kRgb8ToYcc, kRgb16ToYcc, kRgb8Coded,
                                   kRgb10in16ToYcc, kRgbScaled16ToYcc, kRgb10in16Coded, kRgb10in16AlphaCoded,
                                   kRgbScaled16Coded},
                                  {0, 1, 2}});

}  // namespace

BENCHMARK_MAIN();
