/*
 * Finds by trial which raster layouts the codec encodes from and decodes to for each coded form.
 * The two tables of codes are crossed into a list of candidate rasters, and a second list holds
 * the coded forms, each with its compressed parameters and frame layout. Probing a form makes an
 * encoder and then a decoder for every raster, and runs a black frame through those that accept.
 * The first frame that encodes becomes the input of all the form's decodes, so the encoding pass
 * must end before decoding starts. Answers come back in the order of the rasters passed in.
 */
#include "layout_table.h"

#include <iterator>
#include <memory>

#include "compression_ids.h"

namespace layouts {
namespace {

struct Named {
  uint32_t code;
  const char* name;
};

// Serves both as the list of layouts to try and as the source of their names, so a code left out
// here is neither probed nor named. The order of entries sets the order of allRasters.
constexpr Named kColourLayouts[] = {
    {KEL_COLOUR_YCBYCR, "YCBYCR"},
    {KEL_COLOUR_YCBYCR_VARIANT, "YCBYCR_VARIANT"},
    {KEL_COLOUR_CBYCRY, "CBYCRY"},
    {KEL_COLOUR_CBYCRY_VARIANT, "CBYCRY_VARIANT"},
    {KEL_COLOUR_444, "444"},
    {KEL_COLOUR_420_PLANES, "420_PLANES"},
    {KEL_COLOUR_YCBCRA_422, "YCBCRA_422"},
    {KEL_COLOUR_YCBCRA_444, "YCBCRA_444"},
    {KEL_COLOUR_420A_PLANES, "420A_PLANES"},
    {KEL_COLOUR_RGB, "RGB"},
    {KEL_COLOUR_BGR, "BGR"},
    {KEL_COLOUR_444_VARIANT, "444_VARIANT"},
    {KEL_COLOUR_ARGB, "ARGB"},
    {KEL_COLOUR_BGRA, "BGRA"},
    {KEL_COLOUR_RGBA, "RGBA"},
    {KEL_COLOUR_ABGR, "ABGR"},
};

constexpr Named kComponentTypes[] = {
    {KEL_COMPONENT_8BIT, "8BIT"},       {KEL_COMPONENT_10IN16, "10IN16"}, {KEL_COMPONENT_PACKED10, "PACKED10"},
    {KEL_COMPONENT_SPLIT10, "SPLIT10"}, {KEL_COMPONENT_12IN16, "12IN16"}, {KEL_COMPONENT_16BIT, "16BIT"},
    {KEL_COMPONENT_SCALED16, "SCALED16"},
};

// Linear search that returns the first match; count must be the table's real length, as nothing
// else bounds the loop.
const char* nameOf(const Named* table, size_t count, uint32_t code) {
  for (size_t i = 0; i < count; ++i) {
    if (table[i].code == code) return table[i].name;
  }
  return "?";
}

// allRasters marks these layouts KEL_LAYOUT_VARIANT and the rest KEL_LAYOUT_PLAIN. A variant
// layout added to the table has to be added here too, or it is probed as a plain one.
bool isVariant(uint32_t colourLayout) {
  return colourLayout == KEL_COLOUR_444_VARIANT || colourLayout == KEL_COLOUR_YCBYCR_VARIANT ||
         colourLayout == KEL_COLOUR_CBYCRY_VARIANT;
}

// Lets unique_ptr free the handle on every return path once creation has succeeded.
struct EncoderDeleter {
  void operator()(KelEncoder* h) const { KEL_DeleteEncoder(h); }
};
struct DecoderDeleter {
  void operator()(KelDecoder* h) const { KEL_DeleteDecoder(h); }
};

// Few threads: most pictures are small, and many handles are made.
constexpr uint32_t kThreads = 2;

// The frame layout comes from the form and not from the raster, so one raster list serves
// interlaced and progressive forms alike.
UncompressedParams recordOf(const Raster& r, uint32_t frameLayout) {
  UncompressedParams u{};
  KEL_MakeUncompressedParams(&u, r.componentType, r.layoutVariant, r.rasterColourModel, r.colourLayout, frameLayout,
                             KEL_WIDTH_FULL, 0, 0, 0);
  return u;
}

// What one direction answers for a raster: the handle refuses it, takes it
// and codes the frame, or takes it and then fails on the frame.
enum class Outcome { Refused, Done, Fails };

// Encodes one black raster into `frame`.
Outcome encode(const Form& form, const UncompressedParams& u, std::vector<uint8_t>& frame) {
  EncodeOperationParams e{};
  KEL_MakeEncodeOperationParams(&e, kThreads);
  KelEncoder* made = nullptr;
  // A refusal returns before `frame` is touched, so it may still hold the previous raster's frame.
  // Callers may read it only after Outcome::Done.
  if (KEL_CreateEncoder(&form.compressed, &u, &e, &made) != KEL_OK) return Outcome::Refused;
  std::unique_ptr<KelEncoder, EncoderDeleter> encoder(made);
  const uint32_t rasterBytes = KEL_GetUncompressedBufferSize(&form.compressed, &u, KEL_SCALE_FULL);
  std::vector<uint8_t> raster(rasterBytes, 0);
  frame.assign(KEL_GetCompressedBufferSize(&form.compressed), 0);
  uint32_t written = 0;
  if (KEL_EncodeFrame(encoder.get(), raster.data(), frame.data(), rasterBytes, static_cast<uint32_t>(frame.size()),
                      &written) != KEL_OK) {
    frame.clear();
    return Outcome::Fails;
  }
  // Trimmed from the full buffer size to the bytes written, because decode passes frame.size() on
  // as the compressed size.
  frame.resize(written);
  return Outcome::Done;
}

// Decodes `frame` into a raster of the layout; without a frame of the form,
// the decoder's acceptance is all there is to ask.
Outcome decode(const Form& form, const UncompressedParams& u, const std::vector<uint8_t>& frame) {
  DecodeOperationParams d{};
  KEL_MakeDecodeOperationParams(&d, KEL_SCALE_FULL, kThreads, 0, form.compressed.alpha);
  KelDecoder* made = nullptr;
  if (KEL_CreateDecoder(&form.compressed, &u, &d, &made) != KEL_OK) return Outcome::Refused;
  std::unique_ptr<KelDecoder, DecoderDeleter> decoder(made);
  if (frame.empty()) return Outcome::Done;
  const uint32_t rasterBytes = KEL_GetUncompressedBufferSize(&form.compressed, &u, KEL_SCALE_FULL);
  std::vector<uint8_t> raster(rasterBytes, 0);
  return KEL_DecodeFrame(decoder.get(), frame.data(), raster.data(), static_cast<uint32_t>(frame.size()),
                         rasterBytes) == KEL_OK
             ? Outcome::Done
             : Outcome::Fails;
}

Form fixedForm(const roundtrip::CompressionId& c) {
  Form f;
  f.compressed = CompressedParams{};
  KEL_MakeCompressedParamsHD(&f.compressed, c.id, 0);
  // The parameters were made from the ID alone, so RGB coding is set on top of them, after that
  // call.
  if (c.rgbCoded) {
    f.compressed.colourTag = 1;
    f.compressed.colourModel = KEL_CODED_RGB;
  }
  f.id = c.id;
  f.frameLayout = c.interlaced ? KEL_FRAME_INTERLEAVED_FIELDS : KEL_FRAME_PROGRESSIVE;
  return f;
}

// Builds the form and a readable list of its options: KEL_ID_RI_444, RGB-coded, depth 10 with
// alpha gives "RGB-coded 10-bit alpha", while KEL_ID_RI_422_DEEP at depth 12 with 4:2:0 gives
// "12-bit 4:2:0".
Form riForm(uint32_t id, uint32_t width, uint32_t height, uint32_t colourModel, uint32_t depth, uint32_t chroma,
            bool alpha) {
  Form f;
  f.compressed = CompressedParams{};
  KEL_MakeCompressedParamsRI(&f.compressed, id, width, height, 1, colourModel, chroma, depth, 0, 0, 0, 0,
                             alpha ? 1 : 0, 0, 0);
  f.id = id;
  std::vector<std::string> options;
  if (id == KEL_ID_RI_444) options.push_back(colourModel == KEL_CODED_RGB ? "RGB-coded" : "YCbCr-coded");
  // Every form names its bitDepth: 1272 to 1274 code 8 bits whatever it holds,
  // but with 10 or 12 their encoders refuse the shallower rasters.
  options.push_back(std::to_string(depth) + "-bit");
  if (id != KEL_ID_RI_444) options.push_back(chroma == KEL_CHROMA_420 ? "4:2:0" : "4:2:2");
  if (alpha) options.push_back("alpha");
  for (const std::string& o : options) f.options += (f.options.empty() ? "" : " ") + o;
  f.frameLayout = KEL_FRAME_PROGRESSIVE;
  return f;
}

}  // namespace

// The full cross product, 16 layouts by 2 colour models by 7 component types, makes 224 rasters.
// Odd pairings stay in, since a refusal is an answer too.
std::vector<Raster> allRasters() {
  std::vector<Raster> rasters;
  for (const Named& layout : kColourLayouts) {
    for (const uint32_t model : {KEL_RASTER_YCBCR, KEL_RASTER_RGB}) {
      for (const Named& type : kComponentTypes) {
        rasters.push_back(
            {layout.code, model, isVariant(layout.code) ? uint32_t{KEL_LAYOUT_VARIANT} : uint32_t{KEL_LAYOUT_PLAIN},
             type.code});
      }
    }
  }
  return rasters;
}

// Fixed-size IDs come first and ignore width and height. The resolution-independent ones add 28
// forms: for each alpha setting, 4 of KEL_ID_RI_444 and 5 for each of the two chroma forms.
std::vector<Form> allForms(uint32_t width, uint32_t height) {
  std::vector<Form> forms;
  for (const roundtrip::CompressionId& c : roundtrip::compressionIds())
    if (!roundtrip::isResolutionIndependent(c.id)) forms.push_back(fixedForm(c));
  for (const bool alpha : {false, true}) {
    for (const uint32_t model : {KEL_CODED_RGB, KEL_CODED_YCBCR}) {
      for (const uint32_t depth : {10u, 12u}) {
        // The chroma argument is constant for this ID, and riForm leaves it out of the options
        // text.
        forms.push_back(riForm(KEL_ID_RI_444, width, height, model, depth, KEL_CHROMA_422, alpha));
      }
    }
    for (const uint32_t chroma : {KEL_CHROMA_422, KEL_CHROMA_420}) {
      for (const uint32_t depth : {10u, 12u}) {
        forms.push_back(riForm(KEL_ID_RI_422_DEEP, width, height, KEL_CODED_YCBCR, depth, chroma, alpha));
      }
      for (const uint32_t id : {KEL_ID_RI_422_HIGH, KEL_ID_RI_422_MEDIUM, KEL_ID_RI_422_LOW}) {
        forms.push_back(riForm(id, width, height, KEL_CODED_YCBCR, 8, chroma, alpha));
      }
    }
  }
  return forms;
}

std::vector<Answer> probeForm(const Form& form, const std::vector<Raster>& rasters) {
  std::vector<Outcome> encoded(rasters.size(), Outcome::Refused);
  std::vector<uint8_t> frame, first;
  for (size_t i = 0; i < rasters.size(); ++i) {
    encoded[i] = encode(form, recordOf(rasters[i], form.frameLayout), frame);
    // Copied because the next encode reuses `frame`.
    if (encoded[i] == Outcome::Done && first.empty()) first = frame;
  }
  std::vector<Answer> answers(rasters.size(), Answer::Neither);
  for (size_t i = 0; i < rasters.size(); ++i) {
    // If no raster could be encoded, `first` is empty and Done means only that the decoder
    // accepted the layout.
    const Outcome decoded = decode(form, recordOf(rasters[i], form.frameLayout), first);
    // A failure in either direction outweighs success in the other. Say raster A is refused by the
    // encoder, B encodes and C fails: B's frame is decoded into all three, and if each decode
    // succeeds the answers are DecodeOnly, Both and Fails.
    if (encoded[i] == Outcome::Fails || decoded == Outcome::Fails) {
      answers[i] = Answer::Fails;
    } else if (encoded[i] == Outcome::Done) {
      answers[i] = decoded == Outcome::Done ? Answer::Both : Answer::EncodeOnly;
    } else {
      answers[i] = decoded == Outcome::Done ? Answer::DecodeOnly : Answer::Neither;
    }
  }
  return answers;
}

// Codes taken from allRasters have a name, as both use the same table; other codes give "?".
std::string colourLayoutName(uint32_t colourLayout) {
  return nameOf(kColourLayouts, std::size(kColourLayouts), colourLayout);
}

std::string componentTypeName(uint32_t componentType) {
  return nameOf(kComponentTypes, std::size(kComponentTypes), componentType);
}

}  // namespace layouts
