/*
 * Decides each macroblock by itself from the kernel's line sums, records the flag, and for field
 * order alone shuffles its lines through a 16-line scratch column.
 */
#include "encoder/field_order_decision.h"

#include <cstddef>
#include <cstring>

#include "encoder/kernels/encoder_kernel_table.h"

namespace kelzi {

namespace {

constexpr size_t kMacroblockSamples = 8 * 64;

}  // namespace

void fieldReorderMacroblocks(int16_t* samples, uint32_t macroblocks, uint8_t* fieldFlags) {
  static constexpr unsigned kColumns[4][2] = {{0, 2}, {1, 3}, {4, 5}, {6, 7}};
  const FieldLineSumsFn sums = encoderKernels().fieldLineSums;
  int16_t column[16][8];
  for (uint32_t m = 0; m < macroblocks; ++m) {
    int16_t* mb = samples + m * kMacroblockSamples;
    const FieldLineSums s = sums(mb);
    // The strict test keeps ties in frame order: sums of 100 two apart and 110 adjacent give 1100
    // on both sides.
    const bool field = uint64_t{11} * s.twoApart < uint64_t{10} * s.adjacent;
    fieldFlags[m] = field ? 1 : 0;
    if (!field) continue;
    for (const auto& c : kColumns) {
      int16_t* upper = mb + 64 * c[0];
      int16_t* lower = mb + 64 * c[1];
      std::memcpy(column[0], upper, 64 * sizeof(int16_t));
      std::memcpy(column[8], lower, 64 * sizeof(int16_t));
      // Upper block: lines 0, 2, ..., 14; lower block: lines 1, 3, ..., 15.
      for (unsigned i = 0; i < 8; ++i) {
        std::memcpy(upper + 8 * i, column[2 * i], 8 * sizeof(int16_t));
        std::memcpy(lower + 8 * i, column[2 * i + 1], 8 * sizeof(int16_t));
      }
    }
  }
}

}  // namespace kelzi
