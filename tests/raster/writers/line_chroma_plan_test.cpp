// The shared 4:2:0 line planner: which chroma line, or which two, serve each
// row of a line call, for every placement, both band edges and odd and even
// row counts, and the chroma lines a call reads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "raster/writers/common/line_chroma_plan.h"

namespace kelzi {
namespace {

struct PlanCase {
  const char* name;
  bool chroma420;
  bool perLine, phase, firstBand, lastBand;
  uint32_t lines;
  // Per row "a" (line a as stored) or "a+b" (mean of lines a and b).
  std::vector<std::string> rows;
  ChromaLineSpan read;
};

std::string rowText(const RowChroma& c) {
  if (!c.mean()) return std::to_string(c.first);
  return std::to_string(c.first) + "+" + std::to_string(c.second);
}

ConvertOptions optionsOf(const PlanCase& c) {
  ConvertOptions o;
  o.chromaPerLine = c.perLine;
  o.chromaPhase = c.phase;
  o.firstBand = c.firstBand;
  o.lastBand = c.lastBand;
  return o;
}

TEST(LineChromaPlan, RowsTakeTheirChromaLines) {
  const PlanCase cases[] = {
      // 4:2:2: one chroma line per row whatever the options say.
      {"422", false, true, true, true, true, 3, {"0", "1", "2"}, {0, 2}},
      // Pairs, chroma on the first row of each pair.
      {"first, 8 rows, last band", true, false, false, false, true, 8,
       {"0", "0+1", "1", "1+2", "2", "2+3", "3", "3"}, {0, 3}},
      {"first, 8 rows, more below", true, false, false, false, false, 8,
       {"0", "0+1", "1", "1+2", "2", "2+3", "3", "3+4"}, {0, 4}},
      {"first, 2 rows, last band", true, false, false, false, true, 2, {"0", "0"}, {0, 0}},
      // An odd count keeps its last row: it owns the chroma line after the last pair.
      {"first, 5 rows, last band", true, false, false, false, true, 5, {"0", "0+1", "1", "1+2", "2"}, {0, 2}},
      {"first, 1 row, last band", true, false, false, false, true, 1, {"0"}, {0, 0}},
      {"first, 1 row, more below", true, false, false, false, false, 1, {"0"}, {0, 0}},
      // Pairs, chroma on the second row of each pair.
      {"second, 8 rows, first band", true, false, true, true, false, 8,
       {"0", "0", "0+1", "1", "1+2", "2", "2+3", "3"}, {0, 3}},
      {"second, 8 rows, more above", true, false, true, false, false, 8,
       {"-1+0", "0", "0+1", "1", "1+2", "2", "2+3", "3"}, {-1, 3}},
      {"second, 3 rows, first band", true, false, true, true, true, 3, {"0", "0", "0+1"}, {0, 1}},
      {"second, 1 row, first band", true, false, true, true, false, 1, {"0"}, {0, 0}},
      {"second, 1 row, more above", true, false, true, false, false, 1, {"-1+0"}, {-1, 0}},
      // One chroma line per row.
      {"stored, 5 rows", true, true, false, true, true, 5, {"0", "1", "2", "3", "4"}, {0, 4}},
      {"between, 4 rows", true, true, true, false, false, 4, {"-1+0", "0+1", "1+2", "2+3"}, {-1, 3}},
      {"between, 4 rows, last band", true, true, true, true, true, 4, {"-1+0", "0+1", "1+2", "2"}, {-1, 2}},
      {"between, 1 row, last band", true, true, true, false, true, 1, {"-1"}, {-1, -1}},
      {"between, 1 row", true, true, true, false, false, 1, {"-1+0"}, {-1, 0}},
      {"between, no rows", true, true, true, false, true, 0, {}, {0, -1}},
  };
  for (const PlanCase& c : cases) {
    SCOPED_TRACE(c.name);
    const LineChromaPlan plan(c.chroma420, optionsOf(c), c.lines);
    EXPECT_EQ(plan.lineCount(), c.lines);
    std::vector<std::string> rows;
    for (uint32_t r = 0; r < c.lines; ++r) rows.push_back(rowText(plan.chromaOf(r)));
    EXPECT_EQ(rows, c.rows);
    const ChromaLineSpan span = plan.chromaRead();
    EXPECT_EQ(span.first, c.read.first);
    EXPECT_EQ(span.last, c.read.last);
  }
}

TEST(LineChromaPlan, CasesAndPacking) {
  struct Expect {
    bool chroma420, perLine, phase;
    LineChromaCase arrangement;
    bool packed;
  };
  const Expect expects[] = {
      {false, true, true, LineChromaCase::PerRow422, false},
      {true, false, false, LineChromaCase::PairsOnFirst, false},
      {true, false, true, LineChromaCase::PairsOnSecond, false},
      {true, true, false, LineChromaCase::PerRowStored, true},
      {true, true, true, LineChromaCase::PerRowBetween, true},
  };
  for (const Expect& e : expects) {
    ConvertOptions o;
    o.chromaPerLine = e.perLine;
    o.chromaPhase = e.phase;
    const LineChromaPlan plan(e.chroma420, o, 4);
    EXPECT_EQ(plan.arrangement(), e.arrangement);
    EXPECT_EQ(plan.packedChroma(), e.packed);
  }
}

// A picture cut into bands converts each band as the whole picture: the band
// edges only matter at the picture's own edges.
TEST(LineChromaPlan, BandsGiveTheWholePicture) {
  for (const bool phase : {false, true}) {
    for (const bool perLine : {false, true}) {
      SCOPED_TRACE(testing::Message() << "phase " << phase << " perLine " << perLine);
      ConvertOptions whole;
      whole.chromaPhase = phase;
      whole.chromaPerLine = perLine;
      whole.firstBand = 1;
      whole.lastBand = 1;
      const uint32_t rows = 12;
      const LineChromaPlan picture(true, whole, rows);
      for (uint32_t bandRows : {2u, 4u, 6u}) {
        for (uint32_t start = 0; start < rows; start += bandRows) {
          ConvertOptions band = whole;
          band.firstBand = start == 0;
          band.lastBand = start + bandRows == rows;
          const LineChromaPlan part(true, band, bandRows);
          const int64_t shift = perLine ? start : start / 2;
          for (uint32_t r = 0; r < bandRows; ++r) {
            const RowChroma a = picture.chromaOf(start + r), b = part.chromaOf(r);
            EXPECT_EQ(a.first, b.first + shift);
            EXPECT_EQ(a.second, b.second + shift);
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace kelzi
