// The scalar pixel-pair walk shared by the YCbCr 4:2:2 writer kernels: pixel p
// carries luma[p] and the chroma of pair p / 2; a pair goes out Y0 Cb Y1 Cr, or
// Cb Y0 Cr Y1 with chromaFirst; an odd last pixel gives its own two samples only
// (Y0 Cb, or Cb Y0).
#pragma once

#include <cstdint>

namespace kelzi {

// Calls emit(index, sample, isLuma) for the output samples of pixels
// [firstPixel, pixels) in output order; index counts samples from pixel 0.
template <typename Emit>
inline void forEachPairSample(const uint16_t* luma, const uint16_t* cb, const uint16_t* cr,
                              uint32_t firstPixel, uint32_t pixels, bool chromaFirst, Emit&& emit) {
  for (uint32_t p = firstPixel; p < pixels; p += 2) {
    const uint32_t i = 2 * p;
    const bool pair = p + 1 < pixels;
    if (chromaFirst) {
      emit(i, cb[p / 2], false);
      emit(i + 1, luma[p], true);
      if (pair) {
        emit(i + 2, cr[p / 2], false);
        emit(i + 3, luma[p + 1], true);
      }
    } else {
      emit(i, luma[p], true);
      emit(i + 1, cb[p / 2], false);
      if (pair) {
        emit(i + 2, luma[p + 1], true);
        emit(i + 3, cr[p / 2], false);
      }
    }
  }
}

}  // namespace kelzi
