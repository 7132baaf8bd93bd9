// The encoder's measurement table.
#include "encoder/kernels/encoder_kernel_table.h"
#include "kernel_check/kernel_check.h"

namespace kelzi::check {
namespace {

const bool kArea = addArea<EncoderKernelTables>("encoder");

const bool kMagnitudes = add<EncoderKernelTables>(
    "encoder", "weightedMagnitudes", &EncoderKernels::weightedMagnitudes,
    Check<WeightedMagnitudesFn>([](WeightedMagnitudesFn ref, WeightedMagnitudesFn test, Rng& rng, const Mode& mode,
                                   int repeat) {
      const size_t n = rng.count(mode, 8, 64);
      const std::vector<int16_t> c =
          rng.mixed<int16_t>(64 * n, mode, {0, 1, -1, 8191, -8191, 8192, -8192, 32767, -32768, 2047, -2048});
      // Weights as the handle builds them: reciprocals >> 2, saturated to 32767.
      std::vector<int16_t> w = rng.mixed<int16_t>(64, mode, {0, 1, 4096, 16384, 16912, 32767});
      for (int16_t& x : w) x = static_cast<int16_t>(x & 0x7FFF);
      Twin out(128 * n, rng);
      eachSide(ref, test, repeat, [&](WeightedMagnitudesFn f, int s) {
        for (size_t b = 0; b < n; ++b) f(c.data() + 64 * b, w.data(), out.as<uint16_t>(s) + 64 * b);
      });
      return out.diff(params("blocks", n).c_str());
    }));

const bool kFieldSums = add<EncoderKernelTables>(
    "encoder", "fieldLineSums", &EncoderKernels::fieldLineSums,
    Check<FieldLineSumsFn>([](FieldLineSumsFn ref, FieldLineSumsFn test, Rng& rng, const Mode& mode, int repeat) {
      const size_t n = rng.count(mode, 4, 64);
      // A 4:2:2 macroblock: eight blocks of 64 samples, over the whole range,
      // centred samples, or a nearly flat field (the sums' wrap).
      const int kind = static_cast<int>(rng.range(0, 2));
      const int64_t lo = kind == 0 ? -32768 : kind == 1 ? -2048 : 2000;
      const int64_t hi = kind == 0 ? 32767 : kind == 1 ? 2047 : 2007;
      const std::vector<int16_t> mb = rng.values<int16_t>(8 * 64 * n, mode, lo, hi);
      Twin out(sizeof(FieldLineSums) * n, rng);
      eachSide(ref, test, repeat, [&](FieldLineSumsFn f, int s) {
        for (size_t m = 0; m < n; ++m) out.as<FieldLineSums>(s)[m] = f(mb.data() + 8 * 64 * m);
      });
      return out.diff(params("macroblocks", n).c_str());
    }));

}  // namespace
}  // namespace kelzi::check
