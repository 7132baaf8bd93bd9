/*
 * Converts rows of separate 16-bit channel values into interleaved pixels one value at a time, and
 * holds the per-value rules the vector forms must match. Both packers look up the channel
 * positions once through wordOrderOf, then pass each sample through narrowToByte or widenToWord.
 * The eight-pixel body in rgb_pixel_pack_simd_sse2.h hands its leftover pixels to these packers,
 * so a rounding change here alone would show as a seam near the end of a row.
 */
#include "raster/kernels/rgb_pixel_pack.h"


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
    // The cast makes the sum wrap as a 16-bit vector lane does: 65530 + 8 becomes 2 and ends as 0,
    // not 255. In range, 6400 gives t = 400 and then 402 >> 2 = 100.
    const uint32_t t = static_cast<uint16_t>(v + 8) >> 4;
    b = (t + 2) >> 2;
  }
  return b > 255 ? 255 : b;
}

}  // namespace

PixelWordOrder wordOrderOf(PixelOrder order) {
  // An order outside the enumeration keeps this layout, matching the vector byte packers, whose
  // default case shares the Bgr branch.
  uint32_t layout = 128;
  switch (order) {
    case PixelOrder::Argb: layout = 4; break;
    case PixelOrder::Bgra: layout = 8; break;
    case PixelOrder::Rgb: layout = 64; break;
    case PixelOrder::Bgr: layout = 128; break;
  }
  PixelWordOrder words;
  pixelWordOrderOf(layout, words);
  return words;
}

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
    // The shifted part is cut to 16 bits before the addition, so only the sum can reach the cap
    // below: 16320 gives 65280 + 255 = 65535, while an unlimited 16384 gives 0 + 256.
    w = uint32_t{static_cast<uint16_t>(x << 2)} + (x >> 6);
  }
  if (w > 65535) w = 65535;
  if (clamp) w = w > 65279 ? 65279 : (w < 256 ? 256 : w);
  return static_cast<uint16_t>(w);
}

void packBytesScalar(const uint16_t* red, const uint16_t* green, const uint16_t* blue,
                     const uint16_t* alpha, size_t pixels, const BytePackFormat& f, uint8_t* dst) {
  const PixelWordOrder s = wordOrderOf(f.order);
  const size_t bpp = s.words;
  for (size_t i = 0; i < pixels; ++i) {
    uint8_t* p = dst + i * bpp;
    p[s.red] = narrowToByte(red[i], f.narrowing, f.clamp);
    p[s.green] = narrowToByte(green[i], f.narrowing, f.clamp);
    p[s.blue] = narrowToByte(blue[i], f.narrowing, f.clamp);
    if (s.words == 4) {
      p[s.alpha] = alpha != nullptr ? narrowToByte(alpha[i], f.narrowing, false) : uint8_t{255};
    }
  }
}

void packWordsScalar(const uint16_t* red, const uint16_t* green, const uint16_t* blue,
                     size_t pixels, const WordPackFormat& f, uint8_t* dst) {
  // Widened in runs of up to 16 pixels, then stored as opaque pixel words.
  const PixelWordOrder order = wordOrderOf(f.order);
  uint16_t r[16], g[16], b[16];
  for (size_t i = 0; i < pixels; i += 16) {
    const size_t n = pixels - i < 16 ? pixels - i : 16;
    for (size_t k = 0; k < n; ++k) {
      r[k] = widenToWord(red[i + k], f.widening, f.clamp);
      g[k] = widenToWord(green[i + k], f.widening, f.clamp);
      b[k] = widenToWord(blue[i + k], f.widening, f.clamp);
    }
    // The offset is in bytes, two per word, and n is below 16 only in the last run: 20 pixels are
    // stored as 16 and then 4.
    storePixelWordsScalar(order, PixelChannels{r, g, b, nullptr, 0xFFFF}, dst + i * 2 * order.words, n);
  }
}

}  // namespace kelzi
