// Portable line kernels: one table walk over an extended line, instantiated for
// 16-bit and 8-bit working samples with the conditioning and output stage of
// each kernel.
#include <algorithm>
#include <cstring>

#include "resample/kernels/polyphase_kernels.h"

namespace kelzi {

namespace {

// Bounds each phase to 64 coefficients before a walk indexes them. Negative taps or edge counts
// pass, because walkReach, edgeOf and the tap loop treat them as zero.
bool tableUsable(const PolyphaseTable& t) {
  if (t.phaseCount < 1 || t.phaseCount > 11 || t.inputStep < 1 || t.edgeCount > 64) return false;
  for (int32_t j = 0; j < t.phaseCount; ++j) {
    if (t.phaseOffset[j] < 0 || t.phaseOffset[j] > 64 || t.phaseTaps[j] > 64 || t.phaseRow[j] < 0) return false;
    if (t.phaseTaps[j] > 0 && t.phaseRow[j] + t.phaseTaps[j] > 64) return false;
  }
  return true;
}

// Rounds up, so a partly filled last period still yields all its phases: 10 inputs at step 4 make
// 3 periods.
int32_t periodsOf(const PolyphaseTable& t, int32_t n) { return (n + t.inputStep - 1) / t.inputStep; }

// Extended-line positions a walk of `periods` periods reads, with `advance`
// positions per period.
size_t walkReach(const PolyphaseTable& t, int32_t periods, int32_t advance) {
  size_t reach = 0;
  for (int32_t j = 0; j < t.phaseCount; ++j) {
    const int32_t taps = std::max(t.phaseTaps[j], 0);
    // Needs at least one period, or periods - 1 would wrap in size_t. For W43 and 6 inputs there
    // are 2 periods of step 3, and the last phase reaches furthest: 3 + 2 + 8 = 13 positions.
    reach = std::max(reach, size_t(periods - 1) * size_t(advance) + size_t(t.phaseOffset[j]) + size_t(taps));
  }
  return reach;
}

int32_t edgeOf(const PolyphaseTable& t) { return std::max(t.edgeCount, 0); }

// Builds the extended line: edge copies of the first sample, the line, then
// copies of the last sample as far as `length`.
template <class T>
void extendLine(const T* line, int32_t n, int32_t edge, size_t length, T* ext) {
  for (size_t i = 0; i < length; ++i) {
    // Position i holds sample i - edge, held to the line, which needs n >= 1 for a valid range.
    // With edge 3 and n 6, positions 0 to 3 give the first sample and positions from 8 on the
    // last.
    const int64_t s = std::clamp<int64_t>(static_cast<int64_t>(i) - edge, 0, n - 1);
    ext[i] = line[s];
  }
}

// The walk: per period and phase the weighted sum of the extended line (wrapping
// 32-bit arithmetic), handed to emit in output order.
template <class T, class Emit>
void walkTable(const T* ext, const PolyphaseTable& t, int32_t periods, int32_t advance, Emit emit) {
  int32_t o = 0;
  for (int32_t k = 0; k < periods; ++k) {
    const T* base = ext + size_t(k) * size_t(advance);
    for (int32_t j = 0; j < t.phaseCount; ++j) {
      // The sum is unsigned because signed overflow would be undefined; the cast back to int32_t
      // gives the wrapped value its sign.
      uint32_t acc = 0;
      // Offsets count from the period's start in the extended line, edge copies included. W43
      // leads with 3 copies and its phase 0 has its only weight at tap 3, so period k takes source
      // sample 3k.
      const T* p = base + t.phaseOffset[j];
      const int32_t* w = t.coefficients + t.phaseRow[j];
      for (int32_t i = 0; i < t.phaseTaps[j]; ++i)
        acc += static_cast<uint32_t>(static_cast<int64_t>(p[i]) * w[i]);
      emit(o++, static_cast<int32_t>(acc));
    }
  }
}

// Conditioned 16-bit sample: clamp to [-508, 507], then the nearest multiple of 4.
int16_t condition(int32_t v) {
  v = std::clamp(v, -508, 507);
  // Halves move away from zero: 6 becomes 8 and -6 becomes -8. The upper limit 507 rounds to 127
  // quarters and so becomes 508, which makes the result range -508 to 508.
  return static_cast<int16_t>(4 * std::clamp(roundQuarter(v), -128, 127));
}

// Samples are four times their code and most 16-bit filter rows sum to 2048, so a flat line of
// code 100 gives 400 * 2048 / 8192 = 100. The clamp catches overshoot from negative weights.
int32_t code(int32_t acc) { return std::clamp(roundQ13(acc), -128, 127); }

// Walk of a 16-bit working line (already conditioned) through the work span.
template <class Emit>
bool walk16(const int16_t* line, int32_t n, const PolyphaseTable& t, WorkSpan<int16_t> work, Emit emit) {
  const int32_t periods = periodsOf(t, n);
  const size_t length = std::max(walkReach(t, periods, t.inputStep), size_t(edgeOf(t)) + size_t(n));
  if (length > work.capacity || work.data == nullptr) return false;
  // The whole line is copied before the first output is emitted, so the walk reads only the work
  // span.
  extendLine(line, n, edgeOf(t), length, work.data);
  walkTable(work.data, t, periods, t.inputStep, emit);
  return true;
}

// Makes the same size test as walk16, but ahead of any conditioning, so that a refused call leaves
// the source as it was. Keep the two length formulas equal.
bool fits16(const PolyphaseTable& t, int32_t n, WorkSpan<int16_t> work) {
  if (n < 1 || !tableUsable(t) || work.data == nullptr) return false;
  const int32_t periods = periodsOf(t, n);
  return std::max(walkReach(t, periods, t.inputStep), size_t(edgeOf(t)) + size_t(n)) <= work.capacity;
}

}  // namespace

int32_t polyphaseOutputCount(const PolyphaseTable& table, int32_t n) {
  if (!tableUsable(table)) return -1;
  if (n < 1) return 0;
  // Callers can size the destination with this: 10 inputs through N34 give 3 phases * 3 periods =
  // 9 outputs, the same number the walk emits.
  return table.phaseCount * periodsOf(table, n);
}

bool widenLinePortable(int16_t* source, int16_t* destination, int32_t n, const PolyphaseTable& table,
                       bool offsetBinary, WorkSpan<int16_t> work) {
  if (!fits16(table, n, work)) return false;
  // The source is overwritten with signed values, so an offset-binary line must not be passed
  // through here twice: 512 would be subtracted again.
  for (int32_t i = 0; i < n; ++i) source[i] = condition(source[i] - (offsetBinary ? 512 : 0));
  return walk16(source, n, table, work, [&](int32_t o, int32_t acc) {
    // Code -128 would give -512 and is raised to -508, output 4; code 127 gives 508 and is lowered
    // to 504, output 1016.
    destination[o] = static_cast<int16_t>(std::clamp(4 * code(acc), -508, 504) + 512);
  });
}

bool narrowLinePortable(int16_t* source, int16_t* destination, int32_t n, const PolyphaseTable& table,
                        WorkSpan<int16_t> work) {
  if (!fits16(table, n, work)) return false;
  for (int32_t i = 0; i < n; ++i) source[i] = condition(source[i]);
  return walk16(source, n, table, work, [&](int32_t o, int32_t acc) {
    // Signed output without the 512 offset. Code 127 gives 508, which is cut to 507, so the
    // highest output is not a multiple of 4.
    destination[o] = static_cast<int16_t>(std::clamp(4 * code(acc), -508, 507));
  });
}

bool resampleLine8Portable(const uint8_t* source, uint8_t* destination, int32_t n,
                           const PolyphaseTable& table, WorkSpan<int16_t> work) {
  if (!fits16(table, n, work)) return false;
  // The converted samples go straight into the extended line's middle.
  const int32_t periods = periodsOf(table, n);
  const size_t length = std::max(walkReach(table, periods, table.inputStep), size_t(edgeOf(table)) + size_t(n));
  // Only the ends are clamped, with no rounding back to a multiple of 4: 0 gives -508 instead of
  // -512, and 255 gives 507 instead of 508.
  auto convert = [](uint8_t s) { return static_cast<int16_t>(std::clamp(4 * int32_t{s} - 512, -508, 507)); };
  for (size_t i = 0; i < length; ++i) {
    const int64_t s = std::clamp<int64_t>(static_cast<int64_t>(i) - edgeOf(table), 0, n - 1);
    work.data[i] = convert(source[s]);
  }
  walkTable(work.data, table, periods, table.inputStep, [&](int32_t o, int32_t acc) {
    destination[o] = static_cast<uint8_t>(code(acc) + 128);
  });
  return true;
}

bool widenLine8Portable(uint8_t* source, uint8_t* destination, int32_t n, const PolyphaseTable& table,
                        WorkSpan<int16_t> work) {
  if (!fits16(table, n, work)) return false;
  const int32_t periods = periodsOf(table, n);
  const size_t length = std::max(walkReach(table, periods, table.inputStep), size_t(edgeOf(table)) + size_t(n));
  // Conditioning: code s - 128 on the 10-bit scale, clamped like every 16-bit
  // line; the source keeps the code it was filtered with.
  for (int32_t i = 0; i < n; ++i) {
    // Only code 0 changes: -512 is clamped to -508 and stored back as 1. Code 255 goes 508, 507,
    // then rounds back to 508 and stays 255.
    const int16_t c = condition(4 * int32_t{source[i]} - 512);
    source[i] = static_cast<uint8_t>(c / 4 + 128);
  }
  for (size_t i = 0; i < length; ++i) {
    const int64_t s = std::clamp<int64_t>(static_cast<int64_t>(i) - edgeOf(table), 0, n - 1);
    // Must follow the conditioning loop, since it reads the codes stored there. Code 255 enters
    // the filter as 508 here, where resampleLine8Portable uses 507.
    work.data[i] = static_cast<int16_t>(4 * (int32_t{source[s]} - 128));
  }
  walkTable(work.data, table, periods, table.inputStep, [&](int32_t o, int32_t acc) {
    destination[o] = static_cast<uint8_t>(code(acc) + 128);
  });
  return true;
}

bool narrowLine8x4Portable(const uint8_t* source, uint8_t* destination, int32_t n,
                           const PolyphaseTable& table, WorkSpan<uint8_t> work) {
  if (n < 1 || !tableUsable(table) || work.data == nullptr) return false;
  const int32_t periods = periodsOf(table, n);
  const size_t length = std::max(walkReach(table, periods, table.inputStep), size_t(edgeOf(table)) + size_t(n));
  if (length > work.capacity) return false;
  extendLine(source, n, edgeOf(table), length, work.data);
  walkTable(work.data, table, periods, table.inputStep, [&](int32_t o, int32_t acc) {
    // Samples are unscaled bytes and the N14 weights sum to 2048, so dividing by 2048 keeps a flat
    // line: (100 * 2048 + 1024) >> 11 = 100. Negative sums are clamped to 0.
    destination[o] = static_cast<uint8_t>(std::clamp((acc + 1024) >> 11, 0, 255));
  });
  return true;
}

bool widenLine8x4Portable(const uint8_t* source, uint8_t* destination, int32_t n,
                          const PolyphaseTable& table, WorkSpan<uint8_t> work) {
  if (n < 1 || !tableUsable(table) || work.data == nullptr) return false;
  // Zero-stuffed line: edge units (0, 0, 0, first, 0, 0, 0), a unit (s, 0, 0, 0)
  // per sample, edge + 1 units (last, 0, 0, 0), then zeros as far as the taps reach.
  const int32_t edge = edgeOf(table);
  const int32_t periods = periodsOf(table, n);
  // At step 1 this is 4 positions, one zero-stuffed unit per sample.
  const int32_t advance = table.inputStep + 3;
  const size_t stuffed = 7 * size_t(edge) + 4 * size_t(n) + 4 * size_t(edge + 1);
  const size_t length = std::max(walkReach(table, periods, advance), stuffed);
  if (length > work.capacity) return false;
  uint8_t* ext = work.data;
  // The loops below write only the sample positions; the zeros between them and after the line
  // come from this clear.
  std::memset(ext, 0, length);
  size_t at = 0;
  // With one edge copy the first sample lands at position 7, four after its copy at position 3.
  // W41 phase 0 then puts its 466 weight on that sample and 23 on each neighbour.
  for (int32_t e = 0; e < edge; ++e, at += 7) ext[at + 3] = source[0];
  for (int32_t i = 0; i < n; ++i, at += 4) ext[at] = source[i];
  // The W41 phases read up to two samples past the current one, so the last period needs two
  // copies of the last sample, which edge 1 provides.
  for (int32_t e = 0; e <= edge; ++e, at += 4) ext[at] = source[n - 1];
  walkTable(ext, table, periods, advance, [&](int32_t o, int32_t acc) {
    destination[o] = static_cast<uint8_t>(std::clamp((acc + 256) >> 9, 0, 255));
  });
  return true;
}

// Output j is centred on sample 2j, and the weights sum to 2048. An odd last sample gets no output
// of its own: n = 5 gives outputs centred on 0 and 2.
void narrowLine8x2(const uint8_t* s, uint8_t* destination, int32_t n) {
  static constexpr int32_t kWeights[7] = {8, 160, 503, 706, 503, 160, 8};
  auto at = [&](int32_t i) { return int32_t{s[std::clamp(i, 0, n - 1)]}; };
  for (int32_t j = 0; j < n / 2; ++j) {
    int32_t sum = 1024;
    for (int32_t t = 0; t < 7; ++t) sum += kWeights[t] * at(2 * j - 3 + t);
    destination[j] = static_cast<uint8_t>(std::clamp(sum >> 11, 0, 255));
  }
}

void widenLine8x2(const uint8_t* s, uint8_t* destination, int32_t n) {
  auto at = [&](int32_t i) { return int32_t{s[std::clamp(i, 0, n - 1)]}; };
  for (int32_t i = 0; i < n; ++i) {
    const int32_t cosited = 90 * at(i - 1) + 844 * at(i) + 90 * at(i + 1) + 512;
    // Lies midway between samples i and i + 1. Both filters sum to 1024, but the negative outer
    // weights can overshoot: 0, 255, 255, 0 gives 262, clamped to 255. With n = 1 both outputs
    // equal the sample.
    const int32_t halfway = -15 * at(i - 1) + 527 * at(i) + 527 * at(i + 1) - 15 * at(i + 2) + 512;
    destination[2 * i] = static_cast<uint8_t>(std::clamp(cosited >> 10, 0, 255));
    destination[2 * i + 1] = static_cast<uint8_t>(std::clamp(halfway >> 10, 0, 255));
  }
}

}  // namespace kelzi
