// Packers of the packed 10-bit raster: runs of 16-bit samples, already in raster
// order, become 32-bit little-endian words of three 10-bit fields (sample 3k at
// bits 0-9 of word k, 3k + 1 at bits 10-19, 3k + 2 at bits 20-29).
#pragma once

#include <cstdint>

namespace kelzi {

// Whole groups of 24 pixels (48 samples -> 16 words): ceil(pixels / 24) groups
// are read and written, nothing for pixels <= 0. Samples are not masked (a
// sample above 1023 spills into the next field). Any alignment.
using PackLine10Fn = void (*)(const uint16_t* source, uint32_t* destination, int32_t pixels);
void packLine10Scalar(const uint16_t* source, uint32_t* destination, int32_t pixels);
void packLine10Sse2(const uint16_t* source, uint32_t* destination, int32_t pixels);

// Exactly `words` words from 3 * words samples, unmasked, any alignment: the
// exact-length form the writers end their lines with; whole groups go through
// `packLine` (a form of packLine10).
void packWords10(PackLine10Fn packLine, const uint16_t* source, uint32_t* destination, uint32_t words);

// `samples` samples (any count), each masked to 10 bits, continuing at bit
// `phase` (10 or 20; any other value is 0) of the word at `destination`: the
// word begun before keeps its bits below `phase`, is ORed with the first
// samples and has bits 30-31 cleared; then whole words are assigned, and a
// last word the run only begins is assigned with zeros above its samples, so
// that the next run can be ORed into it. Returns the phase after the run
// (samples mod 3 further on: 32 samples take 0 -> 20, 20 -> 10, 10 -> 0).
uint32_t packRun10Phased(const uint16_t* source, uint32_t samples, uint32_t* destination, uint32_t phase);

}  // namespace kelzi
