// Public-interface round trips: a natural-looking test scene in 10-bit codes,
// its source rasters, encoding through the exports and decoding into a raster
// with guard bytes around it, and a PSNR measure on 10-bit code units.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "kelzi.h"

namespace kelzi::test {

// Three planes of 10-bit codes (doubles, so decoded layouts of any depth can be
// brought to the same units): Y, Cb, Cr with chroma at half width, or R, G, B.
struct CodePlanes {
  uint32_t width = 0, height = 0;
  std::array<uint32_t, 3> planeWidth{};
  std::array<std::vector<double>, 3> samples;

  CodePlanes() = default;
  CodePlanes(uint32_t w, uint32_t h, bool halfWidthChroma);
  double& at(int plane, uint32_t x, uint32_t y) { return samples[plane][size_t{y} * planeWidth[plane] + x]; }
  double at(int plane, uint32_t x, uint32_t y) const { return samples[plane][size_t{y} * planeWidth[plane] + x]; }
};

// The scene: sky gradient, a horizon of hills over textured ground, a chart of
// colour patches, a shaded ball, hard-edged bars, a zone plate and a little
// grain; all in studio range (64..940 luma, chroma within 64..960). `rgb` gives
// studio-range R, G, B codes, else BT.709 Y, Cb, Cr 4:2:2 (chroma averaged over
// pixel pairs). Integer codes.
CodePlanes naturalScene(uint32_t width, uint32_t height, bool rgb);

// BT.709 studio-range R, G, B codes of 4:2:2 YCbCr codes (each pixel takes its
// pair's chroma; no range expansion), not rounded.
CodePlanes rgbOfYcc(const CodePlanes& ycc);

// BT.709 YCbCr 4:2:2 codes of studio-range R, G, B codes, each pair's chroma
// that of its first (even) pixel; not rounded. The model of the decoder's
// RGB-coded-to-YCbCr writers.
CodePlanes yccOfRgb(const CodePlanes& rgb);

// Source rasters the encoder reads: 10-bit codes in the top of 16-bit words
// (colour layout 1: Y0 Cb Y1 Cr), or R, G, B, A words (colour layout 8:
// B G R A) of component type 16 (each 10-bit code widened by bit replication)
// or 4 (10-bit codes at the top); alpha opaque, or the 10-bit codes of
// `alpha` (width x height, row by row).
std::vector<uint8_t> yccWordRaster(const CodePlanes& ycc, uint32_t pitch);
std::vector<uint8_t> rgbWordRaster(const CodePlanes& rgb, uint32_t pitch, uint32_t componentType = 16,
                                   const std::vector<double>* alpha = nullptr);

// Packed 10-bit 4:2:2 (colour layout 2: Cb Y0 Cr Y1): three codes to a
// little-endian word from bit 0, rows `pitch` bytes apart; what follows a
// row's last code stays 0. The reader gives the planes of such a raster.
std::vector<uint8_t> packed10Raster(const CodePlanes& ycc, uint32_t pitch);
CodePlanes packed10Planes(const uint8_t* raster, uint32_t width, uint32_t height, uint32_t pitch);

// Encodes one raster; an empty frame when any export fails.
std::vector<uint8_t> encodeRaster(const CompressedParams& c, const UncompressedParams& u,
                                  const std::vector<uint8_t>& raster, uint32_t threads = 4);

struct GuardedDecode {
  int32_t createStatus = 0;  // KEL_CreateDecoder
  int32_t decodeStatus = 0;  // KEL_DecodeFrame (only when created)
  uint32_t bytes = 0;        // KEL_GetUncompressedBufferSize
  std::vector<uint8_t> raster;
  bool guardsIntact = true;
};

// Every byte of the raster and its guards before decoding.
inline constexpr uint8_t kUnwrittenByte = 0xC3;

// Creates a decoder for (c, u) at `scale` and decodes `frame` into a 16-byte
// aligned raster of exactly the size reported for that scale (every byte
// `fill` first), with guard bytes on both sides that must stay as they were.
GuardedDecode decodeGuarded(const CompressedParams& c, const UncompressedParams& u,
                            const std::vector<uint8_t>& frame, uint32_t threads = 4, bool decodeAlpha = false,
                            uint32_t scale = 1, uint8_t fill = kUnwrittenByte);

// PSNR in dB of `decoded` against `reference` over all three planes, peak 1023
// (99 when identical).
double codePsnr(const CodePlanes& reference, const CodePlanes& decoded);

}  // namespace kelzi::test
