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

// 32 samples (16 pixels), each masked to 10 bits, continuing at bit `phase`
// (10 or 20; any other value is 0) of the word at `destination`: the partly
// filled words are ORed into, whole words assigned. Returns the phase after
// the run (0 -> 20, 10 -> 0, 20 -> 10).
uint32_t packRun10Phased(const uint16_t* source, uint32_t* destination, uint32_t phase);

}  // namespace kelzi
