// Frames and megapixels per second of whole-frame encodes through the public
// API, for every compression ID at one thread and at all threads.
#include <benchmark/benchmark.h>

#include <ctime>
#include <vector>

#include "frame_formats.h"
#include "kelzi.h"

namespace {

using namespace kelzi::bench;

void encodeFrames(benchmark::State& state, uint32_t id, RasterForm form, uint32_t threads) {
  KEL_Initialize();
  const FrameFormat f = frameFormat(id, form);
  EncodeOperationParams e{};
  KEL_MakeEncodeOperationParams(&e, threads);
  KelEncoder* handle = nullptr;
  if (f.rasterBytes == 0 || KEL_CreateEncoder(&f.c, &f.u, &e, &handle) != 0) {
    state.SkipWithError("encoder refused the format");
    return;
  }
  const std::vector<uint8_t> input = framePicture(f);
  std::vector<uint8_t> output(KEL_GetCompressedBufferSize(&f.c));
  uint32_t written = 0;
  // Processor time of the whole process (every encoder thread) per frame: on
  // a shared machine it moves far less with the load than the wall clock.
  timespec cpuStart{}, cpuEnd{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpuStart);
  for (auto _ : state) {
    if (KEL_EncodeFrame(handle, input.data(), output.data(), f.rasterBytes, static_cast<uint32_t>(output.size()),
                        &written) != 0) {
      state.SkipWithError("encode failed");
      break;
    }
    benchmark::DoNotOptimize(output.data());
  }
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpuEnd);
  const double cpuSeconds = static_cast<double>(cpuEnd.tv_sec - cpuStart.tv_sec) +
                            static_cast<double>(cpuEnd.tv_nsec - cpuStart.tv_nsec) * 1e-9;
  if (state.iterations() > 0) state.counters["cpu_ms/frame"] = cpuSeconds * 1e3 / static_cast<double>(state.iterations());
  setFrameCounters(state, f, threads);
  KEL_DeleteEncoder(handle);
}

}  // namespace

int main(int argc, char** argv) {
  registerPerIdAndThreads("encode", encodeFrames);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
