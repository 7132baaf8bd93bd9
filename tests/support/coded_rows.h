// Test helpers for hand-assembled coded macroblock rows: an MSB-first bit
// writer and a small prefix-code set with its decode lookups.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "decoder/row_decoder.h"

namespace kelzi::test {

class BitWriter {
 public:
  // Appends the low `length` bits of `value`, most significant first.
  void put(uint32_t value, unsigned length);
  // Appends a code written as a string of '0' and '1'.
  void put(const std::string& bits);
  // Zero bits up to the next multiple of `bytes` bytes.
  void alignTo(unsigned bytes);
  const std::vector<uint8_t>& bytes() const { return bytes_; }
  uint64_t bitCount() const { return bits_; }

 private:
  std::vector<uint8_t> bytes_;
  uint64_t bits_ = 0;
};

// A code set built from (symbol, code) lines with the lookup rules of the
// coding records. Symbols: EOB, Ln (level n), Xn (level n + extension bits),
// Rn (level n + run), XRn (extension + run); runs and DC classes by number.
struct TestCodeSet {
  std::vector<std::pair<std::string, std::string>> ac;
  std::vector<std::pair<unsigned, std::string>> runs;
  std::vector<std::pair<unsigned, std::string>> dc;
  uint16_t acShortLimit = 245;
  uint16_t acMediumLimit = 4070;
  uint16_t dcDecodeBits = 7;
  uint8_t codedDepth = 10;

  uint16_t acShort[256];
  uint16_t acMedium[256];
  uint16_t acLong[512];
  uint16_t runLookup[1024];
  uint8_t dcLookup[128];

  // Fills the lookups and returns the table view over them.
  RowCodeTables build();
  const std::string& acCode(const std::string& symbol) const;
  const std::string& runCode(unsigned run) const;
  const std::string& dcCode(unsigned sizeClass) const;
};

// A 10-bit code set made of codewords of one real set (enough to exercise the
// short, medium and long lookups, escapes and runs).
TestCodeSet tenBitTestCodes();

// Writes the DC difference d with the set's DC codes (size class + raw bits).
void putDc(BitWriter& w, const TestCodeSet& codes, int32_t d);

// Codes symbols with the codeword tables of a coding record.
class RecordCoder {
 public:
  explicit RecordCoder(const CompressionIdRecord& record) : r_(record) {}
  void putDc(BitWriter& w, int32_t d) const;
  // A coefficient of magnitude m (1 .. 64 << (depth - 4)) after `run` zeros.
  void putCoefficient(BitWriter& w, unsigned run, uint32_t magnitude, bool negative) const;
  void putEndOfBlock(BitWriter& w) const;
  uint32_t largestMagnitude() const;

 private:
  const CompressionIdRecord& r_;
};

}  // namespace kelzi::test
