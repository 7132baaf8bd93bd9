// The encoder's measurement table: weighted magnitudes, the weighing with its
// histogram, the level indices, the level bits and the field line sums.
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

const bool kWeigh = add<EncoderKernelTables>(
    "encoder", "weighBlocks", &EncoderKernels::weighBlocks,
    Check<WeighBlocksFn>([](WeighBlocksFn ref, WeighBlocksFn test, Rng& rng, const Mode& mode, int repeat) {
      // One macroblock of 1 to 12 blocks, weighed in place, with its histogram;
      // now and then a longer run of blocks (more than a byte counter holds).
      const unsigned blocks =
          mode.bench ? 8 : static_cast<unsigned>(rng.range(0, 7) == 0 ? rng.range(13, 140) : rng.range(1, 12));
      const std::vector<int16_t> c =
          rng.mixed<int16_t>(64 * blocks, mode, {0, 1, -1, 8191, -8191, 8192, -8192, 32767, -32768, 4097, -4097});
      std::vector<int16_t> luma = rng.mixed<int16_t>(64, mode, {0, 1, 4096, 16384, 16912, 32767});
      std::vector<int16_t> chroma = rng.mixed<int16_t>(64, mode, {0, 1, 4096, 16384, 16912, 32767, -1});
      for (int16_t& x : luma) x = static_cast<int16_t>(x & 0x7FFF);
      std::vector<const int16_t*> weights(blocks);
      for (unsigned b = 0; b < blocks; ++b) weights[b] = rng.coin() ? luma.data() : chroma.data();
      Twin coefficients(c, rng);
      Twin above(kMeasureThresholds * sizeof(uint32_t), rng);
      eachSide(ref, test, repeat, [&](WeighBlocksFn f, int s) {
        f(coefficients.as<int16_t>(s), blocks, weights.data(), above.as<uint32_t>(s));
      });
      return firstDiff({coefficients.diff(params("coefficients blocks", blocks).c_str()),
                        above.diff(params("histogram blocks", blocks).c_str())});
    }));

const bool kLevelIndices = add<EncoderKernelTables>(
    "encoder", "levelIndices", &EncoderKernels::levelIndices,
    Check<LevelIndicesFn>([](LevelIndicesFn ref, LevelIndicesFn test, Rng& rng, const Mode& mode, int repeat) {
      const size_t n = rng.count(mode, 16, 64);
      const unsigned q = static_cast<unsigned>(rng.range(0, 15));
      const uint32_t maxLevel = rng.pick<uint32_t>({1024, 4096, 1, 63, 64, 65});
      // Signed weighted magnitudes around the index's scale, and the whole 16-bit range.
      const int64_t span = rng.coin() ? 32767 : int64_t{130} << q;
      std::vector<int16_t> c = rng.values<int16_t>(64 * n, mode, -std::min<int64_t>(span, 32768), std::min<int64_t>(span, 32767));
      for (size_t i = 0; i < c.size(); i += 29) c[i] = rng.pick<int16_t>({-32768, 32767, 0, 1, -1});
      Twin index(64 * n, rng), masks(sizeof(uint64_t) * n, rng);
      eachSide(ref, test, repeat, [&](LevelIndicesFn f, int s) {
        for (size_t b = 0; b < n; ++b) {
          masks.as<uint64_t>(s)[b] = f(c.data() + 64 * b, q, maxLevel, index.body(s) + 64 * b);
        }
      });
      const std::string where = params("blocks", n, "q", q, "maxLevel", maxLevel);
      return firstDiff({index.diff(("indices " + where).c_str()), masks.diff(("masks " + where).c_str())});
    }));

const bool kLevelBits = add<EncoderKernelTables>(
    "encoder", "macroblockLevelBits", &EncoderKernels::macroblockLevelBits,
    Check<MacroblockLevelBitsFn>([](MacroblockLevelBitsFn ref, MacroblockLevelBitsFn test, Rng& rng,
                                    const Mode& mode, int repeat) {
      const unsigned blocks = mode.bench ? 8 : static_cast<unsigned>(rng.range(1, 12));
      const unsigned count = mode.bench ? 3 : static_cast<unsigned>(rng.range(1, 3));
      const unsigned q = static_cast<unsigned>(rng.range(0, 16 - count));
      const uint32_t maxLevel = rng.pick<uint32_t>({1024, 4096, 1, 15, 16, 63, 64, 65});
      // Signed weighted magnitudes around the index's scale, sparse ones, and the whole 16-bit range.
      const int kind = mode.bench ? 1 : static_cast<int>(rng.range(0, 2));
      const int64_t span = kind == 0 ? 32767 : int64_t{40} << q;
      std::vector<int16_t> c =
          rng.values<int16_t>(64 * blocks, mode, -std::min<int64_t>(span, 32768), std::min<int64_t>(span, 32767));
      for (size_t i = 0; i < c.size(); ++i) {
        if (kind == 2 && rng.range(0, 3) != 0) c[i] = 0;
        if (i % 29 == 0) c[i] = rng.pick<int16_t>({-32768, 32767, 0, 1, -1});
      }
      LevelBitCosts costs;
      for (unsigned x = 0; x < 129; ++x) {
        costs.level[0][x] = static_cast<uint8_t>(rng.bits());
        costs.level[1][x] = static_cast<uint8_t>(rng.bits());
      }
      for (unsigned r = 0; r < 64; ++r) costs.run[r] = static_cast<uint8_t>(rng.bits());
      std::vector<uint8_t> bounds(blocks);
      for (uint8_t& b : bounds) b = static_cast<uint8_t>(rng.range(0, 70));
      const bool bounded = rng.coin(), last = rng.coin();
      Twin bits(3 * sizeof(uint32_t), rng), lastNonzero(blocks, rng);
      eachSide(ref, test, repeat, [&](MacroblockLevelBitsFn f, int s) {
        f(c.data(), blocks, q, count, maxLevel, costs, bounded ? bounds.data() : nullptr,
          last ? lastNonzero.body(s) : nullptr, bits.as<uint32_t>(s));
      });
      const std::string where =
          params("blocks", blocks, "q", q, "count", count, "maxLevel", maxLevel, "bounded", bounded);
      return firstDiff({bits.diff(("bits " + where).c_str()), lastNonzero.diff(("lastNonzero " + where).c_str())});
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
