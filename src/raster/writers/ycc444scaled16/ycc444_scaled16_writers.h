// Writers of YCbCr-coded 4:4:4 macroblocks into range-scaled signed 16-bit
// rasters (componentType 8). No colour conversion: each pixel gets the
// macroblock's three components as they were coded, the first (luma) scaled
// by the black and white levels, the second and third (Cb, Cr) by the chroma
// excursion around the mid value:
//   luma:   saturate16(((x - black14) * lumaScale + lumaRound) >> lumaShift)
//           (black -> 0, white -> 16384)
//   chroma: saturate16(((x - 8192) * chromaScale + chromaRound) >> chromaShift)
//           (8192 -> 0, 8192 +- excursion / 4 -> +-8192)
// with x on the 14-bit scale; the clamped variants first hold x to the legal
// codes [64, 16319]. Exactly the call's pixels of each line, the lines placed
// by the raster's geometry and cut at the picture's last line.
//
// Pixel layouts: the components take the places of R, G and B of the RGB(A)
// layouts, as the range-scaled 4:4:4 readers read them (64 Y Cb Cr; 128 Cr Cb Y;
// 4 A Y Cb Cr; 8 Cr Cb Y A; 2048 Y Cb Cr A; 4096 A Cr Cb Y), and the YCbCr
// with alpha layout 0x8000 is Cb Y Cr A. Alpha is 16384 (opaque) in the
// three-sample class, the decoded alpha sample as it is in the alpha class.
#pragma once

#include <array>
#include <cstdint>

#include "raster/writers/common/range_scaled_words.h"
#include "raster/writers/common/rgb_coded_word_writer.h"

namespace kelzi {

class Ycc444Scaled16BlockWriter : public RgbCodedWordWriter<Ycc444Scaled16BlockWriter> {
 public:
  using RgbCodedWordWriter::RgbCodedWordWriter;

  // Not served by these classes: 3, nothing written.
  int32_t writeReserved(const void*, const void*, uint8_t*, uint32_t, const ConvertOptions*) override;
  int32_t writePlanarLines(const void*, const void*, const void*, uint8_t*, uint32_t, uint32_t,
                           const ConvertOptions*) override;
  int32_t writeLines8(const uint8_t*, const uint8_t*, uint8_t*, uint32_t, uint32_t, const ConvertOptions*) override;

  static constexpr uint16_t kOpaqueAlpha = 16384;  // white on the 2.14 scale
  std::array<ScaledColourWords, 3> componentRules(const WriterKernels& kernels) const;
  RawAlphaWords alphaRule(const WriterKernels&) const { return {}; }
  bool wordOrder(PixelWordOrder& order) const { return yccPixelWordOrderOf(colourLayout, order); }
};

// The alpha class: only writeMacroblocksOther writes (writeMacroblocks returns
// 3); its fourth sample is always the decoded alpha sample, whose blocks must
// be given (-2 otherwise).
class Ycc444Scaled16BlockAlphaWriter : public Ycc444Scaled16BlockWriter {
 public:
  using Ycc444Scaled16BlockWriter::Ycc444Scaled16BlockWriter;
  int32_t writeMacroblocks(const uint16_t* macroblocks, uint8_t* raster, uint32_t reserved, uint32_t macroblockCount,
                           const ConvertOptions* options) override;
  int32_t writeMacroblocksOther(const uint16_t* macroblocks, const uint16_t* alphaMacroblocks, uint8_t* raster,
                                uint32_t pixelCount, const ConvertOptions* options) override;
};

// clampFlag clear: the unclamped variant at any simdLevel; set: the clamped
// variant (its SSE4.1 form at simdLevel 4). Null when memory runs out.
Ycc444Scaled16BlockWriter* createYcc444Scaled16BlockWriter(uint32_t simdLevel, bool clampFlag);
Ycc444Scaled16BlockAlphaWriter* createYcc444Scaled16BlockAlphaWriter(uint32_t simdLevel, bool clampFlag);

}  // namespace kelzi
