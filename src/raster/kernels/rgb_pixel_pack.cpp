#include "raster/kernels/rgb_pixel_pack.h"

#include <cstring>

#include "threads/cpu_features.h"

namespace kelzi {

bool pixelOrderOf(uint32_t colourLayout, PixelOrder& order) {
  switch (colourLayout) {
    case 4: order = PixelOrder::Argb; return true;
    case 8: order = PixelOrder::Bgra; return true;
    case 64: order = PixelOrder::Rgb; return true;
    case 128: order = PixelOrder::Bgr; return true;
    default: return false;
  }
}

namespace {

uint32_t narrowUnlimited(uint16_t v, ByteNarrowing narrowing) {
  uint32_t b;
  if (narrowing == ByteNarrowing::Rounded) {
    b = (uint32_t{v} + 128) >> 8;
  } else {
    const uint32_t t = static_cast<uint16_t>(v + 8) >> 4;
    b = (t + 2) >> 2;
  }
  return b > 255 ? 255 : b;
}

// Byte offsets of red, green, blue and alpha within a pixel (alpha -1: none).
struct ChannelSlots {
  int red, green, blue, alpha;
};

ChannelSlots slotsOf(PixelOrder order) {
  switch (order) {
    case PixelOrder::Argb: return {1, 2, 3, 0};
    case PixelOrder::Bgra: return {2, 1, 0, 3};
    case PixelOrder::Rgb: return {0, 1, 2, -1};
    case PixelOrder::Bgr: return {2, 1, 0, -1};
  }
  return {0, 1, 2, -1};
}

}  // namespace

uint8_t narrowToByte(uint16_t v, ByteNarrowing narrowing, bool clamp) {
  uint32_t b = narrowUnlimited(v, narrowing);
  if (clamp) b = b < 1 ? 1 : (b > 254 ? 254 : b);
  return static_cast<uint8_t>(b);
}

uint16_t widenToWord(uint16_t v, WordWidening widening, bool clamp) {
  uint32_t w;
  if (widening == WordWidening::Rounded) {
    w = uint32_t{v} + (v >> 8);
  } else {
    uint16_t x = v;
    if (widening == WordWidening::CodedSample10) {
      const int16_t s = static_cast<int16_t>(v);
      x = static_cast<uint16_t>(s < 0 ? 0 : (s > 16320 ? 16320 : s));
    }
    w = uint32_t{static_cast<uint16_t>(x << 2)} + (x >> 6);
  }
  if (w > 65535) w = 65535;
  if (clamp) w = w > 65279 ? 65279 : (w < 256 ? 256 : w);
  return static_cast<uint16_t>(w);
}

void packBytesScalar(const uint16_t* red, const uint16_t* green, const uint16_t* blue,
                     const uint16_t* alpha, size_t pixels, const BytePackFormat& f, uint8_t* dst) {
  const ChannelSlots s = slotsOf(f.order);
  const size_t bpp = channelsOf(f.order);
  for (size_t i = 0; i < pixels; ++i) {
    uint8_t* p = dst + i * bpp;
    p[s.red] = narrowToByte(red[i], f.narrowing, f.clamp);
    p[s.green] = narrowToByte(green[i], f.narrowing, f.clamp);
    p[s.blue] = narrowToByte(blue[i], f.narrowing, f.clamp);
    if (s.alpha >= 0) {
      p[s.alpha] = alpha != nullptr ? narrowToByte(alpha[i], f.narrowing, false) : uint8_t{255};
    }
  }
}

void packWordsScalar(const uint16_t* red, const uint16_t* green, const uint16_t* blue,
                     size_t pixels, const WordPackFormat& f, uint8_t* dst) {
  const ChannelSlots s = slotsOf(f.order);
  const size_t channels = channelsOf(f.order);
  for (size_t i = 0; i < pixels; ++i) {
    uint16_t px[4];
    px[s.red] = widenToWord(red[i], f.widening, f.clamp);
    px[s.green] = widenToWord(green[i], f.widening, f.clamp);
    px[s.blue] = widenToWord(blue[i], f.widening, f.clamp);
    if (s.alpha >= 0) px[s.alpha] = 65535;
    uint8_t bytes[8];
    for (size_t c = 0; c < channels; ++c) {
      bytes[2 * c] = static_cast<uint8_t>(px[c]);
      bytes[2 * c + 1] = static_cast<uint8_t>(px[c] >> 8);
    }
    std::memcpy(dst + i * channels * 2, bytes, channels * 2);
  }
}

BytePackKernel selectBytePackKernel(uint32_t cpuMask) {
  return (cpuMask & kCpuSse2) != 0 ? packBytesSse2 : packBytesScalar;
}

WordPackKernel selectWordPackKernel(uint32_t cpuMask, bool preferMinMax) {
  if (preferMinMax && (cpuMask & kCpuSse41) != 0) return packWordsSse41;
  return (cpuMask & kCpuSse2) != 0 ? packWordsSse2 : packWordsScalar;
}

}  // namespace kelzi
