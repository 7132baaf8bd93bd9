/*
 * Converts 14-bit-scale samples to output elements and interleaves luma with chroma, eight or
 * sixteen pixels a step. The planar kernels run whole steps, then hand the remaining pixels to the
 * scalar twin with every pointer moved on by the pixels done; the macroblock kernels need no tail,
 * as each macroblock gives 16 pixels. Conversion sits in small functors built once per call, so
 * the interleaving helpers do not depend on the limits in force.
 */
#include <emmintrin.h>

#include "raster/kernels/ycc422_kernels.h"

namespace kelzi {

namespace {

// The limits are codes placed in the top bits: 4079 << 4 = 0xFEF0 and 1019 << 6 = 0xFEC0. Any
// depth but 12 gets the 10-bit limit.
inline uint16_t upperWord(uint8_t bitDepth) { return bitDepth == 12 ? 0xFEF0 : 0xFEC0; }

inline __m128i load8(const uint16_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
// Reads just four samples and zeroes the upper lanes, so an eight-pixel step does not read past
// its four chroma samples.
inline __m128i load4(const uint16_t* p) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)); }
inline void store16(void* p, __m128i v) { _mm_storeu_si128(static_cast<__m128i*>(p), v); }

// Unsigned 16-bit minimum and maximum on SSE2 through the sign-flip.
inline __m128i clampU16(__m128i v, __m128i lo, __m128i hi) {
  // SSE2 has only signed 16-bit min and max; flipping the top bit keeps unsigned order. With hi
  // 0xFEC0, 0xFF00 becomes 0x7F00, is cut to 0x7EC0 and flips back to 0xFEC0.
  const __m128i flip = _mm_set1_epi16(static_cast<int16_t>(0x8000));
  __m128i s = _mm_xor_si128(v, flip);
  s = _mm_min_epi16(s, _mm_xor_si128(hi, flip));
  s = _mm_max_epi16(s, _mm_xor_si128(lo, flip));
  return _mm_xor_si128(s, flip);
}

// Eight 16-bit-word pixels from eight converted luma and four Cb and Cr.
inline void pack8PixelWords(__m128i y, __m128i cb, __m128i cr, uint16_t* out, bool chromaFirst) {
  // Only the low four lanes of cb and cr are used, so callers must put the wanted chroma there.
  const __m128i cbcr = _mm_unpacklo_epi16(cb, cr);
  if (chromaFirst) {
    store16(out, _mm_unpacklo_epi16(cbcr, y));
    store16(out + 8, _mm_unpackhi_epi16(cbcr, y));
  } else {
    store16(out, _mm_unpacklo_epi16(y, cbcr));
    store16(out + 8, _mm_unpackhi_epi16(y, cbcr));
  }
}

// Eight pixels a step of 16-bit output elements: converted luma and chroma
// interleaved in pixel-pair order; returns the pixels done.
template <typename Convert>
uint32_t interleaveWordsSse2(const uint16_t* luma, const uint16_t* cb, const uint16_t* cr,
                             uint16_t* out, uint32_t pixels, bool chromaFirst, Convert convert) {
  // p stays a multiple of 8, so p / 2 is exact and the caller's tail starts on a Cb/Cr pair.
  uint32_t p = 0;
  for (; p + 8 <= pixels; p += 8)
    pack8PixelWords(convert(load8(luma + p)), convert(load4(cb + p / 2)), convert(load4(cr + p / 2)), out + 2 * p,
                    chromaFirst);
  return p;
}

// The 8-bit form's conversion: round to 8 bits, limit when clamped.
struct Ycc8Convert {
  __m128i round = _mm_set1_epi16(32), lo, hi;
  // Unclamped limits span all of int16, so min and max change nothing and the later unsigned pack
  // saturates: 16383 converts to 256 and is stored as 255.
  explicit Ycc8Convert(bool clamp)
      : lo(_mm_set1_epi16(clamp ? 1 : -32768)), hi(_mm_set1_epi16(clamp ? 254 : 32767)) {}
  __m128i operator()(__m128i x) const {
    // The add wraps and the shift is arithmetic: 6400 gives 6432 >> 6 = 100, while 32760 wraps to
    // -32744, gives -512 and ends as 0, or 1 when clamped.
    const __m128i v = _mm_srai_epi16(_mm_add_epi16(x, round), 6);
    return _mm_max_epi16(_mm_min_epi16(v, hi), lo);
  }
};

// Sixteen 8-bit pixels from two runs of eight luma and eight Cb and Cr samples.
inline void pack16Pixels8(const Ycc8Convert& convert, __m128i lumaLow, __m128i lumaHigh, __m128i cb, __m128i cr,
                          uint8_t* out, bool chromaFirst) {
  const __m128i y = _mm_packus_epi16(convert(lumaLow), convert(lumaHigh));
  // Cb fills bytes 0 to 7 and Cr bytes 8 to 15; the shift by 8 bytes lines Cr up with Cb for
  // interleaving.
  const __m128i c = _mm_packus_epi16(convert(cb), convert(cr));
  const __m128i cbcr = _mm_unpacklo_epi8(c, _mm_srli_si128(c, 8));
  if (chromaFirst) {
    store16(out, _mm_unpacklo_epi8(cbcr, y));
    store16(out + 16, _mm_unpackhi_epi8(cbcr, y));
  } else {
    store16(out, _mm_unpacklo_epi8(y, cbcr));
    store16(out + 16, _mm_unpackhi_epi8(y, cbcr));
  }
}

// The 16-bit word form's conversion: the sample times 4, limited when clamped.
struct Ycc16Convert {
  __m128i lo, hi;
  explicit Ycc16Convert(Ycc16WordRule rule)
      : lo(_mm_set1_epi16(static_cast<int16_t>(rule.clamp ? 0x0100 : 0))),
        hi(_mm_set1_epi16(static_cast<int16_t>(rule.clamp ? upperWord(rule.bitDepth) : 0xFFFF))) {}
  // The shift drops the top two bits, giving the product mod 2^16. The limits must compare
  // unsigned, since 8192 already becomes 0x8000, negative as int16.
  __m128i operator()(__m128i x) const { return clampU16(_mm_slli_epi16(x, 2), lo, hi); }
};

}  // namespace

void packYcc8Sse2(const uint16_t* luma, const uint16_t* cb, const uint16_t* cr, uint8_t* out,
                  uint32_t pixels, bool clamp, bool chromaFirst) {
  const Ycc8Convert convert(clamp);
  uint32_t p = 0;
  for (; p + 16 <= pixels; p += 16)
    pack16Pixels8(convert, load8(luma + p), load8(luma + p + 8), load8(cb + p / 2), load8(cr + p / 2), out + 2 * p,
                  chromaFirst);
  // Runs at most once. The upper chroma lanes and the zero half of y are filler; the final low
  // unpack takes eight bytes of each side, so no filler is stored.
  for (; p + 8 <= pixels; p += 8) {
    const __m128i y = _mm_packus_epi16(convert(load8(luma + p)), _mm_setzero_si128());
    const __m128i c = _mm_packus_epi16(convert(load4(cb + p / 2)), convert(load4(cr + p / 2)));
    const __m128i cbcr = _mm_unpacklo_epi8(c, _mm_srli_si128(c, 8));
    store16(out + 2 * p, chromaFirst ? _mm_unpacklo_epi8(cbcr, y) : _mm_unpacklo_epi8(y, cbcr));
  }
  packYcc8Scalar(luma + p, cb + p / 2, cr + p / 2, out + 2 * p, pixels - p, clamp, chromaFirst);
}

void packYcc16Sse2(const uint16_t* luma, const uint16_t* cb, const uint16_t* cr, uint8_t* out,
                   uint32_t pixels, Ycc16WordRule rule, bool chromaFirst) {
  const Ycc16Convert convert(rule);
  // The raster words are little-endian, as the target's.
  const uint32_t p = interleaveWordsSse2(luma, cb, cr, reinterpret_cast<uint16_t*>(out), pixels, chromaFirst, convert);
  packYcc16Scalar(luma + p, cb + p / 2, cr + p / 2, out + 4 * p, pixels - p, rule, chromaFirst);
}

void packedCodes10Sse2(const uint16_t* luma, const uint16_t* cb, const uint16_t* cr,
                       uint16_t* out, uint32_t pixels, bool clamp) {
  // hi is the upper limit when clamped but a bit mask otherwise: x = 16384 gives 1024, which
  // becomes 1019 clamped and 0 masked.
  const __m128i hi = _mm_set1_epi16(clamp ? 1019 : 0x3FF);
  const __m128i lo = _mm_set1_epi16(clamp ? 4 : 0);
  // After >> 4 every value is below 4096, so signed limits work; the unclamped
  // mask is the low 10 bits.
  const uint32_t p = interleaveWordsSse2(luma, cb, cr, out, pixels, true, [&](__m128i x) {
    const __m128i v = _mm_srli_epi16(x, 4);
    return clamp ? _mm_max_epi16(_mm_min_epi16(v, hi), lo) : _mm_and_si128(v, hi);
  });
  packedCodes10Scalar(luma + p, cb + p / 2, cr + p / 2, out + 2 * p, pixels - p, clamp);
}

void packYcc8MacroblocksSse2(const uint16_t* macroblocks, MacroblockLineOffsets at, uint32_t count,
                             uint8_t* out, bool clamp, bool chromaFirst) {
  const Ycc8Convert convert(clamp);
  for (uint32_t m = 0; m < count; ++m, macroblocks += 512, out += 32)
    pack16Pixels8(convert, load8(macroblocks + at.left), load8(macroblocks + at.right), load8(macroblocks + at.cb),
                  load8(macroblocks + at.cr), out, chromaFirst);
}

void packYcc16MacroblocksSse2(const uint16_t* macroblocks, MacroblockLineOffsets at, uint32_t count,
                              uint8_t* out, Ycc16WordRule rule, bool chromaFirst) {
  const Ycc16Convert convert(rule);
  auto* words = reinterpret_cast<uint16_t*>(out);
  for (uint32_t m = 0; m < count; ++m, macroblocks += 512, words += 32) {
    const __m128i cb = convert(load8(macroblocks + at.cb)), cr = convert(load8(macroblocks + at.cr));
    pack8PixelWords(convert(load8(macroblocks + at.left)), cb, cr, words, chromaFirst);
    // The right eight pixels take chroma 4 to 7, moved down to the low lanes that pack8PixelWords
    // reads.
    pack8PixelWords(convert(load8(macroblocks + at.right)), _mm_srli_si128(cb, 8), _mm_srli_si128(cr, 8), words + 16,
                    chromaFirst);
  }
}

}  // namespace kelzi
