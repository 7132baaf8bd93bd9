// Runs the kelzi-roundtrip program: refused command lines and formats must
// exit non-zero with the library's own error text, and round trips must come
// back above the quality floors of the codec's own round-trip tests.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "kelzi.h"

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
      {"--layout yuyv8", 1, "ID 1235 with layout yuyv8: " + libraryText(-1006)},
      {"--id 1272 --size 100x100", 1, "ID 1272 at 100 x 100: " + libraryText(-1005)},
      {"--input '" + file("short.raw").string() + "'", 1, libraryText(-1005)},
      {"--input '" + file("missing.raw").string() + "'", 1, "cannot read"},
  };
  for (const Case& c : cases) {
    const ToolRun r = run(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.args;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << "\n" << r.err;
    EXPECT_EQ(r.out, "") << c.args;
  }
}

TEST_F(RoundTripTool, DefaultRunReportsTheRoundTripOfTheTestPicture) {
  const ToolRun r = run("");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  for (const char* expected : {"compression ID   1235 (10-bit 4:2:2, progressive)", "raster layout    yuyv10",
                               "1920 x 1080", "917504 bytes compressed", "frames/s", "threads"}) {
    EXPECT_NE(r.out.find(expected), std::string::npos) << expected << "\n" << r.out;
  }
  const std::vector<double> psnr = psnrOf(r.out);
  ASSERT_EQ(psnr.size(), 3u) << r.out;
  for (double p : psnr) EXPECT_GE(p, 45.6) << r.out;  // the decoder tests' floor for 1235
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

TEST_F(RoundTripTool, LayoutListOffersOnlyWhatRoundTrips) {
  const ToolRun r = run("--layout list");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("yuyv10"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("packed10"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("yuyv8 "), std::string::npos) << "an 8-bit raster is too shallow for 1235\n" << r.out;

  const ToolRun help = run("--help");
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("Usage: kelzi-roundtrip"), std::string::npos);
}

}  // namespace
