/*
 * Selects one of two constant RGB to YCbCr matrices. Each chroma row sums to zero, so grey gives
 * neutral chroma.
 */
#include "raster/kernels/colour_matrices.h"

namespace kelzi {

const ForwardMatrix& forwardMatrix(bool bt601) {
  static const ForwardMatrix k601{4899, 9617, 1868, 8379, 5551, 2828, 8379, 7016, 1363};
  static const ForwardMatrix k709{3483, 11718, 1183, 8379, 6459, 1920, 8379, 7611, 768};
  return bt601 ? k601 : k709;
}

}  // namespace kelzi
