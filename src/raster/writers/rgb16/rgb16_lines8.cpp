// The 8-bit paths of the 16-bit RGB(A) writer: three 8-bit planes, and 8-bit
// lines of luma and interleaved chroma.
#include <algorithm>

#include "raster/writers/common/lines8_rgb_rows.h"
#include "raster/writers/common/rgb_lines8.h"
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

// The layouts of this class's macroblock path.
bool fourWordLayout(uint32_t colourLayout) { return colourLayout == 4 || colourLayout == 8; }

// The pixels of the 8-bit line path: B G R A words for colour layout 8, A R G
// B for 4 and for a code that names no layout. Every other layout is refused,
// for its pixels are not these eight bytes: the YCbCr 4:2:2 layouts (1, 2)
// and 4:2:0 planes (0x2000, 0x10000) hold fewer bytes a pixel, the YCbCr with
// alpha layout (0x8000) Cb Y Cr A samples, the three-word layouts (64, 128,
// and 0x4000, 4:2:2 with alpha) six bytes, and 0x800 (R G B A) and 0x1000
// (A B G R) their channels in other places.
bool lineWordOrderOf(uint32_t colourLayout, PixelWordOrder& order) {
  return fourChannelOrderOf(colourLayout, UnnamedOrder::kArgb, order);
}

}  // namespace

int32_t Rgb16SimdWriter::writePlanarLines(const void* luma, const void* cb, const void* cr, uint8_t* raster,
                                          uint32_t firstLine, uint32_t lineCount, const ConvertOptions* options) {
  const Lines8RgbForm<SixteenBitWords> form{true, 0xFFFF, {}};
  return writePlanar8RgbLines(*this, kernelTable(), form, fourWordLayout, false, luma, cb, cr, raster, firstLine, lineCount, options);
}

int32_t Rgb16SimdWriter::writeLines8(const uint8_t* luma, const uint8_t* chroma, uint8_t* raster, uint32_t,
                                     uint32_t lineCount, const ConvertOptions* options) {
  PixelWordOrder order;
  const bool served = lineWordOrderOf(colourLayout, order);
  const PixelStoreKernel storeWords = kernelTable().storePixelWords;
  return runRgbLines8(*this, kernelTable(), 257, 8, served, luma, chroma, raster, lineCount, options,
                      [&](const uint16_t* r, const uint16_t* g, const uint16_t* b, uint32_t pixels, uint8_t* row) {
                        storeWords(order, PixelChannels{r, g, b, nullptr, 0xFFFF}, row, pixels);
                      });
}

}  // namespace kelzi
