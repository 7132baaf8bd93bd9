// Constant coefficient tables of the line resamplers, shared by all objects.
#pragma once

#include <cstdint>

namespace kelzi {

// Polyphase table of the 16-bit classes: per period phaseCount outputs from
// inputStep input samples; edgeCount copies of the first sample go before the
// line. Phase p reads phaseTaps[p] weights starting at coefficients[phaseRow[p]],
// applied from extended-line position phaseOffset[p] of the period.
struct PolyphaseTable {
  int32_t phaseCount;
  int32_t inputStep;
  int32_t edgeCount;
  int32_t phaseOffset[11];
  int32_t phaseRow[11];
  int32_t phaseTaps[11];
  int32_t coefficients[64];
};

// Table of the 8-bit classes: Q11 weights, one row of 8 taps per phase (row p
// at element 8p; the eighth tap of every row is 0). Tap t multiplies the
// sample t positions back from the newest one.
struct PhaseTable8 {
  int32_t phaseCount;
  int16_t coefficients[32];
};

// Widening (W) and narrowing (N) tables by ratio: W43 widens 4:3 and N34
// narrows 3:4 (modes 1 and 3), W32/N23 (mode 2, separate luma and chroma
// records), W41/N14 (mode 4).
extern const PolyphaseTable kW43;
extern const PolyphaseTable kN34;
extern const PolyphaseTable kW32Luma;
extern const PolyphaseTable kW32Chroma;
extern const PolyphaseTable kN23Luma;
extern const PolyphaseTable kN23Chroma;
extern const PolyphaseTable kW41;
extern const PolyphaseTable kN14;

// 8-bit tables: T4 (four phases, up 4 / down 3) for modes 1 and 3 and T3
// (three phases) for mode 2, each with its own record per mode and scale.
extern const PhaseTable8 kT4Mode1Scale2;
extern const PhaseTable8 kT4Mode1Scale4;
extern const PhaseTable8 kT4Mode3Scale2;
extern const PhaseTable8 kT4Mode3Scale4;
extern const PhaseTable8 kT3Scale2;
extern const PhaseTable8 kT3Scale4;

}  // namespace kelzi
