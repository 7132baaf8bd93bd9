// Lines of one macroblock row of decoded 4:2:2 YCbCr macroblocks into 16-bit
// RGB(A) pixels: the part the 10-in-16 and the range-scaled RGB writers share.
// Each line of a macroblock goes through the one YCbCr to RGB kernel (16-bit
// colour values, 0..65535) and then through the family's word rule; the
// pixels are stored in the layout's word order, exactly the line's pixel count.
#pragma once

#include <cstddef>
#include <cstdint>

#include "raster/kernels/colour_matrices.h"
#include "raster/kernels/pixel_words.h"
#include "raster/kernels/ycc_to_rgb.h"
#include "raster/writers/common/macroblock_row_walker.h"
#include "threads/cpu_features.h"

namespace kelzi {

// wordRule(const RgbGroup& rgb, uint16_t (&words)[3][16]) turns the 16 colour
// values of each channel into the raster's words (red, green, blue).
template <class WordRule>
class Ycc422RgbSink {
 public:
  Ycc422RgbSink(bool bt601, const PixelWordOrder& order, uint16_t alphaWord, const WordRule& rule)
      : matrix_(inverseMatrix(bt601)),
        order_(order),
        alphaWord_(alphaWord),
        rule_(rule),
        toRgb_(selectMacroblockLineToRgbKernel(getCpuFeatureMask())),
        store_(selectPixelStoreKernel(getCpuFeatureMask())) {}

  void beginLine(uint8_t*) {}
  void endLine(uint8_t*) {}
  void segment(uint8_t* lineStart, const MacroblockSegment& s) {
    toRgb_(matrix_, s.luma, s.luma + 8, s.cb, s.cr, rgb_);
    rule_(rgb_, words_);
    const PixelChannels channels{words_[0], words_[1], words_[2], nullptr, alphaWord_};
    store_(order_, channels, lineStart + size_t{s.x} * 2 * order_.words, s.pixels);
  }

 private:
  const InverseMatrix& matrix_;
  PixelWordOrder order_;
  uint16_t alphaWord_;
  WordRule rule_;
  MacroblockLineToRgbKernel toRgb_;
  PixelStoreKernel store_;
  RgbGroup rgb_;
  alignas(16) uint16_t words_[3][16];
};

}  // namespace kelzi
