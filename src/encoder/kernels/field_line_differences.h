// The line-difference sums of the field order decision over one 4:2:2
// macroblock's four luma blocks, columns 0..3 and first rows 0..5: S1 of
// adjacent lines, S2 of lines two apart. Differences and their magnitudes are
// taken in 16 bits, each column's sum wraps at 16 bits, and S1, S2 are the
// sums of the four column sums.
#pragma once

#include <cstdint>

namespace kelzi {

struct FieldLineSums {
  uint32_t adjacent = 0;   // S1
  uint32_t twoApart = 0;   // S2
};

using FieldLineSumsFn = FieldLineSums (*)(const int16_t* macroblock);

FieldLineSums fieldLineSumsScalar(const int16_t* macroblock);
FieldLineSums fieldLineSumsSse2(const int16_t* macroblock);

}  // namespace kelzi
