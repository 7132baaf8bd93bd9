// The encoder's measurement table: weighted magnitudes, the weighing with its
// histogram, the level indices, the level bits, the field line sums and the
// quantiser search's level and slot choice.
#include "encoder/kernels/encoder_kernel_table.h"
#include "kernel_check/kernel_check.h"

namespace kelzi::check {
namespace {

// The constants in this namespace matter for their initialisers: the calls that register the area
// and its kernels run during static initialisation, in the order written here.
const bool kArea = addArea<EncoderKernelTables>("encoder");

const bool kMagnitudes = add<EncoderKernelTables>(
    "encoder", "weightedMagnitudes", &EncoderKernels::weightedMagnitudes,
    Check<WeightedMagnitudesFn>([](WeightedMagnitudesFn ref, WeightedMagnitudesFn test, Rng& rng, const Mode& mode,
                                   int repeat) {
      const size_t n = rng.count(mode, 8, 64);
      // The list puts values on both sides of the 8191 cap, and -32768, whose magnitude does not
      // fit in an int16_t.
      const std::vector<int16_t> c =
          rng.mixed<int16_t>(64 * n, mode, {0, 1, -1, 8191, -8191, 8192, -8192, 32767, -32768, 2047, -2048});
      // Weights as the handle builds them: reciprocals >> 2, saturated to 32767.
      std::vector<int16_t> w = rng.mixed<int16_t>(64, mode, {0, 1, 4096, 16384, 16912, 32767});
      // Clearing the sign bit keeps the weights within 0 to 32767, the range of a saturated
      // reciprocal: a random -2 becomes 32766.
      for (int16_t& x : w) x = static_cast<int16_t>(x & 0x7FFF);
      // The size is in bytes: 64 magnitudes of two bytes for each block.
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
      // One array of coefficients serves both sides, so a difference can come only from the
      // kernels.
      const std::vector<int16_t> c =
          rng.mixed<int16_t>(64 * blocks, mode, {0, 1, -1, 8191, -8191, 8192, -8192, 32767, -32768, 4097, -4097});
      std::vector<int16_t> luma = rng.mixed<int16_t>(64, mode, {0, 1, 4096, 16384, 16912, 32767});
      // Unlike the luma weights, these keep their sign bit, so the two kernels are also compared
      // on weights such as -1, whose 16 bits are all set.
      std::vector<int16_t> chroma = rng.mixed<int16_t>(64, mode, {0, 1, 4096, 16384, 16912, 32767, -1});
      for (int16_t& x : luma) x = static_cast<int16_t>(x & 0x7FFF);
      std::vector<const int16_t*> weights(blocks);
      // Each block draws its own table, so one call can switch between luma and chroma weights
      // from block to block. The pointers refer to the two vectors, which must not be resized from
      // here on.
      for (unsigned b = 0; b < blocks; ++b) weights[b] = rng.coin() ? luma.data() : chroma.data();
      // The kernel overwrites its input, so each side works on its own copy of c.
      Twin coefficients(c, rng);
      Twin above(kMeasureThresholds * sizeof(uint32_t), rng);
      eachSide(ref, test, repeat, [&](WeighBlocksFn f, int s) {
        f(coefficients.as<int16_t>(s), blocks, weights.data(), above.as<uint32_t>(s));
      });
      // Both outputs count: the coefficients weighed in place and the histogram are compared
      // separately, and the label says which of them differs.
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
      // The clamp is needed because 130 << q leaves the 16-bit range from q = 8 on: 130 << 7 is
      // 16640, but 130 << 8 is 33280.
      std::vector<int16_t> c = rng.values<int16_t>(64 * n, mode, -std::min<int64_t>(span, 32768), std::min<int64_t>(span, 32767));
      // 29 shares no factor with 64, so the planted extremes shift from block to block: positions
      // 0, 29 and 58 in the first block, 23 and 52 in the second.
      for (size_t i = 0; i < c.size(); i += 29) c[i] = rng.pick<int16_t>({-32768, 32767, 0, 1, -1});
      Twin index(64 * n, rng), masks(sizeof(uint64_t) * n, rng);
      eachSide(ref, test, repeat, [&](LevelIndicesFn f, int s) {
        for (size_t b = 0; b < n; ++b) {
          // The index bytes go through the pointer, while the 64-bit mask is the return value; it
          // is stored so that it can be compared too.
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
      // The call covers count consecutive indices starting at q, and this bound keeps the last of
      // them at 15 or below: with count 3, q is at most 13.
      const unsigned q = static_cast<unsigned>(rng.range(0, 16 - count));
      const uint32_t maxLevel = rng.pick<uint32_t>({1024, 4096, 1, 15, 16, 63, 64, 65});
      // Signed weighted magnitudes around the index's scale, sparse ones, and the whole 16-bit range.
      const int kind = mode.bench ? 1 : static_cast<int>(rng.range(0, 2));
      const int64_t span = kind == 0 ? 32767 : int64_t{40} << q;
      std::vector<int16_t> c =
          rng.values<int16_t>(64 * blocks, mode, -std::min<int64_t>(span, 32768), std::min<int64_t>(span, 32767));
      for (size_t i = 0; i < c.size(); ++i) {
        // Kind 2 zeroes about three coefficients in four. The extremes are planted afterwards, so
        // they survive in sparse blocks as well.
        if (kind == 2 && rng.range(0, 3) != 0) c[i] = 0;
        if (i % 29 == 0) c[i] = rng.pick<int16_t>({-32768, 32767, 0, 1, -1});
      }
      // The costs are random bytes rather than the lengths of a real code set, so a lookup of the
      // wrong entry is likely to change the sums.
      LevelBitCosts costs;
      for (unsigned x = 0; x < 129; ++x) {
        costs.level[0][x] = static_cast<uint8_t>(rng.bits());
        costs.level[1][x] = static_cast<uint8_t>(rng.bits());
      }
      for (unsigned r = 0; r < 64; ++r) costs.run[r] = static_cast<uint8_t>(rng.bits());
      std::vector<uint8_t> bounds(blocks);
      // The bounds run from 0 to beyond the 64 coefficients of a block, so both ends are
      // exercised.
      for (uint8_t& b : bounds) b = static_cast<uint8_t>(rng.range(0, 70));
      // The bounds and the last-nonzero output are optional arguments, passed as null when absent.
      // Two independent draws cover the four combinations.
      const bool bounded = rng.coin(), last = rng.coin();
      // There is room for three sums, the largest count, even when a run asks for fewer.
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
      // The narrow range 2000 to 2007 gives samples that hardly vary but are far from zero, so
      // sums over them grow large while their differences stay small.
      const int64_t lo = kind == 0 ? -32768 : kind == 1 ? -2048 : 2000;
      const int64_t hi = kind == 0 ? 32767 : kind == 1 ? 2047 : 2007;
      const std::vector<int16_t> mb = rng.values<int16_t>(8 * 64 * n, mode, lo, hi);
      Twin out(sizeof(FieldLineSums) * n, rng);
      eachSide(ref, test, repeat, [&](FieldLineSumsFn f, int s) {
        for (size_t m = 0; m < n; ++m) out.as<FieldLineSums>(s)[m] = f(mb.data() + 8 * 64 * m);
      });
      return out.diff(params("macroblocks", n).c_str());
    }));


// Inputs of the level and slot choice: n macroblocks in groups of four
// (costs falling with the level, with runs of equal costs and costs at
// 65535), and a λ that is 0, 1e8, random or one at which two candidates of a
// macroblock tie.
struct ChoiceInputs {
  size_t n = 0;
  // Candidates per macroblock: the number of levels for the level choice, or of slots (1 to 3) for
  // the slot choice.
  unsigned rows = 0;
  // Indexed through choiceColumn(macroblock, candidate, rows), as is slotDistortion, which stays
  // empty for the level choice.
  std::vector<uint16_t> costs;
  std::vector<float> slotDistortion;
  double distortion[16] = {};
  double lambda = 0;
  // Kept only so that a reported difference can name the kind of λ.
  int lambdaKind = 0;
};

// Draws each macroblock's costs for 16 levels first, then copies out the candidates: the leading
// levels, or a short run of levels for slots. λ comes last because a tie is computed from costs
// already stored.
ChoiceInputs choiceInputs(Rng& rng, const Mode& mode, bool slots) {
  ChoiceInputs in;
  in.n = mode.bench ? 1024 : rng.count(mode, 70, 1024);
  const unsigned levels = mode.bench ? 11 : static_cast<unsigned>(rng.range(1, 16));
  in.rows = slots ? (mode.bench ? 3 : static_cast<unsigned>(rng.range(1, 3))) : levels;
  // Distortion is 4 to the power q: 1, 4, 16 and so on up to 2^30. Powers of two convert to float
  // exactly, so the slot copies lose nothing.
  for (unsigned q = 0; q < 16; ++q) in.distortion[q] = static_cast<double>(uint64_t{1} << (2 * q));
  // Each macroblock's costs by level, then its candidates.
  std::vector<uint16_t> byLevel(16);
  // Storage is rounded up to whole groups of four: 70 macroblocks take 18 groups, or 72 places,
  // and the two spare places keep zero costs.
  const size_t groups = (in.n + 3) / 4;
  in.costs.assign(in.rows * groups * 4, 0);
  in.slotDistortion.assign(slots ? in.rows * groups * 4 : 0, 0.0f);
  for (size_t i = 0; i < in.n; ++i) {
    // Kind 0 holds 65535 at each level and kind 1 a random constant, so extreme mode, limited to
    // these two, makes the levels differ in distortion alone.
    const int kind = mode.extreme ? static_cast<int>(rng.range(0, 1)) : static_cast<int>(rng.range(0, 3));
    uint32_t c = kind == 0 ? 65535 : static_cast<uint32_t>(rng.range(0, 65535));
    for (unsigned q = 0; q < 16; ++q) {
      byLevel[q] = static_cast<uint16_t>(c);
      // Runs of equal costs, falling costs, or costs that rise again.
      if (kind == 1) continue;
      // Each step keeps 40 to 100 percent of the cost, so it never rises, and 100 percent or
      // rounding of small values yields equal neighbours.
      if (kind == 2) c = c * static_cast<uint32_t>(rng.range(40, 100)) / 100;
      if (kind == 3) c = static_cast<uint32_t>(rng.range(0, 65535));
    }
    if (!slots) {
      for (unsigned q = 0; q < in.rows; ++q) in.costs[choiceColumn(i, q, in.rows)] = byLevel[q];
      continue;
    }
    const unsigned width = static_cast<unsigned>(rng.range(1, in.rows));
    // The second limit keeps lo + width - 1 within the 16 entries of byLevel: with width 3, lo is
    // at most 13. The run may reach past levels - 1, where costs and distortions are still
    // defined.
    const unsigned lo = static_cast<unsigned>(rng.range(0, levels - 1 < 16 - width ? levels - 1 : 16 - width));
    for (unsigned r = 0; r < in.rows; ++r) {
      // Slots beyond width repeat the last level of the run: three slots with lo 5 and width 2
      // hold levels 5, 6 and 6. The repeat ties exactly with its neighbour at whatever λ.
      const unsigned q = lo + (r < width ? r : width - 1);
      in.costs[choiceColumn(i, r, in.rows)] = byLevel[q];
      in.slotDistortion[choiceColumn(i, r, in.rows)] = static_cast<float>(in.distortion[q]);
    }
  }
  in.lambdaKind = mode.bench ? 2 : static_cast<int>(rng.range(0, 3));
  if (in.lambdaKind == 0) in.lambda = 0;
  if (in.lambdaKind == 1) in.lambda = 1e8;
  // Steps of 1/1024, from 1/1024 up to 1024.
  if (in.lambdaKind == 2) in.lambda = static_cast<double>(rng.range(1, 1 << 20)) / 1024.0;
  if (in.lambdaKind == 3) {
    // Two candidates of one macroblock with equal D + λR (where the costs differ).
    const size_t i = static_cast<size_t>(rng.range(0, static_cast<int64_t>(in.n) - 1));
    const unsigned a = static_cast<unsigned>(rng.range(0, in.rows - 1));
    const unsigned b = static_cast<unsigned>(rng.range(0, in.rows - 1));
    const size_t ia = choiceColumn(i, a, in.rows), ib = choiceColumn(i, b, in.rows);
    const double ca = in.costs[ia], cb = in.costs[ib];
    const double da = slots ? in.slotDistortion[ia] : in.distortion[a];
    const double db = slots ? in.slotDistortion[ib] : in.distortion[b];
    // Solves da + λca = db + λcb. With distortions 1 and 4 and costs 300 and 200, λ is 3 / 100 =
    // 0.03, and both sides come to 10. Equal costs, also the case when a and b are the same
    // candidate, would divide by zero, so λ is 1 there.
    in.lambda = ca != cb ? (db - da) / (ca - cb) : 1.0;
    // The quotient is negative when the dearer candidate also has the larger distortion. Flipping
    // the sign gives up the tie but keeps λ from being negative.
    if (in.lambda < 0) in.lambda = -in.lambda;
  }
  return in;
}

const bool kLevelChoice = add<EncoderKernelTables>(
    "encoder", "levelChoiceSums", &EncoderKernels::levelChoiceSums,
    Check<LevelChoiceSumsFn>([](LevelChoiceSumsFn ref, LevelChoiceSumsFn test, Rng& rng, const Mode& mode,
                                int repeat) {
      // Here the candidates are the levels themselves, so one distortion table of 16 entries
      // serves all macroblocks.
      const ChoiceInputs in = choiceInputs(rng, mode, false);
      Twin sums(sizeof(LevelChoiceSums), rng);
      eachSide(ref, test, repeat, [&](LevelChoiceSumsFn f, int s) {
        *sums.as<LevelChoiceSums>(s) = f(in.costs.data(), in.rows, in.distortion, in.n, in.lambda);
      });
      return sums.diff(params("n", in.n, "levels", in.rows, "lambda kind", in.lambdaKind).c_str());
    }));

const bool kSlotChoice = add<EncoderKernelTables>(
    "encoder", "slotChoiceSums", &EncoderKernels::slotChoiceSums,
    Check<SlotChoiceSumsFn>([](SlotChoiceSumsFn ref, SlotChoiceSumsFn test, Rng& rng, const Mode& mode,
                               int repeat) {
      // Here a slot can mean a different level in each macroblock, so the distortions are passed
      // per macroblock and slot, laid out like the costs.
      const ChoiceInputs in = choiceInputs(rng, mode, true);
      Twin sums(sizeof(LevelChoiceSums), rng);
      eachSide(ref, test, repeat, [&](SlotChoiceSumsFn f, int s) {
        *sums.as<LevelChoiceSums>(s) =
            f(in.costs.data(), in.slotDistortion.data(), in.rows, in.n, in.lambda);
      });
      return sums.diff(params("n", in.n, "slots", in.rows, "lambda kind", in.lambdaKind).c_str());
    }));

}  // namespace
}  // namespace kelzi::check
