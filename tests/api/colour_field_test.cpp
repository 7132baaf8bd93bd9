/*
 * Checks the mapping between colour tag and model pairs and the frame's colour code in both
 * directions, then the code chosen for whole compressed records.
 */
#include <gtest/gtest.h>

#include <utility>

#include "api/colour_field.h"
#include "support/records.h"

namespace kelzi {
namespace {

TEST(ColourField, PairsAndCodesAreInverse) {
  for (uint32_t code = 0; code < 10; ++code) {
    uint32_t tag = 0, model = 0;
    const bool valid = colourPairOf(code, tag, model);
    EXPECT_EQ(valid, code < 8 && code != 5) << code;
    if (valid) {
      EXPECT_EQ(colourFieldOf(tag, model), code) << code;
    }
  }
  // Pairs without a code must give the invalid marker, not a neighbouring code.
  for (auto [tag, model] : {std::pair{4u, 2u}, {0u, 0u}, {3u, 1u}, {1u, 3u}, {16u, 1u}}) {
    EXPECT_EQ(colourFieldOf(tag, model), kInvalidColourField) << tag << "," << model;
  }
}

TEST(ColourField, OfACompressedRecord) {
  struct FieldCase {
    uint32_t id, colourTag, colourModel, field;
  };
  // Here 0,0 on ID 1256 gives 1, while the pairs 4,2 and 3,1, which have no code, give 5, the gap
  // among the codes.
  const FieldCase fieldCases[] = {
      {1256, 0, 0, 1}, {1235, 8, 2, 0}, {1241, 1, 1, 0}, {1270, 2, 2, 3},
      {1270, 4, 2, 5}, {1271, 2, 2, 2}, {1274, 8, 2, 6}, {1272, 3, 1, 5},
  };
  for (const FieldCase& fc : fieldCases) {
    CompressedParams c = test::fixedFormat(fc.id);
    c.colourTag = fc.colourTag;
    c.colourModel = fc.colourModel;
    EXPECT_EQ(frameColourField(c), fc.field) << fc.id << " " << fc.colourTag << "," << fc.colourModel;
  }
}

}  // namespace
}  // namespace kelzi
