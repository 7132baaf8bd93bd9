// The 8-bit planar-line paths (writePlanarLines with three 8-bit planes) of
// the RGB(A) writer families whose pixels are 16-bit words (16-bit, 10-in-16
// and range-scaled), and the word rows of their 8-bit line paths: one walk over the call's lines (the shared 8-bit
// line walker: placement, the 4:2:0 chroma lines of every row, exact width),
// the 16-pixel YCbCr-to-RGB group kernel on the 16-bit scale, then the
// family's word rule and its opaque alpha word.
//
// A family differs only in:
// - the widening of the 8-bit samples to the 16-bit scale: 256 y and 256 c -
//   32768 (the 10-in-16 and range-scaled families), or the byte repeated,
//   257 y and 257 (c - 128) (the 16-bit family);
// - the word rule (RgbGroup -> the raster's red, green and blue words);
// - the alpha word.
// Inside a 16-pixel group an odd pixel takes the rounded-down mean of its two
// chroma samples' terms and pixel 15 its own sample's alone; the last group of
// a row is converted from a copy whose missing samples repeat the row's last
// ones, so every pixel of the row follows the one rule and nothing past the
// row's `width` pixels is written.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "raster/core/convert_options.h"
#include "raster/core/raster_converter.h"
#include "raster/kernels/colour_matrices.h"
#include "raster/kernels/pixel_words.h"
#include "raster/kernels/writer_kernel_table.h"
#include "raster/kernels/ycc_to_rgb.h"
#include "raster/writers/common/line_chroma_plan.h"
#include "raster/writers/common/lines8_walker.h"

namespace kelzi {

// What a 16-bit-word RGB family puts into its 8-bit planar-line rows.
template <class WordRule>
struct Lines8RgbForm {
  bool spread257 = false;  // widening: 257 (16-bit family) or 256
  uint16_t alphaWord = 0xFFFF;
  WordRule rule;           // void(const RgbGroup&, uint16_t (&words)[3][16])
};

// Exactly `width` pixels of one raster row: for each group of 16 pixels from
// x0, groupRgb(x0, rgb) gives the colour values, the rule the words, and the
// store the group's pixels (the last group only its own).
template <class GroupRgb, class WordRule>
void storeRgbWordRow(uint32_t width, const GroupRgb& groupRgb, const WordRule& rule, const PixelWordOrder& order,
                     uint16_t alphaWord, PixelStoreKernel store, uint8_t* row) {
  RgbGroup rgb;
  alignas(16) uint16_t words[3][16];
  for (uint32_t x0 = 0; x0 < width; x0 += 16) {
    groupRgb(x0, rgb);
    rule(rgb, words);
    const PixelChannels channels{words[0], words[1], words[2], nullptr, alphaWord};
    store(order, channels, row + size_t{x0} * 2 * order.words, std::min<uint32_t>(16, width - x0));
  }
}

// Exactly `width` pixels of one raster row from whole lines of colour values
// (0..65535 each, `width` of every channel): the family's word rule on every
// group of 16, then its store.
template <class WordRule>
void storeRgbChannelRow(const uint16_t* red, const uint16_t* green, const uint16_t* blue, uint32_t width,
                        const WordRule& rule, const PixelWordOrder& order, uint16_t alphaWord, PixelStoreKernel store,
                        uint8_t* row) {
  auto group = [&](uint32_t x0, RgbGroup& rgb) {
    for (uint32_t i = 0; i < 16; ++i) {
      const uint32_t x = std::min(x0 + i, width - 1);
      rgb.red[i] = red[x];
      rgb.green[i] = green[x];
      rgb.blue[i] = blue[x];
    }
  };
  storeRgbWordRow(width, group, rule, order, alphaWord, store, row);
}

// One row of 8-bit samples (held one per word: `width` luma samples and
// (width + 1) / 2 of each chroma) through the Q14 group kernel of the form.
template <class WordRule>
void planar8RowToRgbWords(const WriterKernels& k, const InverseMatrix& matrix, const Lines8RgbForm<WordRule>& form,
                          const PlanarLines10& line, uint32_t width, const PixelWordOrder& order, uint8_t* row) {
  const uint32_t chroma = (width + 1) / 2;
  auto group = [&](uint32_t x0, RgbGroup& rgb) {
    Ycc8Group in;
    for (uint32_t i = 0; i < 16; ++i) in.luma[i] = line.luma[std::min(x0 + i, width - 1)];
    for (uint32_t c = 0; c < 8; ++c) {
      const uint32_t at = std::min(x0 / 2 + c, chroma - 1);
      in.cb[c] = line.cb[at];
      in.cr[c] = line.cr[at];
    }
    if (form.spread257) {
      k.ycc8ToRgb16Group(matrix, in, rgb);
      return;
    }
    YccGroup wide;
    for (int i = 0; i < 16; ++i) wide.luma[i] = static_cast<uint16_t>(in.luma[i] << 8);
    for (int c = 0; c < 8; ++c) {
      wide.cb[c] = static_cast<int16_t>(static_cast<uint16_t>((in.cb[c] << 8) - 32768));
      wide.cr[c] = static_cast<int16_t>(static_cast<uint16_t>((in.cr[c] << 8) - 32768));
    }
    k.yccToRgbGroup(matrix, wide, rgb);
  };
  storeRgbWordRow(width, group, form.rule, order, form.alphaWord, k.storePixelWords, row);
}

// One writePlanarLines call of three 8-bit planes (lines laid out as for the
// 8-bit line path: luma lines 2 * W16 bytes apart, W16 the width rounded up to
// 16; Cb and Cr lines W16 apart, or W16 / 2 for 4:2:0 with one chroma line per
// row), converted with the BT.601 matrix when codedColourFlag is set, else
// BT.709, into the pixels of the colour layouts `servesLayout` admits (those
// of the family's macroblock path: four words A R G B, B G R A, or three
// words R G B, B G R; pixelWordOrderOf gives the order). 4:2:2 (formatCode 1): plane lines firstLine on; 4:2:0 (256): the call's rows
// from line 0, with the chroma lines of the shared plan. `lastRowOwnChroma`:
// a 4:2:0 call of one chroma line per row between lines (chromaPhase) that
// ends the picture (lastBand) gives its last row its own chroma line instead
// of the one above. Line i of the call goes to raster + i * pitch *
// max(lineStep, 1), pitch the row bytes or the pixel's bytes * width when they
// are 0. Statuses: those of checkLines8Call (-1, -2, 12, -2 without options on
// 4:2:0), then 3 for another colour layout, -4 when the working lines cannot
// be had; nothing is written before any of them.
template <class WordRule>
int32_t writePlanar8RgbLines(const RasterConverter& w, const WriterKernels& k, const Lines8RgbForm<WordRule>& form,
                             bool (*servesLayout)(uint32_t), bool lastRowOwnChroma, const void* lumaPlane,
                             const void* cbPlane, const void* crPlane, uint8_t* raster, uint32_t firstLine,
                             uint32_t lineCount, const ConvertOptions* options) {
  if (const int32_t s = checkLines8Call(w, lumaPlane, cbPlane, crPlane, raster, options); s != kConvOk) return s;
  PixelWordOrder order;
  if (!servesLayout(w.colourLayout) || !pixelWordOrderOf(w.colourLayout, order)) return kConvPathUnsupported;
  const ConvertOptions o = options ? *options : ConvertOptions{};
  const uint32_t width = w.width;
  const int64_t pitch = w.rasterRowBytes ? int64_t{w.rasterRowBytes} : 2 * int64_t{order.words} * width;
  const int64_t rowStep = pitch * std::max<int64_t>(o.lineStep, 1);
  const bool chroma420 = w.formatCode == 256;
  const LineChromaPlan plan(chroma420, o, lineCount);
  const Lines8Layout layout = lines8Layout(width, plan.packedChroma());
  const int64_t chromaStride = layout.chromaStride / 2;
  const uint32_t skip = chroma420 ? 0 : firstLine;
  const auto* y8 = static_cast<const uint8_t*>(lumaPlane) + int64_t{skip} * layout.lumaStride;
  const auto* cb8 = static_cast<const uint8_t*>(cbPlane) + int64_t{skip} * chromaStride;
  const auto* cr8 = static_cast<const uint8_t*>(crPlane) + int64_t{skip} * chromaStride;
  const bool ownLast = lastRowOwnChroma && plan.arrangement() == LineChromaCase::PerRowBetween && o.lastBand;
  const InverseMatrix& matrix = inverseMatrix(w.codedColourFlag != 0);
  return walkLines8(
      w, raster, lineCount, o, rowStep, ColourStep{}, 0,
      [&](uint32_t n, int64_t chromaLine, uint16_t* y, uint16_t* cb, uint16_t* cr, uint32_t shift) {
        // The shared plan gives that row the line above (one line, no mean).
        if (ownLast && n + 1 == lineCount) chromaLine = n;
        widenPlanar8(y8 + int64_t{n} * layout.lumaStride, cb8 + chromaLine * chromaStride,
                     cr8 + chromaLine * chromaStride, y, cb, cr, width, shift);
      },
      [&](const PlanarLines10& line, uint8_t* row) {
        planar8RowToRgbWords(k, matrix, form, line, width, order, row);
        return kConvOk;
      });
}

}  // namespace kelzi
