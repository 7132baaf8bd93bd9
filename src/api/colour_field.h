// The frame's 3-bit colour field and the (colourTag, colourModel) pair of the
// compressed record it stands for.
#pragma once

#include <cstdint>

#include "kelzi.h"

namespace kelzi {

// The code every pair outside the table maps to; frames carrying it are refused.
constexpr uint32_t kInvalidColourField = 5;

// Code of a (colourTag, colourModel) pair: (1,1) 0, (1,2) 1, (2,1) 2, (2,2) 3,
// (4,1) 4, (8,1) 6, (8,2) 7, any other pair 5.
uint32_t colourFieldOf(uint32_t colourTag, uint32_t colourModel);

// The pair of a code; false for 5 and for codes above 7.
bool colourPairOf(uint32_t colourField, uint32_t& colourTag, uint32_t& colourModel);

// The colour field a handle codes for a compressed record: 1 for the fixed
// 4:4:4 ID and 0 for the other fixed-raster IDs; for the resolution-independent
// 4:4:4 ID the record's pair, for the other resolution-independent IDs its
// colourTag with colourModel taken as 1.
uint32_t frameColourField(const CompressedParams& compressed);

}  // namespace kelzi
