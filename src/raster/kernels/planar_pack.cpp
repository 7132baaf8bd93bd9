/*
 * Interleaves planar 10-bit 4:2:2 samples into packed 8-bit or 16-bit output. Both packers walk
 * pixel by pixel, taking Cb on even pixels and Cr on odd ones, so an odd last pixel writes its
 * luma and a Cb. The optional clamp acts on the 10-bit value in the 8-bit path and on the shifted
 * word in the 16-bit path.
 */
#include "raster/kernels/planar_pack.h"

#include <algorithm>
#include <cstring>

namespace kelzi {

namespace {

uint8_t to8(uint16_t s, bool clamp) {
  if (clamp) s = std::clamp<uint16_t>(s, 4, 1019);
  const uint16_t v = static_cast<uint16_t>(s + 2) >> 2;
  // Adding 2 rounds to nearest, so 1022 and 1023 reach 256 without the clamp; the limit stops the
  // cast from wrapping them to 0.
  return static_cast<uint8_t>(std::min<uint16_t>(v, 255));
}

uint16_t to16(uint16_t s, bool clamp) {
  const uint16_t w = static_cast<uint16_t>(s << 6);
  // The bounds are the 10-bit limits 4 and 1019 shifted by 6: 4 << 6 is 0x0100 and 1019 << 6 is
  // 0xFEC0.
  return clamp ? std::clamp<uint16_t>(w, 0x0100, 0xFEC0) : w;
}

// Interleaves converted samples: pixel pair j = Y(2j) C(j) Y(2j+1) C'(j).
template <class T, class Convert>
void interleave(const uint16_t* luma, const uint16_t* cb, const uint16_t* cr, T* out, uint32_t pixels,
                bool chromaFirst, Convert convert) {
  for (uint32_t x = 0; x < pixels; ++x) {
    const uint32_t pair = x / 2;
    const bool second = x % 2 != 0;
    const uint16_t chroma = second ? cr[pair] : cb[pair];
    // Widening x before doubling keeps the offset from wrapping at 32 bits.
    T* p = out + 2 * size_t(x);
    p[chromaFirst ? 1 : 0] = convert(luma[x]);
    p[chromaFirst ? 0 : 1] = convert(chroma);
  }
}

}  // namespace

void packPlanar10To8Scalar(const uint16_t* luma, const uint16_t* cb, const uint16_t* cr, uint8_t* out,
                           uint32_t pixels, bool clamp, bool chromaFirst) {
  interleave(luma, cb, cr, out, pixels, chromaFirst, [clamp](uint16_t s) { return to8(s, clamp); });
}

void packPlanar10To16Scalar(const uint16_t* luma, const uint16_t* cb, const uint16_t* cr, uint8_t* out,
                            uint32_t pixels, bool clamp, bool chromaFirst) {
  // Words are stored little-endian whatever the host.
  for (uint32_t x = 0; x < pixels; ++x) {
    const uint32_t pair = x / 2;
    const uint16_t words[2] = {to16(luma[x], clamp), to16(x % 2 ? cr[pair] : cb[pair], clamp)};
    uint8_t* p = out + 4 * size_t(x);
    // words holds luma, then chroma; chromaFirst swaps which is written first.
    const uint16_t first = words[chromaFirst ? 1 : 0], second = words[chromaFirst ? 0 : 1];
    p[0] = uint8_t(first);
    p[1] = uint8_t(first >> 8);
    p[2] = uint8_t(second);
    p[3] = uint8_t(second >> 8);
  }
}

}  // namespace kelzi
