// The uncompressed raster layouts the round-trip tool knows how to fill and
// read back, described by the codes the library's UncompressedParams takes.
#pragma once

#include <kelzi.h>

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace roundtrip {

// How samples are stored in a raster row.
enum class Storage {
  Byte,      // one 8-bit sample per byte
  Word,      // one little-endian 16-bit word per sample, the sample at the top
  Packed10,  // three 10-bit samples per little-endian 32-bit word (bits 0-9, 10-19, 20-29)
  Scaled,    // one signed little-endian 16-bit word per sample, black 0 and white 16384
};

struct RasterLayout {
  const char* name;
  const char* description;
  uint32_t componentType;
  uint32_t rasterColourModel;  // 1 YCbCr, 2 RGB
  uint32_t colourLayout;
  unsigned bits;  // significant bits per sample (14 for range-scaled words, whose white is 16384)
  Storage storage;
  // Samples of one pixel group in storage order: Y (each Y the next pixel of
  // the group), b = Cb, r = Cr for 4:2:2 groups of two pixels; R, G, B and A
  // for RGB pixels. A is written at its largest value and never compared.
  const char* order;

  bool rgb() const { return rasterColourModel == KEL_RASTER_RGB; }
  unsigned groupPixels() const { return rgb() ? 1 : 2; }
};

// Every layout the tool can drive, in the order of preference for a default.
std::span<const RasterLayout> rasterLayouts();
const RasterLayout* findRasterLayout(const std::string& name);

// A picture as three planes of samples at a layout's depth: Y, Cb, Cr (chroma
// at half width for 4:2:2) or R, G, B.
struct Planes {
  uint32_t width = 0, height = 0;
  std::array<uint32_t, 3> planeWidth{};
  std::array<std::vector<int32_t>, 3> samples;
};

// Zeroed planes of a width x height picture in the layout's form.
Planes emptyPlanes(const RasterLayout& layout, uint32_t width, uint32_t height);

// The largest sample of the layout: white of range-scaled words, else all bits set.
int32_t maxSample(const RasterLayout& layout);

// Names of the three planes of the layout ("Y", "Cb", "Cr" or "R", "G", "B").
std::array<const char*, 3> planeNames(const RasterLayout& layout);

// Packs the planes into a raster of `height` rows of `rowBytes` holding
// `rasterWidth` pixels each (at least the planes' width: the last pixel group
// is repeated up to it); bytes past the samples are zero.
std::vector<uint8_t> packRaster(const RasterLayout& layout, const Planes& planes, uint32_t rasterWidth,
                                uint32_t rowBytes);

// Reads the planes of a width x height picture back from a raster.
Planes unpackRaster(const RasterLayout& layout, const uint8_t* raster, uint32_t width, uint32_t height,
                    uint32_t rowBytes);

// Peak signal-to-noise ratio of each plane of `decoded` against `source` in dB
// (99 for identical planes).
std::array<double, 3> planePsnr(const RasterLayout& layout, const Planes& source, const Planes& decoded);

}  // namespace roundtrip
