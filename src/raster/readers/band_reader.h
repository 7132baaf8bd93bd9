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
  // Lines firstLine to endLine - 1 of the band into three planes (luma, Cb,
  // Cr) one after another, each of height + padLines rows (height / 2 +
  // padLines with the half-height option; planeLines when set), for the 4:2:2
  // classes that offer it (else 3). sampleSizeCode 2 gives 16-bit samples as
  // the class converts them for the planes (4:2:2 only; every line of the call,
  // a last odd one too); 1 gives 8-bit samples: codes limited and level-shifted
  // into 0..255, chroma 4:2:2 or averaged to 4:2:0 (a signed mean of two
  // lines' codes), every second line only with the half-height option, lines
  // in groups of four and one closing pair.
  // 0; -1, -2; -3 layout not served or lines past the planes or the sources;
  // -4 no memory; -5 odd width, or an odd line count in the 8-bit form (after
  // the whole groups); -6 sample size; 12 chroma form not served by the sample
  // size.
  int32_t readPlanarLines(const uint8_t* raster, void* planes, uint32_t firstLine,
                          uint32_t endLine, const ConvertOptions* options) override;

  int32_t refusal(ReadOperation operation) const override;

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
    bool signedSamples = false;  // the neutral half pair is 0 words (signed samples), not 0x8000
    uint8_t pitchAlign = 1;  // the pitch and second-field start are rounded down to this
    bool alphaInAnyWidth = false;  // the any-width read fills the alpha blocks
    bool anyWidthOffered = true;   // else readMacroblocksOther returns -8
    bool wholeBandAlways = false;  // readMacroblocks ignores its count and reads the band's width
    bool planarOffered = false;    // readPlanarLines serves this class
    // Depth of the codes the 8-bit planes start from (8: the codes are already
    // 8-bit; 10: luma is brought to 8 bits below depth 10, chroma always).
    uint8_t planeCodeDepth = 10;
  };

  // What the frame asks of the class in one call.
  enum class ReadPath : uint8_t {
    kMacroblocks,  // readMacroblocks
    kAnyWidth,     // readMacroblocksOther
    kPlanes16,     // readPlanarLines, 16-bit planes
    kPlaneCodes,   // readPlanarLines, 8-bit planes: codes at planeCodeDepth, no limits, no shift
  };

 protected:
  explicit BandReader(const Traits& traits) : traits_(traits) {}

  // Checks the configuration for one call and prepares the class's kernels
  // (limits from the configured levels, `keepUnsigned` honoured). Returns 0 or
  // a converter status; nothing has been written yet. readPath() tells the
  // path of the call and callDepth() the depth its codes are wanted at
  // (bitDepth, or planeCodeDepth for the 8-bit planes).
  virtual int32_t prepareCall(bool anyWidth, const SampleLimits& limits) = 0;

  ReadPath readPath() const { return path_; }
  bool planarCall() const { return path_ == ReadPath::kPlanes16 || path_ == ReadPath::kPlaneCodes; }
  uint8_t callDepth() const { return path_ == ReadPath::kPlaneCodes ? traits_.planeCodeDepth : bitDepth; }

  // The raster line of band line k (0-15 for macroblocks; any k for planes):
  // raster + lineOffset(k). A class with a second plane finds its line there too.
  virtual const uint8_t* lineAt(const uint8_t* raster, uint32_t k);
  // Whether the call of `operation` has its sources: default, raster not null.
  virtual bool hasSources(const uint8_t* raster, const ConvertOptions& options, ReadOperation operation);
  // Whether the sources of the current planar call hold band lines 0 to
  // endLine - 1 (a class whose sources have a known extent; default: the
  // caller's band is trusted). A call naming lines they do not hold is refused
  // (-3) before anything is written.
  virtual bool sourcesHoldLines(uint32_t) const { return true; }
  // Whether band lines are addressed as lines of one frame (consecutive
  // lines, or the stored fields interleaved), not as every second raster line:
  // the field storage flag set (1 for macroblocks, any non-zero value for
  // planes).
  bool frameLines(bool planar) const { return planar ? progressive != 0 : progressive == 1; }

  // Decodes `pixels` pixels (even when the class reads pairs) starting at pixel
  // `first` of the raster line `line` into `out` (out.luma[0] is pixel
  // `first`). `partialColumns` marks the pixels of a partial last macroblock.
  virtual void decodeLine(const uint8_t* line, size_t first, size_t pixels, bool partialColumns,
                          bool withAlpha, const LineOutput& out) = 0;

  // Default row pitch in bytes when rowBytes is 0.
  virtual size_t defaultRowBytes() const;

  // A refusal of the class for this configuration (pixel layout, operation),
  // as prepareCall would give it; default 0.
  virtual int32_t classRefusal(ReadOperation) const { return kConvOk; }

  // Whether the any-width read fills alpha for this configuration (default:
  // the class trait).
  virtual bool readsAlpha() const { return traits_.alphaInAnyWidth; }

  // prepareCall may switch the pixel form of the call (pitch, pair size).
  Traits traits_;

 private:
  struct Units;
  int32_t preparePath(ReadPath path, const SampleLimits& limits);
  int32_t readPlanes8(const uint8_t* raster, uint8_t* planes, uint32_t firstLine, uint32_t endLine,
                      const SampleLimits& limits, size_t planeLines);
  int32_t readBand(const uint8_t* raster, int16_t* macroblocks, int16_t* alphaMacroblocks,
                   uint32_t count, bool anyWidth, const ConvertOptions* options);
  bool ensureScratch(size_t pixels);
  void decodeRow(const uint8_t* line, size_t readable, size_t wholePixels, bool withAlpha);

  std::vector<int16_t> luma_, c1_, c2_, alpha_;
  std::vector<int16_t> planeCodes_;  // four lines of codes for the 8-bit planes
  ReadPath path_ = ReadPath::kMacroblocks;
};

// Code limits of a call: the configured bounds (auxWords) and the level shift
// 2^(bitDepth - 1), or 0 with keepUnsigned.
SampleLimits readerLimits(const RasterConverter& c, bool keepUnsigned);

// The coded depths the readers serve.
inline bool readerDepthServed(uint8_t bitDepth) {
  return bitDepth == 8 || bitDepth == 10 || bitDepth == 12;
}

}  // namespace kelzi
