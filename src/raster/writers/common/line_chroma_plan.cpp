/*
 * Fixes one chroma arrangement per call at construction, then maps each row to two chroma line
 * indices, equal when a single line serves it. The span query replays that same mapping over all
 * rows, so the lines reported as read cannot drift from those chosen.
 */
#include "raster/writers/common/line_chroma_plan.h"

#include <algorithm>

namespace kelzi {

namespace {

LineChromaCase caseOf(bool chroma420, const ConvertOptions& o) {
  if (!chroma420) return LineChromaCase::PerRow422;
  if (o.chromaPerLine) return o.chromaPhase ? LineChromaCase::PerRowBetween : LineChromaCase::PerRowStored;
  return o.chromaPhase ? LineChromaCase::PairsOnSecond : LineChromaCase::PairsOnFirst;
}

}  // namespace

LineChromaPlan::LineChromaPlan(bool chroma420, const ConvertOptions& options, uint32_t lineCount)
    : case_(caseOf(chroma420, options)),
      lineCount_(lineCount),
      firstBand_(options.firstBand != 0),
      lastBand_(options.lastBand != 0) {}

RowChroma LineChromaPlan::chromaOf(uint32_t row) const {
  // Signed, so that row 0 can name line -1 instead of wrapping.
  const int64_t n = row;
  const int64_t p = n / 2;
  switch (case_) {
    case LineChromaCase::PerRow422:
    case LineChromaCase::PerRowStored:
      return {n, n};
    case LineChromaCase::PerRowBetween:
      if (lastBand_ && row + 1 == lineCount_) return {n - 1, n - 1};
      return {n - 1, n};
    case LineChromaCase::PairsOnFirst: {
      const int64_t ownLines = (int64_t{lineCount_} + 1) / 2;
      if (n % 2 == 0 || (lastBand_ && p + 1 >= ownLines)) return {p, p};
      return {p, p + 1};
    }
    case LineChromaCase::PairsOnSecond:
      if (n % 2 == 1 || (firstBand_ && n == 0)) return {p, p};
      return {p - 1, p};
  }
  return {n, n};
}

ChromaLineSpan LineChromaPlan::chromaRead() const {
  ChromaLineSpan span;
  for (uint32_t row = 0; row < lineCount_; ++row) {
    const RowChroma c = chromaOf(row);
    const int64_t lo = std::min(c.first, c.second), hi = std::max(c.first, c.second);
    // True only for the first row; a call of no rows keeps the empty span.
    if (span.last < span.first) {
      span = {lo, hi};
    } else {
      span.first = std::min(span.first, lo);
      span.last = std::max(span.last, hi);
    }
  }
  return span;
}

}  // namespace kelzi
