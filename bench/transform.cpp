// Blocks per second of every forward and inverse transform kernel, scalar twin
// and vector kernels, and of the 4:4:4 colour transform (macroblocks/second).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "decoder/planes/inverse_dct_full_stages.h"
#include "support/block_patterns.h"
#include "cpu/cpu_features.h"
#include "transform/kernels/forward_transform_table.h"
#include "transform/kernels/inverse_transform_table.h"
#include "transform/forward_dct.h"
#include "transform/kernels/colour_transform444_kernels.h"

namespace kelzi {
namespace {

constexpr size_t kBlocks = 1024;  // 128 KiB in and out: stays in L2

// The forms of the forward transform table for one instruction set.
ForwardDct8Fn forwardDct8Kernel(KernelIsa isa) { return forwardTransformKernelsFor(kernelMaskUpTo(isa)).forwardDct8; }
// The mask comes from isa alone and not from the processor; callers check available() before they
// run the kernel.
ForwardDctHighFn forwardDctHighKernel(KernelIsa isa) {
  return forwardTransformKernelsFor(kernelMaskUpTo(isa)).forwardDctHigh;
}

// The forms of the inverse transform table for one instruction set.
InverseDct8Fn inverseDct8Kernel(KernelIsa isa) { return inverseTransformKernelsFor(kernelMaskUpTo(isa)).inverseDct8; }
InverseDctHighFn inverseDctHighKernel(KernelIsa isa) {
  return inverseTransformKernelsFor(kernelMaskUpTo(isa)).inverseDctHigh;
}

// Only SSE4.1 needs a test, since SSE2 belongs to the x86-64 baseline. The features are
// initialised before the mask is read.
bool available(KernelIsa isa) {
  initCpuFeatures();
  return isa != KernelIsa::kSse41 || (getCpuFeatureMask() & kCpuSse41);
}

// Call it after the timed loop, when iterations() holds the full count. The kIsRate counter is
// divided by the elapsed time, so it takes the total and not a rate.
void finish(benchmark::State& state, size_t itemsPerIteration) {
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * itemsPerIteration));
  state.counters["blocks/s"] = benchmark::Counter(static_cast<double>(state.iterations() * itemsPerIteration),
                                                  benchmark::Counter::kIsRate);
}

// One call transforms all 1024 blocks, so call overhead hardly shows. There is no available()
// check here: this is registered for scalar and SSE2 only.
void forward8(benchmark::State& state, KernelIsa isa) {
  const std::vector<int16_t> in = test::randomBlocks(kBlocks, -128, 127, 1);
  std::vector<int16_t> out(in.size());
  const ForwardDct8Fn fn = forwardDct8Kernel(isa);
  for (auto _ : state) {
    fn(in.data(), out.data(), kBlocks);
    benchmark::DoNotOptimize(out.data());
  }
  finish(state, kBlocks);
}

void forwardHigh(benchmark::State& state, KernelIsa isa, int k) {
  // Leaves before any kernel runs, since an unsupported instruction would end the whole program
  // instead of this one benchmark.
  if (!available(isa)) return state.SkipWithError("processor lacks the instruction set");
  // k selects the input range and is also passed to the kernel, so it must stay within 0 to 2. For
  // example, k = 1 gives samples from -2048 to 2047, the signed 12-bit range.
  const int bound[] = {512, 2048, 4096};
  const std::vector<int16_t> in = test::randomBlocks(kBlocks, -bound[k], bound[k] - 1, 2);
  std::vector<int16_t> out(in.size());
  const ForwardDctHighFn fn = forwardDctHighKernel(isa);
  for (auto _ : state) {
    fn(in.data(), out.data(), kBlocks, k);
    benchmark::DoNotOptimize(out.data());
  }
  finish(state, kBlocks);
}

// Unlike the forward kernels, the inverse ones take one block per call, so the measured time
// includes 1024 calls per iteration. Like forward8 it has no available() check.
void inverse8(benchmark::State& state, KernelIsa isa) {
  const std::vector<int16_t> in = test::randomBlocks(kBlocks, -300, 300, 3);
  std::vector<uint16_t> out(in.size());
  const InverseDct8Fn fn = inverseDct8Kernel(isa);
  for (auto _ : state) {
    // Blocks lie one after another, 64 values each: block 3 starts at value 192 in both buffers.
    for (size_t b = 0; b < kBlocks; ++b) fn(in.data() + 64 * b, out.data() + 64 * b, 6);
    benchmark::DoNotOptimize(out.data());
  }
  finish(state, kBlocks);
}

// step is a pointer because the benchmark library stores the arguments until the run; what it
// points to must live until then.
void inverseHigh(benchmark::State& state, KernelIsa isa, const InverseDctOutputStep* step) {
  if (!available(isa)) return state.SkipWithError("processor lacks the instruction set");
  const std::vector<int16_t> in = test::randomBlocks(kBlocks, -1200, 1200, 4);
  std::vector<uint16_t> out(in.size());
  const InverseDctHighFn fn = inverseDctHighKernel(isa);
  for (auto _ : state) {
    for (size_t b = 0; b < kBlocks; ++b) fn(in.data() + 64 * b, out.data() + 64 * b, *step);
    benchmark::DoNotOptimize(out.data());
  }
  finish(state, kBlocks);
}

// A 4:4:4 macroblock is 12 blocks, four for each of three components. 1024 / 12 rounds down to 85
// macroblocks, so 1020 blocks are processed and the buffers are sized to that, not to kBlocks.
void colourForward(benchmark::State& state, RgbToYcc444Fn fn) {
  constexpr size_t kMacroblocks = kBlocks / 12;
  const std::vector<int16_t> in = test::randomBlocks(kMacroblocks * 12, -2000, 2000, 5);
  std::vector<int16_t> out(in.size());
  std::vector<uint8_t> flags(kMacroblocks);
  for (auto _ : state) {
    fn(in.data(), out.data(), kMacroblocks, flags.data());
    benchmark::DoNotOptimize(out.data());
  }
  // The rate is given in blocks, 1020 per iteration; divide by 12 for macroblocks.
  finish(state, kMacroblocks * 12);
}

void colourInverse(benchmark::State& state, YccToRgb444Fn fn) {
  constexpr size_t kMacroblocks = kBlocks / 12;
  const std::vector<int16_t> in = test::randomBlocks(kMacroblocks * 12, -2000, 2000, 6);
  std::vector<int16_t> out(in.size());
  // Every macroblock has its flag set to 1, so all 85 are treated alike.
  const std::vector<uint8_t> flags(kMacroblocks, 1);
  for (auto _ : state) {
    fn(in.data(), out.data(), kMacroblocks, flags.data());
    benchmark::DoNotOptimize(out.data());
  }
  finish(state, kMacroblocks * 12);
}

// Pairs an instruction set with the suffix that it gets in the benchmark names.
struct Isa {
  KernelIsa isa;
  const char* name;
};
const Isa kIsas[] = {{KernelIsa::kScalar, "scalar"}, {KernelIsa::kSse2, "sse2"}, {KernelIsa::kSse41, "sse41"}};

// The lambda runs while the program's globals are initialised, before main parses the filters and
// runs the benchmarks. It registers nine benchmarks each for scalar and SSE2, seven for SSE4.1 and
// four colour transforms, 29 in all. The stored value only gives the initialiser something to
// return.
const bool kRegistered = [] {
  for (const Isa& i : kIsas) {
    // forward8 and inverse8 do not test the processor, so an SSE4.1 entry here would also need an
    // available() check in them.
    if (i.isa != KernelIsa::kSse41) {
      benchmark::RegisterBenchmark((std::string("ForwardDct8/") + i.name).c_str(), forward8, i.isa);
      benchmark::RegisterBenchmark((std::string("InverseDct8/") + i.name).c_str(), inverse8, i.isa);
    }
    // The upper limit must match the number of bounds in forwardHigh.
    for (int k = 0; k < 3; ++k)
      benchmark::RegisterBenchmark((std::string("ForwardDctHigh/k") + std::to_string(k) + "/" + i.name).c_str(),
                                   forwardHigh, i.isa, k);
    // Only the addresses of the output steps are kept, which is enough because the steps
    // themselves are not locals of this lambda.
    const std::pair<const char*, const InverseDctOutputStep*> steps[] = {
        {"10p10", &kInverseStep10Profile10}, {"12p10", &kInverseStep12Profile10},
        {"12p8", &kInverseStep12Profile8}, {"10p8", &kInverseStep10Profile8}};
    for (const auto& [name, step] : steps)
      benchmark::RegisterBenchmark((std::string("InverseDctHigh/") + name + "/" + i.name).c_str(), inverseHigh,
                                   i.isa, step);
  }
  // The colour kernels are passed directly as function pointers and do not go through a kernel
  // table.
  benchmark::RegisterBenchmark("ColourRgbToYcc444/scalar", colourForward, rgbToYcc444Scalar);
  benchmark::RegisterBenchmark("ColourRgbToYcc444/sse2", colourForward, rgbToYcc444Sse2);
  benchmark::RegisterBenchmark("ColourYccToRgb444/scalar", colourInverse, yccToRgb444Scalar);
  benchmark::RegisterBenchmark("ColourYccToRgb444/sse2", colourInverse, yccToRgb444Sse2);
  return true;
}();

}  // namespace
}  // namespace kelzi

BENCHMARK_MAIN();
