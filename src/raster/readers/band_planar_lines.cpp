// Planar-line path of the band readers: band lines into separate luma, Cb and
// Cr planes for the line resampler (16-bit samples) or as 8-bit planes. The
// frame owns the plane geometry, the line choice, the 4:2:0 pairing and the
// statuses; each class decodes one raster line, as for its macroblocks.
#include <algorithm>
#include <cstring>
#include <new>

#include "raster/core/block_geometry.h"
#include "raster/readers/band_reader.h"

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

// Codes of the 8-bit planes: no limits and no level shift; the frame applies
// the configured ones after the reduction to 8 bits.
constexpr SampleLimits kOpenLimits{-32768, 32767, -32768, 32767, 0};

}  // namespace

int32_t BandReader::readPlanarLines(const uint8_t* raster, void* planes, uint32_t firstLine, uint32_t endLine,
                                    const ConvertOptions* options) {
  if (!initialised) return kConvNotInitialised;
  if (!traits_.planarOffered) return kConvPathUnsupported;
  const ConvertOptions none{};
  const ConvertOptions& opts = options ? *options : none;
  if (!hasSources(raster, opts, ReadOperation::kPlanarLines) || planes == nullptr) return kConvNullBuffer;
  const bool halfHeight = optionFlags[kOptionHalfHeightPlanes] != 0;
  const size_t planeLines =
      this->planeLines ? this->planeLines : size_t(halfHeight ? height / 2 : height) + padLines;
  path_ = ReadPath::kPlanes16;  // planar line addressing from here on
  if (lineOffset(0) < 0) return kConvLayoutUnsupported;
  if (sampleSizeCode != 1 && sampleSizeCode != 2) return kConvSampleSizeUnsupported;
  if (!readerDepthServed(bitDepth)) return kConvPathUnsupported;
  const SampleLimits limits = readerLimits(*this, opts.keepUnsigned != 0);
  if (width % 2 != 0) return kConvOddSize;
  if (endLine <= firstLine) return kConvOk;
  const bool chromaServed = sampleSizeCode == 1 ? (formatCode == kChroma422 || formatCode == kChroma420 ||
                                                   formatCode == kChroma420Planes)
                                                : formatCode == kChroma422;
  if (!chromaServed) return kConvSamplingUnsupported;
  if (!sourcesHoldLines(endLine)) return kConvLayoutUnsupported;
  if (sampleSizeCode == 1)
    return readPlanes8(raster, static_cast<uint8_t*>(planes), firstLine, endLine, limits, planeLines);
  // 16-bit planes: one plane row per line. Every line of the call is
  // converted, a last odd one too.
  if (endLine > planeLines) return kConvLayoutUnsupported;
  if (const int32_t s = preparePath(ReadPath::kPlanes16, limits); s != kConvOk) return s;
  const size_t w = width;
  auto* luma = static_cast<int16_t*>(planes);
  int16_t* cb = luma + w * planeLines;
  int16_t* cr = cb + (w / 2) * planeLines;
  for (uint32_t line = firstLine; line < endLine; ++line) {
    const LineOutput out{luma + w * line, cb + (w / 2) * line, cr + (w / 2) * line, nullptr};
    decodeLine(lineAt(raster, line), 0, w, false, false, out);
  }
  return kConvOk;
}

int32_t BandReader::readPlanes8(const uint8_t* raster, uint8_t* planes, uint32_t firstLine, uint32_t endLine,
                                const SampleLimits& limits, size_t planeLines) {
  const size_t w = width, half = w / 2;
  const uint32_t lines = endLine - firstLine;
  const bool halfHeight = optionFlags[kOptionHalfHeightPlanes] != 0;
  const bool is422 = formatCode == kChroma422;
  const size_t v = is422 ? 1 : 2;
  const bool tenBitCodes = traits_.planeCodeDepth == 10;
  const bool reduceLuma = tenBitCodes && bitDepth != 10 && bitDepth != 12;

  // Lines written per plane by this call, checked against the plane rows.
  const uint32_t groups = lines / 4, rest = lines % 4;
  const size_t lumaRows = size_t(groups) * (halfHeight ? 2 : 4) + (rest >= 2 ? 2 : 0);
  const size_t chromaRows = is422 ? lumaRows : size_t(groups) * (halfHeight ? 1 : 2) + (rest >= 2 ? 1 : 0);
  size_t lumaRow = firstLine, chromaRow = firstLine / v;
  if (lumaRow + lumaRows > planeLines || chromaRow + chromaRows > planeLines / v) return kConvLayoutUnsupported;
  if (const int32_t s = preparePath(ReadPath::kPlaneCodes, kOpenLimits); s != kConvOk) return s;
  // Codes of up to four lines: luma, Cb, Cr of each.
  const size_t perLine = w + 2 * half;
  try {
    if (planeCodes_.size() < 4 * perLine) planeCodes_.assign(4 * perLine, 0);
  } catch (const std::bad_alloc&) {
    return kConvAllocFailed;
  }
  uint8_t* luma = planes;
  uint8_t* cb = luma + w * planeLines;
  uint8_t* cr = cb + half * (planeLines / v);

  struct Codes {
    const int16_t* y;
    const int16_t* cb;
    const int16_t* cr;
  };
  auto decode = [&](uint32_t line, int slot) {
    int16_t* base = planeCodes_.data() + slot * perLine;
    decodeLine(lineAt(raster, line), 0, w, false, false, LineOutput{base, base + w, base + w + half, nullptr});
    return Codes{base, base + w, base + w + half};
  };
  auto emitLuma = [&](const Codes& c) {
    uint8_t* out = luma + w * lumaRow++;
    for (size_t x = 0; x < w; ++x) {
      int32_t code = c.y[x];
      if (reduceLuma) code = (code + 2) >> 2;
      out[x] = toByte(limitLuma(code, limits));
    }
  };
  // Chroma of one line, or the signed mean of two lines' codes.
  auto emitChroma = [&](const Codes& a, const Codes* b) {
    const int16_t* in[2][2] = {{a.cb, b ? b->cb : nullptr}, {a.cr, b ? b->cr : nullptr}};
    uint8_t* out[2] = {cb + half * chromaRow, cr + half * chromaRow};
    for (int p = 0; p < 2; ++p) {
      for (size_t x = 0; x < half; ++x) {
        int32_t code = in[p][0][x];
        if (in[p][1]) code = (code + in[p][1][x] + 1) >> 1;
        if (tenBitCodes) code = (code + 2) >> 2;
        out[p][x] = toByte(limitChroma(code, limits));
      }
    }
    ++chromaRow;
  };
  const bool neighbours = averagesNeighbours(frameLayout);
  for (uint32_t g = 0; g < groups; ++g) {
    const uint32_t first = firstLine + 4 * g;
    const Codes l[4] = {decode(first, 0), decode(first + 1, 1), decode(first + 2, 2), decode(first + 3, 3)};
    for (int i = 0; i < 4; ++i)
      if (!halfHeight || i % 2 == 0) emitLuma(l[i]);
    if (is422) {
      for (int i = 0; i < 4; ++i)
        if (!halfHeight || i % 2 == 0) emitChroma(l[i], nullptr);
    } else {
      emitChroma(l[0], neighbours ? &l[1] : &l[2]);
      if (!halfHeight) emitChroma(neighbours ? l[2] : l[1], &l[3]);
    }
  }
  if (rest % 2 != 0) return kConvOddSize;
  if (rest == 2) {
    const uint32_t first = firstLine + 4 * groups;
    const Codes l0 = decode(first, 0), l1 = decode(first + 1, 1);
    emitLuma(l0);
    emitLuma(l1);
    if (is422) {
      emitChroma(l0, nullptr);
      emitChroma(l1, nullptr);
    } else {
      // Without a second line of the same field the row keeps the first line's chroma.
      emitChroma(l0, neighbours ? &l1 : nullptr);
    }
  }
  return kConvOk;
}

}  // namespace kelzi
