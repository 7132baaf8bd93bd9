/*
 * Keeps the compression IDs in one constant array and answers lookups on it. The span and the
 * pointers handed out refer to that array, so they stay valid for the whole run and need no
 * release.
 */
#include "compression_ids.h"

#include <kelzi.h>

namespace roundtrip {
namespace {

// The fields are ID, name, samples, interlaced and rgbCoded. The name is typed separately from the
// constant, so both must be changed together.
constexpr CompressionId kIds[] = {
    {KEL_ID_1080P_220_10BIT, "KEL_ID_1080P_220_10BIT", "10-bit 4:2:2", false, false},
    {KEL_ID_1080P_145_8BIT, "KEL_ID_1080P_145_8BIT", "8-bit 4:2:2", false, false},
    {KEL_ID_1080P_220_8BIT, "KEL_ID_1080P_220_8BIT", "8-bit 4:2:2", false, false},
    {KEL_ID_1080I_220_10BIT, "KEL_ID_1080I_220_10BIT", "10-bit 4:2:2", true, false},
    {KEL_ID_1080I_145_8BIT, "KEL_ID_1080I_145_8BIT", "8-bit 4:2:2", true, false},
    {KEL_ID_1080I_220_8BIT, "KEL_ID_1080I_220_8BIT", "8-bit 4:2:2", true, false},
    {KEL_ID_1080I_145_8BIT_1440, "KEL_ID_1080I_145_8BIT_1440", "8-bit 4:2:2", true, false},
    {KEL_ID_720P_220_10BIT, "KEL_ID_720P_220_10BIT", "10-bit 4:2:2", false, false},
    {KEL_ID_720P_220_8BIT, "KEL_ID_720P_220_8BIT", "8-bit 4:2:2", false, false},
    {KEL_ID_720P_145_8BIT, "KEL_ID_720P_145_8BIT", "8-bit 4:2:2", false, false},
    {KEL_ID_1080P_36_8BIT, "KEL_ID_1080P_36_8BIT", "8-bit 4:2:2", false, false},
    {KEL_ID_1080P_440_444, "KEL_ID_1080P_440_444", "10-bit 4:4:4 RGB", false, true},
    {KEL_ID_720P_100_8BIT_960, "KEL_ID_720P_100_8BIT_960", "8-bit 4:2:2", false, false},
    {KEL_ID_1080P_100_8BIT_1440, "KEL_ID_1080P_100_8BIT_1440", "8-bit 4:2:2", false, false},
    {KEL_ID_1080I_100_8BIT_1440, "KEL_ID_1080I_100_8BIT_1440", "8-bit 4:2:2", true, false},
    {KEL_ID_RI_444, "KEL_ID_RI_444", "10 or 12-bit 4:4:4 RGB", false, true},
    {KEL_ID_RI_422_DEEP, "KEL_ID_RI_422_DEEP", "10 or 12-bit 4:2:2 or 4:2:0", false, false},
    {KEL_ID_RI_422_HIGH, "KEL_ID_RI_422_HIGH", "8-bit 4:2:2 or 4:2:0", false, false},
    {KEL_ID_RI_422_MEDIUM, "KEL_ID_RI_422_MEDIUM", "8-bit 4:2:2 or 4:2:0", false, false},
    {KEL_ID_RI_422_LOW, "KEL_ID_RI_422_LOW", "8-bit 4:2:2 or 4:2:0", false, false},
};

}  // namespace

std::span<const CompressionId> compressionIds() { return kIds; }

// Returns null for an ID that is not in the table, which callers must test before use.
const CompressionId* findCompressionId(uint32_t id) {
  for (const CompressionId& entry : kIds) {
    if (entry.id == id) return &entry;
  }
  return nullptr;
}

// A plain range test that does not consult the table: it relies on these IDs being consecutive,
// with KEL_ID_RI_444 the lowest and KEL_ID_RI_422_LOW the highest.
bool isResolutionIndependent(uint32_t id) { return id >= KEL_ID_RI_444 && id <= KEL_ID_RI_422_LOW; }

}  // namespace roundtrip
