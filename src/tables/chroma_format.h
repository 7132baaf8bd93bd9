// Blocks per macroblock of a coding record's chroma format.
#pragma once

#include <cstdint>

namespace kelzi {

// 6, 8 or 12 blocks for the record chroma formats 1 (4:2:0), 2 (4:2:2) and 3
// (4:4:4); 0 for any other value.
constexpr unsigned blocksPerMacroblock(uint32_t chromaFormat) {
  switch (chromaFormat) {
    case 1: return 6;
    case 2: return 8;
    case 3: return 12;
    default: return 0;
  }
}

}  // namespace kelzi
