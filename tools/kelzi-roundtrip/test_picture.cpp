#include "test_picture.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace roundtrip {
namespace {

struct Rgb {
  double r, g, b;
};

Rgb mix(Rgb a, Rgb b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
Rgb scaled(Rgb a, double k) { return {a.r * k, a.g * k, a.b * k}; }

double smoothstep(double e0, double e1, double x) {
  const double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
  return t * t * (3 - 2 * t);
}

// A hash of a lattice point onto [0, 1).
double lattice(int64_t x, int64_t y, uint32_t seed) {
  uint32_t h = static_cast<uint32_t>(x) * 0x8DA6B343u ^ static_cast<uint32_t>(y) * 0xD8163841u ^ seed * 0xCB1AB31Fu;
  h ^= h >> 13;
  h *= 0x5BD1E995u;
  h ^= h >> 15;
  return (h & 0xFFFFFF) / double(0x1000000);
}

// Smoothly interpolated value noise on [0, 1).
double valueNoise(double x, double y, uint32_t seed) {
  const double fx = std::floor(x), fy = std::floor(y);
  const int64_t ix = static_cast<int64_t>(fx), iy = static_cast<int64_t>(fy);
  const double tx = smoothstep(0, 1, x - fx), ty = smoothstep(0, 1, y - fy);
  const double top = lattice(ix, iy, seed) + (lattice(ix + 1, iy, seed) - lattice(ix, iy, seed)) * tx;
  const double bottom = lattice(ix, iy + 1, seed) + (lattice(ix + 1, iy + 1, seed) - lattice(ix, iy + 1, seed)) * tx;
  return top + (bottom - top) * ty;
}

// Four octaves of value noise, on [0, 1).
double fractalNoise(double x, double y, uint32_t seed) {
  double sum = 0, amplitude = 0.5, norm = 0;
  for (int octave = 0; octave < 4; ++octave) {
    sum += amplitude * valueNoise(x, y, seed + octave);
    norm += amplitude;
    x *= 2.03;
    y *= 1.97;
    amplitude *= 0.5;
  }
  return sum / norm;
}

// A chart of 24 patches: skin tones, natural colours, primaries and a grey ramp.
constexpr Rgb kPatches[24] = {
    {0.45, 0.32, 0.26}, {0.76, 0.59, 0.51}, {0.36, 0.48, 0.61}, {0.35, 0.42, 0.26}, {0.51, 0.50, 0.69},
    {0.39, 0.74, 0.67}, {0.85, 0.48, 0.18}, {0.29, 0.36, 0.65}, {0.76, 0.33, 0.38}, {0.36, 0.24, 0.42},
    {0.62, 0.73, 0.25}, {0.88, 0.63, 0.18}, {0.17, 0.24, 0.58}, {0.28, 0.58, 0.29}, {0.69, 0.19, 0.22},
    {0.93, 0.78, 0.12}, {0.73, 0.33, 0.58}, {0.00, 0.52, 0.63}, {0.95, 0.95, 0.95}, {0.78, 0.78, 0.78},
    {0.63, 0.63, 0.63}, {0.48, 0.48, 0.48}, {0.33, 0.33, 0.33}, {0.12, 0.12, 0.12},
};

// The scene at pixel (x, y) of a width x height picture. Positions are in
// units of the picture height so that round things stay round.
Rgb scene(uint32_t x, uint32_t y, uint32_t width, uint32_t height) {
  const double h = height;
  const double px = (x + 0.5) / h, py = (y + 0.5) / h;
  const double aspect = width / h;
  const double u = px / aspect;

  // Sky with clouds above a hilly horizon; textured ground below it.
  const double horizon = 0.5 + 0.04 * std::sin(u * 9.0) + 0.015 * std::sin(u * 31.0 + 1.0);
  Rgb c;
  if (py < horizon) {
    c = mix({0.22, 0.42, 0.82}, {0.74, 0.84, 0.94}, py / horizon);
    const double cloud = smoothstep(0.55, 0.78, fractalNoise(px * 3.0, py * 7.0, 11));
    c = mix(c, {0.96, 0.96, 0.97}, 0.85 * cloud);
  } else {
    const double depth = (py - horizon) / (1.0 - horizon);
    const Rgb base = mix({0.30, 0.42, 0.16}, {0.44, 0.36, 0.20}, depth);
    const double texture = fractalNoise(px * 30.0, py * 80.0, 23);
    const double fine = valueNoise(px * h * 0.45, py * h * 0.45, 31);
    c = scaled(base, 0.65 + 0.55 * texture + 0.12 * fine);
  }

  // Zone plate in the sky: rings whose frequency rises towards the rim.
  {
    const double cx = aspect * 0.83, cy = 0.22, radius = 0.17;
    const double d = std::hypot(px - cx, py - cy);
    if (d < radius) {
      const double rp = d * h, rimPixels = radius * h;
      const double k = 0.45 * std::numbers::pi / rimPixels;  // 0.45 cycles per pixel at the rim
      const double v = 0.5 + 0.4 * std::cos(k * rp * rp);
      c = mix(c, {v, v, v}, std::clamp((radius - d) * h, 0.0, 1.0));
    }
  }

  // Chart of coloured patches on a dark board.
  {
    const double left = aspect * 0.04, top = 0.57, pitch = 0.085, gap = 0.012;
    const double cx = (px - left) / pitch, cy = (py - top) / pitch;
    if (cx >= 0 && cx < 6 && cy >= 0 && cy < 4) {
      const int col = static_cast<int>(cx), row = static_cast<int>(cy);
      const double inset = gap / pitch;
      const bool inPatch = cx - col > inset && cy - row > inset;
      c = inPatch ? kPatches[row * 6 + col] : Rgb{0.07, 0.07, 0.07};
    }
  }

  // A lit ball with a soft shadow on the ground.
  {
    const double cx = aspect * 0.5, cy = 0.66, radius = 0.13;
    const double sx = (px - cx - 0.06) / (radius * 1.3), sy = (py - (cy + radius * 0.95)) / (radius * 0.25);
    const double shadow = std::clamp(1.0 - (sx * sx + sy * sy), 0.0, 1.0);
    if (py > horizon) c = scaled(c, 1.0 - 0.45 * shadow);
    const double dx = (px - cx) / radius, dy = (py - cy) / radius, d2 = dx * dx + dy * dy;
    if (d2 < 1.0) {
      const double nz = std::sqrt(1.0 - d2);
      const double lx = -0.45, ly = -0.55, lz = 0.70;
      const double diffuse = std::max(0.0, dx * lx + dy * ly + nz * lz);
      const double reflect = std::max(0.0, 2 * nz * (dx * lx + dy * ly + nz * lz) - lz);
      Rgb ball = scaled({0.86, 0.30, 0.14}, 0.2 + 0.8 * diffuse);
      ball = mix(ball, {1, 1, 1}, 0.7 * std::pow(reflect, 40));
      c = mix(c, ball, std::clamp((1.0 - std::sqrt(d2)) * radius * h, 0.0, 1.0));
    }
  }

  // A hard-edged block with a grid of lit windows.
  {
    const double left = aspect * 0.63, right = aspect * 0.71, top = 0.36, bottom = 0.74;
    if (px >= left && px < right && py >= top && py < bottom) {
      const double wx = std::fmod((px - left) * h, 24.0), wy = std::fmod((py - top) * h, 30.0);
      const bool window = wx > 8 && wx < 18 && wy > 8 && wy < 22;
      c = window ? Rgb{0.92, 0.84, 0.52} : Rgb{0.24, 0.23, 0.26};
    }
  }

  // Wedges of vertical lines, 1 to 4 pixels wide, for fine detail.
  {
    const double left = aspect * 0.76, right = aspect * 0.96, top = 0.80, bottom = 0.94;
    if (px >= left && px < right && py >= top && py < bottom) {
      const double along = (px - left) / (right - left);
      const uint32_t lineWidth = 1 + static_cast<uint32_t>(along * 4.0);
      const bool dark = (x / lineWidth) % 2 == 0;
      c = dark ? Rgb{0.1, 0.1, 0.1} : Rgb{0.9, 0.9, 0.9};
    }
  }

  // Grain.
  const double grain = (lattice(x, y, 97) - 0.5) * 0.025;
  return {std::clamp(c.r + grain, 0.0, 1.0), std::clamp(c.g + grain, 0.0, 1.0), std::clamp(c.b + grain, 0.0, 1.0)};
}

}  // namespace

Planes makeTestPicture(const RasterLayout& layout, uint32_t width, uint32_t height) {
  Planes planes = emptyPlanes(layout, width, height);
  // Studio range: 16..235 (luma, RGB) and 16..240 around 128 (chroma) at 8 bits.
  // Range-scaled words hold black at 0 and white at 16384.
  const bool scaled = layout.storage == Storage::Scaled;
  const double unit = scaled ? 16384.0 / 219 : std::ldexp(1.0, static_cast<int>(layout.bits) - 8);
  const double offset = scaled ? 16 : 0;
  const auto code = [&](double level) { return static_cast<int32_t>(std::lround((level - offset) * unit)); };
  std::vector<Rgb> row(width);
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) row[x] = scene(x, y, width, height);
    for (uint32_t x = 0; x < width; ++x) {
      const size_t at = size_t{y} * width + x;
      const Rgb& c = row[x];
      if (layout.rgb()) {
        planes.samples[0][at] = code(16 + 219 * c.r);
        planes.samples[1][at] = code(16 + 219 * c.g);
        planes.samples[2][at] = code(16 + 219 * c.b);
      } else {
        planes.samples[0][at] = code(16 + 219 * (0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b));
      }
    }
    if (layout.rgb()) continue;
    for (uint32_t i = 0; i < planes.planeWidth[1]; ++i) {
      // Chroma of the pixel pair, averaged.
      double cb = 0, cr = 0;
      for (uint32_t x = 2 * i; x < 2 * i + 2; ++x) {
        const Rgb& c = row[x];
        const double luma = 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b;
        cb += (c.b - luma) / 1.8556;
        cr += (c.r - luma) / 1.5748;
      }
      const size_t at = size_t{y} * planes.planeWidth[1] + i;
      planes.samples[1][at] = code(128 + 224 * cb / 2);
      planes.samples[2][at] = code(128 + 224 * cr / 2);
    }
  }
  return planes;
}

}  // namespace roundtrip
