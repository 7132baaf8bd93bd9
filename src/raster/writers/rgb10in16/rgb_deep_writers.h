// Writers of RGB-coded 4:4:4 streams into RGB(A) rasters of 16-bit words that
// carry a bitDepth-bit code (10 or 12) at the top of each word.
//
// Word of a colour sample s (14-bit scale): code = min((s + 8) / 16, 1023) at 10
// bits, min((s + 2) / 4, 4095) at 12, shifted to the top of the word; the
// clamped variants limit the word to [0x0100, 0xFEC0] (10) or [0x0100, 0xFEF0]
// (12). Samples above the 14-bit scale give the top code, never a wrapped one.
// Alpha words follow the same rule without the limit; without decoded alpha
// they are 0xFFFF. Colour layouts: 4 A,R,G,B; 8 B,G,R,A; 64 R,G,B; 128 B,G,R;
// 2048 R,G,B,A; 4096 A,B,G,R; the alpha class also the YCbCr with alpha layout
// (Cb Y Cr A), since the decoder makes that class for YCbCr-coded frames only,
// whose first, second and third components are Y, Cb and Cr.
#pragma once

#include <cstddef>
#include <cstdint>

#include "raster/kernels/code_words.h"
#include "raster/writers/common/rgb_coded_word_writer.h"

namespace kelzi {

struct DeepColourWords {
  TopCodeKernel code;
  ClampWordsKernel clamp;
  TopCodeRule rule;
  bool clamped;
  uint16_t high;
  void operator()(const uint16_t* src, uint16_t* dst, size_t n) const {
    code(src, dst, n, rule);
    if (clamped) clamp(dst, n, 0x0100, high);
  }
};

struct DeepAlphaWords {
  TopCodeKernel code;
  TopCodeRule rule;
  void operator()(const uint16_t* src, uint16_t* dst, size_t n) const { code(src, dst, n, rule); }
};

class RgbDeepSimdFromRgbWriter : public RgbCodedWordWriter<RgbDeepSimdFromRgbWriter> {
 public:
  RgbDeepSimdFromRgbWriter(WriterVariant variant, uint32_t bitDepthValue)
      : RgbDeepSimdFromRgbWriter(variant, bitDepthValue, false) {}

  // Not served by this class: 3.
  int32_t writeReserved(const void*, const void*, uint8_t*, uint32_t, const ConvertOptions*) override;
  int32_t writePlanarLines(const void*, const void*, const void*, uint8_t*, uint32_t, uint32_t,
                           const ConvertOptions*) override;
  int32_t writeLines8(const uint8_t*, const uint8_t*, uint8_t*, uint32_t, uint32_t,
                      const ConvertOptions*) override;

  uint32_t bitDepthOfWords() const { return bitDepthBits; }

  static constexpr uint16_t kOpaqueAlpha = 0xFFFF;
  DeepColourWords colourRule(const WriterKernels& kernels) const;
  DeepAlphaWords alphaRule(const WriterKernels& kernels) const;
  // The word order of the configured colour layout; false for one not served.
  bool wordOrder(PixelWordOrder& order) const;

 protected:
  // yccaLayout: the YCbCr with alpha layout is served too.
  RgbDeepSimdFromRgbWriter(WriterVariant variant, uint32_t bitDepthValue, bool yccaLayout)
      : RgbCodedWordWriter(variant), bitDepthBits(bitDepthValue), yccaLayout_(yccaLayout) {}

 private:
  uint32_t bitDepthBits;  // 10 or 12, fixed at creation
  bool yccaLayout_;
};

// The alpha-plane class: only writeMacroblocksOther writes (writeMacroblocks
// returns 3); its alpha words always come from the decoded alpha blocks, which
// must be given (-2 otherwise). Colour words as the base class; the layouts of
// the base class and the YCbCr with alpha layout.
class RgbDeepSimdFromRgbAltWriter : public RgbDeepSimdFromRgbWriter {
 public:
  RgbDeepSimdFromRgbAltWriter(WriterVariant variant, uint32_t bitDepthValue)
      : RgbDeepSimdFromRgbWriter(variant, bitDepthValue, true) {}
  int32_t writeMacroblocks(const uint16_t* macroblocks, uint8_t* raster, uint32_t reserved,
                           uint32_t macroblockCount, const ConvertOptions* options) override;
  int32_t writeMacroblocksOther(const uint16_t* macroblocks, const uint16_t* alphaMacroblocks,
                                uint8_t* raster, uint32_t pixelCount,
                                const ConvertOptions* options) override;
};

// Factories: clampFlag clear gives the unclamped variant, set the clamped one,
// at every simdLevel (see anyLevelWriterVariant). bitDepth must be 10 or 12
// (null otherwise). Null when memory runs out.
RgbDeepSimdFromRgbWriter* createRgbDeepSimdFromRgbWriter(uint32_t simdLevel, bool clampFlag, uint32_t bitDepth);
RgbDeepSimdFromRgbAltWriter* createRgbDeepSimdFromRgbAltWriter(uint32_t simdLevel, bool clampFlag,
                                                               uint32_t bitDepth);

}  // namespace kelzi
