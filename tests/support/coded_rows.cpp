/*
 * Builds coded macroblock rows bit by bit, along with decode lookups for a small code set.
 * BitWriter collects the bits; TestCodeSet supplies codes as text and expands them in build() into
 * prefix-indexed tables, while RecordCoder takes its codewords from a coding record. Both coding
 * paths write a DC difference as a size class code followed by raw bits. A test writes symbols in
 * stream order, since nothing here reorders them or ends a block on its own.
 */
#include "support/coded_rows.h"

#include <cstdlib>
#include <stdexcept>

#include "tables/compression_records.h"

namespace kelzi::test {

void BitWriter::put(uint32_t value, unsigned length) {
  for (unsigned i = length; i-- > 0;) {
    // A byte is appended only when its first bit arrives, so the bit index below counts from the
    // top of the newest byte. Writing value 5 with length 3 to an empty writer leaves 0xA0.
    if (bits_ % 8 == 0) bytes_.push_back(0);
    if ((value >> i) & 1) bytes_.back() |= static_cast<uint8_t>(0x80 >> (bits_ % 8));
    ++bits_;
  }
}

void BitWriter::put(const std::string& bits) {
  for (char c : bits) put(c == '1' ? 1u : 0u, 1);
}

void BitWriter::alignTo(unsigned bytes) {
  while (bits_ % (8 * bytes) != 0) put(0, 1);
}

namespace {

// Leading zeros vanish in the value, 00 and 0 both giving 0, so callers take the length from the
// string.
uint32_t codeValue(const std::string& bits) {
  uint32_t v = 0;
  for (char c : bits) v = (v << 1) | (c == '1' ? 1u : 0u);
  return v;
}

}  // namespace

// Call again after changing any code or limit. The returned tables refer to this object's arrays,
// so the set must outlive them.
RowCodeTables TestCodeSet::build() {
  // Slots that no code covers keep the unresolved marker, which separates a missing code from a
  // valid entry.
  for (auto& e : acShort) e = AcEntry::kUnresolved;
  for (auto& e : acMedium) e = AcEntry::kUnresolved;
  for (auto& e : acLong) e = AcEntry::kUnresolved;
  for (auto& e : runLookup) e = AcEntry::kUnresolved;
  for (auto& e : dcLookup) e = AcEntry::kDcUnresolved;
  for (const auto& [symbol, code] : ac) {
    unsigned L = static_cast<unsigned>(code.size());
    uint32_t flags = 0;
    unsigned level = 0;
    if (symbol == "EOB") {
      flags = AcEntry::kEndOfBlock;
      level = 64;
    } else if (symbol.rfind("XR", 0) == 0) {
      // Tested ahead of the one-letter symbols: XR64 handled as X would pass R64 to atoi and get
      // level 0.
      flags = AcEntry::kEscapeFollows | AcEntry::kRunFollows;
      level = static_cast<unsigned>(std::atoi(symbol.c_str() + 2));
    } else {
      level = static_cast<unsigned>(std::atoi(symbol.c_str() + 1));
      if (symbol[0] == 'X') flags = AcEntry::kEscapeFollows;
      if (symbol[0] == 'R') flags = AcEntry::kRunFollows;
    }
    uint16_t entry = static_cast<uint16_t>((level << 9) | flags | L);
    uint32_t v = codeValue(code);
    if (L <= 8) {
      // A short code owns every 8-bit index that starts with it. EOB is 1011, value 11 with length
      // 4, so it fills 176 to 191.
      for (uint32_t i = 0; i < (1u << (8 - L)); ++i) acShort[(v << (8 - L)) + i] = entry;
    } else if (L <= 12) {
      // Only the low 8 bits of the 12-bit window index this table, which works while medium codes
      // share their top four bits. L10 is 492, shifted to 3936, and lands in slots 96 to 103.
      for (uint32_t i = 0; i < (1u << (12 - L)); ++i) acMedium[((v << (12 - L)) + i) & 255] = entry;
    } else {
      // The same idea with a 16-bit window and its low 9 bits, so long codes must share their top
      // seven bits and be at most 16 bits long.
      for (uint32_t i = 0; i < (1u << (16 - L)); ++i) acLong[((v << (16 - L)) + i) & 511] = entry;
    }
  }
  for (const auto& [run, code] : runs) {
    unsigned L = static_cast<unsigned>(code.size());
    uint32_t v = codeValue(code);
    // Runs use a 10-bit window: run 2, coded 100, fills 512 to 639 with (2 << 8) | 3.
    for (uint32_t i = 0; i < (1u << (10 - L)); ++i)
      runLookup[(v << (10 - L)) + i] = static_cast<uint16_t>((run << 8) | L);
  }
  for (const auto& [cls, code] : dc) {
    unsigned L = static_cast<unsigned>(code.size());
    uint32_t v = codeValue(code);
    // Class and length share one byte, so each must fit four bits, and a code may not be longer
    // than dcDecodeBits.
    for (uint32_t i = 0; i < (1u << (dcDecodeBits - L)); ++i)
      dcLookup[(v << (dcDecodeBits - L)) + i] = static_cast<uint8_t>((cls << 4) | L);
  }
  RowCodeTables t;
  t.acDecodeShort = acShort;
  t.acDecodeMedium = acMedium;
  t.acDecodeLong = acLong;
  t.runDecode = runLookup;
  t.dcDecode = dcLookup;
  t.acShortLimit = acShortLimit;
  t.acMediumLimit = acMediumLimit;
  t.dcDecodeBits = dcDecodeBits;
  t.codedDepth = codedDepth;
  return t;
}

const std::string& TestCodeSet::acCode(const std::string& symbol) const {
  for (const auto& [s, c] : ac)
    if (s == symbol) return c;
  // Throwing stops a test that asks for a symbol outside the set before it writes a wrong stream.
  throw std::runtime_error("no AC code " + symbol);
}

const std::string& TestCodeSet::runCode(unsigned run) const {
  for (const auto& [r, c] : runs)
    if (r == run) return c;
  throw std::runtime_error("no run code");
}

const std::string& TestCodeSet::dcCode(unsigned sizeClass) const {
  for (const auto& [s, c] : dc)
    if (s == sizeClass) return c;
  throw std::runtime_error("no DC code");
}

TestCodeSet tenBitTestCodes() {
  TestCodeSet s;
  s.ac = {{"EOB", "1011"},
          {"L1", "00"},
          {"L2", "100"},
          {"L3", "1010"},
          {"R1", "01"},
          {"R2", "11010"},
          {"L10", "111101100"},
          {"L24", "111111010010"},
          {"L64", "11111110111100"},
          {"X1", "1111111011001"},
          {"X64", "1111111110011111"},
          {"XR64", "1111111111111111"}};
  s.runs = {{1, "0"}, {2, "100"}, {3, "1010"}, {62, "1111111111"}};
  // These DC codes fill all 128 lookup slots. The AC and run codes leave gaps, so their lookups
  // keep unresolved entries.
  s.dc = {{0, "1010"},   {1, "111110"}, {2, "1011"}, {3, "1100"},    {4, "1101"},
          {5, "000"},    {6, "001"},    {7, "010"},  {8, "011"},     {9, "100"},
          {10, "1110"},  {11, "11110"}, {12, "1111110"}, {13, "1111111"}};
  return s;
}

void putDc(BitWriter& w, const TestCodeSet& codes, int32_t d) {
  unsigned s = 0;
  uint32_t mag = static_cast<uint32_t>(d < 0 ? -d : d);
  while ((1u << s) <= mag) ++s;
  // The class is the bit length of the magnitude. For 5 it is 3 with raw bits 101; for -5 the raw
  // value is -5 + 7 = 2, written 010. Zero has class 0 and no raw bits.
  w.put(codes.dcCode(s));
  if (s == 0) return;
  uint32_t raw = d >= 0 ? static_cast<uint32_t>(d) : static_cast<uint32_t>(d + static_cast<int32_t>((1u << s) - 1));
  w.put(raw, s);
}

namespace {

void putStored(BitWriter& w, uint32_t stored, unsigned shift) {
  const unsigned length = stored & ((1u << shift) - 1u);
  // A stored length of 0 marks a symbol the record doesn't code; writing nothing would silently
  // shift the rest of the stream.
  if (length == 0) throw std::runtime_error("symbol without a codeword");
  w.put(stored >> shift, length);
}

}  // namespace

void RecordCoder::putDc(BitWriter& w, int32_t d) const {
  unsigned s = 0;
  uint32_t mag = static_cast<uint32_t>(d < 0 ? -d : d);
  while ((1u << s) <= mag) ++s;
  // The class indexes the record directly, without the search of the free putDc, so d must stay
  // within the classes the record holds.
  putStored(w, r_.dcCodes[s], 8);
  if (s == 0) return;
  uint32_t raw = d >= 0 ? static_cast<uint32_t>(d) : static_cast<uint32_t>(d + static_cast<int32_t>((1u << s) - 1));
  w.put(raw, s);
}

void RecordCoder::putCoefficient(BitWriter& w, unsigned run, uint32_t m, bool negative) const {
  const bool escape = m >= 64;
  // Magnitudes from 64 up are split into a base of 1 to 64 and a multiple of 64. For 100 the base
  // is 36 and the extension 1; for 64 they are 64 and 0. m must be at least 1, because
  // levelCodes[0] is the end-of-block code.
  const uint32_t low = escape ? ((m - 1) % 64) + 1 : m;
  if (run == 0) {
    putStored(w, r_.levelCodes[escape ? 64 + low : low], 8);
  } else {
    // The run table has no end-of-block entry, so its indexes are one lower than in levelCodes.
    putStored(w, r_.levelRunCodes[escape ? 63 + low : low - 1], 8);
  }
  w.put(negative ? 1 : 0, 1);
  // Sign, extension, then run is the order parseBlock reads them in.
  if (escape) w.put((m - 1) >> 6, r_.bitDepth - 4);
  if (run) putStored(w, r_.runCodes[run], 4);
}

void RecordCoder::putEndOfBlock(BitWriter& w) const { putStored(w, r_.levelCodes[0], 8); }

// At bitDepth 10 this is 4096, whose extension (4096 - 1) >> 6 = 63 just fits the six bits written
// for it.
uint32_t RecordCoder::largestMagnitude() const { return 64u << (r_.bitDepth - 4); }

}  // namespace kelzi::test
