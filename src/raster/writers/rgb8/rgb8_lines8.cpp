// 8-bit line path of the 8-bit RGB(A) writers.
#include "raster/writers/common/rgb_lines8.h"
#include "raster/writers/rgb8/rgb8_writers.h"

namespace kelzi {

// Runs 8-bit lines through the shared line driver and packs each row to rounded bytes, with the
// format's clamp field fixed at false in every variant.
int32_t Rgb8SimdWriter::writeLines8(const uint8_t* luma, const uint8_t* chroma, uint8_t* raster, uint32_t,
                                    uint32_t lineCount, const ConvertOptions* options) {
  // Bgra is only a starting value: channelsOf reads format.order below even when the lookup fails,
  // so it must already be defined.
  BytePackFormat format{PixelOrder::Bgra, ByteNarrowing::Rounded, false};
  const bool served = pixelOrderOf(colourLayout, format.order);
  const BytePackKernel packBytes = kernelTable().packBytes;
  return runRgbLines8(*this, kernelTable(), 256, channelsOf(format.order), served, luma, chroma, raster, lineCount,
                      options, [&](const uint16_t* r, const uint16_t* g, const uint16_t* b, uint32_t pixels,
                                   uint8_t* row) { packBytes(r, g, b, nullptr, pixels, format, row); });
}

}  // namespace kelzi
