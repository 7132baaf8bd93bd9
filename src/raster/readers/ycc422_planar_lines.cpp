// Planar-line path of the interleaved YCbCr 4:2:2 readers: band lines into
// separate luma, Cb and Cr planes for the line resampler (16-bit samples) or
// as 8-bit planes.
#include <algorithm>
#include <cstring>

#include "raster/core/block_geometry.h"
#include "raster/readers/ycc422_readers.h"

namespace kelzi {

namespace {

constexpr uint32_t kChroma422 = 1;
constexpr uint32_t kChroma420 = 256;
constexpr uint32_t kChroma420Planes = 512;

// Layouts whose 4:2:0 chroma averages neighbouring lines (frame pictures);
// the others average lines of the same field.
bool averagesNeighbours(uint32_t frameLayout) {
  return frameLayout == 64 || frameLayout == 128 || frameLayout == 256;
}

uint8_t toByte(int32_t v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }

}  // namespace

int64_t YccInterleavedReader::planarLineOffset(uint32_t line) const {
  const int64_t s = static_cast<int64_t>(linePitch());
  int64_t a = static_cast<int64_t>(height / 2) * s + fieldGap;
  a -= a % traits_.pitchAlign;
  const int64_t half = line / 2;
  const bool frameLines = progressive != 0;
  switch (layoutGroupOf(frameLayout)) {
    case LayoutGroup::A:
      return frameLines ? line * s : 2 * static_cast<int64_t>(line) * s;
    case LayoutGroup::B:
      if (!frameLines) return line * s;
      return (line % 2) ? a + half * s : half * s;
    case LayoutGroup::C:
      if (!frameLines) return line * s;
      return (line % 2) ? half * s : a + half * s;
    default:
      return -1;
  }
}

// Sample `sample` of a line in storage order (pair k: Y0 Cb Y1 Cr, or Cb Y0 Cr
// Y1), as a code: the byte, or the 10-bit code of a word.
int32_t YccInterleavedReader::rawCode(const uint8_t* line, size_t sample) const {
  if (sampleBytes_ == 1) return line[sample];
  uint16_t w;
  std::memcpy(&w, line + 2 * sample, 2);
  return (w & (classOption ? 0xFFF0 : 0xFFC0)) >> 6;
}

int32_t YccInterleavedReader::readPlanarLines(const uint8_t* raster, void* planes, uint32_t firstLine,
                                              uint32_t endLine, const ConvertOptions* options) {
  if (!initialised) return kConvNotInitialised;
  if (raster == nullptr || planes == nullptr) return kConvNullBuffer;
  const bool halfHeight = optionFlags[kOptionHalfHeightPlanes] != 0;
  const size_t planeLines = this->planeLines ? this->planeLines : size_t(halfHeight ? height / 2 : height) + padLines;
  if (planarLineOffset(0) < 0) return kConvLayoutUnsupported;
  if (sampleSizeCode != 1 && sampleSizeCode != 2) return kConvSampleSizeUnsupported;
  if (!readerDepthServed(bitDepth)) return kConvPathUnsupported;
  const bool keepUnsigned = options != nullptr && options->keepUnsigned != 0;
  const SampleLimits limits = readerLimits(*this, keepUnsigned);
  if (width % 2 != 0) return kConvOddSize;
  if (endLine <= firstLine) return kConvOk;
  if (sampleSizeCode == 1) {
    if (formatCode != kChroma422 && formatCode != kChroma420 && formatCode != kChroma420Planes)
      return kConvSamplingUnsupported;
    return readPlanarLines8(raster, static_cast<uint8_t*>(planes), firstLine, endLine, limits, planeLines);
  }
  if (formatCode != kChroma422) return kConvSamplingUnsupported;
  // 16-bit planes: one plane row per line, samples as the macroblock read
  // converts them. Every line of the call is converted, a last odd one too.
  if (endLine > planeLines) return kConvLayoutUnsupported;
  prepareCall(false, limits);
  const size_t w = width;
  auto* luma = static_cast<int16_t*>(planes);
  int16_t* cb = luma + w * planeLines;
  int16_t* cr = cb + (w / 2) * planeLines;
  for (uint32_t line = firstLine; line < endLine; ++line) {
    const LineOutput out{luma + w * line, cb + (w / 2) * line, cr + (w / 2) * line, nullptr};
    pairKernel_(raster + planarLineOffset(line), w / 2, format_, out);
  }
  return kConvOk;
}

int32_t YccInterleavedReader::readPlanarLines8(const uint8_t* raster, uint8_t* planes, uint32_t firstLine,
                                               uint32_t endLine, const SampleLimits& limits, size_t planeLines) {
  const size_t w = width, pairs = w / 2;
  const uint32_t lines = endLine - firstLine;
  const bool halfHeight = optionFlags[kOptionHalfHeightPlanes] != 0;
  const bool is422 = formatCode == kChroma422;
  const size_t v = is422 ? 1 : 2;
  const bool chromaFirst = colourLayout == 2;
  const size_t lumaAt[2] = {chromaFirst ? 1u : 0u, chromaFirst ? 3u : 2u};
  const size_t cbAt = chromaFirst ? 0 : 1, crAt = chromaFirst ? 2 : 3;
  const bool words = sampleBytes_ == 2;
  const bool reduceLuma = words && bitDepth != 10 && bitDepth != 12;

  // Lines written per plane by this call, checked against the plane rows.
  const uint32_t groups = lines / 4, rest = lines % 4;
  const size_t lumaRows = size_t(groups) * (halfHeight ? 2 : 4) + (rest >= 2 ? 2 : 0);
  const size_t chromaRows = is422 ? lumaRows : size_t(groups) * (halfHeight ? 1 : 2) + (rest >= 2 ? 1 : 0);
  size_t lumaRow = firstLine, chromaRow = firstLine / v;
  if (lumaRow + lumaRows > planeLines || chromaRow + chromaRows > planeLines / v) return kConvLayoutUnsupported;
  uint8_t* luma = planes;
  uint8_t* cb = luma + w * planeLines;
  uint8_t* cr = cb + (w / 2) * (planeLines / v);

  auto lumaRowOf = [&](const uint8_t* line, uint8_t* out) {
    for (size_t k = 0; k < pairs; ++k) {
      for (size_t h = 0; h < 2; ++h) {
        int32_t c = rawCode(line, 4 * k + lumaAt[h]);
        if (reduceLuma) c = (c + 2) >> 2;
        out[2 * k + h] = toByte(limitLuma(c, limits));
      }
    }
  };
  // Chroma of one line, or the average of two lines' raw codes.
  auto chromaRowOf = [&](const uint8_t* a, const uint8_t* b, uint8_t* outCb, uint8_t* outCr) {
    for (size_t k = 0; k < pairs; ++k) {
      const size_t at[2] = {4 * k + cbAt, 4 * k + crAt};
      uint8_t* out[2] = {outCb, outCr};
      for (int p = 0; p < 2; ++p) {
        int32_t c = rawCode(a, at[p]);
        if (b != nullptr) c = (c + rawCode(b, at[p]) + 1) >> 1;
        if (words) c = (c + 2) >> 2;
        out[p][k] = toByte(limitChroma(c, limits));
      }
    }
  };
  auto lineAt = [&](uint32_t line) { return raster + planarLineOffset(line); };
  auto emitLuma = [&](const uint8_t* line) { lumaRowOf(line, luma + w * lumaRow++); };
  auto emitChroma = [&](const uint8_t* a, const uint8_t* b) {
    chromaRowOf(a, b, cb + (w / 2) * chromaRow, cr + (w / 2) * chromaRow);
    ++chromaRow;
  };
  const bool neighbours = averagesNeighbours(frameLayout);
  for (uint32_t g = 0; g < groups; ++g) {
    const uint32_t first = firstLine + 4 * g;
    const uint8_t* l[4] = {lineAt(first), lineAt(first + 1), lineAt(first + 2), lineAt(first + 3)};
    for (int i = 0; i < 4; ++i)
      if (!halfHeight || i % 2 == 0) emitLuma(l[i]);
    if (is422) {
      for (int i = 0; i < 4; ++i)
        if (!halfHeight || i % 2 == 0) emitChroma(l[i], nullptr);
    } else {
      emitChroma(l[0], neighbours ? l[1] : l[2]);
      if (!halfHeight) emitChroma(neighbours ? l[2] : l[1], l[3]);
    }
  }
  if (rest % 2 != 0) return kConvOddSize;
  if (rest == 2) {
    const uint32_t first = firstLine + 4 * groups;
    const uint8_t* l0 = lineAt(first);
    const uint8_t* l1 = lineAt(first + 1);
    emitLuma(l0);
    emitLuma(l1);
    if (is422) {
      emitChroma(l0, nullptr);
      emitChroma(l1, nullptr);
    } else {
      // Without a second line of the same field the row keeps the first line's chroma.
      emitChroma(l0, neighbours ? l1 : nullptr);
    }
  }
  return kConvOk;
}

}  // namespace kelzi
