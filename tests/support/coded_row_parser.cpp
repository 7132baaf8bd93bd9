/*
 * Decodes a coded macroblock row into plain structures so that tests can compare values instead of
 * bits. parseCodedRow turns the raw codeword arrays into lists, then reads the colour macroblocks
 * and, if requested, the alpha ones through a single BitReader whose position links all steps. For
 * each block parseBlock reads the DC difference and then coefficients until the end-of-block code,
 * with matchCode finding each codeword. The first error ends the parse and leaves its text in the
 * row.
 */
#include "support/coded_row_parser.h"

namespace kelzi::test {

namespace {

class BitReader {
 public:
  BitReader(const uint8_t* data, size_t bytes) : data_(data), bits_(bytes * 8) {}
  bool read(unsigned n, uint32_t& out) {
    out = 0;
    for (unsigned i = 0; i < n; ++i) {
      if (position_ >= bits_) return false;
      // Bits come most significant first: position 10 is byte 1, shifted right by 5. When data
      // runs out, the bits already taken stay consumed.
      const uint32_t bit = (data_[position_ / 8] >> (7 - position_ % 8)) & 1;
      out = (out << 1) | bit;
      ++position_;
    }
    return true;
  }
  uint64_t position() const { return position_; }
  uint64_t size() const { return bits_; }

 private:
  const uint8_t* data_;
  uint64_t bits_;
  uint64_t position_ = 0;
};

// Reads one codeword of `count` entries (shift: where the code sits above its
// length); returns the entry index or -1.
int matchCode(BitReader& reader, const uint32_t* entries, size_t count, unsigned lengthBits) {
  uint32_t code = 0;
  for (unsigned length = 1; length <= 20; ++length) {
    uint32_t bit;
    if (!reader.read(1, bit)) return -1;
    code = (code << 1) | bit;
    // The code grows by one bit per round and the first entry equal in both length and value wins,
    // which relies on a prefix-free set. Comparing length matters because 0 and 00 have the same
    // value. Entries of length 0 can't match, since the search starts at 1.
    for (size_t i = 0; i < count; ++i) {
      const uint32_t len = entries[i] & ((1u << lengthBits) - 1);
      if (len == length && (entries[i] >> lengthBits) == code) return static_cast<int>(i);
    }
  }
  return -1;
}

bool parseBlock(BitReader& reader, const RawCodewords& c, const std::vector<uint32_t>& ac,
                const std::vector<uint32_t>& run, const std::vector<uint32_t>& dc, ParsedBlock& block,
                std::string& error) {
  const int sizeClass = matchCode(reader, dc.data(), dc.size(), 8);
  if (sizeClass < 0) {
    error = "bad DC code";
    return false;
  }
  uint32_t raw = 0;
  if (sizeClass > 0 && !reader.read(static_cast<unsigned>(sizeClass), raw)) {
    error = "DC bits missing";
    return false;
  }
  // A leading 1 bit means a positive difference, a leading 0 a negative one. In class 3, raw 101
  // gives 5, while raw 010 gives -(7 - 2) = -5.
  if (sizeClass == 0) {
    block.dcDifference = 0;
  } else if (raw >> (sizeClass - 1)) {
    block.dcDifference = static_cast<int32_t>(raw);
  } else {
    block.dcDifference = -static_cast<int32_t>(((1u << sizeClass) - 1) - raw);
  }
  unsigned position = 1;
  for (;;) {
    const int entry = matchCode(reader, ac.data(), ac.size(), 8);
    if (entry < 0) {
      error = "bad AC code";
      return false;
    }
    if (entry == 0) return true;  // end of block
    uint32_t level;
    bool extension, withRun;
    // Index 0 ends the block, 1 to 128 are levels without a run, and 129 onwards are levels with
    // one. The upper 64 of each group carry extension bits: entry 70 is base level 6 with
    // extension, entry 129 is level 1 with a run.
    if (entry <= 128) {
      withRun = false;
      extension = entry > 64;
      level = extension ? entry - 64 : entry;
    } else {
      const int e = entry - 129;
      withRun = true;
      extension = e >= 64;
      level = extension ? e - 63 : e + 1;
    }
    uint32_t sign;
    if (!reader.read(1, sign)) {
      error = "sign missing";
      return false;
    }
    if (extension) {
      uint32_t index;
      if (!reader.read(c.codedDepth - 4, index)) {
        error = "index missing";
        return false;
      }
      // The base level covers 1 to 64 and the index adds multiples of 64: base 36 with index 1
      // gives 100.
      level += index << 6;
    }
    if (withRun) {
      const int r = matchCode(reader, run.data(), run.size(), 4);
      // Index 0 is rejected along with a failed match, because a symbol that announces a run must
      // skip at least one position.
      if (r <= 0) {
        error = "bad run code";
        return false;
      }
      position += static_cast<unsigned>(r);
    }
    // Checked before the store, since levels has 64 slots. After a level at position 63 only the
    // end-of-block code is valid.
    if (position > 63) {
      error = "levels past position 63";
      return false;
    }
    block.levels[position] = sign ? -static_cast<int32_t>(level) : static_cast<int32_t>(level);
    ++position;
  }
}

}  // namespace

ParsedRow parseCodedRow(const RawCodewords& c, const uint8_t* data, size_t bytes, unsigned macroblocks,
                        unsigned blocks, bool fieldBitCoded, bool alpha) {
  ParsedRow row;
  std::vector<uint32_t> ac(c.levelCodes, c.levelCodes + 129);
  // Appending the run group after the 129 plain entries creates the index ranges that parseBlock
  // splits.
  ac.insert(ac.end(), c.levelRunCodes, c.levelRunCodes + 128);
  std::vector<uint32_t> run(c.runCodes, c.runCodes + 63);
  std::vector<uint32_t> dc(c.dcCodes, c.dcCodes + 14);
  for (auto& e : dc) {
    if ((e & 0xFF) == 0) e = 0xFFFFFF00;  // an unused class matches nothing
  }
  BitReader reader(data, bytes);
  for (int pass = 0; pass < (alpha ? 2 : 1); ++pass) {
    auto& out = pass == 0 ? row.macroblocks : row.alphaMacroblocks;
    const unsigned count = pass == 0 ? blocks : 4;
    for (unsigned m = 0; m < macroblocks; ++m) {
      ParsedMacroblock mb;
      uint32_t header;
      if (!reader.read(12, header)) {
        row.error = "header missing";
        return row;
      }
      if (fieldBitCoded && pass == 0) {
        // Header 0x80B gives field bit 1, scale 5 and final bit 1; without a field bit the same
        // header has scale 1029. Alpha headers use the 11-bit form in either case.
        mb.fieldBit = (header >> 11) & 1;
        mb.scaleField = (header >> 1) & 0x3FF;
      } else {
        mb.scaleField = (header >> 1) & 0x7FF;
      }
      mb.finalBit = header & 1;
      mb.blocks.resize(count);
      for (unsigned b = 0; b < count; ++b) {
        // On failure the current macroblock is dropped, earlier ones remain, and bitsUsed is still
        // 0, so callers need to look at error first.
        if (!parseBlock(reader, c, ac, run, dc, mb.blocks[b], row.error)) return row;
      }
      out.push_back(mb);
    }
  }
  // Taken before the loop below, which moves the reader to the end of the data.
  row.bitsUsed = reader.position();
  uint32_t bit;
  while (reader.read(1, bit)) {
    if (bit) row.trailingZero = false;
  }
  return row;
}

}  // namespace kelzi::test
