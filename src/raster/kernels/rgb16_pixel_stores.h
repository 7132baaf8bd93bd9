// Stores of four-channel 16-bit pixels: sixteen pixels interleaved from channel
// vectors of eight words, or one opaque pixel. Alpha last is the word order
// B G R A (colour layout 8), alpha first A R G B (colour layout 4). The stores
// neither scale nor clamp, need no alignment and touch only their pixels.
#pragma once

#include <cstdint>

namespace kelzi {

// Pixel i (0-7) takes word i of red0, green0, blue0 and alpha; pixel 8 + i word
// i of red1, green1, blue1 and alpha. 128 bytes at dst.
using Interleave4x16Kernel = void (*)(uint16_t* dst, const uint16_t* red0, const uint16_t* green0,
                                      const uint16_t* blue0, const uint16_t* red1,
                                      const uint16_t* green1, const uint16_t* blue1,
                                      const uint16_t* alpha);

void interleave4x16AlphaLastSse2(uint16_t* dst, const uint16_t* red0, const uint16_t* green0,
                             const uint16_t* blue0, const uint16_t* red1, const uint16_t* green1,
                             const uint16_t* blue1, const uint16_t* alpha);
void interleave4x16AlphaFirstSse2(uint16_t* dst, const uint16_t* red0, const uint16_t* green0,
                              const uint16_t* blue0, const uint16_t* red1, const uint16_t* green1,
                              const uint16_t* blue1, const uint16_t* alpha);
void interleave4x16AlphaLastScalar(uint16_t* dst, const uint16_t* red0, const uint16_t* green0,
                                   const uint16_t* blue0, const uint16_t* red1,
                                   const uint16_t* green1, const uint16_t* blue1,
                                   const uint16_t* alpha);
void interleave4x16AlphaFirstScalar(uint16_t* dst, const uint16_t* red0, const uint16_t* green0,
                                    const uint16_t* blue0, const uint16_t* red1,
                                    const uint16_t* green1, const uint16_t* blue1,
                                    const uint16_t* alpha);

// One pixel with alpha 65535: B G R 65535, or 65535 R G B. 8 bytes at dst.
using StorePixel16Kernel = void (*)(uint16_t* dst, uint16_t red, uint16_t green, uint16_t blue);

void storePixel16AlphaLast(uint16_t* dst, uint16_t red, uint16_t green, uint16_t blue);
void storePixel16AlphaFirst(uint16_t* dst, uint16_t red, uint16_t green, uint16_t blue);

// The pair a writer binds once: colour layout 8 alpha last, 4 alpha first.
struct Pixel16Stores {
  Interleave4x16Kernel block = nullptr;
  StorePixel16Kernel pixel = nullptr;
};
// The stores of colour layout 8 (alpha last) or 4 (alpha first) with the
// interleave form given for each; false for any other layout.
bool pixel16StoresOf(uint32_t colourLayout, Interleave4x16Kernel alphaLast, Interleave4x16Kernel alphaFirst,
                     Pixel16Stores& stores);

}  // namespace kelzi
