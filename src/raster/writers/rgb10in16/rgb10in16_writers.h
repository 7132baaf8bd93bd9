// Writers of decoded YCbCr 4:2:2 macroblocks into RGBA rasters of four 16-bit
// words per pixel, each colour word holding a 10-bit code in its top ten bits
// (componentType 4): colour layout 8 B,G,R,A and 4 A,R,G,B, alpha 0xFFFF.
//
// Colour: the BT.601 or BT.709 inverse matrix (Q14, chroma scaled by 219/224,
// luma kept in its studio range), then the value's top ten bits (AND 0xFFC0);
// the clamped variants limit the word to [0x0100, 0xFEC0] (codes 4 to 1019).
#pragma once

#include <cstdint>

#include "raster/kernels/code_words.h"
#include "raster/kernels/ycc_to_rgb.h"
#include "raster/writers/common/ycc422_rgb_word_writer.h"

namespace kelzi {

// The 10-in-16 word of each colour value, limited in the clamped variants.
struct TenBitWords {
  TopCodeKernel code;
  ClampWordsKernel clamp;
  bool clamped;
  void operator()(const RgbGroup& rgb, uint16_t (&words)[3][16]) const;
};

class Rgb10in16SimdWriter : public Ycc422RgbWordWriter<Rgb10in16SimdWriter> {
 public:
  using Ycc422RgbWordWriter::Ycc422RgbWordWriter;
  static bool servesLayout(uint32_t colourLayout) { return colourLayout == 4 || colourLayout == 8; }
  // The 8-bit paths also write the two other four-word orders, R G B A (2048)
  // and A B G R (4096).
  static bool servesLineLayout(uint32_t colourLayout) {
    return servesLayout(colourLayout) || colourLayout == 2048 || colourLayout == 4096;
  }
  static constexpr uint16_t kOpaqueAlpha = 0xFFFF;
  static constexpr bool kDoublesHalvedChroma = false;
  TenBitWords wordRule(const WriterKernels& kernels) const;

  // Three 8-bit planes (rgb10in16_lines8.cpp): the layout, placement, chroma
  // lines and statuses of writePlanar8RgbLines; the inverse matrix on the
  // 16-bit scale (samples 256 y, 256 c - 32768) with each 16-pixel group's
  // chroma interpolated within the group, then the top ten bits of each value
  // (no legal-range limit in any variant); alpha 0xFFFF. A 4:2:0 call of one
  // chroma line per row between lines that ends the picture (lastBand) gives
  // its last row that row's own chroma line.
  int32_t writePlanarLines(const void* luma, const void* cb, const void* cr, uint8_t* raster,
                           uint32_t firstLine, uint32_t lineCount, const ConvertOptions* options) override;
  // 8-bit lines (rgb10in16_lines8.cpp, runRgbLines8): the Q13 line matrix of
  // codedColourStep with luma at 256 per code, then the top ten bits of each
  // value (no legal-range limit in any variant); alpha 0xFFFF; the colour
  // layouts of servesLineLayout (3 for another). The planar class takes the
  // same path.
  int32_t writeLines8(const uint8_t* luma, const uint8_t* chroma, uint8_t* raster, uint32_t reserved,
                      uint32_t lineCount, const ConvertOptions* options) override;
};

// The class the decoder feeds through the line resampler; its macroblock
// operations are those of Rgb10in16SimdWriter.
class Rgb10in16SimdPlanarWriter : public Rgb10in16SimdWriter {
 public:
  using Rgb10in16SimdWriter::Rgb10in16SimdWriter;
  // 10-bit planar lines (rgb10in16_planar_lines.cpp): the family's words of
  // the inverse matrix on the 16-bit scale; placement and statuses as
  // runPlanarLines10 (3 for a colour layout other than 4 and 8).
  int32_t writePlanarLines(const void* luma, const void* cb, const void* cr, uint8_t* raster,
                           uint32_t firstLine, uint32_t lineCount, const ConvertOptions* options) override;
};

// clampFlag clear gives the unclamped variant, set the clamped one, at every
// simdLevel (see anyLevelWriterVariant). Null when memory runs out.
Rgb10in16SimdWriter* createRgb10in16SimdWriter(uint32_t simdLevel, bool clampFlag);
Rgb10in16SimdPlanarWriter* createRgb10in16SimdPlanarWriter(uint32_t simdLevel, bool clampFlag);

}  // namespace kelzi
