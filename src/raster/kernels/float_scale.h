// Float scaling of planar 4:2:2 samples (a macroblock segment or a line:
// `pixels` luma samples, (pixels + 1) / 2 of each chroma component). Every
// sample s (14-bit scale) becomes v = (s * 4) mod 65536 on the 16-bit scale, then
//   luma   (v - 4096)  / 56064   (black 0.0, white 1.0),
//   chroma (v - 32768) / 57344   (neutral 0.0, studio extremes -0.5 and +0.5),
// with one correctly rounded single-precision division, so every processor
// gives the same bits. Nothing is clamped. Pixel pairs go out Y0 Cb Y1 Cr, or
// Cb Y0 Cr Y1 with chromaFirst; an odd last pixel writes its own two floats only.
#pragma once

#include <cstdint>

namespace kelzi {

inline constexpr int32_t kFloatLumaBlack = 4096;
inline constexpr int32_t kFloatChromaCentre = 32768;
inline constexpr float kFloatLumaSpan = 56064.0f;    // white 60160 - black 4096
inline constexpr float kFloatChromaSpan = 57344.0f;  // twice the excursion 28672

inline float floatSample(uint16_t sample, bool luma) {
  const int32_t v = static_cast<uint16_t>(sample << 2);
  return luma ? static_cast<float>(v - kFloatLumaBlack) / kFloatLumaSpan
              : static_cast<float>(v - kFloatChromaCentre) / kFloatChromaSpan;
}

using FloatKernel = void (*)(const uint16_t* luma, const uint16_t* cb, const uint16_t* cr, uint32_t pixels,
                             float* out, bool chromaFirst);

void scaleFloatScalar(const uint16_t* luma, const uint16_t* cb, const uint16_t* cr, uint32_t pixels, float* out,
                      bool chromaFirst);
void scaleFloatSse2(const uint16_t* luma, const uint16_t* cb, const uint16_t* cr, uint32_t pixels, float* out,
                    bool chromaFirst);

// Pixels [firstPixel, pixels), firstPixel even.
void scaleFloatTail(const uint16_t* luma, const uint16_t* cb, const uint16_t* cr, uint32_t firstPixel,
                    uint32_t pixels, float* out, bool chromaFirst);

}  // namespace kelzi
