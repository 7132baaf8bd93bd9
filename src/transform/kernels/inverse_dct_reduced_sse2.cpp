// SSE2 reduced-size inverse DCT kernels: the first pass on the eight word
// positions of a stored row at once, the second on the four results after a
// transpose; every product one signed 16x16-bit multiply keeping the upper half.
#include "transform/kernels/inverse_dct_reduced.h"
#include "transform/kernels/simd_common_sse2.h"

namespace kelzi {
namespace {

using namespace simd;

template <const ReducedPass& P>
struct VectorReduced {
  using V = __m128i;
  static V add(V a, V b) { return _mm_add_epi16(a, b); }
  static V sub(V a, V b) { return _mm_sub_epi16(a, b); }
  template <idct::Product Q>
  static V product(V x) {
    constexpr ReducedProduct p = P[static_cast<int>(Q)];
    return _mm_slli_epi16(_mm_mulhi_epi16(_mm_slli_epi16(x, p.pre), _mm_set1_epi16(p.c)), p.post);
  }
};

// The prescale vector: `low` at word positions 0 and 1, `high` at 2 to 7.
inline __m128i prescale(const int16_t t[2]) {
  return _mm_setr_epi16(t[0], t[0], t[1], t[1], t[1], t[1], t[1], t[1]);
}

inline __m128i prescaled(__m128i row, const int16_t t[2], int post) {
  return _mm_sll_epi16(_mm_mulhi_epi16(row, prescale(t)), _mm_cvtsi32_si128(post));
}

template <class F>
void reducedBlock(const int16_t* coeffs, int16_t* samples, bool luma) {
  using reduced::kT1, reduced::kT2, reduced::kTA, reduced::kTB, reduced::kTC;
  __m128i rows[8];
  for (int k = 0; k < 8; ++k) {
    rows[k] = _mm_slli_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(coeffs + 8 * k)), F::kLoadShift);
  }
  const __m128i zero = _mm_setzero_si128();
  __m128i p[8] = {zero, zero, zero, zero, zero, zero, zero, zero};  // p[x]: lanes are the word positions
  if (luma) {
    const int post = F::kLumaPrescalePost;
    const __m128i in[4] = {prescaled(rows[0], kTA, post), prescaled(rows[2], kTB, post),
                           prescaled(rows[4], kTC, post), prescaled(rows[6], kTC, post)};
    idct::evenHalf<VectorReduced<F::kLuma1>>(in, p);
  } else {
    __m128i in[8], o[8];
    for (int k = 0; k < 8; ++k) in[k] = prescaled(rows[k], k < 2 ? kT1 : kT2, F::kChromaPrescalePost);
    idct::butterfly<VectorReduced<F::kChroma1>>(in, o);
    for (int x = 0; x < 4; ++x) p[x] = o[2 * x];
  }
  transpose8x8Epi16(p);  // p[c]: lanes 0-3 are the four results
  p[0] = _mm_add_epi16(p[0], _mm_set1_epi16(luma ? F::kLumaOffset : F::kChromaOffset));
  __m128i y[8];
  if (luma) {
    idct::butterfly<VectorReduced<F::kLuma2>>(p, y);
  } else {
    idct::butterfly<VectorReduced<F::kChroma2>>(p, y);
  }
  const __m128i round = _mm_set1_epi16(luma ? F::kLumaRound : F::kChromaRound);
  const __m128i shift = _mm_cvtsi32_si128(luma ? F::kLumaShift : F::kChromaShift);
  const __m128i maxValue = _mm_set1_epi16(F::kMaxValue);
  for (int r = 0; r < 8; ++r) {
    __m128i s = _mm_sra_epi16(_mm_add_epi16(y[r], round), shift);
    s = _mm_min_epi16(_mm_max_epi16(s, zero), maxValue);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(samples + 4 * r), s);
  }
}

}  // namespace

void inverseDctReduced8Sse2(const int16_t* coeffs, int16_t* samples, bool luma) {
  reducedBlock<ReducedForm8>(coeffs, samples, luma);
}

void inverseDctReduced10Sse2(const int16_t* coeffs, int16_t* samples, bool luma) {
  reducedBlock<ReducedForm10>(coeffs, samples, luma);
}

}  // namespace kelzi
