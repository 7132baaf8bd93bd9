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

bool Lines8Work::prepare(uint32_t width) {
  // One spare luma word: the colour step works on whole pixel pairs.
  lumaWords_ = (size_t{width} + 2 + 7) / 8 * 8;
  chromaWords_ = (size_t{width} / 2 + 1 + 7) / 8 * 8;
  return buffer_.allocate(2 * 2 * (lumaWords_ + 2 * chromaWords_) + 16);
}

}  // namespace kelzi
