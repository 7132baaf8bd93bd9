/*
 * Puts argument checks in front of two colour kernels chosen once, at construction. The mask
 * selects both function pointers, and each call then goes through runForward or runInverse to its
 * kernel. An object holds just those pointers and the reported form, and no call changes them.
 */
#include "transform/macroblock_colour_transform.h"

#include <new>

#include "common/converter_status.h"
#include "transform/kernels/forward_transform_table.h"
#include "transform/kernels/inverse_transform_table.h"

namespace kelzi {
namespace {

// The zero count is tested first, so an empty batch succeeds with 0 even when its pointers are
// null.
int32_t runForward(RgbToYcc444Fn fn, const int16_t* src, int16_t* dst, uint16_t count, uint8_t* flags) {
  if (count == 0) return 0;
  if (!src || !dst || !flags) return kConvNullBuffer;
  fn(src, dst, count, flags);
  return count;
}

int32_t runInverse(YccToRgb444Fn fn, const int16_t* src, int16_t* dst, uint16_t count, const uint8_t* flags) {
  if (count == 0) return 0;
  if (!src || !dst || !flags) return kConvNullBuffer;
  fn(src, dst, count, flags);
  return count;
}

}  // namespace

// Both tables get the same mask, but isa_ is looked up for the inverse kernel alone.
MacroblockColourTransformKernels::MacroblockColourTransformKernels(uint32_t kernelMask)
    : forward_(ForwardTransformTables::forMask(kernelMask).rgbToYcc444),
      inverse_(InverseTransformTables::forMask(kernelMask).yccToRgb444),
      isa_(InverseTransformTables::formOf(kernelMask, &InverseTransformKernels::yccToRgb444)) {}

int32_t MacroblockColourTransformKernels::rgbToYcc(const int16_t* src, int16_t* dst, uint16_t count,
                                                   uint8_t* flags) {
  return runForward(forward_, src, dst, count, flags);
}
int32_t MacroblockColourTransformKernels::yccToRgb(const int16_t* src, int16_t* dst, uint16_t count,
                                                   const uint8_t* flags) {
  return runInverse(inverse_, src, dst, count, flags);
}

std::unique_ptr<MacroblockColourTransform> createMacroblockColourTransform(int simdLevel) {
  // Any non-zero level gets the vector forms.
  uint32_t mask = 0;
  // Level 4 is requested whatever non-zero value came in; level 0 skips the lookup and keeps mask
  // 0.
  if (simdLevel != 0 && !kernelMaskForLevel(4, mask)) return nullptr;
  // A failed allocation also gives a null pointer, so callers test one result for both failures.
  return std::unique_ptr<MacroblockColourTransform>(new (std::nothrow) MacroblockColourTransformKernels(mask));
}

}  // namespace kelzi
