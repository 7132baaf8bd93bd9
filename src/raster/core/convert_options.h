// The per-call options record passed last to every write and read operation of
// a converter and to computeBlockGeometry.
#pragma once

#include <cstdint>

namespace kelzi {

// Callers zero the whole record (value-initialise it) and set what they use.
// Converters never write into a caller's record: a writer that needs
// splitTenBit set passes a copy to computeBlockGeometry.
struct ConvertOptions {
  uint8_t lastRowPartial = 0;    // the call holds the macroblock row cut by the raster's bottom edge
  uint8_t fieldMode = 0;         // upper 8 lines of a macroblock belong to one field, lower 8 to the other
  uint8_t splitChromaHalves = 0; // edge rule of the horizontally halved chroma (form 32) doubling
  uint8_t splitEven = 0;         // cut-row / half placement switch; its effect is given per writer family
  uint8_t splitTenBit = 0;       // set by the split 10-bit writers: field offset covers 1.25 pitches
  uint8_t keepUnsigned = 0;      // readers: store samples without the level shift
  uint8_t squareMacroblock = 0;  // readers, form 32: build 16x16 units instead of 32x8
  uint8_t reserved7 = 0;
  uint8_t* lowPlane = nullptr;   // split 10-bit raster: row in the quarter-size remainder plane
  uint8_t* highPlane = nullptr;  // split 10-bit raster: row in the main (high-byte) plane
  const uint8_t* bandPointers[3] = {nullptr, nullptr, nullptr};  // encoder band pointers 3 to 5
  uint8_t chromaPhase = 0;       // 4:2:0 line paths: chroma line sits on the odd (second) line
  uint8_t chromaPerLine = 0;     // 4:2:0 line paths: one chroma line per output line
  uint8_t lineStep = 0;          // spacing of the lines of a multi-line call; read per family, callers write 0
  uint8_t firstBand = 0;         // no chroma line above this call
  uint8_t lastBand = 0;          // no chroma line below this call
  uint32_t packPhase = 0;        // packed 10-bit: pack phase 0, 10 or 20
};

}  // namespace kelzi
