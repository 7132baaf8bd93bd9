// The picture sizes a resolution-independent ID codes. The handles refuse
// records outside them, and no frame of such an ID carries a width or line
// count outside them in its header.
#pragma once

#include <cstdint>

namespace kelzi {

constexpr uint32_t kMinResolutionIndependentWidth = 256;
constexpr uint32_t kMaxResolutionIndependentWidth = 16384;
constexpr uint32_t kMinResolutionIndependentLines = 120;
constexpr uint32_t kMaxResolutionIndependentLines = 16384;

constexpr bool resolutionIndependentPictureFits(uint32_t width, uint32_t lines) {
  return width >= kMinResolutionIndependentWidth && width <= kMaxResolutionIndependentWidth &&
         lines >= kMinResolutionIndependentLines && lines <= kMaxResolutionIndependentLines;
}

}  // namespace kelzi
