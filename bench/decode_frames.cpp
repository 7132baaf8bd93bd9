// Frames and megapixels per second of KEL_DecodeFrame for every compression ID
// at one thread and at all threads. Each format's frame is encoded once from a
// synthetic picture and decoded into the raster it came from.
#include <benchmark/benchmark.h>

#include <ctime>
#include <map>
#include <utility>
#include <vector>

#include "frame_formats.h"
#include "kelzi.h"

namespace {

using namespace kelzi::bench;

struct Prepared {
  FrameFormat f;
  std::vector<uint8_t> frame;  // empty when the encoder refused the format
};

const Prepared& prepared(uint32_t id, RasterForm form) {
  static std::map<std::pair<uint32_t, RasterForm>, Prepared> cache;
  auto [it, fresh] = cache.try_emplace({id, form});
  Prepared& p = it->second;
  if (!fresh) return p;
  KEL_Initialize();
  p.f = frameFormat(id, form);
  EncodeOperationParams e{};
  KEL_MakeEncodeOperationParams(&e, allThreads());
  KelEncoder* enc = nullptr;
  if (p.f.rasterBytes == 0 || KEL_CreateEncoder(&p.f.c, &p.f.u, &e, &enc) != 0) return p;
  const std::vector<uint8_t> raster = framePicture(p.f);
  p.frame.resize(KEL_GetCompressedBufferSize(&p.f.c));
  uint32_t written = 0;
  if (KEL_EncodeFrame(enc, raster.data(), p.frame.data(), p.f.rasterBytes, uint32_t(p.frame.size()), &written) == 0) {
    p.frame.resize(written);
  } else {
    p.frame.clear();
  }
  KEL_DeleteEncoder(enc);
  return p;
}

void decodeFrames(benchmark::State& state, uint32_t id, RasterForm form, uint32_t threads) {
  const Prepared& p = prepared(id, form);
  DecodeOperationParams d{};
  KEL_MakeDecodeOperationParams(&d, 1, threads, 0, 0);
  KelDecoder* h = nullptr;
  if (p.frame.empty() || KEL_CreateDecoder(&p.f.c, &p.f.u, &d, &h) != 0) {
    state.SkipWithError("no encoder or decoder for this format");
    return;
  }
  std::vector<uint8_t> raster(p.f.rasterBytes + 16);
  uint8_t* out = raster.data() + (16 - reinterpret_cast<uintptr_t>(raster.data()) % 16) % 16;
  // Processor time of the whole process (every decoder thread) per frame.
  timespec cpuStart{}, cpuEnd{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpuStart);
  for (auto _ : state) {
    if (KEL_DecodeFrame(h, p.frame.data(), out, uint32_t(p.frame.size()), p.f.rasterBytes) != 0) {
      state.SkipWithError("decode failed");
      break;
    }
    benchmark::ClobberMemory();
  }
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpuEnd);
  const double cpuSeconds = static_cast<double>(cpuEnd.tv_sec - cpuStart.tv_sec) +
                            static_cast<double>(cpuEnd.tv_nsec - cpuStart.tv_nsec) * 1e-9;
  if (state.iterations() > 0) state.counters["cpu_ms/frame"] = cpuSeconds * 1e3 / static_cast<double>(state.iterations());
  setFrameCounters(state, p.f, threads);
  KEL_DeleteDecoder(h);
}

}  // namespace

int main(int argc, char** argv) {
  registerPerIdAndThreads("decode", decodeFrames);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
