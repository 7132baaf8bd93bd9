// The raster layouts of kelzi.h and the coding forms of the compression IDs,
// and what the library answers when a raster of each layout is encoded into
// and decoded from a frame of each form.
#pragma once

#include <kelzi.h>

#include <cstdint>
#include <string>
#include <vector>

namespace layouts {

// One raster layout: the UncompressedParams codes a host sets.
struct Raster {
  uint32_t colourLayout;
  uint32_t rasterColourModel;  // KEL_RASTER_YCBCR or KEL_RASTER_RGB
  uint32_t layoutVariant;      // KEL_LAYOUT_VARIANT for the *_VARIANT layouts
  uint32_t componentType;
};

// One coding form: a compression ID with the CompressedParams options that
// change which rasters it takes (coded colour model, depth, chroma, alpha).
struct Form {
  uint32_t id;
  std::string options;  // the options that make this form, e.g. "10-bit 4:2:0 alpha"; empty for fixed IDs
  CompressedParams compressed;
  uint32_t frameLayout;  // KEL_FRAME_PROGRESSIVE, or KEL_FRAME_INTERLEAVED_FIELDS for two-field IDs
};

// What the library answers for one raster and one form.
enum class Answer {
  Neither,     // both directions refused
  EncodeOnly,  // encodes; decoding into it is refused
  DecodeOnly,  // decodes; encoding from it is refused
  Both,        // encodes and decodes
  Fails,       // a handle is made but a frame call fails (never expected)
};

// Every layout of kelzi.h with every component type and raster colour model.
std::vector<Raster> allRasters();

// Every compression ID of kelzi.h; the resolution-independent ones once per
// option that changes the rasters they take, at width x height.
std::vector<Form> allForms(uint32_t width, uint32_t height);

// Encodes a black raster of each layout into one frame of the form and
// decodes the frame into a raster of each layout; one answer per raster.
std::vector<Answer> probeForm(const Form& form, const std::vector<Raster>& rasters);

// The kelzi.h names of a raster's codes without their prefixes, e.g.
// "BGRA" for KEL_COLOUR_BGRA and "8BIT" for KEL_COMPONENT_8BIT.
std::string colourLayoutName(uint32_t colourLayout);
std::string componentTypeName(uint32_t componentType);

}  // namespace layouts
