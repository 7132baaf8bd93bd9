/*
 * Makes test pictures, lays them out as rasters, runs them through the public encoder and decoder,
 * and measures the loss. Pictures travel as planes of 10-bit codes stored as doubles, which the
 * colour conversions and raster builders take as input. A round trip paints a scene, packs it,
 * encodes and decodes it, then unpacks the result and compares planes. The scene depends only on
 * position and size, so repeated runs give the same input.
 */
#include "support/round_trip_frames.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kelzi::test {

namespace {

struct Rgb {
  double r, g, b;
};

// Deterministic grain in [-1, 1].
double grain(uint32_t x, uint32_t y) {
  // The unsigned products wrap, which is well defined and mixes the position into the hash. Its
  // low 16 bits map 0 to -1 and 65535 to 1.
  uint32_t h = x * 374761393u + y * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return double((h ^ (h >> 16)) & 0xFFFF) / 32767.5 - 1.0;
}

// Paints in layers, each replacing what lies beneath: sky or ground, patches, ball, bars, zone
// plate. Positions are fractions of the picture taken at pixel centres, so the composition scales
// with the size.
Rgb sceneAt(uint32_t x, uint32_t y, uint32_t width, uint32_t height) {
  const double u = (x + 0.5) / width, v = (y + 0.5) / height, aspect = double(width) / height;
  Rgb c;
  const double horizon = 0.45 + 0.05 * std::sin(6 * u) + 0.02 * std::sin(17 * u + 1);
  if (v < horizon) {
    c = {0.35 + 0.35 * v, 0.5 + 0.3 * v, 0.85 - 0.1 * v};
    const double cloud = std::sin(9 * u + 2 * std::sin(5 * v)) * std::sin(13 * v + u);
    if (cloud > 0.5) c = {c.r + 0.4 * (cloud - 0.5), c.g + 0.35 * (cloud - 0.5), c.b + 0.2 * (cloud - 0.5)};
  } else {
    const double t = std::sin(40 * u + 5 * v) * std::cos(30 * v + 3 * u) + 0.5 * std::sin(90 * u * v);
    c = {0.4 + 0.06 * t, 0.45 + 0.08 * t, 0.2 + 0.04 * t};
  }
  // A chart of colour patches.
  if (u > 0.05 && u < 0.35 && v > 0.55 && v < 0.9) {
    static const Rgb patches[12] = {{0.45, 0.32, 0.27}, {0.76, 0.58, 0.5}, {0.38, 0.48, 0.61}, {0.34, 0.42, 0.26},
                                    {0.52, 0.5, 0.69},  {0.4, 0.74, 0.67}, {0.84, 0.48, 0.17}, {0.29, 0.36, 0.65},
                                    {0.76, 0.33, 0.38}, {0.36, 0.24, 0.42}, {0.62, 0.74, 0.25}, {0.88, 0.63, 0.18}};
    // Six columns by two rows: u = 0.17, v = 0.8 gives column 2, row 1, patch 8. The remainder
    // keeps the index inside the table if rounding at an edge yields column 6 or row 2.
    const int col = static_cast<int>((u - 0.05) / 0.05), row = static_cast<int>((v - 0.55) / 0.175);
    c = patches[(row * 6 + col) % 12];
  }
  // A shaded ball.
  const double bx = (u - 0.65) * aspect, by = v - 0.3, r2 = bx * bx + by * by, radius = 0.12;
  if (r2 < radius * radius) {
    // Depth part of the unit surface normal; the test above keeps the root's argument positive.
    const double nz = std::sqrt(radius * radius - r2) / radius;
    const double light = std::clamp(0.2 + 0.8 * (0.5 * nz - 0.4 * bx / radius - 0.3 * by / radius), 0.0, 1.0);
    c = {0.9 * light, 0.3 * light + 0.05, 0.2 * light + 0.05};
  }
  // Hard-edged bars and a zone plate for fine detail.
  if (u > 0.75 && u < 0.95 && v > 0.6 && v < 0.9) {
    // Bars are 8 pixels wide at any picture size, since they count pixels rather than fractions.
    const double level = (x / 8) % 2 ? 0.95 : 0.05;
    c = {level, level, level};
  }
  if (u > 0.4 && u < 0.6 && v > 0.6 && v < 0.85) {
    const double zx = (u - 0.5) * aspect, zy = v - 0.725;
    // The phase grows with the squared distance from the centre, so the rings get finer outwards.
    const double level = 0.5 + 0.4 * std::cos(900 * (zx * zx + zy * zy));
    c = {level, level, level};
  }
  // Grain goes on last so that flat areas carry it too, and the clamp then keeps the codes within
  // the nominal range.
  const double n = 0.01 * grain(x, y);
  return {std::clamp(c.r + n, 0.0, 1.0), std::clamp(c.g + n, 0.0, 1.0), std::clamp(c.b + n, 0.0, 1.0)};
}

// Maps 0..1 to 64..940.
double lumaCode(double v) { return 64 + 876 * v; }
// Maps -0.5..0.5 to 64..960, with zero chroma at 512.
double chromaCode(double v) { return 512 + 896 * v; }

void storeWord(uint8_t* p, uint16_t w) { std::memcpy(p, &w, 2); }

}  // namespace

CodePlanes::CodePlanes(uint32_t w, uint32_t h, bool halfWidthChroma) : width(w), height(h) {
  for (int p = 0; p < 3; ++p) {
    // An odd width rounds down: 5 luma samples get 2 chroma samples.
    planeWidth[p] = halfWidthChroma && p > 0 ? w / 2 : w;
    samples[p].assign(size_t{planeWidth[p]} * h, 0.0);
  }
}

CodePlanes naturalScene(uint32_t width, uint32_t height, bool rgb) {
  CodePlanes out(width, height, !rgb);
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      const Rgb c = sceneAt(x, y, width, height);
      if (rgb) {
        out.at(0, x, y) = std::round(lumaCode(c.r));
        out.at(1, x, y) = std::round(lumaCode(c.g));
        out.at(2, x, y) = std::round(lumaCode(c.b));
        continue;
      }
      const double luma = 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b;
      out.at(0, x, y) = std::round(lumaCode(luma));
      // Chroma of the pair, accumulated over its two pixels.
      out.at(1, x / 2, y) += chromaCode((c.b - luma) / 1.8556) / 2;
      out.at(2, x / 2, y) += chromaCode((c.r - luma) / 1.5748) / 2;
    }
  }
  // Chroma is rounded only once both halves are in: 256.3 + 256.4 gives 513, while rounding each
  // half first would give 512.
  if (!rgb) {
    for (int p = 1; p < 3; ++p)
      for (double& s : out.samples[p]) s = std::round(s);
  }
  return out;
}

// Both pixels of a pair use the same chroma sample, and green is solved from the luma equation.
// Results stay unrounded and unclamped, so they can be fractional or outside the nominal range.
CodePlanes rgbOfYcc(const CodePlanes& ycc) {
  CodePlanes out(ycc.width, ycc.height, false);
  for (uint32_t y = 0; y < ycc.height; ++y) {
    for (uint32_t x = 0; x < ycc.width; ++x) {
      const double l = (ycc.at(0, x, y) - 64) / 876;
      const double pb = (ycc.at(1, x / 2, y) - 512) / 896, pr = (ycc.at(2, x / 2, y) - 512) / 896;
      const double r = l + 1.5748 * pr, b = l + 1.8556 * pb;
      const double g = (l - 0.2126 * r - 0.0722 * b) / 0.7152;
      out.at(0, x, y) = lumaCode(r);
      out.at(1, x, y) = lumaCode(g);
      out.at(2, x, y) = lumaCode(b);
    }
  }
  return out;
}

// Takes chroma from the even pixel of each pair, not from the average that naturalScene uses. This
// undoes rgbOfYcc up to floating-point error, since there both pixels share one chroma value.
CodePlanes yccOfRgb(const CodePlanes& rgb) {
  CodePlanes out(rgb.width, rgb.height, true);
  for (uint32_t y = 0; y < rgb.height; ++y) {
    for (uint32_t x = 0; x < rgb.width; ++x) {
      const double r = (rgb.at(0, x, y) - 64) / 876, g = (rgb.at(1, x, y) - 64) / 876,
                   b = (rgb.at(2, x, y) - 64) / 876;
      const double luma = 0.2126 * r + 0.7152 * g + 0.0722 * b;
      out.at(0, x, y) = lumaCode(luma);
      // With an odd width the last pixel has no chroma sample: at width 5, x = 4 would need column
      // 2 of a 2-sample plane.
      if (x % 2 || x / 2 >= out.planeWidth[1]) continue;
      out.at(1, x / 2, y) = chromaCode((b - luma) / 1.8556);
      out.at(2, x / 2, y) = chromaCode((r - luma) / 1.5748);
    }
  }
  return out;
}

// Each pixel takes two words, luma then chroma, with Cb on even pixels and Cr on odd ones, so the
// pitch must be at least 4 * width. Codes sit in the top 10 bits: 940 becomes 60160.
std::vector<uint8_t> yccWordRaster(const CodePlanes& ycc, uint32_t pitch) {
  std::vector<uint8_t> raster(size_t{pitch} * ycc.height, 0);
  for (uint32_t y = 0; y < ycc.height; ++y) {
    uint8_t* row = raster.data() + size_t{y} * pitch;
    for (uint32_t x = 0; x < ycc.width; ++x) {
      const double chroma = ycc.at(x % 2 ? 2 : 1, x / 2, y);
      storeWord(row + 4 * size_t{x}, static_cast<uint16_t>(uint16_t(ycc.at(0, x, y)) << 6));
      storeWord(row + 4 * size_t{x} + 2, static_cast<uint16_t>(uint16_t(chroma) << 6));
    }
  }
  return raster;
}

std::vector<uint8_t> rgbWordRaster(const CodePlanes& rgb, uint32_t pitch, uint32_t componentType,
                                   const std::vector<double>* alpha) {
  std::vector<uint8_t> raster(size_t{pitch} * rgb.height, 0);
  const auto word = [componentType](double v) {
    const uint16_t code = static_cast<uint16_t>(v);
    // For type 16 the top bits are repeated below the code, so 1023 fills the word as 65535;
    // otherwise it becomes 65472.
    return static_cast<uint16_t>(componentType == 16 ? (code << 6) | (code >> 4) : code << 6);
  };
  for (uint32_t y = 0; y < rgb.height; ++y) {
    uint8_t* row = raster.data() + size_t{y} * pitch;
    for (uint32_t x = 0; x < rgb.width; ++x) {
      // Words run blue, green, red, alpha, so red (c = 0) lands at byte 4 of the pixel.
      for (int c = 0; c < 3; ++c) storeWord(row + 8 * size_t{x} + 2 * (2 - c), word(rgb.at(c, x, y)));
      storeWord(row + 8 * size_t{x} + 6, alpha ? word((*alpha)[size_t{y} * rgb.width + x]) : word(1023));
    }
  }
  return raster;
}

namespace {

// Packed element i of a row: pair i / 4's Cb, its first luma, its Cr, its second luma.
int packedPlaneOf(size_t i) { return i % 2 ? 0 : i % 4 == 0 ? 1 : 2; }
// Element 7 is luma column 3, and element 6 is Cr column 1.
uint32_t packedColumnOf(size_t i) { return static_cast<uint32_t>(i % 2 ? i / 2 : i / 4); }

}  // namespace

// Packs three elements per 32-bit word from the low bits up, leaving the top two bits zero. Width
// 6 makes 12 elements, or 16 bytes, and the pitch must cover them.
std::vector<uint8_t> packed10Raster(const CodePlanes& ycc, uint32_t pitch) {
  std::vector<uint8_t> raster(size_t{pitch} * ycc.height, 0);
  for (uint32_t y = 0; y < ycc.height; ++y) {
    uint8_t* row = raster.data() + size_t{y} * pitch;
    for (size_t i = 0; i < 2 * size_t{ycc.width}; ++i) {
      uint32_t word;
      std::memcpy(&word, row + 4 * (i / 3), 4);
      // The OR relies on the raster starting at zero, and the mask keeps a code out of its
      // neighbour's bits.
      word |= (uint32_t(ycc.at(packedPlaneOf(i), packedColumnOf(i), y)) & 0x3FF) << (10 * (i % 3));
      std::memcpy(row + 4 * (i / 3), &word, 4);
    }
  }
  return raster;
}

CodePlanes packed10Planes(const uint8_t* raster, uint32_t width, uint32_t height, uint32_t pitch) {
  CodePlanes out(width, height, true);
  for (uint32_t y = 0; y < height; ++y) {
    const uint8_t* row = raster + size_t{y} * pitch;
    for (size_t i = 0; i < 2 * size_t{width}; ++i) {
      uint32_t word;
      std::memcpy(&word, row + 4 * (i / 3), 4);
      out.at(packedPlaneOf(i), packedColumnOf(i), y) = (word >> (10 * (i % 3))) & 0x3FF;
    }
  }
  return out;
}

// Returns an empty vector when creation or encoding fails; the encoder is deleted before the
// status is checked, so neither outcome leaks it.
std::vector<uint8_t> encodeRaster(const CompressedParams& c, const UncompressedParams& u,
                                  const std::vector<uint8_t>& raster, uint32_t threads) {
  EncodeOperationParams e{};
  KEL_MakeEncodeOperationParams(&e, threads);
  KelEncoder* encoder = nullptr;
  if (KEL_CreateEncoder(&c, &u, &e, &encoder) != 0 || encoder == nullptr) return {};
  std::vector<uint8_t> frame(KEL_GetCompressedBufferSize(&c));
  uint32_t written = 0;
  const int32_t status = KEL_EncodeFrame(encoder, raster.data(), frame.data(), static_cast<uint32_t>(raster.size()),
                                         static_cast<uint32_t>(frame.size()), &written);
  KEL_DeleteEncoder(encoder);
  if (status != 0) return {};
  frame.resize(written);
  return frame;
}

GuardedDecode decodeGuarded(const CompressedParams& c, const UncompressedParams& u,
                            const std::vector<uint8_t>& frame, uint32_t threads, bool decodeAlpha, uint32_t scale,
                            uint8_t fill) {
  constexpr size_t kGuard = 64;
  const uint8_t kFill = fill;
  GuardedDecode d;
  DecodeOperationParams op{};
  KEL_MakeDecodeOperationParams(&op, scale, threads, 1, decodeAlpha ? 1 : 0);
  KelDecoder* decoder = nullptr;
  d.createStatus = KEL_CreateDecoder(&c, &u, &op, &decoder);
  if (d.createStatus != 0 || decoder == nullptr) return d;
  d.bytes = KEL_GetUncompressedBufferSize(&c, &u, scale);
  // Guards of 64 bytes keep the raster on the 16-byte boundary fixed rasters need.
  std::vector<uint8_t> storage(d.bytes + 2 * kGuard + 16, kFill);
  // Rounds the raster's start up to 16 bytes: if the address after the guard is 8 past a boundary,
  // lead is 72. The 16 spare bytes cover the largest shift, 15.
  const size_t lead = kGuard + ((16 - reinterpret_cast<uintptr_t>(storage.data() + kGuard) % 16) % 16);
  uint8_t* out = storage.data() + lead;
  d.decodeStatus = KEL_DecodeFrame(decoder, frame.data(), out, static_cast<uint32_t>(frame.size()), d.bytes);
  KEL_DeleteDecoder(decoder);
  // A stray write of the fill value itself goes unnoticed; decoding again with another fill would
  // reveal it.
  d.guardsIntact = std::all_of(storage.begin(), storage.begin() + lead, [=](uint8_t b) { return b == kFill; }) &&
                   std::all_of(storage.begin() + lead + d.bytes, storage.end(), [=](uint8_t b) { return b == kFill; });
  d.raster.assign(out, out + d.bytes);
  return d;
}

// Pools the squared error of the three planes against a peak of 1023, so half-width chroma planes
// weigh half as much as luma. An error of one code in every sample gives about 60.2 dB.
double codePsnr(const CodePlanes& reference, const CodePlanes& decoded) {
  double error = 0;
  size_t count = 0;
  for (int p = 0; p < 3; ++p) {
    const auto& a = reference.samples[p];
    const auto& b = decoded.samples[p];
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
      error += (a[i] - b[i]) * (a[i] - b[i]);
      ++count;
    }
  }
  // Identical planes would divide by zero, so they score a fixed 99.
  if (error == 0) return 99;
  return 10 * std::log10(1023.0 * 1023.0 * double(count) / error);
}

}  // namespace kelzi::test
