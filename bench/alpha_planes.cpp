// Alpha-plane and field-order kernels: lossless coding and decoding of a
// 1920-sample row of alpha macroblocks (soft edges and flat areas, and noise),
// and the field order decision of a 4:2:2 row.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "decoder/alpha_layer_decoder.h"
#include "common/bit_writer.h"
#include "encoder/field_order_decision.h"
#include "common/lossless_alpha_coder.h"

namespace {

using namespace kelzi;

// 120 macroblocks of 16 pixels make the 1920-pixel row. With 256 alpha samples each, one row holds
// 30720 samples.
constexpr unsigned kMacroblocks = 120;

// Samples come out centred on zero: at depth 10 the values 0..1023 are shifted by 512 to
// -512..511. The seed is fixed, so coding and decoding runs work on the same row.
std::vector<int16_t> alphaRow(bool noise, unsigned depth) {
  std::mt19937 random(5);
  std::vector<int16_t> s(size_t{kMacroblocks} * kAlphaMacroblockSamples);
  const int32_t half = 1 << (depth - 1);
  for (size_t i = 0; i < s.size(); ++i) {
    // Every third macroblock is a ramp over its 256 samples and the other two are flat at the
    // maximum. At depth 10, sample 128 of a ramp gives 128 * 1023 / 255 = 513, which is stored as
    // 1.
    const int32_t soft = static_cast<int32_t>((i / 256) % 3 == 0 ? (i % 256) * ((1u << depth) - 1) / 255 : (1u << depth) - 1);
    s[i] = static_cast<int16_t>((noise ? static_cast<int32_t>(random() % (1u << depth)) : soft) - half);
  }
  return s;
}

// Output arrays of the row coder, sized for the worst case of one code and one length per sample,
// plus a flag and a count per macroblock.
struct CodedRow {
  std::vector<uint32_t> codes = std::vector<uint32_t>(size_t{kMacroblocks} * 256);
  std::vector<uint8_t> lengths = std::vector<uint8_t>(size_t{kMacroblocks} * 256), flags = std::vector<uint8_t>(kMacroblocks);
  std::vector<uint16_t> counts = std::vector<uint16_t>(kMacroblocks);
  uint32_t bits = 0;
};

void losslessCode(benchmark::State& state, bool noise) {
  const std::vector<int16_t> row = alphaRow(noise, 10);
  CodedRow c;
  for (auto _ : state) {
    c.bits = codeLosslessAlphaRow(row.data(), kMacroblocks, 10, c.codes.data(), c.lengths.data(), c.flags.data(),
                                  c.counts.data());
    benchmark::DoNotOptimize(c.bits);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kMacroblocks * 256);
}

void losslessDecode(benchmark::State& state, bool noise) {
  const std::vector<int16_t> row = alphaRow(noise, 10);
  CodedRow c;
  c.bits = codeLosslessAlphaRow(row.data(), kMacroblocks, 10, c.codes.data(), c.lengths.data(), c.flags.data(),
                                c.counts.data());
  // The bit count is rounded up to whole 32-bit words, with 8 spare bytes: 33 bits give 2 words,
  // so 16 bytes.
  std::vector<uint8_t> bytes((c.bits + 31) / 32 * 4 + 8);
  BigEndianBitWriter writer(bytes.data(), bytes.data() + bytes.size());
  writeLosslessAlphaRow(writer, kMacroblocks, c.codes.data(), c.lengths.data(), c.flags.data(), c.counts.data());
  writer.flush();
  std::vector<int16_t> out(row.size());
  for (auto _ : state) {
    // A new reader per iteration starts again at the first bit of the same coded row.
    BitReader reader(bytes.data(), bytes.size());
    if (decodeLosslessAlphaRow(reader, 10, kMacroblocks, out.data()) != 0) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kMacroblocks * 256);
}

void fieldDecision(benchmark::State& state) {
  std::mt19937 random(9);
  std::vector<int16_t> row(size_t{kMacroblocks} * 512), work(row.size());
  // Groups of 8 samples alternate between 0..63 and 300..363, so neighbouring groups differ
  // strongly whatever the noise.
  for (size_t i = 0; i < row.size(); ++i) row[i] = static_cast<int16_t>(((i / 8) % 2 ? 300 : 0) + random() % 64);
  std::vector<uint8_t> flags(kMacroblocks);
  for (auto _ : state) {
    // The kernel gets a writable row, so the samples are restored each time. This copy is part of
    // the measured time.
    work = row;
    fieldReorderMacroblocks(work.data(), kMacroblocks, flags.data());
    benchmark::DoNotOptimize(flags.data());
  }
  // Items are macroblocks here, while the lossless runs count samples, so the two rates don't
  // compare directly.
  state.SetItemsProcessed(int64_t(state.iterations()) * kMacroblocks);
}

}  // namespace

BENCHMARK_CAPTURE(losslessCode, soft, false);
BENCHMARK_CAPTURE(losslessCode, noise, true);
BENCHMARK_CAPTURE(losslessDecode, soft, false);
BENCHMARK_CAPTURE(losslessDecode, noise, true);
BENCHMARK(fieldDecision);
BENCHMARK_MAIN();
