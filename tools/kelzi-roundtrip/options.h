// Command line of the round-trip tool.
#pragma once

#include <kelzi.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace roundtrip {

struct Options {
  uint32_t compressionId = KEL_ID_1080P_220_10BIT;
  bool listIds = false;                   // --id list
  std::optional<uint32_t> width, height;  // --size, for the resolution-independent IDs
  std::optional<uint32_t> threads;        // default: every processor
  uint32_t frames = 10;
  std::string layout;                     // empty: the first the ID round-trips through
  bool listLayouts = false;               // --layout list
  std::string input, output;
  bool crc = false;
  bool help = false;
};

// A command line the tool cannot run.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Parses the arguments after the program name; throws UsageError.
Options parseOptions(const std::vector<std::string>& args);

// The --help text.
std::string usageText();

}  // namespace roundtrip
