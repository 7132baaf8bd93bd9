/*
 * Sums absolute line differences by column across four blocks, wrapping each column at 16 bits
 * before widening, which matches the lanes of the SSE2 form.
 */
#include "encoder/kernels/field_line_differences.h"


namespace kelzi {

namespace {

// |a - b| in 16-bit arithmetic.
inline uint16_t difference16(int16_t a, int16_t b) {
  // The subtraction wraps: -32768 less 32767 gives 1, and 0x8000 negates to itself.
  const uint16_t d = static_cast<uint16_t>(static_cast<uint16_t>(a) - static_cast<uint16_t>(b));
  return (d & 0x8000) ? static_cast<uint16_t>(0u - d) : d;
}

}  // namespace

FieldLineSums fieldLineSumsScalar(const int16_t* mb) {
  FieldLineSums s;
  for (unsigned column = 0; column < 4; ++column) {
    uint16_t c1 = 0, c2 = 0;
    for (unsigned b = 0; b < 4; ++b) {
      const int16_t* block = mb + 64 * b + column;
      // Ending at row 5 keeps r + 2 inside the block.
      for (unsigned r = 0; r < 6; ++r) {
        c1 = static_cast<uint16_t>(c1 + difference16(block[8 * r], block[8 * (r + 1)]));
        c2 = static_cast<uint16_t>(c2 + difference16(block[8 * r], block[8 * (r + 2)]));
      }
    }
    s.adjacent += c1;
    s.twoApart += c2;
  }
  return s;
}

}  // namespace kelzi
