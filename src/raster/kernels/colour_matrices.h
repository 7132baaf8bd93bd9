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

}  // namespace kelzi
