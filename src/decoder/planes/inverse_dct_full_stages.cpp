/*
 * Turns dequantised coefficient blocks into full-size samples with kernels chosen once, at
 * construction. configure() must have accepted a record before process() is called, because
 * checkCall() turns the call away otherwise. In block layout each coded block is written to its
 * own 128 bytes, two neighbours at a time where possible. The 8-bit stage can also spread one
 * macroblock over separate luma, Cb and Cr planes. Blocks with component code 0 are skipped, so
 * their destination is left as it was.
 */
#include "decoder/planes/inverse_dct_full_stages.h"

#include <cstring>

#include "common/converter_status.h"

namespace kelzi {

namespace {

// Runs `transform(i)` for every block whose component code is non-zero.
template <class Transform>
void forEachCodedBlock(uint16_t count, const uint8_t* table, uint32_t blocksPerMacroblock, Transform transform) {
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t code = table[i % blocksPerMacroblock];
    if (code != 0) transform(i, code);
  }
}

// Runs `pair(i)` on blocks i and i + 1 where both are coded, else `single(i)`
// on each coded block. Pairs need the output in place or apart from the input
// (as one block at a time allows).
template <class Pair, class Single>
void forEachCodedPair(const int16_t* src, const uint8_t* out, uint16_t count, const uint8_t* table,
                      uint32_t blocksPerMacroblock, Pair pair, Single single) {
  const auto* from = reinterpret_cast<const uint8_t*>(src);
  const size_t bytes = size_t{128} * count;
  // With a partial overlap, output for block i may land on input of block i + 1, so pairs are
  // allowed only for identical or disjoint ranges.
  const bool pairs = out == from || out + bytes <= from || from + bytes <= out;
  for (uint32_t i = 0; i < count;) {
    if (table[i % blocksPerMacroblock] == 0) {
      ++i;
    } else if (pairs && i + 1 < count && table[(i + 1) % blocksPerMacroblock] != 0) {
      // A pair may straddle two macroblocks: with 8 blocks each, i = 7 pairs with i = 8, which
      // takes code table[0]. The last block of an odd run goes alone.
      pair(i);
      i += 2;
    } else {
      single(i);
      ++i;
    }
  }
}

}  // namespace

InverseDct8FullStage::InverseDct8FullStage(uint32_t kernelMask, uint32_t pairMask)
    : PlaneProcessor(InverseTransformTables::formOf(kernelMask, &InverseTransformKernels::inverseDct8)),
      kernel_(InverseTransformTables::forMask(kernelMask).inverseDct8),
      pairKernel_(InverseTransformTables::forMask(pairMask).inverseDct8Pair) {}

int32_t InverseDct8FullStage::process(const int16_t* src, void* dst, uint16_t count, const uint8_t* table,
                                      const PlaneStageOptions* options) {
  bool done = false;
  if (const int32_t r = checkCall(src, dst, count, table, done); r != 0 || done) return r;
  const PlaneStageConfig& cfg = config();
  auto* out = static_cast<uint8_t*>(dst);

  if (!cfg.planarOutput) {
    forEachCodedPair(src, out, count, table, cfg.blocksPerMacroblock,
                     [&](uint32_t i) { pairKernel_(src + 64 * i, reinterpret_cast<uint16_t*>(out + 128 * i), 6); },
                     [&](uint32_t i) { kernel_(src + 64 * i, reinterpret_cast<uint16_t*>(out + 128 * i), 6); });
    return 0;
  }

  // One macroblock into the planes. Every write must land inside the band of
  // planes the geometry describes.
  const size_t width = cfg.codedWidth, lines = cfg.bandLines;
  const size_t column = options ? options->planeColumnOffset : 0;
  // All bounds are tested before the first write. A macroblock needs 16 two-byte samples, 32
  // bytes, per luma line: at width 1920 a line has 3840 bytes, so the largest column is 3808. The
  // count limit matches the eight entries of origin.
  if (count > 8 || lines < 16 || width < 16 || column + 32 > 2 * width) return kConvLayoutUnsupported;
  const size_t lumaPitch = 2 * width, chromaPitch = width;
  uint8_t* luma = out + column;
  uint8_t* cb = out + 2 * width * lines + (column >> 1);
  uint8_t* cr = out + 2 * width * lines + (width & ~size_t{1}) * lines + (column >> 1);
  // Luma blocks form a 2x2 square, 16 bytes being eight samples; each chroma component is two
  // blocks stacked. The index picks the place and the code only the pitch, so the table must
  // follow this order.
  uint8_t* const origin[8] = {luma,          luma + 16,          luma + 8 * lumaPitch, luma + 8 * lumaPitch + 16,
                              cb,            cb + 8 * chromaPitch, cr,                 cr + 8 * chromaPitch};
  forEachCodedBlock(count, table, cfg.blocksPerMacroblock, [&](uint32_t i, uint8_t code) {
    // The kernel writes 64 adjacent words, while plane lines lie a pitch apart, hence the detour
    // through a local block.
    uint16_t samples[64];
    kernel_(src + 64 * i, samples, 2);
    const size_t pitch = code == 1 ? lumaPitch : chromaPitch;
    for (int y = 0; y < 8; ++y) std::memcpy(origin[i] + y * pitch, samples + 8 * y, 16);
  });
  return 0;
}

InverseDctHighFullStage::InverseDctHighFullStage(const InverseDctOutputStep& step, uint32_t kernelMask)
    : PlaneProcessor(InverseTransformTables::formOf(kernelMask, &InverseTransformKernels::inverseDctHigh)),
      step_(step),
      kernel_(InverseTransformTables::forMask(kernelMask).inverseDctHigh),
      pairKernel_(InverseTransformTables::forMask(kernelMask).inverseDctHighPair) {}

int32_t InverseDctHighFullStage::process(const int16_t* src, void* dst, uint16_t count, const uint8_t* table,
                                         const PlaneStageOptions*) {
  bool done = false;
  if (const int32_t r = checkCall(src, dst, count, table, done); r != 0 || done) return r;
  auto* out = static_cast<uint8_t*>(dst);
  forEachCodedPair(src, out, count, table, config().blocksPerMacroblock,
                   [&](uint32_t i) { pairKernel_(src + 64 * i, reinterpret_cast<uint16_t*>(out + 128 * i), step_); },
                   [&](uint32_t i) { kernel_(src + 64 * i, reinterpret_cast<uint16_t*>(out + 128 * i), step_); });
  return 0;
}

}  // namespace kelzi
