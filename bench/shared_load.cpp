// Encoding and decoding when the processors are shared: whole 1920x1080
// frames through the public interface at thread counts up to and beyond the
// processors the program may use (run it under taskset), one encoder alone or
// two encoders at once, each on its own calling thread.
//
// The program links the shared library and uses nothing but kelzi.h, so the
// same program measures another build's library: bench/shared-load runs it
// against two builds in turn (LD_LIBRARY_PATH), pins it, starts the busy
// threads of another process (this program with --busy=N) and prints the
// table. The library it measured is in the output's context ("library").
//
//   encode/id<N>/workers:<T>                 one encoder of T threads
//   encode_pair/id<N>/workers:<T>/.../threads:2   two encoders of T threads each
//   decode/id<N>/workers:<T>                 one decoder of T threads
//   encode_pinned/id<N>/workers:<T>          one encoder of T threads, made on
//                                            this thread, which then pins itself
//                                            to the first processor it may use
//   encode_raised/id<N>/workers:<T>          an encoder of 2 threads that has
//                                            encoded 12 frames, reconfigured to
//                                            T: the 12 frames after that
//   encode_fresh/id<N>/workers:<T>           the first 12 frames of an encoder
//                                            made with T threads
//
// --busy=N [--on=MS --off=MS] runs no benchmark either: N threads that spin
// until the process is ended, or that spin MS milliseconds and then sleep
// the --off milliseconds, over and over, each period as long as the two.
//
// --timeline=S [--id=N] [--workers=T] runs no benchmark: it makes one encoder
// of T threads (default 1237 and 8), prints "ready" and the library's path,
// encodes frames back to back for S seconds and then prints, a line each, the
// moment each frame was done (CLOCK_MONOTONIC seconds, the clock the script
// reads), so that the script can change the processors the process is given
// while it encodes and read the frame rate around the change. Nothing is
// printed while frames are timed.
//
// "fps" is frames per second of wall clock, of both encoders together for a
// pair; "cpu_ms/frame" the processor time of the whole process per frame.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "kelzi.h"
#include "test_picture.h"

namespace {

struct Format {
  CompressedParams c{};
  UncompressedParams u{};
  uint32_t rasterBytes = 0, rowBytes = 0;
  bool words = false;  // 16-bit samples (10 significant bits), else bytes
};

// Interleaved Y0 Cb Y1 Cr in bytes for 8-bit IDs, in 16-bit words with 10
// significant bits for 10-bit ones; progressive frames.
Format formatOf(uint32_t id) {
  Format f;
  KEL_MakeCompressedParamsHD(&f.c, id, 0);
  f.words = id == KEL_ID_1080P_220_10BIT;
  KEL_MakeUncompressedParams(&f.u, f.words ? KEL_COMPONENT_10IN16 : KEL_COMPONENT_8BIT, KEL_LAYOUT_PLAIN,
                             KEL_RASTER_YCBCR, KEL_COLOUR_YCBYCR, KEL_FRAME_PROGRESSIVE, KEL_WIDTH_FULL, 0, 0, 0);
  uint32_t width = 0, height = 0;
  if (KEL_GetRasterSize(&f.c, &f.u, 1, &width, &height) == 0) {
    f.rasterBytes = KEL_GetUncompressedBufferSize(&f.c, &f.u, 1);
    f.rowBytes = KEL_GetRowBytes(width, &f.u);
  }
  return f;
}

std::vector<uint8_t> pictureOf(const Format& f) {
  return kelzi::bench::testPicture(f.rasterBytes, f.rowBytes, f.words);
}

// Seconds of a clock: CLOCK_PROCESS_CPUTIME_ID for the processor time of the
// whole process, CLOCK_MONOTONIC for the moments Python's time.monotonic()
// reads too.
double secondsOf(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Frames per second of this benchmark thread's loop, summed over the
// threads of a pair; processor time per frame of the whole process.
class FrameClock {
 public:
  void start() {
    wall_ = std::chrono::steady_clock::now();
    cpu_ = secondsOf(CLOCK_PROCESS_CPUTIME_ID);
  }
  void stop(benchmark::State& state) {
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_).count();
    const double cpu = secondsOf(CLOCK_PROCESS_CPUTIME_ID) - cpu_;
    const double frames = static_cast<double>(state.iterations());
    if (frames == 0 || seconds <= 0) return;
    state.counters["fps"] = frames / seconds;
    // Both threads of a pair see the process's time: their average is it.
    state.counters["cpu_ms/frame"] =
        benchmark::Counter(cpu * 1e3 / (frames * state.threads()), benchmark::Counter::kAvgThreads);
  }

 private:
  std::chrono::steady_clock::time_point wall_;
  double cpu_ = 0;
};

// Keeps the calling thread on the first processor it may use while it lives.
class PinnedToOne {
 public:
  PinnedToOne() {
    CPU_ZERO(&saved_);
    sched_getaffinity(0, sizeof saved_, &saved_);
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int c = 0; c < CPU_SETSIZE; ++c)
      if (CPU_ISSET(c, &saved_)) {
        CPU_SET(c, &one);
        break;
      }
    sched_setaffinity(0, sizeof one, &one);
  }
  ~PinnedToOne() { sched_setaffinity(0, sizeof saved_, &saved_); }
  PinnedToOne(const PinnedToOne&) = delete;
  PinnedToOne& operator=(const PinnedToOne&) = delete;

 private:
  cpu_set_t saved_;
};

// An encoder of `workers` threads for the format, made on this thread; null
// when the library refuses it.
KelEncoder* encoderFor(const Format& f, uint32_t workers) {
  EncodeOperationParams e{};
  KEL_MakeEncodeOperationParams(&e, workers);
  KelEncoder* handle = nullptr;
  if (f.rasterBytes == 0 || KEL_CreateEncoder(&f.c, &f.u, &e, &handle) != 0) return nullptr;
  return handle;
}

// One encoder of `workers` threads made on this thread; with `pinCaller`
// this thread then encodes pinned to one processor, its workers free.
void encodeFrames(benchmark::State& state, uint32_t id, uint32_t workers, bool pinCaller = false) {
  KEL_Initialize();
  const Format f = formatOf(id);
  KelEncoder* handle = encoderFor(f, workers);
  if (handle == nullptr) {
    state.SkipWithError("encoder refused the format");
    return;
  }
  const std::vector<uint8_t> input = pictureOf(f);
  std::vector<uint8_t> output(KEL_GetCompressedBufferSize(&f.c));
  uint32_t written = 0;
  std::optional<PinnedToOne> pinned;
  if (pinCaller) pinned.emplace();
  FrameClock clock;
  bool first = true;
  for (auto _ : state) {
    if (first) clock.start(), first = false;
    if (KEL_EncodeFrame(handle, input.data(), output.data(), f.rasterBytes, static_cast<uint32_t>(output.size()),
                        &written) != 0) {
      state.SkipWithError("encode failed");
      break;
    }
    benchmark::DoNotOptimize(output.data());
  }
  clock.stop(state);
  pinned.reset();
  KEL_DeleteEncoder(handle);
}

// Frames per second of the 12 frames after an encoder of `from` threads that
// has encoded 12 frames is reconfigured to `workers`, or (`from` 0) of the
// first 12 frames of an encoder made with `workers`; each iteration is one
// such encoder.
void encodeFirstFrames(benchmark::State& state, uint32_t id, uint32_t from, uint32_t workers) {
  constexpr int kFrames = 12;
  KEL_Initialize();
  const Format f = formatOf(id);
  const std::vector<uint8_t> input = pictureOf(f);
  std::vector<uint8_t> output(KEL_GetCompressedBufferSize(&f.c));
  uint32_t written = 0;
  double seconds = 0;
  auto encode = [&](KelEncoder* handle) {
    return KEL_EncodeFrame(handle, input.data(), output.data(), f.rasterBytes, static_cast<uint32_t>(output.size()),
                           &written) == 0;
  };
  for (auto _ : state) {
    EncodeOperationParams e{};
    KEL_MakeEncodeOperationParams(&e, from != 0 ? from : workers);
    KelEncoder* handle = nullptr;
    if (f.rasterBytes == 0 || KEL_CreateEncoder(&f.c, &f.u, &e, &handle) != 0) {
      state.SkipWithError("encoder refused the format");
      return;
    }
    bool ok = true;
    if (from != 0) {
      for (int i = 0; i < kFrames && ok; ++i) ok = encode(handle);
      KEL_MakeEncodeOperationParams(&e, workers);
      ok = ok && KEL_ConfigureEncoder(&f.c, &f.u, &e, handle) == 0;
    }
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kFrames && ok; ++i) ok = encode(handle);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    KEL_DeleteEncoder(handle);
    if (!ok) {
      state.SkipWithError("encode failed");
      return;
    }
  }
  if (seconds > 0) state.counters["fps"] = static_cast<double>(state.iterations()) * kFrames / seconds;
}

void decodeFrames(benchmark::State& state, uint32_t id, uint32_t workers) {
  KEL_Initialize();
  const Format f = formatOf(id);
  // One frame, encoded once with this build's encoder at one thread.
  std::vector<uint8_t> frame(KEL_GetCompressedBufferSize(&f.c));
  EncodeOperationParams e{};
  KEL_MakeEncodeOperationParams(&e, 1);
  KelEncoder* enc = nullptr;
  uint32_t written = 0;
  const std::vector<uint8_t> input = pictureOf(f);
  const bool encoded = f.rasterBytes != 0 && KEL_CreateEncoder(&f.c, &f.u, &e, &enc) == 0 &&
                       KEL_EncodeFrame(enc, input.data(), frame.data(), f.rasterBytes,
                                       static_cast<uint32_t>(frame.size()), &written) == 0;
  KEL_DeleteEncoder(enc);
  DecodeOperationParams d{};
  KEL_MakeDecodeOperationParams(&d, 1, workers, 0, 0);
  KelDecoder* handle = nullptr;
  if (!encoded || KEL_CreateDecoder(&f.c, &f.u, &d, &handle) != 0) {
    state.SkipWithError("no encoder or decoder for this format");
    return;
  }
  std::vector<uint8_t> raster(f.rasterBytes);
  FrameClock clock;
  bool first = true;
  for (auto _ : state) {
    if (first) clock.start(), first = false;
    if (KEL_DecodeFrame(handle, frame.data(), raster.data(), written, f.rasterBytes) != 0) {
      state.SkipWithError("decode failed");
      break;
    }
    benchmark::ClobberMemory();
  }
  clock.stop(state);
  KEL_DeleteDecoder(handle);
}

// The busy threads of another process: spin until the process is ended, or
// (`onMs` > 0) spin for `onMs` milliseconds of CLOCK_MONOTONIC, then sleep
// until `offMs` later, and so on, every period's start `onMs + offMs` after
// the one before (absolute deadlines: late wake-ups do not add up).
[[noreturn]] void spin(double onMs, double offMs) {
  std::atomic<uint64_t> n{0};
  const auto step = [&n] { n.store(n.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed); };
  if (onMs <= 0)
    for (;;) step();
  const auto monotonicNs = [] {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
  };
  const int64_t on = static_cast<int64_t>(onMs * 1e6);
  const int64_t period = on + static_cast<int64_t>(std::max(0.0, offMs) * 1e6);
  for (int64_t start = monotonicNs();;) {
    int64_t now = monotonicNs();
    while (now < start + on) step(), now = monotonicNs();
    start += period;
    // Periods missed whole (the process was not run) are skipped, the phase kept.
    if (now >= start) start += (now - start) / period * period;
    const timespec wake{static_cast<time_t>(start / 1000000000), static_cast<long>(start % 1000000000)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &wake, nullptr) == EINTR) {
    }
  }
}

[[noreturn]] void busy(unsigned threads, double onMs, double offMs) {
  std::vector<std::thread> spinners;
  for (unsigned i = 1; i < threads; ++i) spinners.emplace_back([=] { spin(onMs, offMs); });
  spin(onMs, offMs);
}

std::string libraryPath() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&KEL_EncodeFrame), &info) == 0 || info.dli_fname == nullptr) return "?";
  return info.dli_fname;
}

// --timeline: the moments the frames of one encoder were done, printed only
// once the last is, so that no write to a pipe the reader may be slow to
// drain stretches a frame.
int timeline(double seconds, uint32_t id, uint32_t workers) {
  KEL_Initialize();
  const Format f = formatOf(id);
  KelEncoder* handle = encoderFor(f, workers);
  if (handle == nullptr) {
    std::fprintf(stderr, "timeline: the encoder refused the format\n");
    return 1;
  }
  const std::vector<uint8_t> input = pictureOf(f);
  std::vector<uint8_t> output(KEL_GetCompressedBufferSize(&f.c));
  uint32_t written = 0;
  std::vector<double> done;
  done.reserve(1 << 16);
  std::printf("ready %s\n", libraryPath().c_str());
  std::fflush(stdout);
  const double until = secondsOf(CLOCK_MONOTONIC) + seconds;
  bool ok = true;
  for (double now = 0; ok && now < until;) {
    ok = KEL_EncodeFrame(handle, input.data(), output.data(), f.rasterBytes, static_cast<uint32_t>(output.size()),
                         &written) == 0;
    now = secondsOf(CLOCK_MONOTONIC);
    done.push_back(now);
  }
  KEL_DeleteEncoder(handle);
  if (!ok) {
    std::fprintf(stderr, "timeline: encode failed\n");
    return 1;
  }
  for (const double t : done) std::printf("%.9f\n", t);
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  double timelineSeconds = 0;
  uint32_t timelineId = KEL_ID_1080P_145_8BIT, timelineWorkers = 8;
  int busyThreads = 0;
  double onMs = 0, offMs = 0;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--busy=", 7) == 0) busyThreads = std::max(1, std::atoi(argv[i] + 7));
    if (std::strncmp(argv[i], "--on=", 5) == 0) onMs = std::atof(argv[i] + 5);
    if (std::strncmp(argv[i], "--off=", 6) == 0) offMs = std::atof(argv[i] + 6);
    if (std::strncmp(argv[i], "--timeline=", 11) == 0) timelineSeconds = std::atof(argv[i] + 11);
    if (std::strncmp(argv[i], "--id=", 5) == 0) timelineId = static_cast<uint32_t>(std::atol(argv[i] + 5));
    if (std::strncmp(argv[i], "--workers=", 10) == 0)
      timelineWorkers = static_cast<uint32_t>(std::max(1, std::atoi(argv[i] + 10)));
  }
  if (busyThreads > 0) busy(static_cast<unsigned>(busyThreads), onMs, offMs);
  if (timelineSeconds > 0) return timeline(timelineSeconds, timelineId, timelineWorkers);
  for (const uint32_t id : {KEL_ID_1080P_145_8BIT, KEL_ID_1080P_220_10BIT}) {
    for (const uint32_t workers : {1u, 2u, 4u, 5u, 7u, 8u, 9u, 14u, 16u, 48u}) {
      const std::string tail = "/id" + std::to_string(id) + "/workers:" + std::to_string(workers);
      benchmark::RegisterBenchmark(("encode" + tail).c_str(),
                                   [=](benchmark::State& s) { encodeFrames(s, id, workers); })
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
      benchmark::RegisterBenchmark(("encode_pair" + tail).c_str(),
                                   [=](benchmark::State& s) { encodeFrames(s, id, workers); })
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime()
          ->Threads(2);
      benchmark::RegisterBenchmark(("decode" + tail).c_str(),
                                   [=](benchmark::State& s) { decodeFrames(s, id, workers); })
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
      benchmark::RegisterBenchmark(("encode_pinned" + tail).c_str(),
                                   [=](benchmark::State& s) { encodeFrames(s, id, workers, true); })
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
      benchmark::RegisterBenchmark(("encode_raised" + tail).c_str(),
                                   [=](benchmark::State& s) { encodeFirstFrames(s, id, 2, workers); })
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
      benchmark::RegisterBenchmark(("encode_fresh" + tail).c_str(),
                                   [=](benchmark::State& s) { encodeFirstFrames(s, id, 0, workers); })
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
    }
  }
  benchmark::AddCustomContext("library", libraryPath());
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
