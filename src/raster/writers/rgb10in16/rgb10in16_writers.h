// Writers of decoded YCbCr 4:2:2 macroblocks into RGBA rasters of four 16-bit
// words per pixel, each colour word holding a 10-bit code in its top ten bits
// (componentType 4): colour layout 8 B,G,R,A and 4 A,R,G,B, alpha 0xFFFF.
//
// Colour: the BT.601 or BT.709 inverse matrix (Q14, chroma scaled by 219/224,
// luma kept in its studio range), then the value's top ten bits (AND 0xFFC0);
// the clamped variants limit the word to [0x0100, 0xFEC0] (codes 4 to 1019).
#pragma once

#include <cstdint>

#include "raster/writers/common/ycc422_writer_base.h"

namespace kelzi {

class Rgb10in16SimdWriter : public Ycc422WriterBase {
 public:
  using Ycc422WriterBase::Ycc422WriterBase;

  // Whole macroblocks of one macroblock row, at most the raster width per line.
  int32_t writeMacroblocks(const uint16_t* macroblocks, uint8_t* raster, uint32_t reserved,
                           uint32_t macroblockCount, const ConvertOptions* options) override;
  // Exactly pixelCount pixels per line (at most the raster width); the alpha
  // blocks are not read (alpha stays 0xFFFF).
  int32_t writeMacroblocksOther(const uint16_t* macroblocks, const uint16_t* alphaMacroblocks,
                                uint8_t* raster, uint32_t pixelCount,
                                const ConvertOptions* options) override;

 private:
  int32_t writeRow(const uint16_t* macroblocks, uint8_t* raster, uint64_t pixels, const ConvertOptions* options);
};

// The class the decoder feeds through the line resampler; its macroblock
// operations are those of Rgb10in16SimdWriter.
class Rgb10in16SimdPlanarWriter : public Rgb10in16SimdWriter {
 public:
  using Rgb10in16SimdWriter::Rgb10in16SimdWriter;
};

// clampFlag clear: the unclamped variant at any simdLevel; set: the level-3 or
// level-4 variant for simdLevel 3 or 4, null for any other level. Null when
// memory runs out.
Rgb10in16SimdWriter* createRgb10in16SimdWriter(uint32_t simdLevel, bool clampFlag);
Rgb10in16SimdPlanarWriter* createRgb10in16SimdPlanarWriter(uint32_t simdLevel, bool clampFlag);

}  // namespace kelzi
