// Factories of the decoder's plane stages and the rule that picks one.
//
// SIMD levels are those of simdLevel(): 0, 3 or 4. Level 0 gets the scalar twin
// of the vector kernels (identical results), level 3 the SSE2 kernels, level 4
// the SSE4.1 kernels where the processor reports SSE4.1. Any other level, and
// every class not offered here, gives null.
#pragma once

#include <cstdint>
#include <memory>

#include "decoder/planes/inverse_dct_reduced_stages.h"
#include "decoder/planes/plane_stage.h"

namespace kelzi {

// Kind 1: the full-size 10-bit stage (stream 10, coefficients of profile depth
// 10); kind 2 or 4: the reduced-size 10-bit stage (streams 10 or 12, profile
// depth 10); any other kind: null. With the portable flag, whatever the level:
// the portable full-size 10-bit stage for kind 1, the portable reduced-size one
// for any other kind.
std::unique_ptr<PlaneProcessor> createPlaneStageA(bool portable, uint32_t kind, int simdLevel);
// Stream 12, profile depth 10.
std::unique_ptr<PlaneProcessor> createPlaneStageB(int simdLevel);
// Stream 12, profile depth 8.
std::unique_ptr<PlaneProcessor> createPlaneStageC(int simdLevel);
// Stream 10, profile depth 8.
std::unique_ptr<PlaneProcessor> createPlaneStageD(int simdLevel);

// The 8-bit stages, offered on every processor (SSE2). Kind 1: the full-size
// stage; kind 2 or 4: the reduced-size stage; any other kind: null. With
// basicPath: the portable full-size 8-bit stage for kind 1, the portable
// reduced-size one for any other kind.
std::unique_ptr<PlaneProcessor> createPlaneProcessor(uint32_t kind, bool basicPath = false);

// A reduced-size stage with a chosen kernel (tests and benchmarks).
std::unique_ptr<PlaneProcessor> createInverseDctReducedStage(ReducedDepth depth, KernelIsa isa);

// The full-size 8-bit stage with a chosen kernel (tests and benchmarks).
std::unique_ptr<PlaneProcessor> createInverseDct8FullStage(KernelIsa isa);

struct PlaneStageChoice {
  uint32_t compressionId = 0;
  int streamDepth = 8;     // 8, 10 or 12
  int profileDepth = 8;    // the compression ID's sample depth, 8 or 10
  uint32_t scaleDivisor = 1;
  int simdLevel = 0;
  // The portable stages where they exist (8-bit streams, profile depth 8 at
  // reduced size, profile depth 10 through stage A); B, C and D have none.
  bool portable = false;
};

// Picks the stage for a decoder configuration: an interlaced raster coded as
// one picture always decodes at full size (kind 1); 8-bit streams, and 10/12-bit streams of profile depth 8 at
// reduced size, take createPlaneProcessor; the other 10/12-bit cases take
// stage A (profile 10, stream 10 or reduced), B, C or D. Null when no stage is
// offered for the combination.
std::unique_ptr<PlaneProcessor> choosePlaneStage(const PlaneStageChoice& choice);

}  // namespace kelzi
