// Pixel stores of the 16-bit RGB(A) writers: three channel lines (and an alpha
// line or a constant alpha word) interleaved into pixels of three or four
// little-endian 16-bit words, in the word order of a colour layout. Stores are
// unaligned and write exactly `n` pixels; the SIMD form gives the bytes of its
// scalar twin.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kelzi {

// Word position of each channel within a pixel; `words` is 3 (no alpha word,
// `alpha` unused) or 4.
struct PixelWordOrder {
  uint8_t words = 4;
  uint8_t red = 0, green = 1, blue = 2, alpha = 3;
};

// The six 16-bit RGB(A) colour layouts: 4 A,R,G,B; 8 B,G,R,A; 64 R,G,B;
// 128 B,G,R; 2048 R,G,B,A; 4096 A,B,G,R. False for any other code.
bool pixelWordOrderOf(uint32_t colourLayout, PixelWordOrder& order);

// The order a four-element pixel takes for a colour layout code that names no
// raster layout.
enum class UnnamedOrder : uint8_t { kBgra, kArgb };

// Positions of the channels of a four-element pixel of colour layout 4
// (A R G B), 8 (B G R A) or a code that names no raster layout (`unnamed`);
// false for every other known layout, whose pixels either order would overrun
// or put channels in the wrong places.
bool fourChannelOrderOf(uint32_t colourLayout, UnnamedOrder unnamed, PixelWordOrder& order);

// The word orders of the writers of YCbCr-coded 4:4:4 macroblocks: the six
// layouts above with the first, second and third component (Y, Cb, Cr) in the
// places of R, G and B, and the YCbCr with alpha layout kColourLayoutYcca4444,
// Cb Y Cr A. False for any other code.
bool yccPixelWordOrderOf(uint32_t colourLayout, PixelWordOrder& order);

// Channel lines of one run of pixels; alpha == nullptr stores alphaWord in every pixel.
struct PixelChannels {
  const uint16_t* red = nullptr;
  const uint16_t* green = nullptr;
  const uint16_t* blue = nullptr;
  const uint16_t* alpha = nullptr;
  uint16_t alphaWord = 0xFFFF;
};

using PixelStoreKernel = void (*)(const PixelWordOrder& order, const PixelChannels& in, uint8_t* dst, size_t n);
void storePixelWordsScalar(const PixelWordOrder& order, const PixelChannels& in, uint8_t* dst, size_t n);
void storePixelWordsSse2(const PixelWordOrder& order, const PixelChannels& in, uint8_t* dst, size_t n);

}  // namespace kelzi
