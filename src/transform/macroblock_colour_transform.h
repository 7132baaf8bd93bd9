// The colour transform of 4:4:4 coefficient macroblocks: the encoder turns the
// forward DCT's R, G, B coefficients into Y, Cb, Cr (rgbToYcc), the decoder
// turns flagged macroblocks back (yccToRgb). See
// transform/kernels/colour_transform444_kernels.h for the arithmetic. Both
// classes round exact halves the same way, so results never depend on the
// processor.
#pragma once

#include <cstdint>
#include <memory>

#include "cpu/kernel_dispatch.h"
#include "transform/kernels/colour_transform444_kernels.h"

namespace kelzi {

class MacroblockColourTransform {
 public:
  virtual ~MacroblockColourTransform() = default;
  // Transforms `count` macroblocks of src into dst and writes one flag per
  // macroblock: 1 when a result had to be clamped (the encoder then codes it
  // untransformed), else 0. Returns count, or -2 when a pointer is null.
  virtual int32_t rgbToYcc(const int16_t* src, int16_t* dst, uint16_t count, uint8_t* flags) = 0;
  // Converts every macroblock whose flag is non-zero; the others are neither
  // read nor written. Returns count, or -2 when a pointer is null.
  virtual int32_t yccToRgb(const int16_t* src, int16_t* dst, uint16_t count, const uint8_t* flags) = 0;
  virtual KernelIsa isa() const = 0;
};

// The transform over the kernels of one table: the forward form of the
// encoder's table, the inverse form of the decoder's, for the same mask.
class MacroblockColourTransformKernels final : public MacroblockColourTransform {
 public:
  explicit MacroblockColourTransformKernels(uint32_t kernelMask);
  int32_t rgbToYcc(const int16_t* src, int16_t* dst, uint16_t count, uint8_t* flags) override;
  int32_t yccToRgb(const int16_t* src, int16_t* dst, uint16_t count, const uint8_t* flags) override;
  KernelIsa isa() const override { return isa_; }

 private:
  RgbToYcc444Fn forward_;
  YccToRgb444Fn inverse_;
  KernelIsa isa_;
};

// The SSE2 forms for a non-zero SIMD level (there is no deeper form), the
// scalar forms for level 0.
std::unique_ptr<MacroblockColourTransform> createMacroblockColourTransform(int simdLevel);

}  // namespace kelzi
