// The arithmetic of the portable inverse DCT stages: plain integer code that a
// processor without vector units (or a test) runs as the readable reference of
// the decoder's inverse transforms. These are not the scalar twins of the
// vector kernels: each form has its own precision and roundings, stated with
// it, and agrees with the vector kernels only where noted.
//
// Input: 64 signed 16-bit values in the decoder's position order (see
// inverse_dct_kernels.h: element 8*k + c holds horizontal frequency rev3(k)
// and vertical frequency rev3(c)). Intermediate sums and products are formed
// exactly; the values named as 16-bit keep their low 16 bits (two's
// complement wrap), so out-of-range coefficients decode to whatever the
// wrapped values give, never to undefined behaviour.
#pragma once

#include <cstdint>

namespace kelzi {

// 8-bit streams, full size: the 16-bit fixed-point transform with truncating
// (wrapping) intermediates and no coefficient clamp. rows[8*m + n] is the
// unrounded value of row m, column n, on the scale of 64 per sample step; the
// sample is (rows + 8224) >> 6 on even rows and (rows + 8223) >> 6 on odd rows,
// clamped to 0..255. Differs from the vector 8-bit kernel by one step in a
// small share of samples and further once values leave the 16-bit range.
void portableInverseDct8Rows(const int16_t* position, int32_t* rows);

// 10-bit streams of 10-bit coefficients, full size: the 32-bit transform of
// the vector 10/10 kernel (same butterfly and constants), with the prescale
// (prescaleFactor * p * T + 16384) >> 15 wrapping at 32 bits and the first-pass
// results kept unsaturated. prescaleFactor is 16 (2 for weighted input, whose
// weights carry a factor of 8). rows[8*m + n] is the value of row m, column n
// on the scale of 32 per sample step (sample = (rows + 16384 + H) >> 5, H = 16
// on rows 1 and 4, else 15). On blocks whose prescaled values and first-pass
// results stay in the 16-bit range this gives the vector kernel's samples.
void portableInverseDct10Rows(const int16_t* position, int32_t prescaleFactor, int32_t* rows);

// The reduced-size forms: eight lines of four clamped samples of one block,
// samples[4*m + n] for line m, column n (the four even columns of a chroma
// block, the half-width columns of a luma block's four lowest horizontal
// frequencies). The 8-bit form gives 0..255; the 10-bit form 0..1023, its
// input already multiplied by 8 (inputScale 8, or 1 for weighted input).
void portableInverseDctReduced8(const int16_t* position, bool luma, int16_t* samples);
void portableInverseDctReduced10(const int16_t* position, int32_t inputScale, bool luma, int16_t* samples);

}  // namespace kelzi
