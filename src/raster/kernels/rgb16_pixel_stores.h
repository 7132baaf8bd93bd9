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

void interleave4x16AlphaLast(uint16_t* dst, const uint16_t* red0, const uint16_t* green0,
                             const uint16_t* blue0, const uint16_t* red1, const uint16_t* green1,
                             const uint16_t* blue1, const uint16_t* alpha);
void interleave4x16AlphaFirst(uint16_t* dst, const uint16_t* red0, const uint16_t* green0,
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

// The pair a caller picks once per call: colour layout 8 alpha last, 4 alpha
// first (the SSE2 block store when the mask has SSE2). False for other layouts.
struct Pixel16Stores {
  Interleave4x16Kernel block = nullptr;
  StorePixel16Kernel pixel = nullptr;
};
bool selectPixel16Stores(uint32_t colourLayout, uint32_t cpuMask, Pixel16Stores& stores);

}  // namespace kelzi
