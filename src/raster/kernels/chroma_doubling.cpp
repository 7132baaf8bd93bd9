/*
 * Rebuilds full 4:2:2 chroma inside macroblocks whose chroma was halved, working in place on their
 * four chroma blocks. At full size each component's single input block is copied out, read as two
 * sequences of quads and spread over its upper and lower block, across or down. At half and
 * quarter size whole rows are held by value at 8 bits, and the rows between them are filled with
 * means. In all these paths the input must be taken out before the first store, because output
 * slots overlap input slots.
 */
#include "raster/kernels/chroma_doubling.h"

#include <cstring>

namespace kelzi {

namespace {

constexpr uint16_t kKeepBits = static_cast<uint16_t>(~63u);

uint16_t keep(uint32_t v) { return static_cast<uint16_t>(v & kKeepBits); }
// Clearing the low bits comes after the rounding, so 64 and 128 average to 96 but are stored as
// 64.
uint16_t avg(uint16_t a, uint16_t b) { return keep((uint32_t{a} + b + 1) >> 1); }

// Quad j (0-7) of sequence L (right = false) or R of block `b`.
const uint16_t* quad(const uint16_t* b, bool right, int j) {
  // The second four quads run back up the rows in their right halves: quad 5 of R is row 6,
  // samples 4 to 7, which starts at b + 52.
  const int row = j < 4 ? (right ? 4 + j : j) : (right ? 11 - j : 7 - j);
  return b + 8 * row + (j < 4 ? 0 : 4);
}

// Eight output samples from the 4-sample quad x; `next` is the first sample
// after it, or null.
void widen(const uint16_t* x, const uint16_t* next, bool hold, uint16_t* out) {
  for (int i = 0; i < 3; ++i) {
    out[2 * i] = keep(x[i]);
    out[2 * i + 1] = avg(x[i], x[i + 1]);
  }
  out[6] = keep(x[3]);
  // The last in-between sample needs a neighbour from the following quad; without one, or when
  // held, x[3] is repeated.
  out[7] = next != nullptr && !hold ? avg(x[3], *next) : keep(x[3]);
}

void doubleAcross(const uint16_t* in, bool hold, uint16_t* upper, uint16_t* lower) {
  for (int j = 0; j < 8; ++j) {
    const uint16_t* l = quad(in, false, j);
    const uint16_t* r = quad(in, true, j);
    // Quad j of L and quad j of R form one line of 16 samples, so L borrows R's first sample while
    // R ends the line and has no neighbour.
    widen(l, r, hold, upper + 8 * j);
    widen(r, nullptr, hold, lower + 8 * j);
  }
}

// Output row k (0-15) of a vertically doubled block: quads of sequence s in
// each half of the row. holdTop: the block yields rows 0, 1 as copies (the
// second input block); else rows 14, 15 (the first).
void doubleDown(const uint16_t* in, bool holdTop, uint16_t* upper, uint16_t* lower) {
  for (int half = 0; half < 2; ++half) {
    const bool right = half == 1;
    auto s = [&](int i) { return quad(in, right, i); };
    // Rows go in groups of four, two copied and two averaged. Averages join quads two apart, so
    // even and odd quads never mix: in the first block row 2 is the mean of quads 0 and 2, row 3
    // that of quads 1 and 3.
    for (int k = 0; k < 16; ++k) {
      uint16_t* out = (k < 8 ? upper + 8 * k : lower + 8 * (k - 8)) + 4 * half;
      const int m = k / 4;
      const int phase = k % 4;
      const uint16_t* a = nullptr;
      const uint16_t* b = nullptr;
      if (!holdTop) {
        if (phase < 2) {
          a = s(2 * m + phase);
        } else if (m < 3) {
          a = s(2 * m + phase - 2);
          b = s(2 * m + phase);
        } else {
          a = s(phase + 4);  // rows 14, 15: quads 6, 7
        }
      } else {
        // Here the copies sit in the last two rows of a group: rows 2 and 3 are quads 0 and 1
        // again, and row 4 is the mean of quads 0 and 2.
        if (phase >= 2) {
          a = s(2 * m + phase - 2);
        } else if (m == 0) {
          a = s(phase);  // rows 0, 1: quads 0, 1
        } else {
          a = s(2 * m + phase - 2);
          b = s(2 * m + phase);
        }
      }
      // A null b marks a copied row, which still loses its low 6 bits.
      for (int i = 0; i < 4; ++i) out[i] = b != nullptr ? avg(a[i], b[i]) : keep(a[i]);
    }
  }
}

// Half and quarter size: rows of n samples at 8 bits.
uint16_t eightBit(uint16_t x) { return static_cast<uint16_t>(x >> 6); }
// Unlike avg, this works on values already shifted down, so the rounding up survives: 5 and 6 give
// 6.
uint16_t mean8(uint16_t a, uint16_t b) { return static_cast<uint16_t>((uint32_t{a} + b + 1) >> 1); }

template <int n>
struct ReducedRow {
  uint16_t v[n];
};

template <int n>
ReducedRow<n> rowOf(const uint16_t* block, int row) {
  ReducedRow<n> r;
  for (int i = 0; i < n; ++i) r.v[i] = eightBit(block[n * row + i]);
  return r;
}

template <int n>
ReducedRow<n> meanOf(const ReducedRow<n>& a, const ReducedRow<n>& b) {
  ReducedRow<n> r;
  for (int i = 0; i < n; ++i) r.v[i] = mean8(a.v[i], b.v[i]);
  return r;
}

template <int n>
void store(uint16_t* block, int row, const ReducedRow<n>& r) {
  for (int i = 0; i < n; ++i) block[n * row + i] = static_cast<uint16_t>(r.v[i] << 6);
}

void conditionHalf(uint16_t* mb, const ChromaBlockOffsets& at) {
  uint16_t* crUp = mb + 8 * at.crUpper;
  uint16_t* crDown = mb + 8 * at.crLower;
  uint16_t* cbUp = mb + 8 * at.cbUpper;
  uint16_t* cbDown = mb + 8 * at.cbLower;
  // The lower Cr slot arrives holding Cb and leaves holding Cr, so its rows must be saved before
  // anything is stored.
  ReducedRow<4> r[4], q[4];
  for (int i = 0; i < 4; ++i) {
    r[i] = rowOf<4>(crUp, i);
    q[i] = rowOf<4>(crDown, i);
  }
  // Cr runs out of rows at the bottom and repeats r3; Cb below repeats q0 at the top instead, the
  // same split as between the two doubleDown calls.
  const ReducedRow<4> up[4] = {r[0], meanOf(r[0], r[1]), r[1], meanOf(r[1], r[2])};
  const ReducedRow<4> down[4] = {r[2], meanOf(r[2], r[3]), r[3], r[3]};
  const ReducedRow<4> cbTop[4] = {q[0], q[0], meanOf(q[0], q[1]), q[1]};
  const ReducedRow<4> cbBottom[4] = {meanOf(q[1], q[2]), q[2], meanOf(q[2], q[3]), q[3]};
  for (int i = 0; i < 4; ++i) {
    store(crUp, i, up[i]);
    store(crDown, i, down[i]);
    store(cbUp, i, cbTop[i]);
    store(cbDown, i, cbBottom[i]);
  }
}

void conditionQuarter(uint16_t* mb, const ChromaBlockOffsets& at) {
  uint16_t* cbUp = mb + 8 * at.cbUpper;
  uint16_t* cbDown = mb + 8 * at.cbLower;
  // Row a is overwritten by the first store, so the rows are held by value. Row b goes back
  // unchanged except for its cleared low bits.
  const ReducedRow<2> a = rowOf<2>(cbUp, 0), b = rowOf<2>(cbUp, 1);
  const ReducedRow<2> c = rowOf<2>(cbDown, 0), d = rowOf<2>(cbDown, 1);
  store(cbUp, 0, meanOf(a, b));
  store(cbUp, 1, b);
  store(cbDown, 0, meanOf(c, d));
  store(cbDown, 1, meanOf(c, d));
}

}  // namespace

void conditionReducedHalvedChroma(uint16_t* macroblocks, uint32_t count, uint32_t stride, uint32_t scale,
                                  const ChromaBlockOffsets& offsets) {
  if (macroblocks == nullptr || (scale != 2 && scale != 4)) return;
  for (uint32_t m = 0; m < count; ++m) {
    // The product is formed in size_t so that a large count times stride does not wrap at 32 bits.
    uint16_t* mb = macroblocks + size_t{m} * stride;
    if (scale == 2) {
      conditionHalf(mb, offsets);
    } else {
      conditionQuarter(mb, offsets);
    }
  }
}

void doubleHalvedChroma(uint16_t* macroblocks, uint32_t count, uint32_t stride, uint32_t form,
                        const ChromaBlockOffsets& offsets, bool holdLastChroma) {
  if (macroblocks == nullptr || (form != kChromaHalvedAcross && form != kChromaHalvedDown)) return;
  for (uint32_t m = 0; m < count; ++m) {
    uint16_t* mb = macroblocks + size_t{m} * stride;
    // Both inputs are read before any output block is written.
    uint16_t cr[64];
    // The copies are required because each component's upper output block is its own input block.
    uint16_t cb[64];
    std::memcpy(cr, mb + 8 * offsets.crUpper, sizeof cr);
    std::memcpy(cb, mb + 8 * offsets.cbUpper, sizeof cb);
    uint16_t* crUp = mb + 8 * offsets.crUpper;
    uint16_t* crDown = mb + 8 * offsets.crLower;
    uint16_t* cbUp = mb + 8 * offsets.cbUpper;
    uint16_t* cbDown = mb + 8 * offsets.cbLower;
    if (form == kChromaHalvedAcross) {
      doubleAcross(cr, holdLastChroma, crUp, crDown);
      doubleAcross(cb, holdLastChroma, cbUp, cbDown);
    } else {
      // holdLastChroma plays no part in this form; the flag passed here only picks the end at
      // which rows are repeated.
      doubleDown(cr, false, crUp, crDown);
      doubleDown(cb, true, cbUp, cbDown);
    }
  }
}

}  // namespace kelzi
