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

// The colour values of one raster row, 16 pixels at a time: emit(rgb, x0, n)
// takes the group of pixels x0 .. x0 + n - 1 (n < 16 only for the last group).
// A row of two chroma lines (cbNext / crNext set) takes their exact mean, with
// one more bit: (a + b) * 32 - 32768 of the 10-bit values. `chroma` samples of
// each chroma line are read (width / 2 for the resampler's lines).
template <class Emit>
void planarRowToRgbGroups(const InverseMatrix& matrix, YccToRgbKernel convert, const PlanarLines10& line,
                          uint32_t width, Emit&& emit, uint32_t chroma) {
  const bool mean = line.cbNext != nullptr && line.crNext != nullptr;
  auto centred = [&](const uint16_t* first, const uint16_t* second, uint32_t at) {
    // A line without chroma (width 1) is neutral.
    if (chroma == 0) return int16_t{0};
    at = std::min(at, chroma - 1);
    const uint16_t v = mean ? static_cast<uint16_t>(((first[at] & 1023) + (second[at] & 1023)) << 5)
                            : static_cast<uint16_t>(first[at] << 6);
    return static_cast<int16_t>(static_cast<uint16_t>(v - 32768));
  };
  YccGroup in;
  RgbGroup out;
  for (uint32_t x0 = 0; x0 < width; x0 += 16) {
    const uint32_t n = std::min<uint32_t>(16, width - x0);
    for (uint32_t i = 0; i < 16; ++i) {
      const uint16_t y = line.luma[std::min(x0 + i, width - 1)];
      in.luma[i] = static_cast<uint16_t>(y << 6);
    }
    for (uint32_t c = 0; c < 8; ++c) {
      in.cb[c] = centred(line.cb, line.cbNext, x0 / 2 + c);
      in.cr[c] = centred(line.cr, line.crNext, x0 / 2 + c);
    }
    convert(matrix, in, out);
    emit(static_cast<const RgbGroup&>(out), x0, n);
  }
}

// WordRule: void(const RgbGroup&, uint16_t (&words)[3][16]) giving R, G, B words.
template <class WordRule>
void planarRowToRgbPixels(const PlanarRgbKernels& k, const PlanarLines10& line, uint32_t width, uint8_t* row,
                          const WordRule& rule) {
  static constexpr uint16_t kAlpha[8] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
  uint16_t words[3][16];
  auto* dst = reinterpret_cast<uint16_t*>(row);
  planarRowToRgbGroups(
      *k.matrix, k.convert, line, width,
      [&](const RgbGroup& rgb, uint32_t x0, uint32_t n) {
        rule(rgb, words);
        uint16_t* p = dst + 4 * size_t(x0);
        if (n == 16) {
          k.stores.block(p, words[0], words[1], words[2], words[0] + 8, words[1] + 8, words[2] + 8, kAlpha);
        } else {
          for (uint32_t i = 0; i < n; ++i) k.stores.pixel(p + 4 * i, words[0][i], words[1][i], words[2][i]);
        }
      },
      width / 2);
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
