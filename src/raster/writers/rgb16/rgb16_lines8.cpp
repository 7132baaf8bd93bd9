// The 8-bit paths of the 16-bit RGB(A) writer: three 8-bit planes.
#include <algorithm>

#include "raster/writers/common/lines8_rgb_rows.h"
#include "raster/writers/rgb16/rgb16_writers.h"

namespace kelzi {

namespace {

// The colour values are the words.
struct SixteenBitWords {
  void operator()(const RgbGroup& rgb, uint16_t (&words)[3][16]) const {
    std::copy(rgb.red, rgb.red + 16, words[0]);
    std::copy(rgb.green, rgb.green + 16, words[1]);
    std::copy(rgb.blue, rgb.blue + 16, words[2]);
  }
};

}  // namespace

int32_t Rgb16SimdWriter::writePlanarLines(const void* luma, const void* cb, const void* cr, uint8_t* raster,
                                          uint32_t firstLine, uint32_t lineCount, const ConvertOptions* options) {
  const Lines8RgbForm<SixteenBitWords> form{true, 0xFFFF, {}};
  return writePlanar8RgbLines(*this, kernelTable(), form, false, luma, cb, cr, raster, firstLine, lineCount, options);
}

}  // namespace kelzi
