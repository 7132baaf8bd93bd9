// Which chroma line (or which two chroma lines, whose rounded-up mean is
// taken) serves each row of a line call: the one 4:2:0 line planner of every
// writer family's line paths (8-bit lines, 8-bit and 10-bit planar lines),
// whatever its sample form, addressing or pixel arithmetic. It only names
// line indices; each path turns them into addresses of its own planes.
//
// Row n of a call always takes luma line n of the call. Chroma line k of the
// call is its k-th chroma line; line -1 is the caller's line before the call's
// first one (k may be negative only there). Every row of the call is served,
// odd counts included: a call of n rows sharing chroma lines by pairs owns
// (n + 1) / 2 chroma lines, the last of them serving the last row alone when n
// is odd.
#pragma once

#include <cstdint>

#include "raster/core/convert_options.h"

namespace kelzi {

enum class LineChromaCase : uint8_t {
  // 4:2:2: row n takes chroma line n (chroma lines as far apart as luma lines).
  PerRow422,
  // 4:2:0, one chroma line per row pair, on the pair's first row (chromaPhase
  // clear): row 2p takes line p; row 2p + 1 the mean of lines p and p + 1, or
  // line p alone when lastBand and line p + 1 is past the call's own.
  PairsOnFirst,
  // The same, on the pair's second row (chromaPhase set): row 2p + 1 takes line
  // p; row 2p the mean of lines p - 1 and p, or line 0 alone for row 0 when
  // firstBand.
  PairsOnSecond,
  // 4:2:0, one chroma line per row (chromaPerLine set), packed one after the
  // other: chromaPhase clear: row n takes line n as stored.
  PerRowStored,
  // chromaPhase set: row n lies between lines n - 1 and n and takes their mean;
  // the last row takes line n - 2 alone when lastBand.
  PerRowBetween,
};

// The chroma lines of one row (first == second: one line, taken as stored).
struct RowChroma {
  int64_t first = 0;
  int64_t second = 0;
  bool mean() const { return first != second; }
};

// The lowest and highest chroma line index a call reads (last < first: none).
struct ChromaLineSpan {
  int64_t first = 0;
  int64_t last = -1;
};

class LineChromaPlan {
 public:
  // A call of `lineCount` rows; `chroma420` selects the 4:2:0 cases from the
  // options' chromaPerLine and chromaPhase (4:2:2 reads no option).
  LineChromaPlan(bool chroma420, const ConvertOptions& options, uint32_t lineCount);

  LineChromaCase arrangement() const { return case_; }
  uint32_t lineCount() const { return lineCount_; }
  // One chroma line per row, packed: the lines lie half as far apart as in the
  // 4:2:2 and pair cases (a path's own distances give the exact figure).
  bool packedChroma() const { return case_ == LineChromaCase::PerRowStored || case_ == LineChromaCase::PerRowBetween; }

  RowChroma chromaOf(uint32_t row) const;
  // What the call's rows read: the caller must keep these lines readable
  // (line -1 before the call without firstBand in PairsOnSecond and always in
  // PerRowBetween, line (n + 1) / 2 after it without lastBand in PairsOnFirst).
  ChromaLineSpan chromaRead() const;

 private:
  LineChromaCase case_;
  uint32_t lineCount_;
  bool firstBand_;
  bool lastBand_;
};

}  // namespace kelzi
