// Widening of 8-bit YCbCr 4:2:2 lines (a luma line and a line of Cb, Cr byte
// pairs, one pair per two pixels) into three planar lines of 16-bit words, the
// form the writers' planar packers take: every sample becomes sample << shift.
// `pixels` luma samples and (pixels + 1) / 2 chroma pairs are read, and as many
// words written. The SSE2 form gives its scalar twin's words.
#pragma once

#include <cstdint>

namespace kelzi {

using WidenLine8Fn = void (*)(const uint8_t* luma, const uint8_t* cbCr, uint16_t* y, uint16_t* cb, uint16_t* cr,
                              uint32_t pixels, uint32_t shift);
void widenLine8Scalar(const uint8_t* luma, const uint8_t* cbCr, uint16_t* y, uint16_t* cb, uint16_t* cr,
                      uint32_t pixels, uint32_t shift);
void widenLine8Sse2(const uint8_t* luma, const uint8_t* cbCr, uint16_t* y, uint16_t* cb, uint16_t* cr,
                    uint32_t pixels, uint32_t shift);

}  // namespace kelzi
