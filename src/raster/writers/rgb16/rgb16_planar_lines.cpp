// Planar-line path of the 16-bit RGB(A) writer.
#include "raster/kernels/code_words.h"
#include "raster/writers/common/planar_rgb_rows.h"
#include "raster/writers/rgb16/rgb16_writers.h"

namespace kelzi {

// Gives the shared planar row driver a local word rule that copies each group's three channels
// and, in the clamped variants, limits the copies.
int32_t Rgb16SimdPlanarWriter::writePlanarLines(const void* luma, const void* cb, const void* cr, uint8_t* raster,
                                                uint32_t firstLine, uint32_t lineCount,
                                                const ConvertOptions* options) {
  const ClampWordsKernel clampWords = kernelTable().clampWords;
  const bool clamp = clamped();
  auto rule = [&](const RgbGroup& rgb, uint16_t (&words)[3][16]) {
    const uint16_t* channels[3] = {rgb.red, rgb.green, rgb.blue};
    for (int c = 0; c < 3; ++c) {
      // The matrix results are already on the 16-bit word scale, so a plain copy is enough. It
      // must come before the clamp, which works in place on words.
      std::copy(channels[c], channels[c] + 16, words[c]);
      if (clamp) clampWords(words[c], 16, 0x0100, 0xFEFF);
    }
  };
  return writePlanarRgbLines(*this, kernelTable(), rule, luma, cb, cr, raster, firstLine, lineCount, options);
}

}  // namespace kelzi
