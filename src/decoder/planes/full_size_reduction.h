// Half- and quarter-size pictures from full-size samples, for the profile whose
// two fields are coded as one picture with field macroblocks: its macroblocks
// are decoded at full size (the reduced transforms cannot tell a field
// macroblock from a frame one) and brought back into frame line order first;
// these steps then reduce the restored lines to what the reduced-size writers
// and the 8-bit line resampler take.
//
// One field of the frame is kept (its lines are every second frame line,
// starting at line `firstLine`, 0 or 1); a field at half size keeps its lines,
// at quarter size every two of its lines become one. Horizontally every 2 (4)
// samples become one. Every reduced sample is the rounded mean
// (sum + n / 2) / n of the 8-bit samples of its box (2 x 1 at half size, 4 x 2
// at quarter size).
#pragma once

#include <cstddef>
#include <cstdint>

namespace kelzi {

// Block output: `blocks` blocks of 64 words (8-bit samples << 6, row-major)
// rewritten in place as the reduced frame-picture blocks the reduced-size
// stages leave: rows of 8 / scale samples one after another from word 0 (4 rows
// at half size, 2 at quarter size), the rest of the block left as it was.
// Scale 2 or 4.
void reduceFullSizeBlocks(uint16_t* samples, size_t blocks, uint32_t scale, uint32_t firstLine);

// Planar output of one band: `planes16` holds a luma plane of `lines` lines of
// `width` words (8-bit samples << 2) followed by the Cb and Cr planes of
// `lines` lines of width / 2 words. Written to `planes8`: the 8-bit line
// resampler's band of the reduced picture, luma lines of width / scale samples
// then the two chroma planes of (width / scale) / 2 samples, each plane
// lines / scale lines tall (the kept field's lines at half size, their pairs'
// means at quarter size). `planes8` must not overlap `planes16`. Scale 2 or 4;
// width a multiple of 2 * scale; lines a multiple of 2 * scale.
void reduceFullSizePlanes(const uint16_t* planes16, uint8_t* planes8, size_t width, size_t lines, uint32_t scale,
                          uint32_t firstLine);

}  // namespace kelzi
