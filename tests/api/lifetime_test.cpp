/*
 * Checks the library's start-up state, its version query and its status texts through the exported
 * calls and the internal tables behind them. Initialisation is a process-wide flag that the first
 * test resets for itself, so it does not depend on what ran earlier. The status tests fetch each
 * text through one helper, which also checks how far the export writes into the caller's buffer.
 * They then compare those texts with literals, with the internal lookup and with the padded table
 * rows.
 */
#include "api/lifetime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

#include "common/status_text.h"
#include "kelzi.h"
#include "cpu/cpu_features.h"

namespace kelzi {
namespace {

TEST(Lifetime, InitialiseIsIdempotentAndFinaliseKeepsTheState) {
  setLibraryInitialisedForTest(false);
  EXPECT_FALSE(isLibraryInitialised());
  ASSERT_EQ(KEL_Initialize(), 0);
  EXPECT_TRUE(isLibraryInitialised());
  EXPECT_NE(getCpuFeatureMask() & kCpuSse2, 0u);  // every x86-64 processor has it
  KEL_Finalize();
  EXPECT_TRUE(isLibraryInitialised());
  // Taken after finalising, so the second initialise is shown to leave the detected features
  // unchanged.
  const uint32_t mask = getCpuFeatureMask();
  EXPECT_EQ(KEL_Initialize(), 0);
  EXPECT_EQ(getCpuFeatureMask(), mask);
}

TEST(Lifetime, VersionSkipsNullPointersOneByOne) {
  uint32_t major = 0, minor = 0, patch = 0, build = 0;
  char type = 0;
  KEL_GetVersion(&major, &minor, &patch, &build, &type);
  EXPECT_EQ(major, 2u);
  EXPECT_EQ(minor, 3u);
  EXPECT_EQ(patch, 8u);
  EXPECT_EQ(build, 47u);
  EXPECT_EQ(type, 'r');

  KEL_GetVersion(nullptr, nullptr, nullptr, nullptr, nullptr);
  type = 0;
  KEL_GetVersion(nullptr, nullptr, nullptr, nullptr, &type);
  EXPECT_EQ(type, 'r');
  // 99 is not the real minor version, so a write to the wrong output would show.
  minor = 99;
  build = 0;
  KEL_GetVersion(nullptr, nullptr, nullptr, &build, nullptr);
  EXPECT_EQ(build, 47u);
  EXPECT_EQ(minor, 99u);
}

// The buffer is prefilled with a non-zero byte, so the first zero found must have been written by
// the call. EXPECT is used because ASSERT cannot return from a non-void function; without a
// terminator the result is an empty string.
std::string errorString(int32_t code) {
  char text[80];
  std::memset(text, 0x5A, sizeof text);
  KEL_GetErrorString(code, text);
  const void* end = std::memchr(text, 0, sizeof text);
  EXPECT_NE(end, nullptr) << "code " << code;
  // Nothing past the terminating NUL is written.
  const size_t n = end ? static_cast<const char*>(end) - text : 0;
  for (size_t i = n + 1; i < sizeof text; ++i) EXPECT_EQ(text[i], 0x5A) << "code " << code;
  return std::string(text, n);
}

TEST(StatusText, CodesMapToTheirTables) {
  struct Case {
    int32_t code;
    const char* text;
  } cases[] = {
      {0, "KELCODEC SUCCESSFUL"},
      {-1, "KELCODEC ERROR in File"},
      {-26, "KELCODEC ERROR VCID Does Not Belong To The List"},
      {-45, "KELCODEC ERROR In Lossless Alpha Decode"},
      {-1000, "An unexpected error occurred"},
      {-1011, "Lossless alpha shall be used with 444 RI compression and VBR only"},
      {-1013, "Alpha is forbidden for LB compression ID"},
      {-46, "Unknown error code."},
      {1, "Unknown error code."},
      {-999, "Unknown error code."},
      {-1014, "Unknown error code."},
      {INT32_MIN, "Unknown error code."},
      {INT32_MAX, "Unknown error code."},
  };
  for (const Case& c : cases) EXPECT_EQ(errorString(c.code), c.text) << "code " << c.code;
}

TEST(StatusText, EveryKnownCodeHasItsOwnTextOfAtMost65Characters) {
  size_t longest = 0;
  std::string previous;
  for (int32_t code = 0; code >= -1013; --code) {
    // Codes in the gap between the two ranges, such as -46 and -999, must give the fallback text.
    // They skip the update of previous, so the first code below the gap is compared with the last
    // one above it.
    const bool known = code >= kLowestCodecStatus || code <= UnexpectedError;
    const std::string text = errorString(code);
    EXPECT_EQ(text, statusText(code));
    if (!known) {
      EXPECT_EQ(text, "Unknown error code.");
      continue;
    }
    EXPECT_NE(text, previous) << "code " << code;
    previous = text;
    longest = std::max(longest, text.size());
  }
  // With its terminator the longest text takes 66 bytes, which leaves 14 of the helper's 80 to
  // reveal an overrun.
  EXPECT_EQ(longest, 65u);
}

TEST(StatusText, CodecRowsAreZeroPaddedSixtyCharacters) {
  EXPECT_EQ(codecStatusRow(1), nullptr);
  EXPECT_EQ(codecStatusRow(-46), nullptr);
  for (int32_t s = 0; s >= kLowestCodecStatus; --s) {
    const char* row = codecStatusRow(s);
    ASSERT_NE(row, nullptr);
    const size_t n = strnlen(row, kCodecStatusRowBytes);
    // strnlen returns the limit when it finds no zero, so this demands at least one terminator
    // inside the row.
    ASSERT_LT(n, kCodecStatusRowBytes);
    for (size_t i = n; i < kCodecStatusRowBytes; ++i) EXPECT_EQ(row[i], 0) << "status " << s;
  }
  EXPECT_STREQ(codecStatusRow(-28), "KELCODEC ERROR CRC Not OK");
}

}  // namespace
}  // namespace kelzi
