/*
 * Turns the argument list into an Options record and holds the help text. A single loop splits off
 * any inline value, matches the name, and has one of two lambdas fetch the option's value or
 * insist that there is none. Numbers pass through one range-checking helper. The first bad
 * argument ends the parse with a UsageError, so a caller gets a complete record or nothing.
 */
#include "options.h"

#include <charconv>

namespace roundtrip {
namespace {

// A whole decimal number in [low, high].
uint32_t parseNumber(const std::string& option, const std::string& text, uint32_t low, uint32_t high) {
  uint32_t value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // from_chars accepts no leading space or sign here. It stops at the first non-digit, so "12x"
  // leaves ptr short of end, and a number too large for 32 bits is reported through ec.
  if (text.empty() || ec != std::errc() || ptr != end || value < low || value > high) {
    throw UsageError(option + " needs a whole number from " + std::to_string(low) + " to " + std::to_string(high) +
                     ", not '" + text + "'");
  }
  return value;
}

}  // namespace

Options parseOptions(const std::vector<std::string>& args) {
  Options o;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i], value;
    bool hasValue = false;
    // Only a leading "--" allows a split, so "-h=1" stays whole and is rejected as unknown. The
    // first '=' counts: "--input=a=b" gives the value "a=b".
    if (const size_t eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
      hasValue = true;
    }
    // An inline value is used even when empty. Otherwise the next argument is consumed by
    // advancing the loop's own i, which keeps the loop from reading it again as an option.
    auto takeValue = [&]() -> const std::string& {
      if (!hasValue) {
        if (i + 1 >= args.size()) throw UsageError(name + " needs a value");
        value = args[++i];
        hasValue = true;
      }
      return value;
    };
    auto noValue = [&] {
      if (hasValue) throw UsageError(name + " takes no value");
    };

    if (name == "--help" || name == "-h") {
      noValue();
      o.help = true;
    } else if (name == "--id") {
      const std::string& id = takeValue();
      // A later '--id N' clears the listing again, while '--id list' leaves the compression ID as
      // it was.
      o.listIds = id == "list";
      if (!o.listIds) o.compressionId = parseNumber(name, id, 1, 0xFFFFFFFFu);
    } else if (name == "--size") {
      const std::string& size = takeValue();
      const size_t x = size.find('x');
      if (x == std::string::npos) throw UsageError("--size needs WIDTHxHEIGHT, not '" + size + "'");
      // "1920x1080" splits into "1920" and "1080"; a second 'x' would stay in the height text and
      // fail the number check.
      o.width = parseNumber(name + " width", size.substr(0, x), 1, 0xFFFFFFFFu);
      o.height = parseNumber(name + " height", size.substr(x + 1), 1, 0xFFFFFFFFu);
    } else if (name == "--threads") {
      o.threads = parseNumber(name, takeValue(), 1, 1024);
    } else if (name == "--frames") {
      o.frames = parseNumber(name, takeValue(), 1, 100000);
    } else if (name == "--layout") {
      o.layout = takeValue();
      o.listLayouts = o.layout == "list";
      if (o.layout.empty()) throw UsageError("--layout needs a layout name or 'list'");
    } else if (name == "--input") {
      o.input = takeValue();
      if (o.input.empty()) throw UsageError("--input needs a file name");
    } else if (name == "--output") {
      o.output = takeValue();
      if (o.output.empty()) throw UsageError("--output needs a file name");
    } else if (name == "--crc") {
      noValue();
      o.crc = true;
    } else {
      throw UsageError("unknown option '" + args[i] + "'");
    }
  }
  return o;
}

std::string usageText() {
  // Defaults and limits are plain words here, so a change to Options or to the parser's ranges
  // must be repeated by hand.
  return R"(Usage: kelzi-roundtrip [options]

Encodes a picture with the Kelzi library, decodes it again and reports the
compression ID, raster layout, frame size, PSNR per plane, encode and decode
frames per second and the threads used. Without options it encodes a built-in
1920x1080 test picture with compression ID 1235.

Options:
  --id N          compression ID (default 1235); '--id list' shows the IDs
                  with their picture size, samples and frame bytes
  --size WxH      picture size of the resolution-independent IDs 1270 to 1274
                  (default 2048x1080; 256x120 to 16384x16384)
  --threads N     worker threads of the encoder and of the decoder
                  (default: as many as can run at once on the processors
                  this process may use, within its CPU quota; the library
                  uses no more, and at most 48)
  --frames N      frames encoded and decoded for the speed figures (default 10)
  --layout NAME   raster layout of the picture and of the decoded raster;
                  '--layout list' shows every layout of the tool with what
                  the library answers for it with the chosen ID (default: the
                  first layout that round-trips)
  --input FILE    encode the raw raster in FILE instead of the test picture:
                  exactly one raster of the chosen layout, rows one after
                  another with no padding (the bytes KEL_GetRowBytes gives)
  --output FILE   write the decoded raster to FILE in the same form
  --crc           end each field with a CRC-32 and have the decoder check it
  --help          show this text

Exit status: 0 on success, 1 when the library or a file refuses the work
(the library's error text is printed), 2 for a command line it cannot run.
)";
}

}  // namespace roundtrip
