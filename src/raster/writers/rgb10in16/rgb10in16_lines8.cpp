// The 8-bit paths of the 10-in-16 RGB(A) writer: three 8-bit planes, and
// 8-bit lines with interleaved chroma.
#include "raster/writers/common/lines8_rgb_rows.h"
#include "raster/writers/common/rgb_lines8.h"
#include "raster/writers/rgb10in16/rgb10in16_writers.h"

namespace kelzi {

// Both entry points here turn 8-bit samples into opaque four-word pixels through a shared row
// driver, and both give it a TenBitWords whose clamp flag is false, so the clamped variants write
// the same rows as the unclamped ones. The planar path passes servesLineLayout itself to its
// driver, while the line path resolves the word order first and passes the outcome as a flag.
int32_t Rgb10in16SimdWriter::writePlanarLines(const void* luma, const void* cb, const void* cr, uint8_t* raster,
                                              uint32_t firstLine, uint32_t lineCount, const ConvertOptions* options) {
  const TenBitWords unlimited{kernelTable().topCodeWords, kernelTable().clampWords, false};
  const Lines8RgbForm<TenBitWords> form{false, kOpaqueAlpha, unlimited};
  return writePlanar8RgbLines(*this, kernelTable(), form, servesLineLayout, true, luma, cb, cr, raster, firstLine, lineCount, options);
}

int32_t Rgb10in16SimdWriter::writeLines8(const uint8_t* luma, const uint8_t* chroma, uint8_t* raster, uint32_t,
                                         uint32_t lineCount, const ConvertOptions* options) {
  PixelWordOrder order;
  // servesLineLayout is tested first to keep out the three-word layouts 64 and 128, whose pixels
  // would not fit the fixed 8 bytes a pixel passed below.
  const bool served = servesLineLayout(colourLayout) && pixelWordOrderOf(colourLayout, order);
  const TenBitWords unlimited{kernelTable().topCodeWords, kernelTable().clampWords, false};
  const PixelStoreKernel store = kernelTable().storePixelWords;
  return runRgbLines8(*this, kernelTable(), 256, 8, served, luma, chroma, raster, lineCount, options,
                      [&](const uint16_t* r, const uint16_t* g, const uint16_t* b, uint32_t pixels, uint8_t* row) {
                        storeRgbChannelRow(r, g, b, pixels, unlimited, order, kOpaqueAlpha, store, row);
                      });
}

}  // namespace kelzi
