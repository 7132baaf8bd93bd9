// Integer helpers for the fixed-point transforms: explicit 16- and 32-bit wrap
// and saturation, so that the kernels reproduce the vector instructions exactly
// without signed overflow.
#pragma once

#include <cstdint>

namespace kelzi::fixed {

inline int32_t add32(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int32_t sub32(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
// Low 32 bits of the product, as a vector lane multiply keeps them.
inline int32_t mul32(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
// Keeps the low 16 bits as a signed value (two's complement wrap).
inline int16_t wrap16(int32_t v) { return static_cast<int16_t>(v); }
inline int16_t sat16(int32_t v) {
  return static_cast<int16_t>(v < -32768 ? -32768 : (v > 32767 ? 32767 : v));
}
inline int32_t clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace kelzi::fixed
