// SSE2 building blocks of the writer kernels that take planar 4:2:2 samples
// (luma, Cb, Cr; a macroblock segment or a line): loading 16 pixels and
// interleaving them into pixel-pair order. Included only by SIMD kernel files.
// The helpers are templates over a policy type that belongs to one instruction
// set (a clamp form, or a type in the file's unnamed namespace), so no
// instantiation is shared between files compiled for different instruction sets.
#pragma once

#include <emmintrin.h>

#include <cstdint>

namespace kelzi {

struct PixelGroup {
  __m128i lumaLeft, lumaRight, cb, cr;  // pixels 0-7, 8-15, chroma of pairs 0-7
};

// Pixels 16k .. 16k + 15.
template <typename Policy>
inline PixelGroup loadPixelGroup(const uint16_t* luma, const uint16_t* cb, const uint16_t* cr, uint32_t k) {
  auto load = [](const uint16_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
  return {load(luma + 16 * k), load(luma + 16 * k + 8), load(cb + 8 * k), load(cr + 8 * k)};
}

// The 32 samples of 16 pixels in output order, eight per vector: pixels 0-3,
// 4-7, 8-11, 12-15, each pair Y0 Cb Y1 Cr (or Cb Y0 Cr Y1 with chromaFirst).
template <typename Policy>
inline void interleavePairs(const PixelGroup& g, bool chromaFirst, __m128i out[4]) {
  const __m128i c0 = _mm_unpacklo_epi16(g.cb, g.cr);  // Cb0 Cr0 .. Cb3 Cr3
  const __m128i c1 = _mm_unpackhi_epi16(g.cb, g.cr);  // Cb4 Cr4 .. Cb7 Cr7
  if (chromaFirst) {
    out[0] = _mm_unpacklo_epi16(c0, g.lumaLeft);
    out[1] = _mm_unpackhi_epi16(c0, g.lumaLeft);
    out[2] = _mm_unpacklo_epi16(c1, g.lumaRight);
    out[3] = _mm_unpackhi_epi16(c1, g.lumaRight);
  } else {
    out[0] = _mm_unpacklo_epi16(g.lumaLeft, c0);
    out[1] = _mm_unpackhi_epi16(g.lumaLeft, c0);
    out[2] = _mm_unpacklo_epi16(g.lumaRight, c1);
    out[3] = _mm_unpackhi_epi16(g.lumaRight, c1);
  }
}

}  // namespace kelzi
