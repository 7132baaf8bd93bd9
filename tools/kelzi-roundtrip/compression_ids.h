// The compression IDs the library takes, with the facts the tool reports that
// the public interface does not answer (depth, sampling, scan); sizes and frame
// bytes come from the library's size queries.
#pragma once

#include <cstdint>
#include <span>

namespace roundtrip {

struct CompressionId {
  uint32_t id;
  const char* name;     // its constant in kelzi.h
  const char* samples;  // coded depth and sampling
  bool interlaced;      // coded as two fields
  bool rgbCoded;        // the tool codes it as RGB (KEL_CODED_RGB)
};

// Every compression ID of kelzi.h, in ascending order.
std::span<const CompressionId> compressionIds();
const CompressionId* findCompressionId(uint32_t id);

bool isResolutionIndependent(uint32_t id);

// Picture sizes of the resolution-independent IDs.
constexpr uint32_t kMinWidth = 256, kMaxWidth = 16384;
constexpr uint32_t kMinHeight = 120, kMaxHeight = 16384;

}  // namespace roundtrip
