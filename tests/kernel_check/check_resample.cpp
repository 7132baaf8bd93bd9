// The line resampler's table: the walks with the built-in weights the SIMD
// forms serve, and with tables they leave to the portable walk.
#include "kernel_check/kernel_check.h"
#include "resample/kernels/resample_kernel_table.h"

namespace kelzi::check {
namespace {

// Registers the area ahead of the add calls that name it. Variables at namespace scope in one file
// are initialised in the order they are defined, so this line has to stay above them.
const bool kArea = addArea<ResampleKernelTables>("resample");

// Work line as the resampler hands it over.
constexpr size_t kWorkSamples = 32768;

// pick works on addresses, so the reference returned is to the table itself and stays valid after
// the temporary list is gone.
const PolyphaseTable& wideningTable(Rng& rng) { return *rng.pick({&kW43, &kW32Luma, &kW32Chroma, &kW41}); }
const PolyphaseTable& narrowingTable(Rng& rng) {
  return *rng.pick({&kN34, &kN23Luma, &kN23Chroma, &kN14});
}

// Runs one 16-bit walk on both sides and compares its return value, its source and its output.
// `call` hides the kernels' different argument lists; `lo` and `hi` bound the random source
// samples.
template <class Fn, class Call>
std::string walk16(Fn ref, Fn test, Rng& rng, const Mode& mode, int repeat, const PolyphaseTable& table,
                   int64_t lo, int64_t hi, Call call) {
  const int32_t n = static_cast<int32_t>(rng.count(mode, 200, 1920));
  // A count below zero would turn into a huge size in the size_t casts below, so it becomes an
  // empty output instead.
  const int32_t outputs = std::max(polyphaseOutputCount(table, n), 0);
  // The walks condition the source in place: it is an output too.
  Twin source(rng.values<int16_t>(size_t(n), mode, lo, hi), rng);
  Twin out(2 * size_t(outputs), rng), status(sizeof(bool), rng);
  // Each side has its own zeroed work line, so nothing the reference leaves there can reach the
  // kernel under test. The work lines are not compared.
  std::vector<int16_t> work[2] = {std::vector<int16_t>(kWorkSamples), std::vector<int16_t>(kWorkSamples)};
  eachSide(ref, test, repeat, [&](Fn f, int s) {
    *status.as<bool>(s) =
        call(f, source.as<int16_t>(s), out.as<int16_t>(s), n, WorkSpan<int16_t>{work[s].data(), work[s].size()});
  });
  const std::string p = params("samples", n, "phases", table.phaseCount, "step", table.inputStep);
  // The return value comes first, then the conditioned source, then the output; the labels tell
  // which of the three differs.
  return firstDiff({status.diff(("status " + p).c_str()), source.diff(("source " + p).c_str()),
                    out.diff(p.c_str())});
}

const bool kWiden = add<ResampleKernelTables>(
    "resample", "widenLine", &ResampleKernels::widenLine,
    Check<WidenLineFn>([](WidenLineFn ref, WidenLineFn test, Rng& rng, const Mode& mode, int repeat) {
      const PolyphaseTable& table = wideningTable(rng);
      const bool offsetBinary = rng.coin();
      return walk16(ref, test, rng, mode, repeat, table, -32768, 32767,
                    [&](WidenLineFn f, int16_t* src, int16_t* dst, int32_t n, WorkSpan<int16_t> work) {
                      return f(src, dst, n, table, offsetBinary, work);
                    });
    }));

const bool kNarrow = add<ResampleKernelTables>(
    "resample", "narrowLine", &ResampleKernels::narrowLine,
    Check<NarrowLineFn>([](NarrowLineFn ref, NarrowLineFn test, Rng& rng, const Mode& mode, int repeat) {
      const PolyphaseTable& table = narrowingTable(rng);
      return walk16(ref, test, rng, mode, repeat, table, -32768, 32767,
                    [&](NarrowLineFn f, int16_t* src, int16_t* dst, int32_t n, WorkSpan<int16_t> work) {
                      return f(src, dst, n, table, work);
                    });
    }));

const bool kLine8 = add<ResampleKernelTables>(
    "resample", "resampleLine8", &ResampleKernels::resampleLine8,
    Check<ResampleLine8Fn>([](ResampleLine8Fn ref, ResampleLine8Fn test, Rng& rng, const Mode& mode, int repeat) {
      // Both directions go through this one kernel, so either group of tables can come up.
      const PolyphaseTable& table = rng.coin() ? narrowingTable(rng) : wideningTable(rng);
      const int32_t n = static_cast<int32_t>(rng.count(mode, 200, 1920));
      // The 8-bit source is constant and shared by both sides, so it needs no Twin, unlike the
      // source of the 16-bit walks.
      const std::vector<uint8_t> source = rng.bytes(size_t(n), mode);
      Twin out(size_t(std::max(polyphaseOutputCount(table, n), 0)), rng), status(sizeof(bool), rng);
      std::vector<int16_t> work[2] = {std::vector<int16_t>(kWorkSamples), std::vector<int16_t>(kWorkSamples)};
      eachSide(ref, test, repeat, [&](ResampleLine8Fn f, int s) {
        *status.as<bool>(s) = f(source.data(), out.as<uint8_t>(s), n, table, {work[s].data(), work[s].size()});
      });
      const std::string p = params("samples", n, "phases", table.phaseCount, "step", table.inputStep);
      return firstDiff({status.diff(("status " + p).c_str()), out.diff(p.c_str())});
    }));

// The fixed-ratio 8-bit widening of reduced-size decodes: four or three phases.
const bool kWiden8 = add<ResampleKernelTables>(
    "resample", "widenLine8", &ResampleKernels::widenLine8,
    Check<WidenLine8Fn>([](WidenLine8Fn ref, WidenLine8Fn test, Rng& rng, const Mode& mode, int repeat) {
      const bool fourPhase = rng.coin();
      const uint32_t n = static_cast<uint32_t>(rng.count(mode, 1200, 720));
      const std::vector<uint8_t> source = rng.bytes(n, mode);
      Twin out(widenedLength8(n, fourPhase), rng);
      eachSide(ref, test, repeat, [&](WidenLine8Fn f, int s) {
        // The weights and the flag come from the same coin and have to agree: true goes with
        // kT4Mode1Scale2, false with kT3Scale2.
        f(source.data(), n, out.as<uint8_t>(s), fourPhase ? kT4Mode1Scale2 : kT3Scale2, fourPhase);
      });
      return out.diff(params("samples", n, "fourPhase", fourPhase).c_str());
    }));

}  // namespace
}  // namespace kelzi::check
