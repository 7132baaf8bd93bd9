// Forward and inverse transform tables.
#include "kernel_check/kernel_check.h"
#include "support/block_patterns.h"
#include "transform/kernels/forward_transform_table.h"
#include "transform/kernels/inverse_transform_table.h"

namespace kelzi::check {
namespace {

// Blocks of 64 coefficients or samples: over the whole 16-bit range or the
// range `bound` (a kernel's documented input range); in extreme mode the
// stress blocks of either range (all at a bound, alternating, checkerboards,
// single bounds) in random order.
std::vector<int16_t> blocks(Rng& rng, const Mode& mode, size_t count, int bound) {
  // One toss covers the whole call, so all blocks of a batch share a range. With a bound of 128
  // that is -128..127, otherwise -32768..32767.
  const bool whole = rng.coin();
  const int lo = whole ? -32768 : -bound, hi = whole ? 32767 : bound - 1;
  if (!mode.extreme) return rng.values<int16_t>(64 * count, mode, lo, hi);
  const std::vector<int16_t> stress = test::extremeBlocks(lo, hi);
  const size_t stressBlocks = stress.size() / 64;
  std::vector<int16_t> out(64 * count);
  for (size_t b = 0; b < count; ++b) {
    // range includes both its ends, hence the - 1. There must be at least one stress block, and
    // the same one may be drawn more than once.
    const size_t from = static_cast<size_t>(rng.range(0, static_cast<int64_t>(stressBlocks) - 1));
    // Copies one whole block: for b = 2 the values go to out[128] to out[191].
    std::copy(stress.begin() + 64 * from, stress.begin() + 64 * (from + 1), out.begin() + 64 * b);
  }
  return out;
}

size_t blockCount(Rng& rng, const Mode& mode) { return rng.count(mode, 12, 256); }

// Two areas are filled below. Each is registered ahead of its own kernels, because these
// definitions are initialised from top to bottom.
const bool kForward = addArea<ForwardTransformTables>("forward");

const bool kDct8 = add<ForwardTransformTables>(
    "forward", "forwardDct8", &ForwardTransformKernels::forwardDct8,
    Check<ForwardDct8Fn>([](ForwardDct8Fn ref, ForwardDct8Fn test, Rng& rng, const Mode& mode, int repeat) {
      const size_t n = blockCount(rng, mode);
      const std::vector<int16_t> in = blocks(rng, mode, n, 128);
      // In place or into a second buffer.
      const bool inPlace = rng.coin();
      // Both copies start as the input, which the in-place case needs: each side reads and
      // overwrites its own copy, and `in` stays unchanged for the other.
      Twin out(in, rng);
      eachSide(ref, test, repeat, [&](ForwardDct8Fn f, int s) {
        f(inPlace ? out.as<int16_t>(s) : in.data(), out.as<int16_t>(s), n);
      });
      return out.diff(params("blocks", n, "inPlace", inPlace).c_str());
    }));

const bool kDctHigh = add<ForwardTransformTables>(
    "forward", "forwardDctHigh", &ForwardTransformKernels::forwardDctHigh,
    Check<ForwardDctHighFn>([](ForwardDctHighFn ref, ForwardDctHighFn test, Rng& rng, const Mode& mode, int repeat) {
      // k picks the input bound and is also the kernel's last argument, so the two stay matched: k
      // = 1 gives blocks within -2048..2047, or over the whole range.
      const int k = static_cast<int>(rng.range(0, 2));
      const int bounds[3] = {512, 2048, 4096};
      const size_t n = blockCount(rng, mode);
      const std::vector<int16_t> in = blocks(rng, mode, n, bounds[k]);
      Twin out(64 * n * 2, rng);
      eachSide(ref, test, repeat, [&](ForwardDctHighFn f, int s) { f(in.data(), out.as<int16_t>(s), n, k); });
      return out.diff(params("blocks", n, "k", k).c_str());
    }));

// 4:4:4 macroblocks (12 blocks) and their flags.
const bool kRgbToYcc444 = add<ForwardTransformTables>(
    "forward", "rgbToYcc444", &ForwardTransformKernels::rgbToYcc444,
    Check<RgbToYcc444Fn>([](RgbToYcc444Fn ref, RgbToYcc444Fn test, Rng& rng, const Mode& mode, int repeat) {
      const size_t n = rng.count(mode, 6, 64);
      // Gives -4096..4095 or the full -32768..32767. The upper end is bound - 1 because 32768 does
      // not fit in int16_t.
      const int bound = static_cast<int>(rng.pick({4096, 32768}));
      const std::vector<int16_t> in = rng.values<int16_t>(kCoefficientsPerMacroblock444 * n, mode, -bound, bound - 1);
      const bool inPlace = rng.coin();
      // The flags are an output too, one byte a macroblock, and get a Twin of their own.
      Twin out(in, rng), flags(n, rng);
      eachSide(ref, test, repeat, [&](RgbToYcc444Fn f, int s) {
        f(inPlace ? out.as<int16_t>(s) : in.data(), out.as<int16_t>(s), n, flags.as<uint8_t>(s));
      });
      const std::string p = params("macroblocks", n, "inPlace", inPlace);
      return firstDiff({out.diff(p.c_str()), flags.diff(("flags " + p).c_str())});
    }));

const bool kInverse = addArea<InverseTransformTables>("inverse");

const bool kIdct8 = add<InverseTransformTables>(
    "inverse", "inverseDct8", &InverseTransformKernels::inverseDct8,
    Check<InverseDct8Fn>([](InverseDct8Fn ref, InverseDct8Fn test, Rng& rng, const Mode& mode, int repeat) {
      const size_t n = blockCount(rng, mode);
      const std::vector<int16_t> in = blocks(rng, mode, n, 1024);
      const int shift = static_cast<int>(rng.pick({6, 2}));
      Twin out(128 * n, rng);
      eachSide(ref, test, repeat, [&](InverseDct8Fn f, int s) {
        // This kernel takes one block a call, so the loop moves both pointers on by 64 values.
        for (size_t b = 0; b < n; ++b) f(in.data() + 64 * b, out.as<uint16_t>(s) + 64 * b, shift);
      });
      return out.diff(params("blocks", n, "storeShift", shift).c_str());
    }));

const bool kIdct8Pair = add<InverseTransformTables>(
    "inverse", "inverseDct8Pair", &InverseTransformKernels::inverseDct8Pair,
    Check<InverseDct8PairFn>([](InverseDct8PairFn ref, InverseDct8PairFn test, Rng& rng, const Mode& mode,
                                int repeat) {
      // An odd count is rounded up to whole pairs: 5 blocks become 3 pairs, and 6 blocks are
      // drawn.
      const size_t pairs = (blockCount(rng, mode) + 1) / 2;
      const std::vector<int16_t> in = blocks(rng, mode, 2 * pairs, 1024);
      const int shift = static_cast<int>(rng.pick({6, 2}));
      // In place (as the plane stages call it) or into a second buffer.
      const bool inPlace = rng.coin();
      Twin out(in, rng);
      eachSide(ref, test, repeat, [&](InverseDct8PairFn f, int s) {
        for (size_t b = 0; b < pairs; ++b) {
          // A pair is read and written at the same offset of 128 * b, so working in place leaves
          // the input of later pairs alone. Using one buffer as int16_t and uint16_t is allowed,
          // as they are the signed and unsigned forms of one type.
          const int16_t* from = inPlace ? out.as<int16_t>(s) + 128 * b : in.data() + 128 * b;
          f(from, out.as<uint16_t>(s) + 128 * b, shift);
        }
      });
      return out.diff(params("pairs", pairs, "storeShift", shift, "inPlace", inPlace).c_str());
    }));

const bool kIdctHigh = add<InverseTransformTables>(
    "inverse", "inverseDctHigh", &InverseTransformKernels::inverseDctHigh,
    Check<InverseDctHighFn>([](InverseDctHighFn ref, InverseDctHighFn test, Rng& rng, const Mode& mode, int repeat) {
      // The message reports the index into this list, so step 2 means kInverseStep12Profile8. The
      // pair check further down uses the same order, which keeps the numbers comparable.
      const InverseDctOutputStep steps[4] = {kInverseStep10Profile10, kInverseStep12Profile10,
                                             kInverseStep12Profile8, kInverseStep10Profile8};
      const int which = static_cast<int>(rng.range(0, 3));
      const size_t n = blockCount(rng, mode);
      const std::vector<int16_t> in = blocks(rng, mode, n, 4096);
      Twin out(128 * n, rng);
      eachSide(ref, test, repeat, [&](InverseDctHighFn f, int s) {
        for (size_t b = 0; b < n; ++b) f(in.data() + 64 * b, out.as<uint16_t>(s) + 64 * b, steps[which]);
      });
      return out.diff(params("blocks", n, "step", which).c_str());
    }));

// Blocks for the 10/12-bit pair kernels, which take a faster path while the
// coefficients stay small: each coefficient within that path's bound for its
// position (row 0 wider, rows 1..7 narrower, columns 0 and 1 wider), the first
// row and the others scaled down apart, now and then one past the bound; at
// the bounds in extreme mode.
std::vector<int16_t> pathBoundBlocks(Rng& rng, const Mode& mode, size_t count) {
  std::vector<int16_t> out(64 * count);
  for (size_t b = 0; b < count; ++b) {
    // Drawn once a block: a 1 raises the limit of all 64 coefficients.
    const int over = static_cast<int>(rng.pick({0, 0, 0, 1}));
    const int firstScale = static_cast<int>(rng.pick({1, 1, 4}));
    // Drawn apart from firstScale, so a full-size first row can meet other rows close to zero.
    const int otherScale = static_cast<int>(rng.pick({1, 2, 4, 16, 64}));
    for (int k = 0; k < 8; ++k) {
      for (int c = 0; c < 8; ++c) {
        const bool lowColumn = c < 2;
        // k is the row and c the column. Column 5 gets 2896 in row 0, 565 in row 1 and 399 in rows
        // 2 to 7; columns 0 and 1 get 4095, 800 and 565.
        const int bound = k == 0 ? (lowColumn ? 4095 : 2896) : k == 1 ? (lowColumn ? 800 : 565) : (lowColumn ? 565 : 399);
        // The division comes before the added 1, so the limit passes the bound only at scale 1:
        // 399 / 1 + 1 = 400, while 399 / 16 + 1 = 25.
        const int limit = bound / (k == 0 ? firstScale : otherScale) + over;
        // In extreme mode each coefficient sits at the limit with a sign of its own. The largest
        // magnitude is 4096, which fits in int16_t.
        out[64 * b + 8 * k + c] = static_cast<int16_t>(mode.extreme ? (rng.coin() ? -limit : limit) : rng.range(-limit, limit));
      }
    }
  }
  return out;
}

const bool kIdctHighPair = add<InverseTransformTables>(
    "inverse", "inverseDctHighPair", &InverseTransformKernels::inverseDctHighPair,
    Check<InverseDctHighPairFn>([](InverseDctHighPairFn ref, InverseDctHighPairFn test, Rng& rng, const Mode& mode,
                                   int repeat) {
      const InverseDctOutputStep steps[4] = {kInverseStep10Profile10, kInverseStep12Profile10,
                                             kInverseStep12Profile8, kInverseStep10Profile8};
      const int which = static_cast<int>(rng.range(0, 3));
      const size_t pairs = (blockCount(rng, mode) + 1) / 2;
      // Two of the three entries are true, which favours the small-coefficient blocks while the
      // general ones still come up.
      const bool bounded = rng.pick({true, true, false});
      const std::vector<int16_t> in =
          bounded ? pathBoundBlocks(rng, mode, 2 * pairs) : blocks(rng, mode, 2 * pairs, 4096);
      // In place (as the plane stages call it) or into a second buffer.
      const bool inPlace = rng.coin();
      Twin out(in, rng);
      eachSide(ref, test, repeat, [&](InverseDctHighPairFn f, int s) {
        for (size_t b = 0; b < pairs; ++b) {
          const int16_t* from = inPlace ? out.as<int16_t>(s) + 128 * b : in.data() + 128 * b;
          f(from, out.as<uint16_t>(s) + 128 * b, steps[which]);
        }
      });
      return out.diff(params("pairs", pairs, "step", which, "bounded", bounded, "inPlace", inPlace).c_str());
    }));

// Shared by the two reduced kernels below, which have the same signature. A block turns 64
// coefficients into 32 samples, so input and output advance by different steps.
Check<InverseDctReducedFn> reducedCheck() {
  return [](InverseDctReducedFn ref, InverseDctReducedFn test, Rng& rng, const Mode& mode, int repeat) {
    const size_t n = blockCount(rng, mode);
    const std::vector<int16_t> in = blocks(rng, mode, n, 2048);
    const bool luma = rng.coin();
    Twin out(64 * n, rng);  // 32 samples a block
    eachSide(ref, test, repeat, [&](InverseDctReducedFn f, int s) {
      // Block 3 is read from coefficient 192 and written from sample 96.
      for (size_t b = 0; b < n; ++b) f(in.data() + 64 * b, out.as<int16_t>(s) + 32 * b, luma);
    });
    return out.diff(params("blocks", n, "luma", luma).c_str());
  };
}

const bool kReduced8 = add<InverseTransformTables>("inverse", "inverseDctReduced8",
                                                   &InverseTransformKernels::inverseDctReduced8, reducedCheck());
const bool kReduced10 = add<InverseTransformTables>("inverse", "inverseDctReduced10",
                                                    &InverseTransformKernels::inverseDctReduced10, reducedCheck());

const bool kYccToRgb444 = add<InverseTransformTables>(
    "inverse", "yccToRgb444", &InverseTransformKernels::yccToRgb444,
    Check<YccToRgb444Fn>([](YccToRgb444Fn ref, YccToRgb444Fn test, Rng& rng, const Mode& mode, int repeat) {
      const size_t n = rng.count(mode, 6, 64);
      const int bound = static_cast<int>(rng.pick({4096, 32768}));
      const std::vector<int16_t> in = rng.values<int16_t>(kCoefficientsPerMacroblock444 * n, mode, -bound, bound - 1);
      // The flags are input here. They are drawn with a default Mode, so extreme mode changes the
      // coefficients but not how the flags are chosen from 0 to 2.
      const std::vector<uint8_t> flags = rng.values<uint8_t>(n, Mode{}, 0, 2);
      const bool inPlace = rng.coin();
      Twin out(in, rng);
      eachSide(ref, test, repeat, [&](YccToRgb444Fn f, int s) {
        f(inPlace ? out.as<int16_t>(s) : in.data(), out.as<int16_t>(s), n, flags.data());
      });
      return out.diff(params("macroblocks", n, "inPlace", inPlace).c_str());
    }));

}  // namespace
}  // namespace kelzi::check
