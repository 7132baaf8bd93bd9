/*
 * Produces half-size or quarter-size blocks: the kernel reduces each coded block to eight rows of
 * four samples in a local buffer, and the stage then selects or averages rows from it. Which rows
 * survive depends on profileFlag and, when that is set, on the frame layout. writeBlock() stores
 * the result as 16-bit words in the block's own slot, whereas writePlanes() stores bytes in three
 * planes. accepts() filters the configurations beforehand, so the later code handles just scales 2
 * and 4 and treats anything other than 2 as quarter size.
 */
#include "decoder/planes/inverse_dct_reduced_stages.h"

#include <cstring>

#include "common/converter_status.h"

namespace kelzi {

// Returning a pointer to member lets the constructor use one choice twice: to find the instruction
// set form and to fetch the kernel itself.
InverseDctReducedFn InverseTransformKernels::*reducedKernelEntry(ReducedDepth depth) {
  return depth == ReducedDepth::k8 ? &InverseTransformKernels::inverseDctReduced8
                                   : &InverseTransformKernels::inverseDctReduced10;
}

namespace {

// Clamped samples of one block: row y, result x.
struct ReducedSamples {
  int16_t s[32];
  int at(int y, int x) const { return s[4 * y + x]; }
};

bool oddRowsOf(uint32_t frameLayout) { return frameLayout == 32 || frameLayout == 1024; }

// The rows a half-size block keeps, in output order.
int halfRows(const PlaneStageConfig& cfg, int rows[8]) {
  // Without profileFlag no row is dropped, but even rows come first, so output row 4 holds source
  // row 1.
  if (!cfg.profileFlag) {
    const int all[8] = {0, 2, 4, 6, 1, 3, 5, 7};
    std::memcpy(rows, all, sizeof all);
    return 8;
  }
  // Only four entries of rows are filled here, so callers must stop at the returned count. Layout
  // 32 gives 1, 3, 5, 7.
  const int first = oddRowsOf(cfg.frameLayout) ? 1 : 0;
  for (int j = 0; j < 4; ++j) rows[j] = first + 2 * j;
  return 4;
}

// The sum of the 2x2 group at rows r1, r2 and results x, x + 1.
int boxSum(const ReducedSamples& b, int r1, int r2, int x) {
  return b.at(r1, x) + b.at(r1, x + 1) + b.at(r2, x) + b.at(r2, x + 1);
}

void writeBlock(const PlaneStageConfig& cfg, ReducedDepth depth, bool luma, const ReducedSamples& b,
                uint16_t* out) {
  // Both shifts reach the same 14-bit scale: 255 << 6 is 16320 and 1023 << 4 is 16368.
  const int store = depth == ReducedDepth::k8 ? 6 : 4;
  auto word = [store](int v) { return static_cast<uint16_t>(v << store); };
  if (cfg.scaleDivisor == 2) {
    int rows[8];
    const int n = halfRows(cfg, rows);
    for (int j = 0; j < n; ++j)
      for (int x = 0; x < 4; ++x) out[4 * j + x] = word(b.at(rows[j], x));
    return;
  }
  // Quarter size: one or two groups of eight words, each from two row sets.
  struct Group { int a1, a2, b1, b2; };
  // Each group names two row pairs, (a1, a2) and (b1, b2). Luma averages over both rows of a pair;
  // chroma reads just a1 and b1.
  Group groups[2];
  int n = 2;
  if (!cfg.profileFlag) {
    groups[0] = {0, 1, 4, 5};
    groups[1] = {2, 3, 6, 7};
  } else {
    const int f = oddRowsOf(cfg.frameLayout) ? 1 : 0;
    groups[0] = {f, f + 2, f + 4, f + 6};
    n = 1;
  }
  for (int g = 0; g < n; ++g) {
    uint16_t* w = out + 8 * g;
    const Group& q = groups[g];
    if (!luma) {
      // pair(a, b): the rows' samples at columns 0 and 4, then each row's first twice.
      const int a = q.a1, c = q.b1;
      const uint16_t a0 = word(b.at(a, 0)), a2 = word(b.at(a, 2)), c0 = word(b.at(c, 0)), c2 = word(b.at(c, 2));
      const uint16_t pair[8] = {a0, a2, c0, c2, a0, a0, c0, c0};
      std::memcpy(w, pair, sizeof pair);
      continue;
    }
    // Rounding at each step makes this differ from the exact mean. Rows 400, 408 and 404, 412
    // become 100, 102 and 101, 103 after >> 2; the columns average down to 100 and 102, then to
    // 101, stored as 101 << 6 = 6464. The exact box would store 6496.
    if (depth == ReducedDepth::k10 && cfg.profileFlag) {
      // 8-bit steps: rows averaged down, then neighbouring columns averaged up.
      auto mean = [&](int r1, int r2, int x) {
        const int c0 = ((b.at(r1, x) >> 2) + (b.at(r2, x) >> 2)) >> 1;
        const int c1 = ((b.at(r1, x + 1) >> 2) + (b.at(r2, x + 1) >> 2)) >> 1;
        return static_cast<uint16_t>(((c0 + c1 + 1) >> 1) << 6);
      };
      const uint16_t avg[8] = {mean(q.a1, q.a2, 0), mean(q.a1, q.a2, 2), mean(q.b1, q.b2, 0), mean(q.b1, q.b2, 2),
                               0, 0, 0, 0};
      std::memcpy(w, avg, sizeof avg);
      continue;
    }
    // The exact 2x2 means on the 14-bit scale.
    auto box = [&](int r1, int r2, int x) { return static_cast<uint16_t>(boxSum(b, r1, r2, x) << (store - 2)); };
    // Shifting the sum by store - 2 divides by four without losing the fraction: 8-bit samples 10,
    // 11, 11, 11 sum to 43, and 43 << 4 = 688 is 10.75 * 64.
    const uint16_t boxes[8] = {box(q.a1, q.a2, 0), box(q.a1, q.a2, 2), box(q.b1, q.b2, 0), box(q.b1, q.b2, 2),
                               0, 0, 0, 0};
    std::memcpy(w, boxes, sizeof boxes);
  }
}

}  // namespace

InverseDctReducedStageBase::InverseDctReducedStageBase(ReducedDepth depth, uint32_t kernelMask)
    : PlaneProcessor(InverseTransformTables::formOf(kernelMask, reducedKernelEntry(depth))),
      depth_(depth),
      kernel_(InverseTransformTables::forMask(kernelMask).*reducedKernelEntry(depth)) {}

// configure() calls this before it copies the record. The layout matters only with profileFlag
// set, since otherwise all eight rows are used.
bool InverseDctReducedStageBase::accepts(const PlaneStageConfig& cfg) const {
  if (cfg.scaleDivisor != 2 && cfg.scaleDivisor != 4) return false;
  if (cfg.profileFlag) {
    const uint32_t l = cfg.frameLayout;
    if (l != 16 && l != 32 && l != 512 && l != 1024) return false;
  }
  return !cfg.planarOutput || depth_ == ReducedDepth::k8;
}

int32_t InverseDctReducedStageBase::process(const int16_t* src, void* dst, uint16_t count, const uint8_t* table,
                                            const PlaneStageOptions* options) {
  bool done = false;
  if (const int32_t r = checkCall(src, dst, count, table, done); r != 0 || done) return r;
  const PlaneStageConfig& cfg = config();
  if (cfg.planarOutput) return writePlanes(src, static_cast<uint8_t*>(dst), count, table, options);
  auto* out = static_cast<uint8_t*>(dst);
  ReducedSamples b;
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t code = table[i % cfg.blocksPerMacroblock];
    if (code == 0) continue;
    // The kernel result goes to b first, so the coefficients have been consumed before
    // writeBlock() overwrites them when source and destination are the same buffer. Any non-zero
    // code other than 1 follows the chroma path.
    kernel_(src + 64 * i, b.s, code == 1);
    writeBlock(cfg, depth_, code == 1, b, reinterpret_cast<uint16_t*>(out + 128 * i));
  }
  return 0;
}

int32_t InverseDctReducedStageBase::writePlanes(const int16_t* src, uint8_t* planes, uint16_t count,
                                                const uint8_t* table, const PlaneStageOptions* options) const {
  const PlaneStageConfig& cfg = config();
  const bool half = cfg.scaleDivisor == 2;
  const size_t width = cfg.codedWidth, lines = cfg.bandLines;
  const size_t lumaPitch = half ? width >> 1 : width >> 2, chromaPitch = half ? width >> 2 : width >> 3;
  // A plane is exactly two blocks high. With 16 band lines, half size gives 16 lines, or 8 with
  // profileFlag, and quarter size gives 8 or 4; blockLines is half of that in each case.
  const size_t planeLines = (half ? lines : lines >> 1) >> (cfg.profileFlag ? 1 : 0);
  const size_t blockLines = (half ? 8 : 4) >> (cfg.profileFlag ? 1 : 0);
  const size_t blockWidth = half ? 4 : 2;
  const size_t column = options ? options->planeColumnOffset : 0;
  // One macroblock: two luma blocks and one chroma block side by side, every
  // line inside the planes.
  if (count > 8 || lines < 16 || (column >> 1) + 2 * blockWidth > lumaPitch ||
      (column >> 2) + blockWidth > chromaPitch)
    return kConvLayoutUnsupported;
  uint8_t* luma = planes + (column >> 1);
  // The planes follow each other without gaps. At width 1920, 16 lines, half size and profileFlag
  // set, luma takes 960 * 8 = 7680 bytes and Cb another 480 * 8 = 3840.
  uint8_t* cb = planes + (column >> 2) + lumaPitch * planeLines;
  uint8_t* cr = cb + chromaPitch * planeLines;
  uint8_t* const origin[8] = {luma,
                              luma + blockWidth,
                              luma + lumaPitch * blockLines,
                              luma + lumaPitch * blockLines + blockWidth,
                              cb,
                              cb + chromaPitch * blockLines,
                              cr,
                              cr + chromaPitch * blockLines};
  ReducedSamples b;
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t code = table[i % cfg.blocksPerMacroblock];
    if (code == 0) continue;
    kernel_(src + 64 * i, b.s, code == 1);
    const size_t pitch = code == 1 ? lumaPitch : chromaPitch;
    uint8_t* o = origin[i];
    if (half) {
      // The kept rows in picture order.
      const int first = cfg.profileFlag && oddRowsOf(cfg.frameLayout) ? 1 : 0;
      // Unlike writeBlock(), which puts the even rows first, the planes take rows in ascending
      // order.
      const int step = cfg.profileFlag ? 2 : 1;
      for (size_t j = 0; j < blockLines; ++j) {
        const int row = first + step * static_cast<int>(j);
        // Planar output is accepted only at 8-bit depth, so the clamped samples fit a byte without
        // a shift.
        for (int x = 0; x < 4; ++x) o[j * pitch + x] = static_cast<uint8_t>(b.at(row, x));
      }
      continue;
    }
    // Quarter size: chroma rows 0, 2, 4, 6 (or 0 and 4, or 1 and 5), luma the
    // truncated means of the row pairs (0, 1) ... (or (0, 2), (4, 6), or (1, 3), (5, 7)).
    const int f = cfg.profileFlag && oddRowsOf(cfg.frameLayout) ? 1 : 0;
    const int n = static_cast<int>(blockLines);
    for (int j = 0; j < n; ++j) {
      // Without profileFlag the first rows are 0, 2, 4, 6; with it they are f and f + 4, and luma
      // adds the row two below.
      const int r1 = cfg.profileFlag ? f + 4 * j : 2 * j;
      if (code == 1) {
        const int r2 = r1 + (cfg.profileFlag ? 2 : 1);
        // The fraction is dropped here, unlike in block output: a sum of 43 gives 10.
        o[j * pitch] = static_cast<uint8_t>(boxSum(b, r1, r2, 0) >> 2);
        o[j * pitch + 1] = static_cast<uint8_t>(boxSum(b, r1, r2, 2) >> 2);
      } else {
        o[j * pitch] = static_cast<uint8_t>(b.at(r1, 0));
        o[j * pitch + 1] = static_cast<uint8_t>(b.at(r1, 2));
      }
    }
  }
  return 0;
}

}  // namespace kelzi
