// One raster row of four-word RGB pixels (B G R A or A R G B) from 10-bit
// planar lines (the 16-bit line resampler's rows): samples widened to the
// 16-bit working scale (v * 64, chroma centred: v * 64 - 32768, both modulo
// 2^16), converted by the shared 16-pixel YCbCr-to-RGB kernel (chroma
// interpolated within each group), turned into words by the family's rule and
// stored. Exactly `width` pixels: a last partial group is converted from a copy
// whose missing samples repeat the line's last ones, and only its own pixels
// are stored.
#pragma once

#include <algorithm>
#include <cstdint>

#include "raster/kernels/colour_matrices.h"
#include "raster/kernels/rgb16_pixel_stores.h"
#include "raster/kernels/writer_kernel_table.h"
#include "raster/kernels/ycc_to_rgb.h"
#include "raster/writers/common/planar_lines10.h"

namespace kelzi {

struct PlanarRgbKernels {
  const InverseMatrix* matrix = nullptr;
  YccToRgbKernel convert = nullptr;
  Pixel16Stores stores;
};

// WordRule: void(const RgbGroup&, uint16_t (&words)[3][16]) giving R, G, B words.
template <class WordRule>
void planarRowToRgbPixels(const PlanarRgbKernels& k, const PlanarLines10& line, uint32_t width, uint8_t* row,
                          const WordRule& rule) {
  static constexpr uint16_t kAlpha[8] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
  const uint32_t chroma = width / 2;
  YccGroup in;
  RgbGroup out;
  uint16_t words[3][16];
  auto* dst = reinterpret_cast<uint16_t*>(row);
  for (uint32_t x0 = 0; x0 < width; x0 += 16) {
    const uint32_t n = std::min<uint32_t>(16, width - x0);
    for (uint32_t i = 0; i < 16; ++i) {
      const uint16_t y = line.luma[std::min(x0 + i, width - 1)];
      in.luma[i] = static_cast<uint16_t>(y << 6);
    }
    for (uint32_t c = 0; c < 8; ++c) {
      // A line without chroma (width 1) is neutral.
      const uint32_t at = x0 / 2 + c;
      const uint16_t b = chroma ? line.cb[std::min(at, chroma - 1)] : 512;
      const uint16_t r = chroma ? line.cr[std::min(at, chroma - 1)] : 512;
      in.cb[c] = static_cast<int16_t>(static_cast<uint16_t>((b << 6) - 32768));
      in.cr[c] = static_cast<int16_t>(static_cast<uint16_t>((r << 6) - 32768));
    }
    k.convert(*k.matrix, in, out);
    rule(out, words);
    uint16_t* p = dst + 4 * size_t(x0);
    if (n == 16) {
      k.stores.block(p, words[0], words[1], words[2], words[0] + 8, words[1] + 8, words[2] + 8, kAlpha);
    } else {
      for (uint32_t i = 0; i < n; ++i) k.stores.pixel(p + 4 * i, words[0][i], words[1][i], words[2][i]);
    }
  }
}

// A whole planar-line call of a four-word RGB writer (runPlanarLines10 with
// the rows above): BT.601 when the writer's codedColourFlag is set, else BT.709;
// pitch rasterRowBytes or 8 * width; 3 for a colour layout other than 4 and 8.
template <class WordRule>
int32_t writePlanarRgbLines(const RasterConverter& w, const WriterKernels& kernels, const WordRule& rule,
                            const void* luma,
                            const void* cb, const void* cr, uint8_t* raster, uint32_t firstLine,
                            uint32_t lineCount, const ConvertOptions* options) {
  PlanarRgbKernels k;
  k.matrix = &inverseMatrix(w.codedColourFlag != 0);
  k.convert = kernels.yccToRgbGroup;
  const bool served =
      pixel16StoresOf(w.colourLayout, kernels.interleave4x16AlphaLast, kernels.interleave4x16AlphaFirst, k.stores);
  const uint32_t width = w.width;
  const int64_t pitch = w.rasterRowBytes ? int64_t{w.rasterRowBytes} : 8 * int64_t{width};
  return runPlanarLines10(w, luma, cb, cr, raster, firstLine, lineCount, options, pitch, served,
                          [&](const PlanarLines10& line, uint8_t* row) {
                            planarRowToRgbPixels(k, line, width, row, rule);
                            return kConvOk;
                          });
}

}  // namespace kelzi
