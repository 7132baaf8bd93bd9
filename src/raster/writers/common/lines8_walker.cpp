#include "raster/writers/common/lines8_walker.h"

namespace kelzi {

Lines8Layout lines8Layout(uint32_t width, bool chromaPerLine) {
  const int64_t w16 = (int64_t{width} + 15) / 16 * 16;
  return {2 * w16, chromaPerLine ? w16 : 2 * w16};
}

Lines8Chroma lines8ChromaOf(uint32_t formatCode, const ConvertOptions& o, uint32_t line, uint32_t lineCount) {
  const int64_t n = line;
  if (formatCode != 256) return {n, n};
  if (o.chromaPerLine) {
    if (!o.chromaPhase) return {n, n};
    if (o.lastBand && line + 1 == lineCount) return {n - 1, n - 1};
    return {n - 1, n};
  }
  const int64_t p = n / 2;
  const int64_t chromaLines = (int64_t{lineCount} + 1) / 2;
  if (!o.chromaPhase) {
    if (n % 2 == 0) return {p, p};
    if (o.lastBand && p + 1 >= chromaLines) return {p, p};
    return {p, p + 1};
  }
  if (n % 2 == 1) return {p, p};
  if (o.firstBand && n == 0) return {0, 0};
  return {p - 1, p};
}

int32_t checkLines8Call(const RasterConverter& w, const void* luma, const void* cb, const void* cr,
                        const void* raster, const ConvertOptions* options) {
  if (!w.initialised) return kConvNotInitialised;
  if (luma == nullptr || cb == nullptr || cr == nullptr || raster == nullptr) return kConvNullBuffer;
  if (w.formatCode != 1 && w.formatCode != 256) return kConvSamplingUnsupported;
  if (w.formatCode == 256 && options == nullptr) return kConvNullBuffer;
  return kConvOk;
}

void widenPlanar8(const uint8_t* luma, const uint8_t* cb, const uint8_t* cr, uint16_t* y, uint16_t* cbOut,
                  uint16_t* crOut, uint32_t width, uint32_t shift) {
  for (uint32_t x = 0; x < width; ++x) y[x] = static_cast<uint16_t>(luma[x] << shift);
  for (uint32_t m = 0; m < (width + 1) / 2; ++m) {
    cbOut[m] = static_cast<uint16_t>(cb[m] << shift);
    crOut[m] = static_cast<uint16_t>(cr[m] << shift);
  }
}

bool Lines8Work::prepare(uint32_t width) {
  // One spare luma word: the colour step works on whole pixel pairs.
  lumaWords_ = (size_t{width} + 2 + 7) / 8 * 8;
  chromaWords_ = (size_t{width} / 2 + 1 + 7) / 8 * 8;
  return buffer_.allocate(2 * 2 * (lumaWords_ + 2 * chromaWords_) + 16);
}

}  // namespace kelzi
