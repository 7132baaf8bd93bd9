/*
 * Holds the untemplated parts of the 8-bit line walk: source distances, call checks, sample
 * widening and the size of the working lines.
 */
#include "raster/writers/common/lines8_walker.h"

namespace kelzi {

Lines8Layout lines8Layout(uint32_t width, bool packedChroma) {
  const int64_t w16 = (int64_t{width} + 15) / 16 * 16;
  return {2 * w16, packedChroma ? w16 : 2 * w16};
}

int32_t checkLines8Call(const RasterConverter& w, const void* luma, const void* cb, const void* cr,
                        const void* raster, const ConvertOptions* options) {
  if (!w.initialised) return kConvNotInitialised;
  if (luma == nullptr || cb == nullptr || cr == nullptr || raster == nullptr) return kConvNullBuffer;
  if (w.formatCode != 1 && w.formatCode != 256) return kConvSamplingUnsupported;
  // Only 4:2:0 needs the options, which choose its chroma lines.
  if (w.formatCode == 256 && options == nullptr) return kConvNullBuffer;
  return kConvOk;
}

void widenPlanar8(const uint8_t* luma, const uint8_t* cb, const uint8_t* cr, uint16_t* y, uint16_t* cbOut,
                  uint16_t* crOut, uint32_t width, uint32_t shift) {
  for (uint32_t x = 0; x < width; ++x) y[x] = static_cast<uint16_t>(luma[x] << shift);
  // An odd width rounds up, so the last pixel still has a chroma sample.
  for (uint32_t m = 0; m < (width + 1) / 2; ++m) {
    cbOut[m] = static_cast<uint16_t>(cb[m] << shift);
    crOut[m] = static_cast<uint16_t>(cr[m] << shift);
  }
}

bool Lines8Work::prepare(uint32_t width) {
  // One spare luma word: the colour step works on whole pixel pairs.
  lumaWords_ = (size_t{width} + 2 + 7) / 8 * 8;
  chromaWords_ = (size_t{width} / 2 + 1 + 7) / 8 * 8;
  // Two bytes a word, two sets of lines: width 5 gives 8 words per line, hence 112 bytes.
  return buffer_.allocate(2 * 2 * (lumaWords_ + 2 * chromaWords_) + 16);
}

}  // namespace kelzi
