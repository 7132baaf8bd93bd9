#include "decoder/planes/portable_inverse_dct_stages.h"

#include <array>
#include <cstring>

#include "common/converter_status.h"
#include "transform/kernels/fixed_point.h"
#include "transform/kernels/portable_inverse_dct.h"
#include "transform/kernels/zigzag_scan.h"

namespace kelzi {

namespace {

using fixed::clamp;

// Natural element k (8*v + h) lies at position element rev6(k) = 8*rev3(h) + rev3(v).
constexpr std::array<uint8_t, 64> kReverse6 = [] {
  std::array<uint8_t, 64> t{};
  for (int k = 0; k < 64; ++k) {
    int r = 0;
    for (int b = 0; b < 6; ++b) r |= ((k >> b) & 1) << (5 - b);
    t[k] = static_cast<uint8_t>(r);
  }
  return t;
}();

// The scan index of natural position k.
constexpr std::array<uint8_t, 64> kScanIndexOf = [] {
  std::array<uint8_t, 64> t{};
  for (int n = 0; n < 64; ++n) t[kZigzagScan[n]] = static_cast<uint8_t>(n);
  return t;
}();

inline int16_t low16(int32_t v) { return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(v))); }

enum class WeightedOrder : uint8_t { kNatural, kZigzag };

// One source block in position order.
void positionOrder(const int16_t* s, const PlaneStageConfig& cfg, uint8_t code, bool natural,
                   WeightedOrder weightedOrder, int16_t* p) {
  if (cfg.weighted) {
    const uint16_t* w = code == 1 ? cfg.lumaWeights : cfg.chromaWeights;
    for (int k = 0; k < 64; ++k) {
      const int16_t c = s[weightedOrder == WeightedOrder::kZigzag ? kScanIndexOf[k] : k];
      // The product's low 16 bits, formed without signed overflow.
      const uint32_t product = uint32_t{static_cast<uint16_t>(c)} * uint32_t{w[k]};
      p[kReverse6[k]] = static_cast<int16_t>(static_cast<uint16_t>(product));
    }
  } else if (natural) {
    for (int k = 0; k < 64; ++k) p[kReverse6[k]] = s[k];
  } else {
    std::memcpy(p, s, 128);
  }
}

bool weightsPresent(const PlaneStageConfig& cfg) {
  return !cfg.weighted || (cfg.lumaWeights != nullptr && cfg.chromaWeights != nullptr);
}

// Where the blocks of one 4:2:2 macroblock land in full-size planes of 16-bit
// samples: a luma plane of bandLines lines of 2 * codedWidth bytes, then two
// chroma planes of (codedWidth rounded down to even) * bandLines bytes.
struct FullPlanes {
  uint8_t* origin[8];
  size_t pitch[8];
};

// False when a block of the call would leave its plane (nothing is written
// then). `cbFirst`: Cb blocks (positions 4, 5) in the first chroma plane.
bool fullPlaneGeometry(uint8_t* planes, const PlaneStageConfig& cfg, const PlaneStageOptions& o, uint16_t count,
                       const uint8_t* table, bool cbFirst, FullPlanes& g) {
  if (count > 8) return false;
  const size_t W = cfg.codedWidth, L = cfg.bandLines, col = o.planeColumnOffset;
  const size_t lumaSize = 2 * W * L, chromaSize = (W & ~size_t{1}) * L;
  const size_t start[3] = {0, lumaSize, lumaSize + chromaSize}, size[3] = {lumaSize, chromaSize, chromaSize};
  size_t P = 2 * W;
  size_t lumaAt[4], chromaAt[2];
  if (o.optionsWord0 != 0) {
    const size_t l[4] = {0, 16, 32, 48}, c[2] = {0, 16};
    std::memcpy(lumaAt, l, sizeof l), std::memcpy(chromaAt, c, sizeof c);
  } else if (o.optionsWord2 != 0) {
    P = 4 * W;
    const size_t l[4] = {0, 16, 2 * W, 2 * W + 16}, c[2] = {0, W};
    std::memcpy(lumaAt, l, sizeof l), std::memcpy(chromaAt, c, sizeof c);
  } else {
    const size_t l[4] = {0, 16, 8 * P, 8 * P + 16}, c[2] = {0, 8 * (P / 2)};
    std::memcpy(lumaAt, l, sizeof l), std::memcpy(chromaAt, c, sizeof c);
  }
  const int cbPlane = cbFirst ? 1 : 2, crPlane = cbFirst ? 2 : 1;
  for (int j = 0; j < 8; ++j) {
    const int plane = j < 4 ? 0 : j < 6 ? cbPlane : crPlane;
    const size_t at = (j < 4 ? col + lumaAt[j] : (col >> 1) + chromaAt[(j - 4) & 1]);
    g.origin[j] = planes + start[plane] + at;
    g.pitch[j] = table[j] == 1 ? P : P / 2;
    if (j >= count) continue;
    // Inside its plane, and its eight samples inside one line: a column past
    // the line is refused, not wrapped onto the next one.
    const size_t lineBytes = j < 4 ? 2 * W : W;
    const size_t x = j < 4 ? col + (o.optionsWord0 != 0 ? lumaAt[j] : 16 * (j & 1))
                           : (col >> 1) + (o.optionsWord0 != 0 ? chromaAt[(j - 4) & 1] : 0);
    if (at + 7 * g.pitch[j] + 16 > size[plane] || x + 16 > lineBytes) return false;
  }
  return true;
}

bool planarConfigServed(const PlaneStageConfig& cfg) {
  return !cfg.planarOutput || (cfg.blocksPerMacroblock == 8 && cfg.codedWidth > 0 && cfg.bandLines > 0);
}

}  // namespace

// ---- Full size ---------------------------------------------------------------

bool InverseDct8FullPortableStage::accepts(const PlaneStageConfig& cfg) const {
  return weightsPresent(cfg) && planarConfigServed(cfg);
}

int32_t InverseDct8FullPortableStage::process(const int16_t* src, void* dst, uint16_t count, const uint8_t* table,
                                              const PlaneStageOptions* options) {
  bool done = false;
  if (const int32_t r = checkCall(src, dst, count, table, done); r != 0 || done) return r;
  const PlaneStageConfig& cfg = config();
  const PlaneStageOptions none{};
  const PlaneStageOptions& opts = options ? *options : none;
  const bool residual = cfg.modeFlags[3] != 0;
  const bool planar = cfg.planarOutput && !residual;
  auto* out = static_cast<uint8_t*>(dst);
  FullPlanes g{};
  if (planar && !fullPlaneGeometry(out, cfg, opts, count, table, true, g)) return kConvLayoutUnsupported;
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t j = i % cfg.blocksPerMacroblock;
    int16_t p[64];
    positionOrder(src + 64 * i, cfg, table[j], cfg.modeFlags[4] != 0, WeightedOrder::kNatural, p);
    int32_t rows[64];
    portableInverseDct8Rows(p, rows);
    auto* block = reinterpret_cast<uint16_t*>(out + 128 * i);
    for (int m = 0; m < 8; ++m) {
      const int32_t odd = m & 1;
      for (int n = 0; n < 8; ++n) {
        const int32_t z = rows[8 * m + n];
        if (residual) {
          block[8 * m + n] = static_cast<uint16_t>(low16((z + 32 - odd) >> 6));
          continue;
        }
        const int32_t v = clamp((z + 8224 - odd) >> 6, 0, 255);
        if (!planar) {
          block[8 * m + n] = static_cast<uint16_t>(v << 6);
        } else {
          const uint16_t word = static_cast<uint16_t>(v << 2);
          std::memcpy(g.origin[j] + m * g.pitch[j] + 2 * n, &word, 2);
        }
      }
    }
  }
  return 0;
}

bool InverseDct10FullPortableStage::accepts(const PlaneStageConfig& cfg) const {
  return weightsPresent(cfg) && planarConfigServed(cfg);
}

int32_t InverseDct10FullPortableStage::process(const int16_t* src, void* dst, uint16_t count, const uint8_t* table,
                                               const PlaneStageOptions* options) {
  bool done = false;
  if (const int32_t r = checkCall(src, dst, count, table, done); r != 0 || done) return r;
  const PlaneStageConfig& cfg = config();
  const PlaneStageOptions none{};
  const PlaneStageOptions& opts = options ? *options : none;
  const bool residual = cfg.modeFlags[3] != 0;
  auto* out = static_cast<uint8_t*>(dst);
  FullPlanes g{};
  if (cfg.planarOutput && !fullPlaneGeometry(out, cfg, opts, count, table, false, g)) return kConvLayoutUnsupported;
  // Weighted input: the weights carry a factor of 8.
  const int32_t prescale = cfg.weighted ? 2 : 16;
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t j = i % cfg.blocksPerMacroblock;
    int16_t p[64];
    positionOrder(src + 64 * i, cfg, table[j], cfg.modeFlags[4] != 0, WeightedOrder::kZigzag, p);
    int32_t rows[64];
    portableInverseDct10Rows(p, prescale, rows);
    auto* block = reinterpret_cast<uint16_t*>(out + 128 * i);
    for (int m = 0; m < 8; ++m) {
      const int32_t h = (m == 1 || m == 4) ? 16 : 15;
      for (int n = 0; n < 8; ++n) {
        const int32_t z = rows[8 * m + n];
        const uint16_t word = residual ? static_cast<uint16_t>(low16(fixed::add32(z, h) >> 5))
                                       : static_cast<uint16_t>(clamp(fixed::add32(z, 16384 + h) >> 5, 0, 1023));
        if (!cfg.planarOutput)
          block[8 * m + n] = residual ? word : static_cast<uint16_t>(word << 4);
        else
          std::memcpy(g.origin[j] + m * g.pitch[j] + 2 * n, &word, 2);
      }
    }
  }
  return 0;
}

// ---- Reduced size --------------------------------------------------------------

namespace {

bool oddLinesOf(uint32_t frameLayout) { return frameLayout == 32 || frameLayout == 1024; }
bool evenLinesOf(uint32_t frameLayout) { return frameLayout == 16 || frameLayout == 512; }

inline uint16_t av(uint16_t a, uint16_t b) { return static_cast<uint16_t>((uint32_t{a} + b) >> 1); }

// Quarter size from the half-size words h (lines in stored order), in place in w.
void reworkQuarter(bool luma, bool framePicture, uint16_t* w) {
  uint16_t h[32];
  std::memcpy(h, w, sizeof h);
  auto at = [&](int r, int n) { return h[4 * r + n]; };
  if (!framePicture) {
    if (luma) {
      uint16_t V[4][4];  // the means of lines 2k and 2k + 1
      for (int k = 0; k < 4; ++k)
        for (int n = 0; n < 4; ++n) V[k][n] = av(at(k, n), at(k + 4, n));
      const uint16_t q[16] = {av(V[0][0], V[0][1]), av(V[0][2], V[0][3]), av(V[2][0], V[2][1]), av(V[2][2], V[2][3]),
                              V[2][0],              V[2][1],              V[2][2],              V[2][3],
                              av(V[1][0], V[1][1]), av(V[1][2], V[1][3]), av(V[3][0], V[3][1]), av(V[3][2], V[3][3]),
                              V[3][0],              V[3][1],              V[3][2],              V[3][3]};
      std::memcpy(w, q, sizeof q);
    } else {
      const uint16_t a[4] = {at(0, 0), at(0, 2), at(2, 0), at(2, 2)};
      const uint16_t b[4] = {at(1, 0), at(1, 2), at(3, 0), at(3, 2)};
      std::memcpy(w, a, sizeof a);
      std::memcpy(w + 8, b, sizeof b);
    }
    return;
  }
  if (luma) {
    uint16_t H[4];
    for (int n = 0; n < 4; ++n) H[n] = av(at(2, n), at(3, n));
    const uint16_t q[8] = {av(av(at(0, 0), at(1, 0)), av(at(0, 1), at(1, 1))),
                           av(av(at(0, 2), at(1, 2)), av(at(0, 3), at(1, 3))),
                           av(H[0], H[1]),
                           av(H[2], H[3]),
                           H[0],
                           H[1],
                           H[2],
                           H[3]};
    std::memcpy(w, q, sizeof q);
  } else {
    const uint16_t a[4] = {at(0, 0), at(0, 2), at(2, 0), at(2, 2)};
    std::memcpy(w, a, sizeof a);
  }
}

}  // namespace

bool InverseDctReducedPortableStage::accepts(const PlaneStageConfig& cfg) const {
  if (cfg.scaleDivisor != 2 && cfg.scaleDivisor != 4) return false;
  if (cfg.modeFlags[3] != 0 || !weightsPresent(cfg)) return false;
  // The 8-bit stage names a line set for every frame picture; the 10-bit one
  // leaves zeros where the layout names none.
  if (!tenBit_ && cfg.profileFlag && !evenLinesOf(cfg.frameLayout) && !oddLinesOf(cfg.frameLayout)) return false;
  return planarConfigServed(cfg);
}

// The words block output leaves for one block in `words` (64 words, the ones
// not named as they came in).
void InverseDctReducedPortableStage::blockWords(const int16_t* block, uint8_t code, bool wordMode2,
                                                uint16_t* words) const {
  const PlaneStageConfig& cfg = config();
  const bool luma = code == 1;
  int16_t p[64];
  const bool natural = cfg.modeFlags[4] != 0 && !wordMode2;
  positionOrder(block, cfg, code, natural, tenBit_ ? WeightedOrder::kZigzag : WeightedOrder::kNatural, p);
  int16_t s[32];  // line m, column n at 4m + n
  if (tenBit_)
    portableInverseDctReduced10(p, cfg.weighted ? 1 : 8, luma, s);
  else
    portableInverseDctReduced8(p, luma, s);
  const int store = tenBit_ ? 4 : 6;
  const bool framePicture = cfg.profileFlag != 0 && !wordMode2;
  if (!framePicture) {
    static constexpr int kLine[8] = {0, 2, 4, 6, 1, 3, 5, 7};
    for (int r = 0; r < 8; ++r)
      for (int n = 0; n < 4; ++n) words[4 * r + n] = static_cast<uint16_t>(s[4 * kLine[r] + n] << store);
  } else if (evenLinesOf(cfg.frameLayout) || oddLinesOf(cfg.frameLayout)) {
    const int first = oddLinesOf(cfg.frameLayout) ? 1 : 0;
    for (int r = 0; r < 4; ++r)
      for (int n = 0; n < 4; ++n) words[4 * r + n] = static_cast<uint16_t>(s[4 * (first + 2 * r) + n] << store);
  } else {
    std::memset(words, 0, 32);  // no line set is named: the 10-bit stage leaves zeros
  }
  if (cfg.scaleDivisor == 4) reworkQuarter(luma, framePicture, words);
}

int32_t InverseDctReducedPortableStage::process(const int16_t* src, void* dst, uint16_t count, const uint8_t* table,
                                                const PlaneStageOptions* options) {
  bool done = false;
  if (const int32_t r = checkCall(src, dst, count, table, done); r != 0 || done) return r;
  const PlaneStageConfig& cfg = config();
  const PlaneStageOptions none{};
  const PlaneStageOptions& opts = options ? *options : none;
  auto* out = static_cast<uint8_t*>(dst);
  if (cfg.planarOutput) return writePlanes(src, out, count, table, opts);
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t code = table[i % cfg.blocksPerMacroblock];
    if (code == 0) continue;
    uint16_t words[64];
    std::memcpy(words, out + 128 * i, sizeof words);
    // The block is read whole (into position order) before any word is written.
    blockWords(src + 64 * i, code, opts.optionsWord2 != 0, words);
    std::memcpy(out + 128 * i, words, sizeof words);
  }
  return 0;
}

int32_t InverseDctReducedPortableStage::writePlanes(const int16_t* src, uint8_t* planes, uint16_t count,
                                                    const uint8_t* table, const PlaneStageOptions& o) const {
  const PlaneStageConfig& cfg = config();
  // Interleaved half lines have no plane layout.
  if (o.optionsWord2 != 0 || count > 8) return kConvLayoutUnsupported;
  const bool half = cfg.scaleDivisor == 2, frame = cfg.profileFlag != 0;
  const size_t W = cfg.codedWidth, L = cfg.bandLines, col = o.planeColumnOffset;
  const size_t PY = half ? W >> 1 : W >> 2, PC = half ? W >> 2 : W >> 3;
  const size_t B = half ? (frame ? L >> 1 : L) : (frame ? L >> 2 : L >> 1);
  const size_t bw = half ? 4 : 2;
  const size_t bh = size_t{1} << (half ? (frame ? 2 : 3) : (frame ? 1 : 2));
  // Column (bytes) and first line of each position's block in its plane.
  const bool row = o.optionsWord0 != 0;
  const size_t lumaX[4] = {0, bw, row ? 2 * bw : 0, row ? 3 * bw : bw};
  const size_t lumaY[4] = {0, 0, row ? 0 : bh, row ? 0 : bh};
  const size_t chromaX[2] = {0, row ? bw : 0}, chromaY[2] = {0, row ? 0 : bh};
  const size_t start[3] = {0, PY * B, PY * B + PC * B}, size[3] = {PY * B, PC * B, PC * B};
  // Positions 4 and 5 (Cb) in the first chroma plane, 6 and 7 (Cr) in the
  // second; the 10-bit stage, like its full-size sibling, the other way round.
  const int cbPlane = tenBit_ ? 2 : 1, crPlane = tenBit_ ? 1 : 2;
  uint8_t* origin[8];
  size_t pitch[8];
  for (uint32_t j = 0; j < 8; ++j) {
    const int plane = j < 4 ? 0 : j < 6 ? cbPlane : crPlane;
    const size_t lineBytes = j < 4 ? PY : PC;
    const size_t x = j < 4 ? (col >> 1) + lumaX[j] : (col >> 2) + chromaX[(j - 4) & 1];
    const size_t at = (j < 4 ? lumaY[j] : chromaY[(j - 4) & 1]) * lineBytes + x;
    origin[j] = planes + start[plane] + at;
    pitch[j] = table[j] == 1 ? PY : PC;
    if (j >= count || table[j] == 0) continue;
    // Its samples inside one line (a column past the line is refused, not
    // wrapped onto the next), its lines inside the plane.
    if (x + bw > lineBytes || at + (bh - 1) * pitch[j] + bw > size[plane]) return kConvLayoutUnsupported;
  }
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t code = table[i];
    if (code == 0) continue;
    uint16_t words[64] = {};
    blockWords(src + 64 * i, code, false, words);
    // Each plane line of the block: the words it comes from.
    for (size_t line = 0; line < bh; ++line) {
      size_t first;
      if (half)
        first = frame ? 4 * line : 4 * ((line & 1) ? 4 + line / 2 : line / 2);
      else
        first = frame ? 2 * line : (line & 1) * 8 + (line >> 1) * 2;
      for (size_t x = 0; x < bw; ++x) origin[i][line * pitch[i] + x] = static_cast<uint8_t>(words[first + x] >> 6);
    }
  }
  return 0;
}

}  // namespace kelzi
