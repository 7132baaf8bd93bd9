// The rule of configuration: a handle that configures codes frames. Over the
// public formats (every compression ID, with and without alpha, both chroma
// forms of the resolution-independent IDs) and a table of raster layouts,
// every encoder that configures encodes a frame with status 0, and every
// decoder that configures decodes one with status 0. A path the library does
// not serve is refused when the handle is configured, never at the first frame.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "kelzi.h"

namespace {

struct Layout {
  uint32_t componentType, layoutVariant, rasterColourModel, colourLayout;
};

// Every colour layout with every component type its samples can have.
std::vector<Layout> layouts() {
  const uint32_t types[] = {KEL_COMPONENT_8BIT,  KEL_COMPONENT_10IN16,  KEL_COMPONENT_SCALED16,
                            KEL_COMPONENT_16BIT, KEL_COMPONENT_SPLIT10, KEL_COMPONENT_PACKED10,
                            KEL_COMPONENT_12IN16};
  struct Colour {
    uint32_t variant, model, layout;
  };
  const Colour colours[] = {
      {0, 1, KEL_COLOUR_YCBYCR},         {0, 1, KEL_COLOUR_CBYCRY},         {0, 2, KEL_COLOUR_ARGB},
      {0, 2, KEL_COLOUR_BGRA},           {0, 2, KEL_COLOUR_RGB},            {0, 2, KEL_COLOUR_BGR},
      {0, 2, KEL_COLOUR_RGBA},           {0, 2, KEL_COLOUR_ABGR},           {0, 1, KEL_COLOUR_444},
      {8, 2, KEL_COLOUR_444_VARIANT},    {8, 1, KEL_COLOUR_YCBYCR_VARIANT}, {8, 1, KEL_COLOUR_CBYCRY_VARIANT},
      {0, 1, KEL_COLOUR_420_PLANES},     {0, 1, KEL_COLOUR_YCBCRA_422},     {0, 1, KEL_COLOUR_YCBCRA_444},
      {0, 1, KEL_COLOUR_420A_PLANES},
  };
  std::vector<Layout> out;
  for (const Colour& c : colours)
    for (uint32_t t : types) out.push_back({t, c.variant, c.model, c.layout});
  return out;
}

struct Format {
  CompressedParams c{};
  uint32_t frameLayout = KEL_FRAME_PROGRESSIVE;
  std::string name;
};

// Every ID; the resolution-independent ones small, at both chroma forms and
// depths, with and without alpha (lossless alpha with variable size for the
// 4:4:4 ID), RGB- and YCbCr-coded where the ID codes both.
std::vector<Format> formats() {
  std::vector<Format> out;
  const uint32_t fixedIds[] = {1235, 1237, 1238, 1250, 1251, 1252, 1241, 1242, 1243, 1244, 1253, 1256, 1258, 1259, 1260};
  for (uint32_t id : fixedIds) {
    Format f;
    KEL_MakeCompressedParamsHD(&f.c, id, 0);
    if (id == 1256) {  // RGB-coded
      f.c.colourTag = 1;
      f.c.colourModel = 2;
    }
    const bool interlaced = id == 1241 || id == 1242 || id == 1243 || id == 1244 || id == 1260;
    f.frameLayout = interlaced ? KEL_FRAME_INTERLEAVED_FIELDS : KEL_FRAME_PROGRESSIVE;
    f.name = std::to_string(id);
    out.push_back(f);
  }
  struct Ri {
    uint32_t id, colourModel, chroma, depth, alpha, lossless, variable;
  };
  const Ri ris[] = {
      {1270, 1, 1, 10, 0, 0, 0}, {1270, 2, 1, 12, 0, 0, 0}, {1270, 2, 1, 10, 1, 0, 0}, {1270, 1, 1, 12, 1, 1, 1},
      {1271, 1, 1, 10, 0, 0, 0}, {1271, 1, 4, 12, 0, 0, 0}, {1271, 1, 1, 10, 1, 0, 0}, {1272, 1, 1, 8, 0, 0, 0},
      {1272, 1, 4, 8, 1, 0, 0},  {1273, 1, 4, 10, 0, 0, 0}, {1274, 1, 1, 8, 0, 0, 0},
  };
  for (const Ri& r : ris) {
    Format f;
    KEL_MakeCompressedParamsRI(&f.c, r.id, 256, 120, 1, r.colourModel, r.chroma, r.depth, 0, 0, 0, r.variable,
                               r.alpha, r.lossless, 0);
    f.name = std::to_string(r.id) + " model " + std::to_string(r.colourModel) + " chroma " +
             std::to_string(r.chroma) + " depth " + std::to_string(r.depth) + " alpha " + std::to_string(r.alpha) +
             std::to_string(r.lossless);
    out.push_back(f);
  }
  return out;
}

UncompressedParams rasterOf(const Layout& l, uint32_t frameLayout, uint32_t widthMode) {
  UncompressedParams u{};
  KEL_MakeUncompressedParams(&u, l.componentType, l.layoutVariant, l.rasterColourModel, l.colourLayout, frameLayout,
                             widthMode, 0, 0, 0);
  return u;
}

// A picture that is not flat: every byte a function of its position.
std::vector<uint8_t> picture(uint32_t bytes) {
  std::vector<uint8_t> p(bytes);
  for (uint32_t i = 0; i < bytes; ++i) p[i] = static_cast<uint8_t>((i * 7 + (i >> 9) * 13) & 0x7F) + 0x20;
  return p;
}

// One case per format, so that the formats run in parallel.
class ConfiguredHandles : public ::testing::TestWithParam<size_t> {};

TEST_P(ConfiguredHandles, EveryHandleThatConfiguresCodesAFrame) {
  ASSERT_EQ(KEL_Initialize(), 0);
  EncodeOperationParams e{};
  KEL_MakeEncodeOperationParams(&e, 4);
  const std::vector<Layout> table = layouts();
  const Format f = formats()[GetParam()];
  std::vector<uint8_t> frame;
  for (uint32_t widthMode : {KEL_WIDTH_FULL, KEL_WIDTH_CODED}) {
    for (const Layout& l : table) {
      const UncompressedParams u = rasterOf(l, f.frameLayout, widthMode);
      SCOPED_TRACE(testing::Message() << f.name << " width mode " << widthMode << " component " << l.componentType
                                      << " layout 0x" << std::hex << l.colourLayout);
      KelEncoder* encoder = nullptr;
      if (KEL_CreateEncoder(&f.c, &u, &e, &encoder) != 0) continue;
      const uint32_t inputBytes = KEL_GetUncompressedBufferSize(&f.c, &u, 1);
      const std::vector<uint8_t> input = picture(inputBytes);
      std::vector<uint8_t> output(KEL_GetCompressedBufferSize(&f.c));
      uint32_t written = 0;
      EXPECT_EQ(KEL_EncodeFrame(encoder, input.data(), output.data(), inputBytes,
                                static_cast<uint32_t>(output.size()), &written),
                0);
      KEL_DeleteEncoder(encoder);
      if (frame.empty() && written != 0) frame.assign(output.begin(), output.begin() + written);
    }
  }
  // The encoder reads no 4:2:0 raster yet: those formats have no frame to
  // decode here.
  if (frame.empty()) GTEST_SKIP() << f.name << ": no raster layout encodes";
  for (uint32_t decodeAlpha : {0u, 1u}) {
    if (decodeAlpha && f.c.alpha == 0) continue;
    DecodeOperationParams d{};
    KEL_MakeDecodeOperationParams(&d, KEL_SCALE_FULL, 4, 1, decodeAlpha);
    for (uint32_t widthMode : {KEL_WIDTH_FULL, KEL_WIDTH_CODED}) {
      for (const Layout& l : table) {
        const UncompressedParams u = rasterOf(l, f.frameLayout, widthMode);
        SCOPED_TRACE(testing::Message() << f.name << " decode alpha " << decodeAlpha << " width mode " << widthMode
                                        << " component " << l.componentType << " layout 0x" << std::hex
                                        << l.colourLayout);
        KelDecoder* decoder = nullptr;
        if (KEL_CreateDecoder(&f.c, &u, &d, &decoder) != 0) continue;
        const uint32_t bytes = KEL_GetUncompressedBufferSize(&f.c, &u, 1);
        std::vector<uint8_t> raster(bytes + 16);
        uint8_t* out = raster.data() + (16 - reinterpret_cast<uintptr_t>(raster.data()) % 16) % 16;
        EXPECT_EQ(KEL_DecodeFrame(decoder, frame.data(), out, static_cast<uint32_t>(frame.size()), bytes), 0);
        KEL_DeleteDecoder(decoder);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, ConfiguredHandles, ::testing::Range<size_t>(0, formats().size()));

}  // namespace
