// Channel values to interleaved RGB(A) pixels of 8-bit bytes or 16-bit words,
// in the channel order of the raster's colour layout, for any pixel count.
// Every store is unaligned and touches exactly pixels x bytesPerPixel bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "raster/kernels/pixel_words.h"

namespace kelzi {

// Channel orders in memory: colour layout 4 A R G B, 8 B G R A, 64 R G B,
// 128 B G R.
enum class PixelOrder : uint8_t { Argb, Bgra, Rgb, Bgr };

// False for a colour layout that is none of 4, 8, 64 and 128.
bool pixelOrderOf(uint32_t colourLayout, PixelOrder& order);
inline uint32_t channelsOf(PixelOrder order) {
  return order == PixelOrder::Argb || order == PixelOrder::Bgra ? 4 : 3;
}
// Position of each channel within a pixel (bytes or words alike): the entry
// pixelWordOrderOf gives for the order's colour layout.
PixelWordOrder wordOrderOf(PixelOrder order);

// How a 16-bit channel value v becomes a byte:
//   Rounded: min((v + 128) >> 8, 255), a matrix result on the 16-bit scale.
//   CodedSample: t = (v + 8) >> 4 in 16 bits (wrapping), then (t + 2) >> 2,
//     saturated to 255; a decoded sample 64 c gives c.
// The clamped form then limits the colour bytes to 1..254. Alpha values, when
// given, are narrowed the same way but never limited; without them alpha is 255.
enum class ByteNarrowing : uint8_t { Rounded, CodedSample };

struct BytePackFormat {
  PixelOrder order = PixelOrder::Bgra;
  ByteNarrowing narrowing = ByteNarrowing::Rounded;
  bool clamp = false;
};

using BytePackKernel = void (*)(const uint16_t* red, const uint16_t* green, const uint16_t* blue,
                                const uint16_t* alpha, size_t pixels, const BytePackFormat& format,
                                uint8_t* dst);

void packBytesScalar(const uint16_t* red, const uint16_t* green, const uint16_t* blue,
                     const uint16_t* alpha, size_t pixels, const BytePackFormat& format,
                     uint8_t* dst);
void packBytesSse2(const uint16_t* red, const uint16_t* green, const uint16_t* blue,
                   const uint16_t* alpha, size_t pixels, const BytePackFormat& format,
                   uint8_t* dst);

// How a channel value becomes a 16-bit word:
//   Rounded: min(v + (v >> 8), 65535), a matrix result at 256 per 8-bit code
//     spread to 257 per code.
//   CodedSample: min((4 x mod 65536) + (x >> 6), 65535) for a decoded sample x
//     (x 257 / 64 for x up to 16320).
//   CodedSample10: the same after limiting x, read as signed, to 0..16320.
// The legal-range clamp then limits colour words to 256..65279 (0x0100..0xFEFF).
// Alpha is always 65535.
enum class WordWidening : uint8_t { Rounded, CodedSample, CodedSample10 };

struct WordPackFormat {
  PixelOrder order = PixelOrder::Bgra;
  WordWidening widening = WordWidening::Rounded;
  bool clamp = false;
};

using WordPackKernel = void (*)(const uint16_t* red, const uint16_t* green, const uint16_t* blue,
                                size_t pixels, const WordPackFormat& format, uint8_t* dst);

void packWordsScalar(const uint16_t* red, const uint16_t* green, const uint16_t* blue,
                     size_t pixels, const WordPackFormat& format, uint8_t* dst);
// The legal-range clamp built from saturating subtractions.
void packWordsSse2(const uint16_t* red, const uint16_t* green, const uint16_t* blue,
                   size_t pixels, const WordPackFormat& format, uint8_t* dst);
// The legal-range clamp by unsigned word minimum and maximum.
void packWordsSse41(const uint16_t* red, const uint16_t* green, const uint16_t* blue,
                    size_t pixels, const WordPackFormat& format, uint8_t* dst);

// One pixel's value under each rule (the scalar forms, also the vector
// kernels' tails).
uint8_t narrowToByte(uint16_t v, ByteNarrowing narrowing, bool clamp);
uint16_t widenToWord(uint16_t v, WordWidening widening, bool clamp);

}  // namespace kelzi
