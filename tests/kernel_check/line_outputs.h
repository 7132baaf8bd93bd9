// Component lines of the reader kernels, in two copies (one per form).
#pragma once

#include <string>

#include "kernel_check/kernel_check.h"
#include "raster/kernels/reader_samples.h"

namespace kelzi::check {

struct LineTwins {
  LineTwins(size_t lumaSamples, size_t chromaSamples, bool alpha, Rng& rng)
      : luma(2 * lumaSamples, rng), c1(2 * chromaSamples, rng), c2(2 * chromaSamples, rng),
        a(2 * lumaSamples, rng), alpha(alpha) {}
  LineOutput out(int side) {
    return {luma.as<int16_t>(side), c1.as<int16_t>(side), c2.as<int16_t>(side),
            alpha ? a.as<int16_t>(side) : nullptr};
  }
  std::string diff(const std::string& p) const {
    return firstDiff({luma.diff(("luma " + p).c_str()), c1.diff(("c1 " + p).c_str()),
                      c2.diff(("c2 " + p).c_str()), a.diff(("alpha " + p).c_str())});
  }
  Twin luma, c1, c2, a;
  bool alpha;
};

// Limits of a coded depth: full range, studio range, and a luma-only window
// without level shift.
inline SampleLimits limitsFor(int depth, Rng& rng) {
  const int16_t top = static_cast<int16_t>((1 << depth) - 1);
  const int16_t mid = static_cast<int16_t>(1 << (depth - 1));
  const SampleLimits cases[3] = {
      {0, top, 0, top, mid},
      {static_cast<int16_t>(16 << (depth - 8)), static_cast<int16_t>(235 << (depth - 8)),
       static_cast<int16_t>(16 << (depth - 8)), static_cast<int16_t>(240 << (depth - 8)), mid},
      {static_cast<int16_t>(4 << (depth - 8)), static_cast<int16_t>(250 << (depth - 8)), 0, top, 0},
  };
  return cases[rng.range(0, 2)];
}

}  // namespace kelzi::check
