/*
 * Builds the filter weights of the line resamplers at compile time and publishes them as named
 * constants. One builder packs rows of differing length and records where each starts, how many
 * taps it has and where its window begins, which is what the polyphase walks follow. The other
 * packs plain 16-bit rows and records only their number. Several names share one set of values but
 * remain separate objects.
 */
#include "resample/kernels/resampler_tables.h"

#include <initializer_list>

namespace kelzi {

namespace {

using Row = std::initializer_list<int32_t>;

// Builds a table from its phase rows; phaseRow is the running sum of the taps.
constexpr PolyphaseTable makeTable(int32_t inputStep, int32_t edgeCount,
                                   std::initializer_list<int32_t> offsets,
                                   std::initializer_list<Row> rows) {
  PolyphaseTable t{};
  t.phaseCount = static_cast<int32_t>(rows.size());
  t.inputStep = inputStep;
  t.edgeCount = edgeCount;
  int p = 0;
  // Offsets and rows pair up by position, so both lists need one entry per phase.
  for (int32_t o : offsets) t.phaseOffset[p++] = o;
  int32_t at = 0;
  p = 0;
  for (const Row& r : rows) {
    t.phaseRow[p] = at;
    t.phaseTaps[p] = static_cast<int32_t>(r.size());
    // Rows are packed without gaps: the W43 rows of 7, 8, 8 and 8 taps start at 0, 7, 15 and 23.
    // In these constexpr tables a row overrunning the coefficient array fails the build.
    for (int32_t w : r) t.coefficients[at++] = w;
    ++p;
  }
  return t;
}

constexpr PhaseTable8 makeTable8(std::initializer_list<std::initializer_list<int16_t>> rows) {
  PhaseTable8 t{};
  t.phaseCount = static_cast<int32_t>(rows.size());
  int at = 0;
  for (const auto& r : rows) {
    // No row starts are kept, so rows must have equal length for a reader to find them. The rows
    // below have 8 entries, the last a 0, which puts row j at 8j.
    for (int16_t w : r) t.coefficients[at++] = w;
  }
  return t;
}

// Outputs advance by 3/4 of a sample: phase 1 weighs samples 0 and 1 by 577 and 1834, phase 2
// weighs samples 1 and 2 equally, and phase 3 mirrors phase 1. Each row sums to 2048.
constexpr PolyphaseTable kW43Data = makeTable(
    3, 3, {0, 0, 1, 2},
    {{0, 0, 0, 2048, 0, 0, 0},
     {-13, 62, -182, 577, 1834, -307, 109, -32},
     {-30, 117, -333, 1270, 1270, -333, 117, -30},
     {-32, 109, -307, 1834, 577, -182, 62, -13}});

// The 7 edge copies put tap 7 of phase 0 on the period's first sample; the 16-tap rows centre
// between two samples, at 1 1/3 and 2 2/3.
constexpr PolyphaseTable kN34Data = makeTable(
    4, 7, {0, 1, 2},
    {{-12, 34, -43, 0, 119, -292, 449, 1538, 449, -292, 119, 0, -43, 34, -12},
     {-12, 19, 0, -61, 142, -170, 0, 1383, 968, -256, 0, 85, -73, 29, 0, -6},
     {-6, 0, 29, -73, 85, 0, -256, 968, 1383, 0, -170, 142, -61, 0, 19, -12}});

constexpr PolyphaseTable kW32Data = makeTable(
    2, 7, {0, 0, 1},
    {{0, 0, 0, 0, 0, 0, 0, 2048, 0, 0, 0, 0, 0, 0, 0},
     {-6, 16, -33, 59, -100, 170, -312, 836, 1691, -402, 205, -119, 71, -40, 21, -9},
     {-9, 21, -40, 71, -119, 205, -402, 1691, 836, -312, 170, -100, 59, -33, 16, -6}});

constexpr PolyphaseTable kN23Data = makeTable(
    3, 7, {0, 1},
    {{11, 0, -47, 82, 0, -248, 546, 1360, 546, -248, 0, 82, -47, 0, 11},
     {0, 17, -34, 0, 107, -184, 0, 1118, 1118, 0, -184, 107, 0, -34, 17, 0}});

// Q9: every row sums to 512.
constexpr PolyphaseTable kW41Data = makeTable(
    1, 1, {0, 1, 2, 3},
    {{0, 0, 0, 23, 0, 0, 0, 466, 0, 0, 0, 23, 0, 0, 0},
     {0, 0, -23, 0, 0, 0, 413, 0, 0, 0, 131, 0, 0, 0, -9},
     {0, -23, 0, 0, 0, 279, 0, 0, 0, 279, 0, 0, 0, -23, 0},
     {-9, 0, 0, 0, 131, 0, 0, 0, 413, 0, 0, 0, -23, 0, 0}});

// One output per four inputs; the symmetric row sums to 2048, matching the shift by 11 in
// narrowLine8x4Portable.
constexpr PolyphaseTable kN14Data = makeTable(
    4, 7, {0}, {{-38, -5, 48, 116, 189, 255, 300, 318, 300, 255, 189, 116, 48, -5, -38}});

// The middle rows of T4 sum to 2049, the outer rows of T3 to 2047.
constexpr PhaseTable8 kT4Data = makeTable8({{9, -5, -141, 1402, 960, -203, 26, 0},
                                            {18, -72, 87, 1667, 478, -157, 28, 0},
                                            {28, -157, 478, 1667, 87, -72, 18, 0},
                                            {26, -203, 960, 1402, -141, -5, 9, 0}});

constexpr PhaseTable8 kT3Data = makeTable8({{10, -13, -114, 1460, 876, -198, 26, 0},
                                            {22, -112, 263, 1702, 263, -112, 22, 0},
                                            {26, -198, 876, 1460, -114, -13, 10, 0}});

}  // namespace

// The SSE2 kernels recognise a table by its address, not its contents, so pass these objects
// themselves; a copy takes the portable walk.
const PolyphaseTable kW43 = kW43Data;
const PolyphaseTable kN34 = kN34Data;
const PolyphaseTable kW32Luma = kW32Data;
const PolyphaseTable kW32Chroma = kW32Data;
const PolyphaseTable kN23Luma = kN23Data;
const PolyphaseTable kN23Chroma = kN23Data;
const PolyphaseTable kW41 = kW41Data;
const PolyphaseTable kN14 = kN14Data;

const PhaseTable8 kT4Mode1Scale2 = kT4Data;
const PhaseTable8 kT4Mode1Scale4 = kT4Data;
const PhaseTable8 kT4Mode3Scale2 = kT4Data;
const PhaseTable8 kT4Mode3Scale4 = kT4Data;
const PhaseTable8 kT3Scale2 = kT3Data;
const PhaseTable8 kT3Scale4 = kT3Data;

}  // namespace kelzi
