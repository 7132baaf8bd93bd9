// What the RGB(A) writer families share on the macroblock path: the variant's
// kernels, the two sources of RGB pixels (YCbCr 4:2:2 macroblocks through the
// inverse matrix, RGB-coded 4:4:4 macroblocks as they are) and the pixel sinks
// (8-bit bytes, 16-bit words). Lines are placed by the macroblock-row walker,
// so every line holds exactly the raster's pixels.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "raster/core/raster_writer.h"
#include "raster/kernels/rgb_coded_tiles.h"
#include "raster/kernels/rgb_pixel_pack.h"
#include "raster/kernels/ycc_to_rgb.h"
#include "raster/writers/common/halved_chroma.h"
#include "raster/writers/common/macroblock_path_writer.h"
#include "raster/writers/common/macroblock_row_walker.h"
#include "raster/writers/common/rgb_coded_rows.h"
#include "raster/writers/common/writer_variant.h"

namespace kelzi {

// Kernels bound when the writer is built, from the variant's table
// (writerKernelsOf).
struct RgbWriterKernels {
  explicit RgbWriterKernels(WriterVariant variant);
  bool clamp;
  const WriterKernels* table;
  MacroblockLineToRgbKernel matrix;
  BytePackKernel bytes;
  WordPackKernel words;
};

// Base of the RGB(A) writer classes: the variant and its kernels, fixed when
// the writer is built; both macroblock operations go to the class's writeRow
// (whole macroblocks: 16 pixels per macroblock; the exact-width call: the first
// pixelCount pixels of each line, cut at the picture's width either way); the
// planar-line and 8-bit line paths answer -8 and write nothing unless a class
// builds them.
class RgbMacroblockWriter : public MacroblockPathWriter {
 public:
  explicit RgbMacroblockWriter(WriterVariant variant) : variant_(variant), kernels_(variant) {}

  int32_t writeMacroblocks(const uint16_t* macroblocks, uint8_t* raster, uint32_t,
                           uint32_t macroblockCount, const ConvertOptions* options) override {
    return writeRow(macroblocks, raster, uint64_t{macroblockCount} * 16, options, false);
  }
  // -8 for a class without the exact-width path.
  int32_t writeMacroblocksOther(const uint16_t* macroblocks, const uint16_t*, uint8_t* raster,
                                uint32_t pixelCount, const ConvertOptions* options) override {
    return servesExactWidth() ? writeRow(macroblocks, raster, pixelCount, options, true)
                              : kConvNotOffered;
  }

  WriterVariant variant() const { return variant_; }
  bool clamped() const { return kernels_.clamp; }
  const WriterKernels& kernelTable() const { return *kernels_.table; }

 protected:
  // One row of macroblocks, `pixels` full-scale pixels per line.
  virtual int32_t writeRow(const uint16_t* macroblocks, uint8_t* raster, uint64_t pixels,
                           const ConvertOptions* options, bool exactWidth) = 0;
  virtual bool servesExactWidth() const { return true; }

  // The checks every macroblock operation makes first: -1 before init, -2 for
  // a null buffer, 3 for a colour layout other than 4, 8, 64 and 128 (or a
  // three-channel one without `threeChannels`), a scale the class does not
  // serve, or an exact-width call told to take alpha from the stream's alpha
  // plane (optionFlag3), which these classes cannot honour. On success sets
  // `order` and elementsPerPixel.
  int32_t beginMacroblockCall(const void* macroblocks, const void* raster, bool scaleServed,
                              bool threeChannels, bool exactWidth, PixelOrder& order);

  WriterVariant variant_;
  RgbWriterKernels kernels_;
};

// Base of the classes that convert YCbCr 4:2:2 macroblocks through the inverse
// matrix: macroblocks of the halved chroma forms (8, 32) are read from a
// scratch copy with their chroma doubled (conditioned at half and quarter
// size, as HalvedChromaScratch does it); the caller's buffer is never written.
// A halved form the doubling cannot serve is refused with 12.
class YccRgbMacroblockWriter : public RgbMacroblockWriter {
 public:
  using RgbMacroblockWriter::RgbMacroblockWriter;

  // RasterWriter::init, then the scratch row of the chroma doubling (-4 when it
  // cannot be had; the writer then stays uninitialised).
  int32_t init(const RasterConversionParams& params) override;

 protected:
  template <class Sink>
  int32_t writeYccRow(const uint16_t* macroblocks, uint8_t* raster, uint64_t pixels,
                      const ConvertOptions* options, uint8_t elementBytes, const Sink& sink);

 private:
  HalvedChromaScratch halvedChroma_;
};

// Sinks: `pixels` pixels of channel values to the raster at dst; alpha values
// (null: opaque) for the four-channel byte layouts.
struct BytePixels {
  BytePackKernel kernel;
  BytePackFormat format;
  uint32_t pixelBytes() const { return channelsOf(format.order); }
  void operator()(const uint16_t* r, const uint16_t* g, const uint16_t* b, const uint16_t* a,
                  uint32_t pixels, uint8_t* dst) const {
    kernel(r, g, b, a, pixels, format, dst);
  }
};

// Words always carry opaque alpha.
struct WordPixels {
  WordPackKernel kernel;
  WordPackFormat format;
  uint32_t pixelBytes() const { return 2 * channelsOf(format.order); }
  void operator()(const uint16_t* r, const uint16_t* g, const uint16_t* b, const uint16_t*, uint32_t pixels,
                  uint8_t* dst) const {
    kernel(r, g, b, pixels, format, dst);
  }
};

// Pixels of an output line for a call covering `fullScalePixels` pixels of the
// full-size picture (16 per macroblock, or the exact width): at most the
// picture's width, at the writer's scale.
inline uint32_t rgbLinePixels(const RasterConverter& c, uint64_t fullScalePixels) {
  const uint64_t full = std::min<uint64_t>(fullScalePixels, c.width);
  const unsigned shift = c.scale == 2 ? 1 : c.scale == 4 ? 2 : 0;
  return static_cast<uint32_t>(full >> shift);
}

// YCbCr 4:2:2 macroblocks (full, half or quarter scale) through the inverse
// matrix to `sink`. A reduced segment holds its line's luma contiguously, so
// its pixels all come from the kernel's left-block input.
template <class Sink>
int32_t writeYccMacroblocksAsRgb(RasterWriter& w, const RgbWriterKernels& kernels,
                                 const uint16_t* macroblocks, uint8_t* raster,
                                 uint64_t fullScalePixels, const ConvertOptions* options,
                                 uint8_t elementBytes,
                                 const Sink& sink) {
  MacroblockRowPlan plan;
  const int32_t status =
      prepareMacroblockRow(w, options, elementBytes, rgbLinePixels(w, fullScalePixels), plan);
  if (status != kConvOk) return status;
  const InverseMatrix& matrix = inverseMatrix(w.codedColourFlag != 0);
  struct Segments {
    const RgbWriterKernels& kernels;
    const InverseMatrix& matrix;
    const Sink& sink;
    void beginLine(uint8_t*) {}
    void endLine(uint8_t*) {}
    uint32_t rowSamples;
    void segment(uint8_t* line, const MacroblockSegment& s) {
      RgbGroup rgb;
      if (rowSamples == 8) {
        kernels.matrix(matrix, s.luma, s.luma + 8, s.cb, s.cr, rgb);
      } else {
        // A reduced line's last pixel takes its own chroma, as the last pixel
        // of a whole line does: nothing is read past the segment's samples.
        alignas(16) uint16_t cb[8], cr[8];
        for (uint32_t i = 0; i < 8; ++i) {
          cb[i] = s.cb[std::min(i, rowSamples - 1)];
          cr[i] = s.cr[std::min(i, rowSamples - 1)];
        }
        kernels.matrix(matrix, s.luma, s.luma + 8, cb, cr, rgb);
      }
      sink(rgb.red, rgb.green, rgb.blue, nullptr, s.pixels, line + size_t{s.x} * sink.pixelBytes());
    }
  } segments{kernels, matrix, sink, plan.rowSamples};
  walkMacroblockRow(w, plan, macroblocks, raster, nullptr, segments);
  return kConvOk;
}

template <class Sink>
int32_t YccRgbMacroblockWriter::writeYccRow(const uint16_t* macroblocks, uint8_t* raster,
                                            uint64_t pixels, const ConvertOptions* options,
                                            uint8_t elementBytes, const Sink& sink) {
  if (const int32_t s = HalvedChromaScratch::check(*this); s != kConvOk) return s;
  const uint64_t count = (std::min<uint64_t>(pixels, width) + 15) / 16;
  const uint16_t* rows = halvedChroma_.doubled(*this, macroblocks, static_cast<uint32_t>(count), options);
  return writeYccMacroblocksAsRgb(*this, kernels_, rows, raster, pixels, options, elementBytes, sink);
}

// RGB-coded 4:4:4 macroblocks (full, half or quarter scale; at reduced scale a
// block holds the reduced block of the stages) to `sink`, the lines placed by
// the walker's plan. With `alphaMacroblocks` (alpha groups, reduced
// like the colour blocks) the sink gets each pixel's alpha sample, else none.
template <class Sink>
int32_t writeRgbCodedMacroblocks(RasterWriter& w, const uint16_t* macroblocks, uint8_t* raster,
                                 uint64_t fullScalePixels, const ConvertOptions* options,
                                 uint8_t elementBytes, const Sink& sink,
                                 const uint16_t* alphaMacroblocks = nullptr) {
  MacroblockRowPlan plan;
  const uint32_t linePixels = rgbLinePixels(w, fullScalePixels);
  const int32_t status = prepareMacroblockRow(w, options, elementBytes, linePixels, plan);
  if (status != kConvOk) return status;
  auto segment = [&sink, alphaMacroblocks](uint8_t* lineStart, const RgbCodedSegment& s) {
    sink(s.red, s.green, s.blue, alphaMacroblocks != nullptr ? s.alpha : nullptr, s.pixels,
         lineStart + size_t{s.x} * sink.pixelBytes());
  };
  walkRgbCodedRow(w, plan, macroblocks, alphaMacroblocks, raster, segment);
  return kConvOk;
}

}  // namespace kelzi
