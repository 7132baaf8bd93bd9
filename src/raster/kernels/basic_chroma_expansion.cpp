#include "raster/kernels/basic_chroma_expansion.h"

#include <algorithm>
#include <cstring>

namespace kelzi {

namespace {

uint16_t q(uint16_t a) {
  const int32_t v = static_cast<int16_t>(a) >> 6;
  return static_cast<uint16_t>(std::clamp(v, 0, 255) << 6);
}

uint16_t m(uint16_t a, uint16_t b) {
  const int32_t v = (int32_t{static_cast<int16_t>(a)} + static_cast<int16_t>(b)) >> 7;
  return static_cast<uint16_t>(std::clamp(v, 0, 255) << 6);
}

constexpr uint32_t kBlock = 64;

// Vertically halved chroma at full size: the eight rows of `top` become the
// sixteen rows of top and bottom. `leading` rows repeat first (Z) or last (X).
void expandRows8(uint16_t* top, uint16_t* bottom, bool repeatFirst) {
  uint16_t in[kBlock];
  std::memcpy(in, top, sizeof in);
  auto row = [&](int r) { return in + 8 * r; };
  // Output row o takes copy(row) or mean(row a, row b).
  struct Step {
    int8_t a, b;  // b < 0: a copy
  };
  static constexpr Step kX[16] = {{0, -1}, {1, -1}, {0, 2}, {1, 3}, {2, -1}, {3, -1}, {2, 4}, {3, 5},
                                  {4, -1}, {5, -1}, {4, 6}, {5, 7}, {6, -1}, {7, -1}, {6, -1}, {7, -1}};
  static constexpr Step kZ[16] = {{0, -1}, {1, -1}, {0, -1}, {1, -1}, {0, 2}, {1, 3}, {2, -1}, {3, -1},
                                  {2, 4}, {3, 5}, {4, -1}, {5, -1}, {4, 6}, {5, 7}, {6, -1}, {7, -1}};
  const Step* steps = repeatFirst ? kZ : kX;
  for (int o = 0; o < 16; ++o) {
    uint16_t* dst = (o < 8 ? top : bottom) + 8 * (o % 8);
    const Step s = steps[o];
    for (int i = 0; i < 8; ++i) dst[i] = s.b < 0 ? q(row(s.a)[i]) : m(row(s.a)[i], row(s.b)[i]);
  }
}

// Vertically halved chroma at half size: rows of four samples.
void expandRows8Half(uint16_t* top, uint16_t* bottom, bool repeatFirst) {
  uint16_t in[16];
  std::memcpy(in, top, sizeof in);
  struct Step {
    int8_t a, b;
  };
  static constexpr Step kX[8] = {{0, -1}, {0, 1}, {1, -1}, {1, 2}, {2, -1}, {2, 3}, {3, -1}, {3, -1}};
  static constexpr Step kZ[8] = {{0, -1}, {0, -1}, {0, 1}, {1, -1}, {1, 2}, {2, -1}, {2, 3}, {3, -1}};
  const Step* steps = repeatFirst ? kZ : kX;
  for (int o = 0; o < 8; ++o) {
    uint16_t* dst = (o < 4 ? top : bottom) + 4 * (o % 4);
    const Step s = steps[o];
    for (int i = 0; i < 4; ++i) dst[i] = s.b < 0 ? q(in[4 * s.a + i]) : m(in[4 * s.a + i], in[4 * s.b + i]);
  }
}

// Horizontally halved chroma at full size: each row's halves doubled into the
// same row of top and of bottom.
void expandColumns32(uint16_t* top, uint16_t* bottom, bool hold) {
  for (int r = 0; r < 8; ++r) {
    uint16_t c[8];
    std::memcpy(c, top + 8 * r, sizeof c);
    uint16_t* left = top + 8 * r;
    uint16_t* right = bottom + 8 * r;
    left[0] = q(c[0]), left[1] = m(c[0], c[1]), left[2] = q(c[1]), left[3] = m(c[1], c[2]);
    left[4] = q(c[2]), left[5] = m(c[2], c[3]), left[6] = q(c[3]), left[7] = hold ? q(c[3]) : m(c[3], c[4]);
    right[0] = q(c[4]), right[1] = m(c[4], c[5]), right[2] = q(c[5]), right[3] = m(c[5], c[6]);
    right[4] = q(c[6]), right[5] = m(c[6], c[7]), right[6] = q(c[7]), right[7] = q(c[7]);
  }
}

// Horizontally halved chroma at half size: groups of four samples of the top
// block; the bottom block takes the odd groups 1, 3, 5, 7, the top keeps
// group 0 and takes the even groups 2, 4, 6, 8.
void regroup32Half(uint16_t* top, uint16_t* bottom) {
  for (uint32_t i = 0; i < kBlock; ++i) top[i] = q(top[i]), bottom[i] = q(bottom[i]);
  uint16_t in[kBlock];
  std::memcpy(in, top, sizeof in);
  for (int g = 0; g < 4; ++g) std::memcpy(bottom + 4 * g, in + 4 * (2 * g + 1), 8);
  for (int g = 1; g <= 4; ++g) std::memcpy(top + 4 * g, in + 4 * (2 * g), 8);
}

// Quarter size: top keeps s0, s1 and takes s4, s5; bottom takes s2, s3, s6, s7.
void regroup32Quarter(uint16_t* top, uint16_t* bottom) {
  for (uint32_t i = 0; i < kBlock; ++i) top[i] = q(top[i]), bottom[i] = q(bottom[i]);
  uint16_t s[8];
  std::memcpy(s, top, sizeof s);
  top[2] = s[4], top[3] = s[5];
  bottom[0] = s[2], bottom[1] = s[3], bottom[2] = s[6], bottom[3] = s[7];
}

}  // namespace

void expandHalvedChromaBasic(uint16_t* mb, const ChromaBlockOffsets& o, uint32_t form, uint32_t scale,
                             bool holdLastChroma) {
  uint16_t* crTop = mb + 8 * size_t{o.crUpper};
  uint16_t* crBottom = mb + 8 * size_t{o.crLower};
  uint16_t* cbTop = mb + 8 * size_t{o.cbUpper};
  uint16_t* cbBottom = mb + 8 * size_t{o.cbLower};
  if (form == kChromaHalvedDown) {
    if (scale == 1) {
      expandRows8(crTop, crBottom, false);
      expandRows8(cbTop, cbBottom, true);
    } else if (scale == 2) {
      expandRows8Half(crTop, crBottom, false);
      expandRows8Half(cbTop, cbBottom, true);
    } else if (scale == 4) {
      uint16_t cr[8], cb[8];
      std::memcpy(cr, crTop, sizeof cr);
      std::memcpy(cb, cbTop, sizeof cb);
      for (int i = 0; i < 4; ++i) crTop[i] = q(cr[i]), crBottom[i] = q(cr[4 + i]);
      const uint16_t out[8] = {q(cb[0]),        q(cb[1]),        m(cb[0], cb[2]), m(cb[1], cb[3]),
                               m(cb[2], cb[4]), m(cb[3], cb[5]), m(cb[4], cb[6]), m(cb[5], cb[7])};
      std::memcpy(cbTop, out, sizeof out);
      std::memcpy(cbBottom, out + 4, 8);
    }
  } else if (form == kChromaHalvedAcross) {
    if (scale == 1) {
      expandColumns32(crTop, crBottom, holdLastChroma);
      expandColumns32(cbTop, cbBottom, holdLastChroma);
    } else if (scale == 2) {
      regroup32Half(crTop, crBottom);
      regroup32Half(cbTop, cbBottom);
    } else if (scale == 4) {
      regroup32Quarter(crTop, crBottom);
      regroup32Quarter(cbTop, cbBottom);
    }
  }
}

}  // namespace kelzi
