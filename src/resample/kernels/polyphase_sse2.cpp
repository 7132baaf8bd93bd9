// SSE2 forms of the polyphase line kernels for the tables in service (4 : 3
// and 3 : 2 widening, 3 : 4 and 2 : 3 narrowing). One engine serves all of
// them: per output the window of its phase is loaded (8 or 16 samples) and
// multiplied against the phase's weights with pmaddwd; four outputs' partial
// sums are reduced together and finished in one vector. Periods whose window
// would leave the line read a small edge copy on the stack instead, so the
// kernels never read outside the line.
#include <emmintrin.h>

#include <algorithm>
#include <cstring>

#include "resample/kernels/polyphase_kernels.h"

namespace kelzi {

namespace {

struct SimdPhase {
  int32_t offset = 0;
  int32_t loads = 1;  // 8-sample windows read
  __m128i weights[2];
};

struct SimdTable {
  int32_t phaseCount = 0;
  int32_t inputStep = 1;
  int32_t edgeCount = 0;
  int32_t reach = 0;  // window positions a period reads, from its start
  SimdPhase phase[11];
};

constexpr int32_t kEdgeBuffer = 32;

SimdTable buildSimdTable(const PolyphaseTable& t) {
  SimdTable s;
  s.phaseCount = t.phaseCount;
  s.inputStep = t.inputStep;
  s.edgeCount = t.edgeCount;
  for (int32_t j = 0; j < t.phaseCount; ++j) {
    alignas(16) int16_t w[16] = {};
    for (int32_t i = 0; i < t.phaseTaps[j]; ++i) w[i] = static_cast<int16_t>(t.coefficients[t.phaseRow[j] + i]);
    SimdPhase& p = s.phase[j];
    p.offset = t.phaseOffset[j];
    p.loads = t.phaseTaps[j] > 8 ? 2 : 1;
    p.weights[0] = _mm_load_si128(reinterpret_cast<const __m128i*>(w));
    p.weights[1] = _mm_load_si128(reinterpret_cast<const __m128i*>(w + 8));
    s.reach = std::max(s.reach, p.offset + 8 * p.loads);
  }
  return s;
}

// Built-in weight sets, one per table in service (luma and chroma records of a
// ratio hold the same values).
const SimdTable* builtInTable(const PolyphaseTable& t) {
  static const SimdTable w43 = buildSimdTable(kW43);
  static const SimdTable w32 = buildSimdTable(kW32Luma);
  static const SimdTable n34 = buildSimdTable(kN34);
  static const SimdTable n23 = buildSimdTable(kN23Luma);
  if (&t == &kW43) return &w43;
  if (&t == &kW32Luma || &t == &kW32Chroma) return &w32;
  if (&t == &kN34) return &n34;
  if (&t == &kN23Luma || &t == &kN23Chroma) return &n23;
  return nullptr;
}

inline __m128i loadu(const int16_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void storeu(int16_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

inline __m128i clamp16(__m128i v, int16_t lo, int16_t hi) {
  return _mm_min_epi16(_mm_max_epi16(v, _mm_set1_epi16(lo)), _mm_set1_epi16(hi));
}

// Lane sums of four vectors of 32-bit partial sums: {sum a, sum b, sum c, sum d}.
inline __m128i reduce4(__m128i a, __m128i b, __m128i c, __m128i d) {
  const __m128i ab = _mm_add_epi32(_mm_unpacklo_epi32(a, b), _mm_unpackhi_epi32(a, b));
  const __m128i cd = _mm_add_epi32(_mm_unpacklo_epi32(c, d), _mm_unpackhi_epi32(c, d));
  return _mm_add_epi32(_mm_unpacklo_epi64(ab, cd), _mm_unpackhi_epi64(ab, cd));
}

// Codes of four sums: divided by 8192 with halves away from zero, limited to
// [-128, 127], as 16-bit lanes 0-3.
inline __m128i codes(__m128i acc) {
  const __m128i sign = _mm_srai_epi32(acc, 31);
  const __m128i magnitude = _mm_sub_epi32(_mm_xor_si128(acc, sign), sign);
  __m128i r = _mm_srli_epi32(_mm_add_epi32(magnitude, _mm_set1_epi32(4096)), 13);
  r = _mm_sub_epi32(_mm_xor_si128(r, sign), sign);
  return clamp16(_mm_packs_epi32(r, r), -128, 127);
}

// The engine: outputs in order, handed to finish(sums, first output, count)
// four at a time (fewer at the end).
template <class Finish>
void runEngine(const int16_t* line, int32_t n, const SimdTable& t, Finish finish) {
  const int32_t periods = (n + t.inputStep - 1) / t.inputStep;
  alignas(16) int16_t edge[kEdgeBuffer];
  __m128i partial[4];
  int filled = 0;
  int32_t first = 0;
  for (int32_t k = 0; k < periods; ++k) {
    const int64_t start = int64_t{k} * t.inputStep - t.edgeCount;
    const int16_t* base;
    if (start >= 0 && start + t.reach <= n) {
      base = line + start;
    } else {
      for (int32_t i = 0; i < t.reach; ++i) edge[i] = line[std::clamp<int64_t>(start + i, 0, n - 1)];
      base = edge;
    }
    for (int32_t j = 0; j < t.phaseCount; ++j) {
      const SimdPhase& p = t.phase[j];
      __m128i v = _mm_madd_epi16(loadu(base + p.offset), p.weights[0]);
      if (p.loads == 2) v = _mm_add_epi32(v, _mm_madd_epi16(loadu(base + p.offset + 8), p.weights[1]));
      partial[filled++] = v;
      if (filled == 4) {
        finish(reduce4(partial[0], partial[1], partial[2], partial[3]), first, 4);
        first += 4;
        filled = 0;
      }
    }
  }
  if (filled > 0) {
    for (int i = filled; i < 4; ++i) partial[i] = _mm_setzero_si128();
    finish(reduce4(partial[0], partial[1], partial[2], partial[3]), first, filled);
  }
}

inline void storeWords(int16_t* destination, __m128i v, int count) {
  if (count == 4) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(destination), v);
  } else {
    alignas(16) int16_t lanes[8];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), v);
    std::memcpy(destination, lanes, sizeof(int16_t) * size_t(count));
  }
}

// In-place conditioning of a 16-bit line: (offset removed,) clamp to
// [-508, 507], nearest multiple of 4 with halves away from zero.
void conditionLine(int16_t* line, int32_t n, bool offsetBinary) {
  const __m128i offset = _mm_set1_epi16(offsetBinary ? 512 : 0);
  int32_t i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m128i v = clamp16(_mm_subs_epi16(loadu(line + i), offset), -508, 507);
    const __m128i sign = _mm_srai_epi16(v, 15);
    const __m128i magnitude = _mm_sub_epi16(_mm_xor_si128(v, sign), sign);
    __m128i q = _mm_srli_epi16(_mm_add_epi16(magnitude, _mm_set1_epi16(2)), 2);
    q = _mm_sub_epi16(_mm_xor_si128(q, sign), sign);
    storeu(line + i, _mm_slli_epi16(q, 2));
  }
  for (; i < n; ++i) {
    const int32_t v = std::clamp(int32_t{line[i]} - (offsetBinary ? 512 : 0), -508, 507);
    line[i] = static_cast<int16_t>(4 * roundQuarter(v));
  }
}

}  // namespace

bool widenLineSse2(int16_t* source, int16_t* destination, int32_t n, const PolyphaseTable& table,
                   bool offsetBinary, WorkSpan<int16_t> work) {
  const SimdTable* t = builtInTable(table);
  if (t == nullptr) return widenLinePortable(source, destination, n, table, offsetBinary, work);
  if (n < 1) return false;
  conditionLine(source, n, offsetBinary);
  runEngine(source, n, *t, [&](__m128i acc, int32_t first, int count) {
    const __m128i v = clamp16(_mm_slli_epi16(codes(acc), 2), -508, 504);
    storeWords(destination + first, _mm_add_epi16(v, _mm_set1_epi16(512)), count);
  });
  return true;
}

bool narrowLineSse2(int16_t* source, int16_t* destination, int32_t n, const PolyphaseTable& table,
                    WorkSpan<int16_t> work) {
  const SimdTable* t = builtInTable(table);
  if (t == nullptr) return narrowLinePortable(source, destination, n, table, work);
  if (n < 1) return false;
  conditionLine(source, n, false);
  runEngine(source, n, *t, [&](__m128i acc, int32_t first, int count) {
    storeWords(destination + first, clamp16(_mm_slli_epi16(codes(acc), 2), -508, 507), count);
  });
  return true;
}

bool resampleLine8Sse2(const uint8_t* source, uint8_t* destination, int32_t n, const PolyphaseTable& table,
                       WorkSpan<int16_t> work) {
  const SimdTable* t = builtInTable(table);
  if (t == nullptr || n < 1 || work.data == nullptr || work.capacity < size_t(n))
    return resampleLine8Portable(source, destination, n, table, work);
  int16_t* converted = work.data;
  // Converted samples 4s - 512, limited to [-508, 507].
  const __m128i zero = _mm_setzero_si128();
  int32_t i = 0;
  for (; i + 16 <= n; i += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
    const __m128i lo = _mm_slli_epi16(_mm_unpacklo_epi8(bytes, zero), 2);
    const __m128i hi = _mm_slli_epi16(_mm_unpackhi_epi8(bytes, zero), 2);
    storeu(converted + i, clamp16(_mm_sub_epi16(lo, _mm_set1_epi16(512)), -508, 507));
    storeu(converted + i + 8, clamp16(_mm_sub_epi16(hi, _mm_set1_epi16(512)), -508, 507));
  }
  for (; i < n; ++i) converted[i] = static_cast<int16_t>(std::clamp(4 * int32_t{source[i]} - 512, -508, 507));
  runEngine(converted, n, *t, [&](__m128i acc, int32_t first, int count) {
    const __m128i bytes = _mm_packus_epi16(_mm_add_epi16(codes(acc), _mm_set1_epi16(128)), zero);
    alignas(16) uint8_t lanes[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), bytes);
    std::memcpy(destination + first, lanes, size_t(count));
  });
  return true;
}

}  // namespace kelzi
