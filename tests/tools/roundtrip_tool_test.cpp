// Runs the kelzi-roundtrip program: refused command lines and formats must
// exit non-zero with the library's own error text, and round trips must come
// back above the quality floors of the codec's own round-trip tests.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "kelzi.h"
#include "support/processor_limit.h"
#include "tables/compression_id_catalogue.h"
#include "tables/compression_records.h"

namespace {

namespace fs = std::filesystem;

struct ToolRun {
  int exitCode = -1;
  std::string out, err;
};

std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class RoundTripTool : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() / (std::string("kelzi-roundtrip-") + info->name() + "-" +
                                        std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path file(const std::string& name) const { return dir_ / name; }

  ToolRun run(const std::string& args) const {
    const std::string command = std::string("'") + KELZI_ROUNDTRIP_PATH + "' " + args + " >'" +
                                file("stdout").string() + "' 2>'" + file("stderr").string() + "'";
    ToolRun r;
    const int status = std::system(command.c_str());
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = slurp(file("stdout"));
    r.err = slurp(file("stderr"));
    return r;
  }

 private:
  fs::path dir_;
};

std::string libraryText(int32_t status) {
  char text[80] = {};
  KEL_GetErrorString(status, text);
  return text;
}

// The three plane PSNRs of a report, or an empty result when the line is missing.
// Read as "PSNR <plane> <value> dB" three times.
std::vector<double> psnrOf(const std::string& report) {
  const size_t at = report.find("PSNR ");
  if (at == std::string::npos) return {};
  std::istringstream line(report.substr(at + 5, report.find('\n', at) - at - 5));
  std::vector<double> psnr;
  std::string plane, value, unit;
  while (psnr.size() < 3 && line >> plane >> value >> unit) {
    if (unit != "dB" || value.empty() || value.find_first_not_of("0123456789.") != std::string::npos) return {};
    psnr.push_back(std::stod(value));
  }
  return psnr.size() == 3 ? psnr : std::vector<double>{};
}

TEST_F(RoundTripTool, RefusalsExitNonZeroWithTheirReason) {
  std::ofstream(file("short.raw"), std::ios::binary) << "not a raster";
  std::ofstream(file("empty.raw"), std::ios::binary);
  const std::string range = "the resolution-independent IDs take --size from 256x120 to 16384x16384";
  struct Case {
    std::string args;
    int exitCode;
    std::string message;  // expected in standard error
  };
  const Case cases[] = {
      {"--bogus", 2, "unknown option '--bogus'"},
      {"--frames 0", 2, "--frames needs a whole number"},
      {"--threads", 2, "--threads needs a value"},
      {"--size 640x360", 2, "--size applies only to the resolution-independent IDs"},
      {"--id 1272 --size 640", 2, "--size needs WIDTHxHEIGHT"},
      {"--layout nope", 2, "unknown layout 'nope'"},
      {"--id 9999", 1, "ID 9999: " + libraryText(-1001)},
      {"--id 9999 --layout list", 1, libraryText(-1001)},
      {"--id 1254", 1, "ID 1254: " + libraryText(-1001)},  // a catalogue row without coding tables
      {"--layout yuyv8", 1, "ID 1235 with layout yuyv8 (refused by the encoder): " + libraryText(-1006)},
      {"--id 1272 --size 100x100", 1, "ID 1272 at 100 x 100: " + libraryText(-1005) + " (status -1005); " + range},
      {"--id 1270 --size 70000x1080 --layout list", 1, range},
      {"--input '" + file("short.raw").string() + "'", 1,
       "short.raw holds 12 bytes, but one yuyv10 raster of 1920 x 1080 needs 8294400 bytes"},
      {"--input '" + file("empty.raw").string() + "'", 1,
       "empty.raw holds 0 bytes, but one yuyv10 raster of 1920 x 1080 needs 8294400 bytes"},
      {"--input '" + file("missing.raw").string() + "'", 1, "cannot read"},
      {"--frames 1 --output '" + file("no-such-folder/out.raw").string() + "'", 1,
       "no-such-folder/out.raw: " + std::string(std::strerror(ENOENT))},
      {"--frames 1 --output /dev/full", 1, "cannot write /dev/full: " + std::string(std::strerror(ENOSPC))},
  };
  for (const Case& c : cases) {
    const ToolRun r = run(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.args;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << "\n" << r.err;
    EXPECT_EQ(r.out, "") << c.args;
  }
  EXPECT_FALSE(fs::exists(file("no-such-folder")));
}

TEST_F(RoundTripTool, DefaultRunReportsTheRoundTripOfTheTestPicture) {
  const ToolRun r = run("");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  for (const char* expected : {"compression ID   1235 (10-bit 4:2:2, progressive)", "raster layout    yuyv10",
                               "1920 x 1080", "917504 bytes compressed", "megapixels/s, 10 frames)", "threads"}) {
    EXPECT_NE(r.out.find(expected), std::string::npos) << expected << "\n" << r.out;
  }
  const std::vector<double> psnr = psnrOf(r.out);
  ASSERT_EQ(psnr.size(), 3u) << r.out;
  for (double p : psnr) EXPECT_GE(p, 45.6) << r.out;  // the decoder tests' floor for 1235
}

// Without --threads the demo takes as many threads as the library lets take
// part in a frame here: under an affinity of two processors, two, whatever
// the machine has (one under a CPU quota of one processor); a larger
// --threads is still capped by the library.
TEST_F(RoundTripTool, TheDefaultThreadCountIsWhatCanRunAtOnceHere) {
  const kelzi::test::ProcessorLimit limit(2);  // the tool inherits the affinity
  if (!limit.applied()) GTEST_SKIP() << "needs more than two processors";
  const std::string n = std::to_string(limit.cap());
  const std::string expected =
      "threads          " + n + " for the encoder, " + n + " for the decoder (" + n + " can run at once here)";
  for (const char* args : {"--frames 1", "--frames 1 --threads 16"}) {
    const ToolRun r = run(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find(expected), std::string::npos) << args << "\n" << r.out;
  }
}

TEST_F(RoundTripTool, LayoutsFormatsAndFilesRoundTripAboveTheirFloors) {
  // Floors of the decoder tests for these IDs (the RGB one measured less a
  // margin); each layout's packing and the file paths must not lose more than
  // the codec does.
  struct Case {
    std::string args;
    double floor;
  };
  const Case cases[] = {
      {"--layout packed10", 45.6},
      {"--id 1250 --layout packed10", 46.3},  // rows of 1284 pixels for a 1280-pixel picture
      {"--layout uyvy10 --crc", 45.6},
      {"--id 1237 --layout uyvy8", 43.6},
      {"--id 1237 --layout bgra8", 39.0},  // through the matrices and 4:2:2: measured 40.3 in blue
      {"--id 1241", 45.1},
      {"--id 1271 --size 640x360 --layout yuyv12", 45.7},
      {"--id 1273 --size 720x480", 43.5},
      {"--id 1256", 56.5},  // 16-bit B G R A words: measured 58.3 in blue
      {"--id 1256 --layout rgb10", 56.5},
      {"--id 1256 --layout abgr16s", 54.5},  // range-scaled words: measured 56.3
      {"--id 1270 --size 640x360 --layout bgr12", 54.0},
      {"--id 1270 --size 640x360 --layout rgba16s", 52.5},
  };
  for (const Case& c : cases) {
    const ToolRun r = run(c.args + " --frames 1");
    ASSERT_EQ(r.exitCode, 0) << c.args << "\n" << r.err;
    const std::vector<double> psnr = psnrOf(r.out);
    ASSERT_EQ(psnr.size(), 3u) << c.args << "\n" << r.out;
    for (double p : psnr) EXPECT_GE(p, c.floor) << c.args << "\n" << r.out;
  }

  // The decoded raster written to a file encodes again from that file; a
  // second generation loses little.
  const std::string first = file("first.raw").string(), second = file("second.raw").string();
  ASSERT_EQ(run("--frames 1 --output '" + first + "'").exitCode, 0);
  EXPECT_EQ(fs::file_size(first), 1920u * 1080 * 4);
  const ToolRun again = run("--frames 1 --input '" + first + "' --output '" + second + "'");
  ASSERT_EQ(again.exitCode, 0) << again.err;
  EXPECT_NE(again.out.find(first), std::string::npos);
  const std::vector<double> psnr = psnrOf(again.out);
  ASSERT_EQ(psnr.size(), 3u) << again.out;
  for (double p : psnr) EXPECT_GE(p, 45.6) << again.out;
  EXPECT_EQ(fs::file_size(second), fs::file_size(first));
}

TEST_F(RoundTripTool, LayoutListTellsWhatTheLibraryAnswersForEachLayout) {
  const ToolRun r = run("--layout list");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // Each layout takes two lines: its name and description, then the answer.
  EXPECT_NE(r.out.find("  yuyv10    YCbCr 4:2:2, 16-bit little-endian words Y0 Cb Y1 Cr, 10 significant bits at the "
                       "top\n            round-trips (the default)\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("  yuyv8     YCbCr 4:2:2, bytes Y0 Cb Y1 Cr\n            refused by the encoder: " +
                       libraryText(-1006) + " (status -1006)\n"),
            std::string::npos)
      << "an 8-bit raster is too shallow for 1235\n" << r.out;
  for (const char* layout : {"packed10", "yuyv12", "bgra16", "rgb10", "bgr12", "rgba16s", "abgr16s"}) {
    EXPECT_NE(r.out.find(std::string("\n  ") + layout + " "), std::string::npos) << layout << "\n" << r.out;
  }

  const ToolRun help = run("--help");
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("Usage: kelzi-roundtrip"), std::string::npos);
}

// What the list says is what a run with the layout does: each layout listed
// as round-tripping codes the test picture, each other one fails with the
// listed status.
TEST_F(RoundTripTool, LayoutListAgreesWithRunsThroughEachLayout) {
  {
    const std::string id = "--id 1270 --size 256x144";
    const ToolRun list = run(id + " --layout list");
    ASSERT_EQ(list.exitCode, 0) << list.err;
    std::istringstream lines(list.out);
    std::string line, name;
    int roundTrips = 0;
    std::getline(lines, line);  // the heading
    while (std::getline(lines, line)) {
      if (line.rfind("            ", 0) != 0) {
        name = line.substr(2, line.find(' ', 2) - 2);
        continue;
      }
      const std::string answer = line.substr(12);
      SCOPED_TRACE(id + " --layout " + name + ": " + answer);
      const ToolRun r = run(id + " --layout " + name + " --frames 1 --threads 4");
      if (answer.rfind("round-trips", 0) == 0) {
        ++roundTrips;
        EXPECT_EQ(r.exitCode, 0) << r.err;
        const std::vector<double> psnr = psnrOf(r.out);
        ASSERT_EQ(psnr.size(), 3u) << r.out;
        for (double p : psnr) EXPECT_GE(p, 44.0) << r.out;  // measured 45.6 at the least
      } else {
        EXPECT_EQ(r.exitCode, 1);
        const std::string status = answer.substr(answer.find(": ") + 2);
        EXPECT_NE(r.err.find(status), std::string::npos) << r.err;
      }
    }
    // The RGB word layouts: 10-in-16, 12-in-16 and range-scaled.
    EXPECT_GE(roundTrips, 14) << list.out;
  }
}

// Every compression ID the library takes round-trips with the tool's default
// layout; the resolution-independent ones at a small size.
TEST_F(RoundTripTool, EveryCompressionIdRoundTripsWithTheDefaults) {
  for (const kelzi::CompressionIdInfo& row : kelzi::compressionIdCatalogue()) {
    if (!kelzi::isAcceptedCompressionId(row.compressionId)) continue;
    const bool independent = kelzi::isResolutionIndependentId(row.compressionId);
    const bool resampled = !independent && row.codedWidth != row.width;
    const std::string args = "--id " + std::to_string(row.compressionId) + " --frames 1 --threads 4" +
                             (independent ? " --size 256x144" : "");
    SCOPED_TRACE(args);
    const ToolRun r = run(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find("compression ID   " + std::to_string(row.compressionId) + " ("), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("1 frame)"), std::string::npos) << r.out;
    if (!independent) {
      EXPECT_NE(r.out.find(std::to_string(row.frameBytes) + " bytes compressed"), std::string::npos) << r.out;
    }
    const std::vector<double> psnr = psnrOf(r.out);
    ASSERT_EQ(psnr.size(), 3u) << r.out;
    // Narrowing the lines to the coded width loses the finest detail of the
    // test picture (measured 28.7 dB in luma); the others keep more (36.5 at the least).
    for (double p : psnr) EXPECT_GE(p, resampled ? 27.0 : 35.0) << r.out;
  }
}

// The ID list holds every ID the library takes, with its picture and frame
// bytes as the catalogue has them.
TEST_F(RoundTripTool, IdListGivesEachIdsFacts) {
  const ToolRun r = run("--id list --size 640x360");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  for (const kelzi::CompressionIdInfo& row : kelzi::compressionIdCatalogue()) {
    const std::string id = std::to_string(row.compressionId);
    const size_t at = r.out.find("\n  " + id + "  KEL_ID_");
    if (!kelzi::isAcceptedCompressionId(row.compressionId)) {
      EXPECT_EQ(at, std::string::npos) << id << "\n" << r.out;
      continue;
    }
    ASSERT_NE(at, std::string::npos) << id << "\n" << r.out;
    const std::string line = r.out.substr(at + 1, r.out.find('\n', at + 1) - at - 1);
    SCOPED_TRACE(line);
    if (kelzi::isResolutionIndependentId(row.compressionId)) {
      EXPECT_NE(line.find("256 x 120 to 16384 x 16384"), std::string::npos);
      EXPECT_NE(line.find(" bytes at 640 x 360"), std::string::npos);
      continue;
    }
    const std::string size = std::to_string(row.width) + " x " + std::to_string(row.linesPerField * row.fieldCount);
    EXPECT_NE(line.find(size + (row.fieldCount == 2 ? " two fields" : " progressive")), std::string::npos);
    EXPECT_EQ(line.find("coded") != std::string::npos, row.codedWidth != row.width);
    if (row.codedWidth != row.width) {
      EXPECT_NE(line.find("coded " + std::to_string(row.codedWidth) + " wide"), std::string::npos);
    }
    EXPECT_NE(line.find(row.bitDepthCode == 2 ? "10-bit" : "8-bit"), std::string::npos);
    EXPECT_NE(line.find(row.samplingCode == 2 ? "4:4:4" : "4:2:2"), std::string::npos);
    EXPECT_NE(line.find(" " + std::to_string(row.frameBytes) + " bytes"), std::string::npos);
  }
}

}  // namespace
