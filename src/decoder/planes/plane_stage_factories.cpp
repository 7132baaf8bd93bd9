/*
 * Maps a stream's depth, profile depth, scale and processor level to a newly allocated plane
 * stage. choosePlaneStage() makes the decision and delegates to the narrower factories, which turn
 * a level or instruction set into a kernel mask for the constructor. Callers own the result and
 * must check it for null, which stands for an unsupported combination or a failed allocation. The
 * stage still has to be configured before use.
 */
#include "decoder/planes/plane_stage_factories.h"

#include <new>

#include "cpu/cpu_features.h"
#include "decoder/planes/inverse_dct_full_stages.h"
#include "decoder/planes/inverse_dct_reduced_stages.h"
#include "decoder/planes/portable_inverse_dct_stages.h"
#include "tables/compression_id_catalogue.h"

namespace kelzi {
namespace {

std::unique_ptr<PlaneProcessor> makeHigh(const InverseDctOutputStep& step, int simdLevel) {
  uint32_t mask = 0;
  // An unknown level ends here with null, before anything is allocated.
  if (!kernelMaskForLevel(simdLevel, mask)) return nullptr;
  return std::unique_ptr<PlaneProcessor>(new (std::nothrow) InverseDctHighFullStage(step, mask));
}

bool isReducedKind(uint32_t kind) { return kind == 2 || kind == 4; }

}  // namespace

std::unique_ptr<PlaneProcessor> createPlaneStageA(bool portable, uint32_t kind, int simdLevel) {
  if (portable) {
    // Plain integer arithmetic whatever the level.
    if (kind == 1) return std::unique_ptr<PlaneProcessor>(new (std::nothrow) InverseDct10FullPortableStage());
    // The portable branch does not validate kind: 3 yields the reduced stage here but null below.
    return std::unique_ptr<PlaneProcessor>(new (std::nothrow) InverseDct10ReducedPortableStage());
  }
  if (isReducedKind(kind)) {
    uint32_t mask = 0;
    if (!kernelMaskForLevel(simdLevel, mask)) return nullptr;
    return std::unique_ptr<PlaneProcessor>(new (std::nothrow) InverseDctReducedStage(mask));
  }
  if (kind != 1) return nullptr;
  return makeHigh(kInverseStep10Profile10, simdLevel);
}

std::unique_ptr<PlaneProcessor> createPlaneStageB(int simdLevel) { return makeHigh(kInverseStep12Profile10, simdLevel); }
std::unique_ptr<PlaneProcessor> createPlaneStageC(int simdLevel) { return makeHigh(kInverseStep12Profile8, simdLevel); }
std::unique_ptr<PlaneProcessor> createPlaneStageD(int simdLevel) { return makeHigh(kInverseStep10Profile8, simdLevel); }

std::unique_ptr<PlaneProcessor> createInverseDct8FullStage(KernelIsa isa) {
  // The stage is of its set; its pairs of blocks take the widest pair form
  // the processor has (the same words as one block at a time).
  const uint32_t mask = kernelMaskUpTo(isa);
  // A scalar request keeps its pairs scalar too, so the whole stage runs without vector code.
  const uint32_t pairMask = isa == KernelIsa::kScalar ? mask : getCpuFeatureMask();
  return std::unique_ptr<PlaneProcessor>(new (std::nothrow) InverseDct8FullStage(mask, pairMask));
}

std::unique_ptr<PlaneProcessor> createInverseDctReducedStage(ReducedDepth depth, KernelIsa isa) {
  const uint32_t mask = kernelMaskUpTo(isa);
  if (depth == ReducedDepth::k8) return std::unique_ptr<PlaneProcessor>(new (std::nothrow) InverseDct8ReducedStage(mask));
  return std::unique_ptr<PlaneProcessor>(new (std::nothrow) InverseDctReducedStage(mask));
}

std::unique_ptr<PlaneProcessor> createPlaneProcessor(uint32_t kind, bool basicPath) {
  if (basicPath) {
    if (kind == 1) return std::unique_ptr<PlaneProcessor>(new (std::nothrow) InverseDct8FullPortableStage());
    return std::unique_ptr<PlaneProcessor>(new (std::nothrow) InverseDct8ReducedPortableStage());
  }
  if (isReducedKind(kind)) return createInverseDctReducedStage(ReducedDepth::k8, KernelIsa::kSse2);
  if (kind != 1) return nullptr;
  return createInverseDct8FullStage(KernelIsa::kSse2);
}

std::unique_ptr<PlaneProcessor> choosePlaneStage(const PlaneStageChoice& c) {
  // The flag overrides the scale: an 8-bit stream with divisor 2 still gets kind 1, the full-size
  // stage, when it is set.
  const uint32_t kind = compressionIdFacts(c.compressionId).interlacedOnePicture ? 1 : c.scaleDivisor;
  if (c.streamDepth == 8) return createPlaneProcessor(kind, c.portable);
  if (c.streamDepth != 10 && c.streamDepth != 12) return nullptr;
  // Profile depth is checked only for 10-bit and 12-bit streams, since 8-bit streams have already
  // returned.
  if (c.profileDepth != 8 && c.profileDepth != 10) return nullptr;
  if (c.scaleDivisor != 1) {
    // Reduced output depends on the profile depth, not the stream depth: at kind 2, streams of 10
    // and 12 bits with profile depth 10 share one 10-bit stage.
    return c.profileDepth == 10 ? createPlaneStageA(c.portable, kind, c.simdLevel)
                                : createPlaneProcessor(kind, c.portable);
  }
  // At full size the output step depends on both depths, giving four cases. Only stage A receives
  // the portable flag; the other three ignore it.
  if (c.streamDepth == 10)
    return c.profileDepth == 10 ? createPlaneStageA(c.portable, 1, c.simdLevel) : createPlaneStageD(c.simdLevel);
  return c.profileDepth == 10 ? createPlaneStageB(c.simdLevel) : createPlaneStageC(c.simdLevel);
}

}  // namespace kelzi
