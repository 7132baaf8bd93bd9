// Packing of planar lines of 10-bit samples (luma, Cb, Cr in separate lines,
// chroma at half width; as the 16-bit line resampler delivers them) into
// interleaved YCbCr 4:2:2 raster rows. `pixels` pixels are written, no more: an
// odd last pixel writes only its own slots (its luma and the chroma sample
// stored with it). chromaFirst false: Y Cb Y Cr (colour layout 1); true:
// Cb Y Cr Y (colour layout 2). Every SSE2 form gives its scalar twin's bytes.
#pragma once

#include <cstdint>

namespace kelzi {

// 8-bit samples: v = min((s + 2) >> 2, 255) with s + 2 wrapping in 16 bits;
// clamped: s limited to 4..1019 first (so 1..255).
using PackPlanar10Fn = void (*)(const uint16_t* luma, const uint16_t* cb, const uint16_t* cr, uint8_t* out,
                                uint32_t pixels, bool clamp, bool chromaFirst);
void packPlanar10To8Scalar(const uint16_t* luma, const uint16_t* cb, const uint16_t* cr, uint8_t* out,
                           uint32_t pixels, bool clamp, bool chromaFirst);
void packPlanar10To8Sse2(const uint16_t* luma, const uint16_t* cb, const uint16_t* cr, uint8_t* out,
                         uint32_t pixels, bool clamp, bool chromaFirst);

// 16-bit words: w = s << 6 kept to 16 bits; clamped: limited to 0x0100..0xFEC0.
void packPlanar10To16Scalar(const uint16_t* luma, const uint16_t* cb, const uint16_t* cr, uint8_t* out,
                            uint32_t pixels, bool clamp, bool chromaFirst);
void packPlanar10To16Sse2(const uint16_t* luma, const uint16_t* cb, const uint16_t* cr, uint8_t* out,
                          uint32_t pixels, bool clamp, bool chromaFirst);

}  // namespace kelzi
