// SSE2 form of the 8-bit fixed-ratio widening: the line is widened to 16-bit
// lanes once (edges replicated, so no load leaves it), and each output is one
// multiply-add of its 8-sample window, oldest first, by the phase row held in
// reversed tap order.
#include <emmintrin.h>

#include <vector>

#include "resample/kernels/widen_line8.h"

namespace kelzi {

void widenLine8Sse2(const uint8_t* source, uint32_t w, uint8_t* destination, const PhaseTable8& table,
                    bool fourPhase) {
  // Samples from position -7 to the last newest index an output reaches.
  constexpr int kLead = 7;
  const uint32_t outputs = widenedLength8(w, fourPhase);
  const size_t span = size_t{w} + 16;
  alignas(16) int16_t local[1024 + 16 + kLead + 8];
  std::vector<int16_t> heap;
  int16_t* line = local;
  if (span + kLead + 8 > sizeof local / sizeof local[0]) {
    heap.resize(span + kLead + 8);
    line = heap.data();
  }
  for (size_t i = 0; i < span + kLead + 8; ++i) {
    const int64_t m = static_cast<int64_t>(i) - kLead;
    line[i] = source[m < 0 ? 0 : (m >= w ? w - 1 : m)];
  }
  __m128i rows[4];
  const int phases = fourPhase ? 4 : 3;
  for (int p = 0; p < phases; ++p) {
    const int16_t* c = table.coefficients + 8 * p;
    rows[p] = _mm_setr_epi16(c[7], c[6], c[5], c[4], c[3], c[2], c[1], c[0]);
  }
  const __m128i round = _mm_set1_epi32(1024);
  for (uint32_t j = 0; j < outputs; ++j) {
    int phase;
    int64_t newest;
    widenSchedule8(j, fourPhase, phase, newest);
    // Window x[newest - 7 .. newest], oldest first.
    const __m128i window = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + newest));
    __m128i sum = _mm_madd_epi16(window, rows[phase]);
    sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, _MM_SHUFFLE(1, 0, 3, 2)));
    sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, _MM_SHUFFLE(2, 3, 0, 1)));
    __m128i v = _mm_srai_epi32(_mm_add_epi32(sum, round), 11);
    v = _mm_packs_epi32(v, v);
    v = _mm_packus_epi16(v, v);
    destination[j] = static_cast<uint8_t>(_mm_cvtsi128_si32(v));
  }
}

}  // namespace kelzi
