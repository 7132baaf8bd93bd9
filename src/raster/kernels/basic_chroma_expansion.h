// The chroma expansion of the basic-path RGB(A) writers for macroblocks of the
// halved chroma forms (8: chroma blocks carry half the rows, 32: a quarter of
// the columns), rewriting one macroblock's chroma blocks so that they can be
// read as plain 4:2:2. Every value written is cut to 8-bit precision: a copy
// of a is q(a) = clamp(a >> 6, 0, 255) << 6, a mean of a and b is
// m(a, b) = clamp((a + b) >> 7, 0, 255) << 6, a and b read as signed 16-bit
// values (arithmetic shifts, truncating).
//
// The blocks are named by their offsets: X = the upper Cr block with its
// lower block X', Z = the upper Cb block with its lower block Z'. Only those
// four blocks of the macroblock are read and written.
#pragma once

#include <cstdint>

#include "raster/kernels/chroma_doubling.h"

namespace kelzi {

// Rewrites the chroma blocks of the macroblock at `macroblock` for chroma form
// `form` (8 or 32) at picture scale `scale` (1, 2 or 4); any other form or
// scale leaves it alone. holdLastChroma: form 32 at scale 1 repeats sample 3 of
// each row's left half instead of the mean with sample 4.
void expandHalvedChromaBasic(uint16_t* macroblock, const ChromaBlockOffsets& offsets, uint32_t form,
                             uint32_t scale, bool holdLastChroma);

}  // namespace kelzi
