// Q14 colour matrices between RGB and studio-range YCbCr (16384 stands for 1.0),
// BT.601 and BT.709, for the readers' forward conversion and the writers'
// inverse conversion.
#pragma once

#include <cstdint>

namespace kelzi {

// RGB to YCbCr: the colour-difference rows are scaled by 224/219.
struct ForwardMatrix {
  int32_t kR, kG, kB;  // luma row
  int32_t bB, bG, bR;  // Cb row (bG, bR subtracted)
  int32_t rR, rG, rB;  // Cr row (rG, rB subtracted)
};

const ForwardMatrix& forwardMatrix(bool bt601);

// YCbCr to RGB: the chroma coefficients are scaled by 219/224, so that chroma of
// the studio excursion (224 codes) lands on the luma excursion (219 codes) and
// RGB keeps the studio levels of the luma.
//   R = Y + red * Cr,  G = Y - greenFromCb * Cb - greenFromCr * Cr,  B = Y + blue * Cb
struct InverseMatrix {
  int32_t red;          // Cr into red
  int32_t greenFromCb;  // Cb into green (subtracted)
  int32_t greenFromCr;  // Cr into green (subtracted)
  int32_t blue;         // Cb into blue
};

inline constexpr InverseMatrix kYccToRgbCoefficients601{22458, 5512, 11439, 28384};
inline constexpr InverseMatrix kYccToRgbCoefficients709{25226, 3001, 7499, 29724};

inline const InverseMatrix& inverseMatrix(bool bt601) {
  return bt601 ? kYccToRgbCoefficients601 : kYccToRgbCoefficients709;
}

// The nine Q13 matrices (8192 stands for 1.0) of the 8-bit line paths, chosen
// by the writer's matrix row (codedColourStep): luma gain 1.0, the chroma
// weights of a colour-difference matrix scaled by 255/224 or 219/224.
//   R = Y + red * Cr,  G = Y - greenFromCb * Cb - greenFromCr * Cr,  B = Y + blue * Cb
// The integers bind; they are not recomputed (row 0 differs from a fresh
// computation by a few units, rows 3, 4 and 6 combine the pairs of two matrices).
struct LineMatrixQ13 {
  int16_t greenFromCb;
  int16_t greenFromCr;
  int16_t blue;
  int16_t red;
};

inline constexpr LineMatrixQ13 kYccToRgbCoefficientsQ13[9] = {
    {1744, 4362, 17306, 14688},  // BT.709 x 255/224
    {1500, 3749, 14862, 12613},  // BT.709 x 219/224
    {3209, 6659, 16525, 13074},  // BT.601 x 255/224
    {3094, 6638, 16525, 13074},  // green of Kr 0.30 / Kb 0.11, blue and red of row 2
    {3209, 6659, 16599, 13056},  // green of row 2, blue and red of Kr 0.30 / Kb 0.11
    {3209, 6659, 16525, 13074},  // as row 2
    {3094, 6638, 16525, 13074},  // as row 3
    {2113, 4444, 17028, 14697},  // SMPTE 240M x 255/224
    {2756, 5719, 14192, 11229},  // BT.601 x 219/224
};

// Row `index` of the table; an index above 8 reads row 8.
inline const LineMatrixQ13& lineMatrixQ13(uint32_t index) { return kYccToRgbCoefficientsQ13[index < 8 ? index : 8]; }

// The range-scaled RGB family's own table: rows 3 and 6 are those of row 2
// (BT.601), row 4 the whole Kr 0.30 / Kb 0.11 matrix; every other row as above.
inline constexpr LineMatrixQ13 kRangeScaledLineMatricesQ13[9] = {
    {1744, 4362, 17306, 14688},  // BT.709 x 255/224
    {1500, 3749, 14862, 12613},  // BT.709 x 219/224
    {3209, 6659, 16525, 13074},  // BT.601 x 255/224
    {3209, 6659, 16525, 13074},  // as row 2
    {3094, 6638, 16599, 13056},  // Kr 0.30 / Kb 0.11 x 255/224
    {3209, 6659, 16525, 13074},  // as row 2
    {3209, 6659, 16525, 13074},  // as row 2
    {2113, 4444, 17028, 14697},  // SMPTE 240M x 255/224
    {2756, 5719, 14192, 11229},  // BT.601 x 219/224
};

inline const LineMatrixQ13& rangeScaledLineMatrixQ13(uint32_t index) {
  return kRangeScaledLineMatricesQ13[index < 8 ? index : 8];
}

// The nine 16.16 matrices (65536 stands for 1.0) of the basic-path 8-bit line
// paths, chosen by the same matrix row (codedColourStep): for each of red,
// green and blue the factors of Y, Cb and Cr (green's chroma factors are
// subtracted). Luma is never scaled; the chroma weights are those of a
// colour-difference matrix scaled by 255/224, or by 219/224 in rows 1 and 8
// (the Q14 inverse matrices times 4). Rows 3, 5 and 6 repeat row 2.
//   R = red[0] Y + red[1] Cb + red[2] Cr,  G = green[0] Y - green[1] Cb - green[2] Cr,
//   B = blue[0] Y + blue[1] Cb + blue[2] Cr   (Cb and Cr centred on 0)
struct LineMatrixQ16 {
  int32_t red[3];
  int32_t green[3];
  int32_t blue[3];
};

inline constexpr LineMatrixQ16 kLineMatrices[9] = {
    {{65536, 0, 117504}, {65536, 13954, 34903}, {65536, 138453, 0}},  // BT.709 x 255/224
    {{65536, 0, 100904}, {65536, 12004, 29996}, {65536, 118896, 0}},  // BT.709 x 219/224
    {{65536, 0, 104597}, {65536, 25675, 53279}, {65536, 132201, 0}},  // BT.601 x 255/224
    {{65536, 0, 104597}, {65536, 25675, 53279}, {65536, 132201, 0}},  // as row 2
    {{65536, 0, 104448}, {65536, 24759, 53109}, {65536, 132798, 0}},  // Kr 0.30 / Kb 0.11 x 255/224
    {{65536, 0, 104597}, {65536, 25675, 53279}, {65536, 132201, 0}},  // as row 2
    {{65536, 0, 104597}, {65536, 25675, 53279}, {65536, 132201, 0}},  // as row 2
    {{65536, 0, 117579}, {65536, 16907, 35559}, {65536, 136230, 0}},  // SMPTE 240M x 255/224
    {{65536, 0, 89832}, {65536, 22048, 45756}, {65536, 113536, 0}},   // BT.601 x 219/224
};

// Row `index` of the table; an index above 8 reads row 8.
inline const LineMatrixQ16& lineMatrix(uint32_t index) { return kLineMatrices[index < 8 ? index : 8]; }

}  // namespace kelzi
