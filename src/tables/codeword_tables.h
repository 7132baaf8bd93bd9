// The code sets and weight matrices of the coding records, parsed from the
// table text at compile time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace kelzi {

constexpr size_t kLevelCodeCount = 129;     // end of block, levels 1-64, levels 1-64 with extension
constexpr size_t kLevelRunCodeCount = 128;  // levels 1-64 with run, with extension and run
constexpr size_t kRunCodeCount = 63;        // runs 0 (no code) to 62
constexpr size_t kDcCodeCount = 14;         // size classes 0 to 13
constexpr size_t kWeightCount = 64;

// Codewords are stored as (code << shift) | length, the forms the records use:
// AC and DC codes shifted by 8, run codes by 4.
struct AcCodeSet {
  uint32_t id = 0;
  uint16_t printedShortLimit = 0;   // as written in the table text
  uint16_t printedMediumLimit = 0;
  uint32_t levelCodes[kLevelCodeCount]{};
  uint32_t levelRunCodes[kLevelRunCodeCount]{};
};

struct RunCodeSet {
  uint32_t id = 0;
  uint16_t runCodes[kRunCodeCount]{};
};

struct DcCodeSet {
  uint32_t id = 0;
  uint16_t classCount = 0;  // 14 for the 10-bit set, 12 for the 8-bit set
  uint16_t dcCodes[kDcCodeCount]{};
};

struct WeightMatrix {
  uint32_t id = 0;
  uint32_t weights[kWeightCount]{};  // raster order, DC first
};

struct CodewordTables {
  AcCodeSet ac[6];
  RunCodeSet run[4];
  DcCodeSet dc[2];
  WeightMatrix luma[10];
  WeightMatrix chroma[11];
  size_t acCount = 0, runCount = 0, dcCount = 0, lumaCount = 0, chromaCount = 0;
};

// Every set of the table text; each set is named by the compression ID whose
// tables it is.
const CodewordTables& codewordTables();

const AcCodeSet* findAcCodeSet(uint32_t id);
const RunCodeSet* findRunCodeSet(uint32_t id);
const DcCodeSet* findDcCodeSet(uint32_t id);
const WeightMatrix* findLumaWeights(uint32_t id);
const WeightMatrix* findChromaWeights(uint32_t id);

// Length and code of a stored codeword.
constexpr unsigned codeLength(uint32_t stored, unsigned shift) { return stored & ((1u << shift) - 1u); }
constexpr uint32_t codeBits(uint32_t stored, unsigned shift) { return stored >> shift; }

// Parses the table text; a malformed text throws, which fails the build when
// evaluated as a constant.
struct CodewordTableError {
  const char* what;
};

namespace codeword_parse {

constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }

struct Cursor {
  std::string_view text;
  size_t pos = 0;

  constexpr bool atEnd() const { return pos >= text.size(); }
  // The next line without its end; advances past it.
  constexpr std::string_view line() {
    const size_t start = pos;
    while (pos < text.size() && text[pos] != '\n') ++pos;
    std::string_view l = text.substr(start, pos - start);
    if (pos < text.size()) ++pos;
    if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
    return l;
  }
};

// Splits a line into up to 8 space-separated words.
struct Words {
  std::string_view w[8];
  size_t n = 0;
};

constexpr Words split(std::string_view l) {
  Words words;
  size_t i = 0;
  while (i < l.size()) {
    while (i < l.size() && (l[i] == ' ' || l[i] == '\t')) ++i;
    if (i >= l.size()) break;
    const size_t start = i;
    while (i < l.size() && l[i] != ' ' && l[i] != '\t') ++i;
    if (words.n == 8) throw CodewordTableError{"too many words on a line"};
    words.w[words.n++] = l.substr(start, i - start);
  }
  return words;
}

constexpr uint32_t number(std::string_view s) {
  if (s.empty() || s.size() > 9) throw CodewordTableError{"bad number"};
  uint32_t v = 0;
  for (char c : s) {
    if (!isDigit(c)) throw CodewordTableError{"bad number"};
    v = v * 10 + static_cast<uint32_t>(c - '0');
  }
  return v;
}

// A binary code of 1 to `maxLength` bits as (code << shift) | length.
constexpr uint32_t codeword(std::string_view s, unsigned maxLength, unsigned shift) {
  if (s.empty() || s.size() > maxLength) throw CodewordTableError{"bad code length"};
  uint32_t code = 0;
  for (char c : s) {
    if (c != '0' && c != '1') throw CodewordTableError{"bad code digit"};
    code = (code << 1) | static_cast<uint32_t>(c - '0');
  }
  return (code << shift) | static_cast<uint32_t>(s.size());
}

constexpr bool startsWith(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && s.substr(0, prefix.size()) == prefix;
}

// Slot of an AC symbol: 0 EOB, 1-64 Lk, 65-128 Xk in levelCodes; 129-192 Rk,
// 193-256 XRk (levelRunCodes + 129).
constexpr size_t acSlot(std::string_view symbol) {
  if (symbol == "EOB") return 0;
  size_t base = 0;
  std::string_view digits;
  if (startsWith(symbol, "XR")) {
    base = 193;
    digits = symbol.substr(2);
  } else if (startsWith(symbol, "X")) {
    base = 65;
    digits = symbol.substr(1);
  } else if (startsWith(symbol, "R")) {
    base = 129;
    digits = symbol.substr(1);
  } else if (startsWith(symbol, "L")) {
    base = 1;
    digits = symbol.substr(1);
  } else {
    throw CodewordTableError{"unknown AC symbol"};
  }
  const uint32_t level = number(digits);
  if (level < 1 || level > 64) throw CodewordTableError{"AC level out of range"};
  return base + level - 1;
}

constexpr CodewordTables parse(std::string_view text) {
  CodewordTables t;
  Cursor cur{text};
  while (!cur.atEnd()) {
    const std::string_view l = cur.line();
    if (l.empty() || l.front() == '#') continue;
    const Words head = split(l);
    if (head.n < 2) throw CodewordTableError{"bad section heading"};
    const uint32_t id = number(head.w[1]);
    // Reads the section's lines up to a blank line or the end.
    auto body = [&cur](auto&& onLine) {
      size_t count = 0;
      while (!cur.atEnd()) {
        const std::string_view bl = cur.line();
        if (bl.empty()) break;
        if (bl.front() == '#') continue;
        onLine(split(bl));
        ++count;
      }
      return count;
    };
    if (head.w[0] == "AC") {
      if (head.n != 6 || head.w[2] != "acShortLimit" || head.w[4] != "acMediumLimit" || t.acCount == 6)
        throw CodewordTableError{"bad AC heading"};
      AcCodeSet& s = t.ac[t.acCount++];
      s.id = id;
      s.printedShortLimit = static_cast<uint16_t>(number(head.w[3]));
      s.printedMediumLimit = static_cast<uint16_t>(number(head.w[5]));
      bool seen[257]{};
      const size_t n = body([&](const Words& w) {
        if (w.n != 2) throw CodewordTableError{"bad AC line"};
        const size_t slot = acSlot(w.w[0]);
        if (seen[slot]) throw CodewordTableError{"AC symbol given twice"};
        seen[slot] = true;
        const uint32_t c = codeword(w.w[1], 16, 8);
        if (slot < kLevelCodeCount) {
          s.levelCodes[slot] = c;
        } else {
          s.levelRunCodes[slot - kLevelCodeCount] = c;
        }
      });
      if (n != 257) throw CodewordTableError{"AC set incomplete"};
    } else if (head.w[0] == "RUN") {
      if (head.n != 2 || t.runCount == 4) throw CodewordTableError{"bad RUN heading"};
      RunCodeSet& s = t.run[t.runCount++];
      s.id = id;
      const size_t n = body([&](const Words& w) {
        if (w.n != 2) throw CodewordTableError{"bad RUN line"};
        const uint32_t run = number(w.w[0]);
        if (run < 1 || run > 62 || s.runCodes[run] != 0) throw CodewordTableError{"bad run"};
        s.runCodes[run] = static_cast<uint16_t>(codeword(w.w[1], 10, 4));
      });
      if (n != 62) throw CodewordTableError{"RUN set incomplete"};
    } else if (head.w[0] == "DC") {
      if (head.n != 2 || t.dcCount == 2) throw CodewordTableError{"bad DC heading"};
      DcCodeSet& s = t.dc[t.dcCount++];
      s.id = id;
      body([&](const Words& w) {
        if (w.n != 2) throw CodewordTableError{"bad DC line"};
        const uint32_t sizeClass = number(w.w[0]);
        if (sizeClass != s.classCount || sizeClass >= kDcCodeCount) throw CodewordTableError{"DC classes out of order"};
        s.dcCodes[sizeClass] = static_cast<uint16_t>(codeword(w.w[1], 7, 8));
        ++s.classCount;
      });
    } else if (head.w[0] == "LUMA" || head.w[0] == "CHROMA") {
      const bool luma = head.w[0] == "LUMA";
      if (head.n != 2 || (luma ? t.lumaCount == 10 : t.chromaCount == 11))
        throw CodewordTableError{"bad matrix heading"};
      WeightMatrix& m = luma ? t.luma[t.lumaCount++] : t.chroma[t.chromaCount++];
      m.id = id;
      size_t row = 0;
      body([&](const Words& w) {
        if (w.n != 8 || row == 8) throw CodewordTableError{"bad matrix row"};
        for (size_t c = 0; c < 8; ++c) m.weights[row * 8 + c] = number(w.w[c]);
        ++row;
      });
      if (row != 8) throw CodewordTableError{"matrix incomplete"};
    } else {
      throw CodewordTableError{"unknown section"};
    }
  }
  if (t.acCount != 6 || t.runCount != 4 || t.dcCount != 2 || t.lumaCount != 10 || t.chromaCount != 11)
    throw CodewordTableError{"missing sections"};
  return t;
}

}  // namespace codeword_parse

}  // namespace kelzi
