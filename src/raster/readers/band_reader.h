// The shared frame of the encoder-side macroblock readers.
//
// A band (one macroblock row, 16 lines) is read line by line: each macroblock
// line is addressed through the frame layout, decoded by the class into full
// component lines (luma, two colour components, alpha) of limited,
// level-shifted samples, and then cut into 8-sample block rows of the band's
// units. Everything except the decoding of one line is shared: row addressing
// per frame layout and field storage, the partial last band, the units of the
// macroblock forms (4:2:2, 4:2:0 with alternating chroma lines, 4:1:1, 4:4:4),
// the right edge and the alpha blocks. Both read operations use the same
// addressing and placement; the any-width one also serves widths that are not
// a multiple of 16, odd heights and alpha.
//
// Samples that the raster does not hold (right of the width, below the last
// line of the last band) are 0, the mid level.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "raster/core/raster_reader.h"
#include "raster/kernels/reader_samples.h"

namespace kelzi {

class BandReader : public RasterReader {
 public:
  int32_t readMacroblocks(const uint8_t* raster, int16_t* macroblocks, int16_t* alphaMacroblocks,
                          uint32_t macroblockCount, const ConvertOptions* options) override;
  int32_t readMacroblocksOther(const uint8_t* raster, int16_t* macroblocks,
                               int16_t* alphaMacroblocks, uint32_t pixelCount,
                               const ConvertOptions* options) override;
  // The readers of this frame offer no planar-line path yet: 3.
  int32_t readPlanarLines(const uint8_t* raster, void* planes, uint32_t firstLine,
                          uint32_t endLine, const ConvertOptions* options) override;

  // Row addressing of macroblock line k (0-15) relative to the band address, in
  // bytes, or a negative value when the frame layout is not served.
  int64_t lineOffset(uint32_t k) const;
  // Bytes from one raster line to the next (rowBytes, or the class default).
  size_t linePitch() const;

  enum class Shape : uint8_t {
    kYcc422,  // luma + Cb/Cr at half width
    k444,     // three full-width components
  };

  struct Traits {
    Shape shape = Shape::kYcc422;
    uint8_t samplesPerPixel = 2;  // stored in elementsPerPixel by the reads
    // Bytes of one pixel pair (pairs) or of one pixel (otherwise). Pair-stored
    // pixels (4:2:2 interleave): a lone last pixel of an odd width is read from
    // the bytes the raster holds, the missing half of its pair taken as neutral
    // (0x80 bytes or 0x8000 words).
    bool pairs = true;
    uint8_t groupBytes = 4;
    uint8_t neutralWordBytes = 1;
    uint8_t pitchAlign = 1;  // the pitch and second-field start are rounded down to this
    bool alphaInAnyWidth = false;  // the any-width read fills the alpha blocks
    bool anyWidthOffered = true;   // else readMacroblocksOther returns -8
    bool wholeBandAlways = false;  // readMacroblocks ignores its count and reads the band's width
  };

 protected:
  explicit BandReader(const Traits& traits) : traits_(traits) {}

  // Checks the configuration for one call and prepares the class's kernels
  // (limits from the configured levels, `keepUnsigned` honoured). Returns 0 or
  // a converter status; nothing has been written yet.
  virtual int32_t prepareCall(bool anyWidth, const SampleLimits& limits) = 0;

  // Decodes `pixels` pixels (even when the class reads pairs) starting at pixel
  // `first` of the raster line `line` into `out` (out.luma[0] is pixel
  // `first`). `partialColumns` marks the pixels of a partial last macroblock.
  virtual void decodeLine(const uint8_t* line, size_t first, size_t pixels, bool partialColumns,
                          bool withAlpha, const LineOutput& out) = 0;

  // Default row pitch in bytes when rowBytes is 0.
  virtual size_t defaultRowBytes() const;

  // Whether the any-width read fills alpha for this configuration (default:
  // the class trait).
  virtual bool readsAlpha() const { return traits_.alphaInAnyWidth; }

  // prepareCall may switch the pixel form of the call (pitch, pair size).
  Traits traits_;

 private:
  struct Units;
  int32_t readBand(const uint8_t* raster, int16_t* macroblocks, int16_t* alphaMacroblocks,
                   uint32_t count, bool anyWidth, const ConvertOptions* options);
  bool ensureScratch(size_t pixels);
  void decodeRow(const uint8_t* line, size_t readable, size_t wholePixels, bool withAlpha);

  std::vector<int16_t> luma_, c1_, c2_, alpha_;
};

// Code limits of a call: the configured bounds (auxWords) and the level shift
// 2^(bitDepth - 1), or 0 with keepUnsigned.
SampleLimits readerLimits(const RasterConverter& c, bool keepUnsigned);

// The coded depths the readers serve.
inline bool readerDepthServed(uint8_t bitDepth) {
  return bitDepth == 8 || bitDepth == 10 || bitDepth == 12;
}

}  // namespace kelzi
