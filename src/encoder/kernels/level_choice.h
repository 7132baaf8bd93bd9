// The quantiser search's choice over a share of macroblocks: every
// macroblock i of n takes the first candidate r (lowest r first) with the
// smallest j = D + λ·R, computed as a separate product and sum in double
// (strict <, starting from 1e27), and the kernel returns the sums of the
// chosen R (an exact integer) and of the chosen D.
//
// The candidates are held in groups of four macroblocks: candidate r of
// macroblock i at choiceColumn(i, r, rows) (rows candidates a macroblock), so
// the four macroblocks of a group are side by side, one group after another.
// Level choice: the candidates are the levels 0 .. levels-1 of every
// macroblock, R = costs[choiceColumn(i, r, levels)], D = distortion[r].
// Slot choice: `slots` slots per macroblock, R and D (slotDistortion) at
// choiceColumn(i, r, slots); a macroblock with fewer real candidates repeats
// its last one, which never wins.
//
// The forms add the chosen D in different orders: they agree while every D
// is an integer and n times the largest D stays within 2^53, so that every
// partial sum is exact (the caller keeps the sequential scalar form
// otherwise).
#pragma once

#include <cstddef>
#include <cstdint>

namespace kelzi {

constexpr size_t choiceColumn(size_t i, unsigned r, unsigned rows) { return ((i / 4) * rows + r) * 4 + i % 4; }

// The level that slot r of a level range lo..hi holds: a missing slot
// repeats the last level.
constexpr unsigned slotLevel(unsigned lo, unsigned hi, unsigned r) { return lo + r <= hi ? lo + r : hi; }

struct LevelChoiceSums {
  uint64_t bits = 0;
  double distortion = 0;
};

using LevelChoiceSumsFn = LevelChoiceSums (*)(const uint16_t* costs, unsigned levels, const double* distortion,
                                              size_t n, double lambda);
LevelChoiceSums levelChoiceSumsScalar(const uint16_t* costs, unsigned levels, const double* distortion, size_t n,
                                      double lambda);
LevelChoiceSums levelChoiceSumsAvx2(const uint16_t* costs, unsigned levels, const double* distortion, size_t n,
                                    double lambda);

using SlotChoiceSumsFn = LevelChoiceSums (*)(const uint16_t* costs, const float* slotDistortion, unsigned slots,
                                             size_t n, double lambda);
LevelChoiceSums slotChoiceSumsScalar(const uint16_t* costs, const float* slotDistortion, unsigned slots, size_t n,
                                     double lambda);
LevelChoiceSums slotChoiceSumsAvx2(const uint16_t* costs, const float* slotDistortion, unsigned slots, size_t n,
                                   double lambda);

// The scalar forms over macroblocks first .. n-1 only (the SIMD forms' last
// macroblocks).
LevelChoiceSums levelChoiceSumsFrom(const uint16_t* costs, unsigned levels, const double* distortion, size_t first,
                                    size_t n, double lambda);
LevelChoiceSums slotChoiceSumsFrom(const uint16_t* costs, const float* slotDistortion, unsigned slots, size_t first,
                                   size_t n, double lambda);

}  // namespace kelzi
