/*
 * Wraps the scalar and SSE2 4:4:4 colour kernels behind one interface, so that callers choose an
 * implementation once and then call it without regard to the instruction set. The four methods
 * differ only in the kernel they hand to runForward() or runInverse(), which do the argument
 * checks.
 */
#include "decoder/planes/macroblock_colour_transform.h"

#include <new>

#include "transform/kernels/colour_transform444_kernels.h"

namespace kelzi {
namespace {

// A zero count succeeds before the pointers are examined, so null buffers are fine then. Success
// returns the count rather than 0, and -2 reports a null pointer.
int32_t runForward(RgbToYcc444Fn fn, const int16_t* src, int16_t* dst, uint16_t count, uint8_t* flags) {
  if (count == 0) return 0;
  if (!src || !dst || !flags) return -2;
  fn(src, dst, count, flags);
  return count;
}

int32_t runInverse(YccToRgb444Fn fn, const int16_t* src, int16_t* dst, uint16_t count, const uint8_t* flags) {
  if (count == 0) return 0;
  if (!src || !dst || !flags) return -2;
  fn(src, dst, count, flags);
  return count;
}

}  // namespace

int32_t MacroblockColourTransformScalar::rgbToYcc(const int16_t* src, int16_t* dst, uint16_t count, uint8_t* flags) {
  return runForward(rgbToYcc444Scalar, src, dst, count, flags);
}
int32_t MacroblockColourTransformScalar::yccToRgb(const int16_t* src, int16_t* dst, uint16_t count,
                                                  const uint8_t* flags) {
  return runInverse(yccToRgb444Scalar, src, dst, count, flags);
}
int32_t MacroblockColourTransformSse2::rgbToYcc(const int16_t* src, int16_t* dst, uint16_t count, uint8_t* flags) {
  return runForward(rgbToYcc444Sse2, src, dst, count, flags);
}
int32_t MacroblockColourTransformSse2::yccToRgb(const int16_t* src, int16_t* dst, uint16_t count,
                                                const uint8_t* flags) {
  return runInverse(yccToRgb444Sse2, src, dst, count, flags);
}

// Any non-zero level selects SSE2. A failed allocation gives a null pointer instead of an
// exception, so callers must test the result.
std::unique_ptr<MacroblockColourTransform> createMacroblockColourTransform(int simdLevel) {
  if (simdLevel != 0) return std::unique_ptr<MacroblockColourTransform>(new (std::nothrow) MacroblockColourTransformSse2);
  return std::unique_ptr<MacroblockColourTransform>(new (std::nothrow) MacroblockColourTransformScalar);
}

}  // namespace kelzi
