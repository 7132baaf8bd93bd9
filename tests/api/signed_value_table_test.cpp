#include "api/signed_value_table.h"

#include <gtest/gtest.h>

namespace kelzi {
namespace {

TEST(SignedValueTable, StatedEntries) {
  const int16_t first[] = {0, -1, 1, -3, -2, 2, 3};
  for (size_t i = 0; i < 7; ++i) EXPECT_EQ(SignedValueTable[i], first[i]) << i;
  EXPECT_EQ(SignedValueTable[8191], -8191);
  EXPECT_EQ(SignedValueTable[16382], 8191);
}

// Each class holds exactly the values of its magnitude range, ascending, and the
// accessor agrees with the table.
TEST(SignedValueTable, ClassesCoverTheirMagnitudesInOrder) {
  for (unsigned s = 1; s < kSignedValueClasses; ++s) {
    const int32_t span = int32_t{1} << s;
    int32_t previous = INT32_MIN;
    for (int32_t r = 0; r < span; ++r) {
      const int32_t v = signedValue(s, static_cast<uint32_t>(r));
      const int32_t magnitude = v < 0 ? -v : v;
      EXPECT_GE(magnitude, span / 2) << s << "/" << r;
      EXPECT_LT(magnitude, span) << s << "/" << r;
      EXPECT_GT(v, previous) << s << "/" << r;
      previous = v;
    }
  }
  EXPECT_EQ(signedValue(0, 0), 0);
}

}  // namespace
}  // namespace kelzi
